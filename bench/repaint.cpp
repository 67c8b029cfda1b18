// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Repaint cost: the part of the window repainted by one blink tick and by each
// phase change of the real main window (offscreen, virtual clock), against
// what the tick changed: the covers that appeared or vanished and the marks
// whose text or colour changed. Every figure is exact, the same on any
// machine, so the benchmark ends with an error when one misses its target
// and CI judges it (bench_smoke).
//
//   bench_repaint [--cycles 2] [--blinks 10]

#include "BenchSupport.h"

#include "Label.h"
#include "PaintCounter.h"
#include "ProgramBoxes.h"
#include "Shape.h"
#include "SignalState.h"
#include "StartUp.h"
#include "TForm1.h"
#include "VirtualClock.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <memory>

namespace {

// What the signal shows, per component, so a tick's changes can be named.
struct Look
{
    QList<bool> covers;
    QStringList marks;
};

QList<Shape *> covers(TForm1 &f)
{
    return {f.CROff, f.CYOff, f.CBOff, f.WROff, f.WBOff};
}

QList<Label *> marks(TForm1 &f)
{
    return {f.LabelMan, f.LabelCar};
}

Look look(TForm1 &f)
{
    Look l;
    for (Shape *s : covers(f))
        l.covers << s->isVisibleTo(&f);
    for (Label *m : marks(f))
        l.marks << m->text() + m->fontColor().name() + (m->isVisibleTo(&f) ? "v" : "h");
    return l;
}

// The components that differ between two looks: their rectangles, and the
// paint events they may take: one for each cover that appeared and each mark
// changed, and one for the picture, which paints the place of every cover that
// vanished and the corners of every round one that appeared.
struct Change
{
    QRegion region;
    int paintEvents = 0;
};

Change changed(TForm1 &f, const Look &before, const Look &after)
{
    Change change;
    const auto c = covers(f);
    for (int i = 0; i < c.size(); ++i) {
        if (before.covers[i] != after.covers[i]) {
            change.region += c[i]->geometry();
            change.paintEvents += after.covers[i];
        }
    }
    if (!change.region.isEmpty())
        ++change.paintEvents;
    const auto m = marks(f);
    for (int i = 0; i < m.size(); ++i) {
        if (before.marks[i] != after.marks[i]) {
            change.region += m[i]->geometry();
            ++change.paintEvents;
        }
    }
    return change;
}

// The largest figures of one kind of tick, and whether every tick met its
// target: exactly what changed repainted, in one frame (none where nothing
// changed), with no more paint events than the change needs.
struct Worst
{
    qint64 repainted = 0;
    qint64 allowed = 0;
    int events = 0;
    int frames = 0;
    int ticks = 0;
    bool met = true;

    std::string value() const
    {
        return std::to_string(repainted) + " px², " + std::to_string(events) + " paint events, "
               + std::to_string(frames) + " frame(s) a tick";
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = int(bench::option(argc, argv, "--cycles", 2));
    const int blinks = int(bench::option(argc, argv, "--blinks", 10));

    bench::endOnAnyBox();

    VirtualClock clock;
    const std::unique_ptr<TForm1> window = startMainWindow();
    TForm1 &form = *window;
    QElapsedTimer wait;
    wait.start();
    while (!form.isVisible() && wait.elapsed() < 5000)
        QApplication::processEvents();
    PaintCounter::paintPending();
    PaintCounter counter(&form);
    PaintCounter::paintPending();

    // Each tick runs the window's own handler, as its timer would.
    const auto tick = [&](Timer &timer, Worst &worst, const char *what) {
        const Look before = look(form);
        counter.reset();
        timer.onTimer();
        PaintCounter::paintPending();
        const Change change = changed(form, before, look(form));
        const bool exact = counter.repainted == change.region;
        const bool oneFrame = counter.frames == (change.region.isEmpty() ? 0 : 1);
        const bool fewEvents = counter.events <= change.paintEvents;
        std::printf("%-12s phase %d: repainted %5lld px (%d paint events, %d frame(s), %5lld px summed), "
                    "changed %5lld px (%d paint events needed)%s%s%s\n",
                    what, int(Signal.Phase), PaintCounter::area(counter.repainted), counter.events, counter.frames,
                    counter.summed, PaintCounter::area(change.region), change.paintEvents,
                    exact ? "" : "  <- repainted is not what changed", oneFrame ? "" : "  <- not one frame",
                    fewEvents ? "" : "  <- more paint events than needed");
        worst.repainted = std::max(worst.repainted, PaintCounter::area(counter.repainted));
        worst.allowed = std::max(worst.allowed, PaintCounter::area(change.region));
        worst.events = std::max(worst.events, counter.events);
        worst.frames = std::max(worst.frames, counter.frames);
        worst.met = worst.met && exact && oneFrame && fewEvents;
        ++worst.ticks;
    };

    // Every other cycle blinks once more, so the blinking phase ends with the
    // walk lamp lit in one cycle and dark in the next: the step to all red
    // differs.
    Worst phase, blink;
    for (int i = 0; i < 6 * cycles; ++i) {
        tick(form.Timer1, phase, "phase change");
        if (Signal.Phase == 5) {
            for (int b = 0; b < blinks + i / 6 % 2; ++b)
                tick(form.Timer2, blink, "blink tick");
        }
    }

    const std::string target = "exactly what changed, in one frame, paint events ≤ one a cover shown or mark "
                               "changed + one beneath";
    const qint64 lampCover = PaintCounter::area(form.WBOff->geometry());
    const bool blinkMet = blink.met && blink.ticks > 0 && blink.repainted <= lampCover;
    bench::result("repaint per blink tick, most", blink.value(),
                  target + " (the walk lamp's cover, " + std::to_string(lampCover) + " px²)", blinkMet);
    const bool phaseMet = phase.met && phase.ticks > 0;
    bench::result("repaint per phase change, most", phase.value(),
                  target + " (most " + std::to_string(phase.allowed) + " px²)", phaseMet);
    return blinkMet && phaseMet ? 0 : 1;
}
