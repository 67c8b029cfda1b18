// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Timer precision of a real clock service: this platform's own
// (bench_timerprecision) or Qt's (bench_timerprecision_qt), on Timer as the
// signal uses it. A phase timer is stepped as the phase cycle steps it (the
// interval changes, and so restarts, only where the phase time does), with a
// blink timer running beside it; each phase tick busies the thread for a
// while, as a repaint does. No window: only the clock is measured.
//
//   bench_timerprecision [--phases 300] [--n 200] [--s 100] [--t 50] [--work 2]
//
// For each timer: the error of each time on show (phase) or spacing (blink)
// against the interval given, and how late each tick came against its ideal
// schedule (the countdown's (re)start plus whole intervals); the phases'
// drift is the sum of their errors, how late the run ends.

#include "BenchSupport.h"

#include "QtTimerService.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

namespace {

struct Watch
{
    std::vector<double> errors;   // time on show less the interval, ms
    std::vector<double> lateness; // tick against its ideal schedule, ms
    qint64 last = 0;              // ns
    qint64 due = 0;               // ns
    int interval = 0;             // ms

    void start(qint64 now, int intervalMs)
    {
        last = now;
        due = now + qint64(intervalMs) * 1000000;
        interval = intervalMs;
    }

    // A tick at now; the countdown runs on (a periodic next deadline).
    void tick(qint64 now)
    {
        const qint64 period = qint64(interval) * 1000000;
        errors.push_back(double(now - last) / 1e6 - interval);
        // Deadlines passed while the program was held up brought no tick of
        // their own (missed ticks count as one): lateness is against the
        // last deadline passed.
        while (now - due >= period)
            due += period;
        lateness.push_back(double(now - due) / 1e6);
        last = now;
        due += period;
    }
};

void report(const char *what, const Watch &watch)
{
    std::vector<double> absolute;
    absolute.reserve(watch.errors.size());
    for (const double e : watch.errors)
        absolute.push_back(std::abs(e));
    std::printf(
        "%-6s %4zu ticks  |error| ms: median %6.3f  p99 %6.3f  max %6.3f   late ms: median %6.3f  p99 %6.3f  max %6.3f\n",
        what, watch.errors.size(), bench::median(absolute), bench::percentile(absolute, 99), bench::maximum(absolute),
        bench::median(watch.lateness), bench::percentile(watch.lateness, 99), bench::maximum(watch.lateness));
}

void busyFor(const QElapsedTimer &clock, qint64 ns)
{
    const qint64 until = clock.nsecsElapsed() + ns;
    while (clock.nsecsElapsed() < until) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#if defined(RUKATTO_QT_TIMER_SERVICE)
    QtTimerService qtService;
    TimerService::install(&qtService);
#endif
    const int phases = int(bench::option(argc, argv, "--phases", 300));
    const int n = int(bench::option(argc, argv, "--n", 200));
    const int s = int(bench::option(argc, argv, "--s", 100));
    const int t = int(bench::option(argc, argv, "--t", 50));
    const double workMs = bench::realOption(argc, argv, "--work", 2);
    // The time the phase cycle gives the phase it starts, by the phase it
    // performs: the two all-red overlaps are short.
    const auto forPhase = [n, s](int performed) { return performed == 2 || performed == 5 ? s : n; };

    QElapsedTimer clock;
    clock.start();
    Watch phase;
    Watch blink;
    double drift = 0;
    int done = 0;
    // Start-up performs phase 0 and gives the timer its time.
    int performed = 1;

    Timer timer1(forPhase(0));
    Timer timer2(t);
    timer1.onTimer = [&] {
        const qint64 now = clock.nsecsElapsed();
        phase.tick(now);
        drift += phase.errors.back();
        const int given = forPhase(performed);
        performed = (performed + 1) % 6;
        // As the phase cycle does: a new interval restarts the countdown,
        // the same one lets it run on.
        if (given != timer1.interval())
            phase.start(now, given);
        timer1.setInterval(given);
        // The repaint that follows the tick.
        busyFor(clock, qint64(workMs * 1e6));
        if (++done == phases)
            QCoreApplication::quit();
    };
    timer2.onTimer = [&] { blink.tick(clock.nsecsElapsed()); };

    phase.start(clock.nsecsElapsed(), timer1.interval());
    timer1.setEnabled(true);
    blink.start(clock.nsecsElapsed(), t);
    timer2.setEnabled(true);
    QCoreApplication::exec();

    std::printf("%d phases (N %d ms, S %d ms), blink %d ms, %.1f ms of work per phase tick\n", phases, n, s, t, workMs);
    report("phase", phase);
    report("blink", blink);
    std::printf("phase drift: %.1f ms over %d phases\n", drift, phases);
    std::fflush(stdout);
    return 0;
}
