// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Phase timing in real time: the real main window on real Qt timers (offscreen),
// with short durations, against a bare precise Qt timer re-armed the same way
// at each tick (the floor this machine and Qt's event loop set). The two run
// in alternating blocks in one process, so both meet the same machine load.
//
//   bench_phasetiming [--phases 600] [--block 60] [--n 200] [--s 100] [--t 50]

#include "BenchSupport.h"

#include "PhaseCycle.h"
#include "ProgramBoxes.h"
#include "SignalState.h"
#include "StartUp.h"
#include "TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimerEvent>

#include <cstdlib>
#include <memory>

namespace {

struct Durations
{
    int n, s, t;
    // The time AdvancePhase gives the phase it starts, by the phase it performs.
    int forPhase(int performed) const { return performed == 2 || performed == 5 ? s : n; }
};

// What one side (program or floor) showed: the error of every phase's time
// on show and of every blink spacing, in ms; the drift is their sum for the
// phases, that is, how late the run ended against its ideal schedule.
struct Record
{
    std::vector<double> phaseErrors;
    std::vector<double> blinkErrors;
    double drift = 0;

    std::vector<double> absolute(const std::vector<double> &errors) const
    {
        std::vector<double> a;
        a.reserve(errors.size());
        for (double e : errors)
            a.push_back(std::abs(e));
        return a;
    }
};

// Watches one block of phases: fed the moment of each phase tick and blink
// tick, it keeps the errors against the given intervals.
class BlockWatch
{
public:
    BlockWatch(Record &record, const QElapsedTimer &clock, int phases, int tenmetsu)
        : m_record(record), m_clock(clock), m_left(phases), m_tenmetsu(tenmetsu)
    {
    }

    qint64 now() const { return m_clock.nsecsElapsed(); }

    // The block's first phase starts now with the given time on show.
    void begin(qint64 at, int given)
    {
        m_phaseStart = at;
        m_given = given;
    }

    // A phase tick at `at`. Returns false when the block is complete (the
    // phase that ended was its last).
    bool phaseTick(qint64 at)
    {
        const double error = double(at - m_phaseStart) / 1e6 - m_given;
        m_record.phaseErrors.push_back(error);
        m_record.drift += error;
        m_phaseStart = at;
        return --m_left > 0;
    }

    // After the tick's work: the next phase's time, and whether blinking
    // started or stopped in it.
    void phaseStarted(int given, bool blinking, qint64 tickAt)
    {
        m_given = given;
        if (blinking && m_lastBlink < 0)
            m_lastBlink = tickAt;
        else if (!blinking)
            m_lastBlink = -1;
    }

    void blinkTick(qint64 at)
    {
        if (m_lastBlink >= 0)
            m_record.blinkErrors.push_back(double(at - m_lastBlink) / 1e6 - m_tenmetsu);
        m_lastBlink = at;
    }

private:
    Record &m_record;
    const QElapsedTimer &m_clock;
    int m_left;
    int m_tenmetsu;
    qint64 m_phaseStart = 0;
    int m_given = 0;
    qint64 m_lastBlink = -1;
};

// The floor: two bare precise timers doing what the program's Timer1 and
// Timer2 do at each tick (a different interval restarts the countdown, the
// same one lets it run on; the blink timer starts in phase 4 and stops in
// phases 0, 3 and 5), and nothing else.
class Floor : public QObject
{
    Q_OBJECT

public:
    Floor(const Durations &d, BlockWatch &watch, QEventLoop &loop) : m_d(d), m_watch(watch), m_loop(loop) {}

    void start()
    {
        const qint64 at = m_watch.now();
        perform();
        m_watch.begin(at, m_interval);
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        const qint64 at = m_watch.now();
        if (event->timerId() == m_blinkTimer) {
            m_watch.blinkTick(at);
            return;
        }
        if (event->timerId() != m_phaseTimer)
            return;
        if (!m_watch.phaseTick(at)) {
            stopAll();
            m_loop.quit();
            return;
        }
        perform();
        m_watch.phaseStarted(m_interval, m_blinkTimer != 0, at);
    }

private:
    void perform()
    {
        const int performed = m_phase;
        if (performed == 0 || performed == 3 || performed == 5)
            setBlinking(false);
        else if (performed == 4)
            setBlinking(true);
        m_phase = (m_phase + 1) % 6;
        const int interval = m_d.forPhase(performed);
        if (interval != m_interval || m_phaseTimer == 0) {
            if (m_phaseTimer)
                killTimer(m_phaseTimer);
            m_phaseTimer = startTimer(interval, Qt::PreciseTimer);
            m_interval = interval;
        }
    }

    void setBlinking(bool on)
    {
        if (on && m_blinkTimer == 0)
            m_blinkTimer = startTimer(m_d.t, Qt::PreciseTimer);
        else if (!on && m_blinkTimer != 0) {
            killTimer(m_blinkTimer);
            m_blinkTimer = 0;
        }
    }

    void stopAll()
    {
        setBlinking(false);
        if (m_phaseTimer)
            killTimer(m_phaseTimer);
        m_phaseTimer = 0;
        m_interval = 0;
    }

    Durations m_d;
    BlockWatch &m_watch;
    QEventLoop &m_loop;
    int m_phase = 0;
    int m_phaseTimer = 0;
    int m_interval = 0;
    int m_blinkTimer = 0;
};

// One block on the real window: its own Timer1 and Timer2 handlers, wrapped
// only to note the moment each tick arrives.
void runProgramBlock(TForm1 &form, const Durations &d, BlockWatch &watch, QEventLoop &loop)
{
    const auto phaseHandler = [&form] { form.Timer1Timer(); };
    const auto blinkHandler = [&form] { form.Timer2Timer(); };
    form.Timer1.onTimer = [&] {
        const qint64 at = watch.now();
        if (!watch.phaseTick(at)) {
            form.Timer1.setEnabled(false);
            form.Timer2.setEnabled(false);
            loop.quit();
            return;
        }
        phaseHandler();
        watch.phaseStarted(form.Timer1.interval(), form.Timer2.isEnabled(), at);
    };
    form.Timer2.onTimer = [&] {
        watch.blinkTick(watch.now());
        blinkHandler();
    };

    Signal.SequenceN = quint16(d.n);
    Signal.SequenceS = quint16(d.s);
    Signal.Tenmetsu = quint16(d.t);
    Signal.Phase = 0;
    const qint64 at = watch.now();
    form.Timer1.setEnabled(true);
    AdvancePhase();
    watch.begin(at, form.Timer1.interval());
    loop.exec();
    form.Timer1.onTimer = phaseHandler;
    form.Timer2.onTimer = blinkHandler;
}

void report(const char *side, const Record &r)
{
    const auto phase = r.absolute(r.phaseErrors);
    const auto blink = r.absolute(r.blinkErrors);
    std::printf("%-8s phases %5zu: error median %.3f ms, p99 %.3f ms, max %.3f ms; drift %.3f ms\n", side, phase.size(),
                bench::median(phase), bench::percentile(phase, 99), bench::maximum(phase), r.drift);
    std::printf("%-8s blinks %5zu: error median %.3f ms, p99 %.3f ms, max %.3f ms\n", side, blink.size(),
                bench::median(blink), bench::percentile(blink, 99), bench::maximum(blink));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int phases = int(bench::option(argc, argv, "--phases", 600));
    const int block = std::max(1, int(bench::option(argc, argv, "--block", 60)));
    const Durations d{int(bench::option(argc, argv, "--n", 200)), int(bench::option(argc, argv, "--s", 100)),
                      int(bench::option(argc, argv, "--t", 50))};

    bench::endOnAnyBox();

    const std::unique_ptr<TForm1> window = startMainWindow();
    TForm1 &form = *window;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    Record program, floor;
    QElapsedTimer clock;
    clock.start();
    for (int done = 0; done < phases; done += block) {
        const int size = std::min(block, phases - done);
        {
            QEventLoop loop;
            BlockWatch watch(floor, clock, size, d.t);
            Floor bare(d, watch, loop);
            bare.start();
            loop.exec();
        }
        {
            QEventLoop loop;
            BlockWatch watch(program, clock, size, d.t);
            runProgramBlock(form, d, watch, loop);
        }
    }

    std::printf("durations: SequenceN %d ms, SequenceS %d ms, Tenmetsu %d ms; %d phases each, in blocks of %d\n", d.n,
                d.s, d.t, phases, block);
    report("program", program);
    report("floor", floor);

    const auto p99 = [](const Record &r, const std::vector<double> &errors) {
        return bench::percentile(r.absolute(errors), 99);
    };
    const double phaseP99 = p99(program, program.phaseErrors), floorPhaseP99 = p99(floor, floor.phaseErrors);
    const double blinkP99 = p99(program, program.blinkErrors), floorBlinkP99 = p99(floor, floor.blinkErrors);
    const double drift = std::abs(program.drift), floorDrift = std::abs(floor.drift);

    bench::result("phase time, p99 error (program / floor)", bench::ms(phaseP99) + " / " + bench::ms(floorPhaseP99),
                  "≤ 1.2 × floor = " + bench::ms(1.2 * floorPhaseP99), phaseP99 <= 1.2 * floorPhaseP99);
    bench::result("blink spacing, p99 error (program / floor)", bench::ms(blinkP99) + " / " + bench::ms(floorBlinkP99),
                  "≤ 1.2 × floor = " + bench::ms(1.2 * floorBlinkP99), blinkP99 <= 1.2 * floorBlinkP99);
    bench::result("drift over " + std::to_string(phases) + " phases (program / floor)",
                  bench::ms(drift, 1) + " / " + bench::ms(floorDrift, 1),
                  "≤ 1.2 × floor + 1 ms = " + bench::ms(1.2 * floorDrift + 1, 1), drift <= 1.2 * floorDrift + 1);
    return 0;
}

#include "phasetiming.moc"
