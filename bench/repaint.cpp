// Repaint cost: the part of the window repainted by one blink tick and by each
// phase change of the real main window (offscreen, virtual clock), against
// what the tick changed: the covers that appeared or vanished and the marks
// whose text or colour changed.
//
//   bench_repaint [--cycles 2] [--blinks 10]

#include "BenchSupport.h"

#include "Label.h"
#include "ProgramBoxes.h"
#include "Shape.h"
#include "SignalState.h"
#include "TForm1.h"
#include "VirtualClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <cstdlib>

namespace {

qint64 area(const QRegion &region)
{
    qint64 sum = 0;
    for (const QRect &r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

// Gathers every paint event of the window and its descendants: their union in
// window coordinates (the pixels repainted) and the sum of their areas (the
// same pixels counted once per widget that painted them).
class PaintCounter : public QObject
{
    Q_OBJECT

public:
    explicit PaintCounter(QWidget *window) : m_window(window)
    {
        window->installEventFilter(this);
        for (QWidget *child : window->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    void reset()
    {
        repainted = QRegion();
        summed = 0;
        events = 0;
    }

    QRegion repainted;
    qint64 summed = 0;
    int events = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            repainted += region.translated(widget->mapTo(m_window, QPoint(0, 0)));
            summed += area(region);
            ++events;
        }
        return false;
    }

private:
    QWidget *m_window;
};

// What the signal shows, per component, so a tick's changes can be named.
struct Look {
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

// The rectangles of the components that differ between two looks.
QRegion changed(TForm1 &f, const Look &before, const Look &after)
{
    QRegion region;
    const auto c = covers(f);
    for (int i = 0; i < c.size(); ++i) {
        if (before.covers[i] != after.covers[i])
            region += c[i]->geometry();
    }
    const auto m = marks(f);
    for (int i = 0; i < m.size(); ++i) {
        if (before.marks[i] != after.marks[i])
            region += m[i]->geometry();
    }
    return region;
}

// Lets every pending update be painted.
void paintPending()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct Worst {
    qint64 repainted = 0;
    qint64 allowed = 0;
    qint64 summed = 0;
    bool within = true;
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
    TForm1 form;
    form.show();
    QElapsedTimer wait;
    wait.start();
    while (!form.isVisible() && wait.elapsed() < 5000)
        QApplication::processEvents();
    paintPending();
    PaintCounter counter(&form);
    paintPending();

    // Each tick runs the window's own handler, as its timer would.
    const auto tick = [&](Timer &timer, Worst &worst, const char *what) {
        const Look before = look(form);
        counter.reset();
        timer.onTimer();
        paintPending();
        const QRegion allowed = changed(form, before, look(form));
        const bool within = (counter.repainted - allowed).isEmpty();
        std::printf("%-12s phase %d: repainted %5lld px (%d paint events, %5lld px summed), changed %5lld px%s\n",
                    what, int(Signal.Phase), area(counter.repainted), counter.events, counter.summed,
                    area(allowed), within ? "" : "  <- repaints outside what changed");
        worst.repainted = std::max(worst.repainted, area(counter.repainted));
        worst.allowed = std::max(worst.allowed, area(allowed));
        worst.summed = std::max(worst.summed, counter.summed);
        worst.within = worst.within && within;
    };

    Worst phase, blink;
    for (int i = 0; i < 6 * cycles; ++i) {
        tick(form.Timer1, phase, "phase change");
        if (Signal.Phase == 5) {
            for (int b = 0; b < blinks; ++b)
                tick(form.Timer2, blink, "blink tick");
        }
    }

    const qint64 lampCover = area(form.WBOff->geometry());
    bench::result("repaint per blink tick (summed over widgets)",
                  std::to_string(blink.repainted) + " px² (" + std::to_string(blink.summed) + ")",
                  "≤ walk lamp's cover, " + std::to_string(lampCover) + " px², and within it",
                  blink.within && blink.repainted <= lampCover && blinks > 0);
    bench::result("repaint per phase change, most (summed over widgets)",
                  std::to_string(phase.repainted) + " px² (" + std::to_string(phase.summed) + ")",
                  "within the covers and marks changed (most " + std::to_string(phase.allowed) + " px²)",
                  phase.within);
    return 0;
}

#include "repaint.moc"
