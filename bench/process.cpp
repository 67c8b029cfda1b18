// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole-process figures of the real program on a private Xvfb server: its
// start-up against a bare Qt window, and its activity while idle.
//
//   bench_process startup --program P --minimal M [--runs 15]
//   bench_process idle --program P [--seconds 60] [--settle 35.25] [--mode auto|blink [--floor M]]
//
// Both programs are started and timed the same way, to their first frame as
// the X server sees it (Launch.h, XObserver.h).

#include "BenchSupport.h"
#include "Launch.h"
#include "Spawn.h"
#include "ThreadCounts.h"
#include "XObserver.h"
#include "Xvfb.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

using bench::Clock;
using bench::findInPath;
using bench::fixed;
using bench::Launch;
using bench::launch;
using bench::median;
using bench::msSince;
using bench::result;
using bench::spawn;
using bench::startWatchedServer;
using bench::stop;
using bench::ThreadCounts;
using bench::threadCounts;
using bench::threadName;
using bench::totalRunNs;
using bench::XObserver;
using bench::Xvfb;

int startup(int argc, char **argv)
{
    const std::string program = bench::textOption(argc, argv, "--program", "");
    const std::string minimal = bench::textOption(argc, argv, "--minimal", "");
    const int runs = std::max(1, int(bench::option(argc, argv, "--runs", 15)));
    const int settleMs = int(bench::option(argc, argv, "--settle", 500));
    Xvfb x;
    XObserver observer;
    if (!startWatchedServer(x, observer)) {
        result("start-up", "not measured (no Xvfb)", "", false);
        return 0;
    }

    struct Side
    {
        std::string name, path;
        std::vector<double> ms, peak;
        int failed = 0;
    };
    Side sides[2] = {{"rukatto", program, {}, {}, 0}, {"minimal", minimal, {}, {}, 0}};
    // One unmeasured launch each first, so neither pays alone for a cold
    // file cache.
    for (int i = -1; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            Side &side = sides[(i + k + 2) % 2];
            Launch l = launch(observer, x, {side.path});
            if (l.firstFrameMs >= 0)
                observer.drain(settleMs);
            const long long peak = l.pid > 0 ? bench::statusKiB("VmHWM", l.pid) : -1;
            stop(l.pid);
            if (i < 0)
                continue;
            if (l.firstFrameMs < 0 || peak < 0) {
                ++side.failed;
                continue;
            }
            side.ms.push_back(l.firstFrameMs);
            side.peak.push_back(double(peak));
        }
    }
    for (const Side &s : sides) {
        std::printf("%-8s %zu runs (%d failed): first frame", s.name.c_str(), s.ms.size(), s.failed);
        for (double v : s.ms)
            std::printf(" %.1f", v);
        std::printf(" ms; median %.1f ms, peak memory median %.0f KiB\n", median(s.ms), median(s.peak));
    }
    const double ms = median(sides[0].ms), minimalMs = median(sides[1].ms);
    const double peak = median(sides[0].peak), minimalPeak = median(sides[1].peak);
    const bool measured = !sides[0].ms.empty() && !sides[1].ms.empty();
    result("start-up to first frame, median (rukatto / minimal)",
           fixed(ms, 1) + " ms / " + fixed(minimalMs, 1) + " ms (×" + fixed(ms / minimalMs, 2) + ")",
           "≤ 1.3 × minimal = " + fixed(1.3 * minimalMs, 1) + " ms", measured && ms <= 1.3 * minimalMs);
    result("peak memory VmHWM, median (rukatto / minimal)",
           fixed(peak / 1024, 1) + " MiB / " + fixed(minimalPeak / 1024, 1) + " MiB (×" + fixed(peak / minimalPeak, 2)
               + ")",
           "≤ 1.25 × minimal = " + fixed(1.25 * minimalPeak / 1024, 1) + " MiB",
           measured && peak <= 1.25 * minimalPeak);
    return 0;
}

// The timer ticks the program takes with the default durations between two
// moments (seconds after start-up), automatic running from the first phase.
long expectedTicks(double from, double to, bool blinkOnly)
{
    // Every 500 ms from a click: as many as fit, wherever the first falls.
    if (blinkOnly)
        return long(std::floor((to - from) * 2)) + 1;
    const double n = 10, s = 3, t = 0.5;
    const double durations[6] = {n, n, s, n, n, s}; // the phases begun at ticks 0..5 of a cycle
    long ticks = 0;
    double at = 0;
    for (int i = 0; at < to; i = (i + 1) % 6) {
        const double end = at + durations[i];
        if (i == 4) { // the blinking phase
            for (double b = at + t; b < end - 1e-9; b += t)
                ticks += b >= from && b < to;
        }
        at = end;
        ticks += at >= from && at < to;
    }
    return ticks;
}

// One process over the idle span: its threads' time on CPU, sampled, and its
// wake-ups. A wake-up is a burst of activity: the counters only say how often
// a thread was switched, and one tick switches several times (the timer, the
// X server's reply to the repaint, the X reader thread). So the threads' time
// on CPU is sampled every 10 ms, and activity counts as a new wake-up after at
// least 50 ms of quiet and 250 ms from the previous one's start: on a busy
// machine the X server's reply came up to 110 ms after the tick, in the bare
// window as in the program, while no two ticks come closer than 500 ms.
class Watched
{
public:
    explicit Watched(pid_t pid) : pid(pid), before(threadCounts(pid)), m_last(before) {}

    // now: ms into the span; at: s after the program's start, for the record.
    void sample(double now, double at)
    {
        auto counts = threadCounts(pid);
        if (totalRunNs(counts) != totalRunNs(m_last)) {
            if (now - m_lastActive > 50 && now - m_lastStart >= 250) {
                m_lastStart = now;
                // The threads that ran in the first sample of the burst.
                std::string threads;
                for (const auto &[tid, c] : counts) {
                    const auto was = m_last.find(tid);
                    if (was == m_last.end() || was->second.runNs != c.runNs) {
                        if (!threads.empty())
                            threads += ',';
                        threads += threadName(pid, tid);
                    }
                }
                wakeAt.push_back({at, threads});
            }
            m_lastActive = now;
        }
        m_last = std::move(counts);
    }

    // Prints each thread's share of the span and returns the whole time on
    // CPU in ns.
    long long report(const std::map<int, ThreadCounts> &after) const
    {
        long long switches = 0, voluntary = 0, runNs = 0;
        for (const auto &[tid, a] : after) {
            const auto b = before.contains(tid) ? before.at(tid) : ThreadCounts{};
            std::printf("  thread %d %s: %lld context switches (%lld voluntary), %.2f ms on CPU\n", tid,
                        threadName(pid, tid).c_str(), a.switches - b.switches, a.voluntary - b.voluntary,
                        (a.runNs - b.runNs) / 1e6);
            switches += a.switches - b.switches;
            voluntary += a.voluntary - b.voluntary;
            runNs += a.runNs - b.runNs;
        }
        std::printf("  wake-ups %zu at (s after the first frame, threads that woke):", wakeAt.size());
        for (const auto &[t, threads] : wakeAt)
            std::printf(" %.2f (%s)", t, threads.c_str());
        std::printf("\n  %lld context switches (%lld voluntary) in all threads\n", switches, voluntary);
        return runNs;
    }

    const pid_t pid;
    const std::map<int, ThreadCounts> before;
    std::vector<std::pair<double, std::string>> wakeAt;

private:
    std::map<int, ThreadCounts> m_last;
    // Activity in the span's first 50 ms goes on from a burst begun before
    // it: the tick that woke it was not due in the span.
    double m_lastActive = 0;
    double m_lastStart = -1e9;
};

int idle(int argc, char **argv)
{
    const std::string program = bench::textOption(argc, argv, "--program", "");
    const double seconds = bench::realOption(argc, argv, "--seconds", 60);
    const double settle = bench::realOption(argc, argv, "--settle", 35.25);
    const std::string mode = bench::textOption(argc, argv, "--mode", "auto");
    // "blink": the program blinking in manual mode. Given --floor, the bare
    // Qt window (bench_minimal) blinks a square as often beside it, on the
    // same server over the same span, and the program's CPU is judged
    // against that window's.
    const bool blink = mode == "blink";
    const std::string minimal = blink ? bench::textOption(argc, argv, "--floor", "") : "";
    const std::string what = blink ? "idle, blinking in manual mode" : "idle, automatic running";
    Xvfb x;
    XObserver observer;
    if (!startWatchedServer(x, observer)) {
        result(what, "not measured (no Xvfb)", "", false);
        return 0;
    }
    // Started first, so it has settled as long as the program when measured.
    const Launch bare = minimal.empty() ? Launch{} : launch(observer, x, {minimal, "--blink", "500"});
    const Launch l = launch(observer, x, {program});
    const auto started = Clock::now();
    if (l.firstFrameMs < 0 || (!minimal.empty() && bare.firstFrameMs < 0)) {
        stop(l.pid);
        stop(bare.pid);
        result(what, "not measured (no window)", "", false);
        return 0;
    }
    if (blink) {
        // "－" to manual mode, then "★" four times: car yellow, car red,
        // walker blue, walker blinking. Clicked where a user would.
        const std::string xdotool = findInPath("xdotool");
        if (xdotool.empty()) {
            stop(l.pid);
            stop(bare.pid);
            result(what, "not measured (no xdotool)", "", false);
            return 0;
        }
        const std::string window = std::to_string(l.window);
        auto click = [&](const char *wx, const char *wy) {
            const pid_t p = spawn({xdotool, "mousemove", "--window", window, wx, wy, "click", "1"},
                                  {{"DISPLAY", x.display}});
            int st = 0;
            waitpid(p, &st, 0);
            observer.drain(150);
        };
        click("21", "257");
        for (int i = 0; i < 4; ++i)
            click("21", "236");
        // Park the pointer off the window, so no hover effect is counted.
        click("600", "600");
    }
    // Qt's start-up leaves two pieces of housekeeping behind, once per run,
    // each a wake-up that is no tick: 30 s after the window was first drawn
    // its GUI thread pool retires the worker threads that drew it, and
    // QPixmapCache, where the style keeps what it drew, wakes the GUI thread
    // to drop what is no longer used, on a 30 s timer that Qt rounds to a
    // whole second (29.5 to 30.5 s after the style first drew). The measured
    // span starts after both, with a margin for a slow start, and a quarter
    // of a second off the ticks of automatic running (on whole and half
    // seconds from the first frame), so none falls on its edge.
    observer.drain(std::max(0, int(settle * 1000 - msSince(started))));
    const double from = msSince(started) / 1000;
    std::vector<Watched> watched{Watched(l.pid)};
    if (bare.pid > 0)
        watched.emplace_back(bare.pid);
    const auto t0 = Clock::now();
    observer.damageEvents = 0;
    for (int sample = 1; msSince(t0) < seconds * 1000; ++sample) {
        observer.drain(std::max(0, int(sample * 10 - msSince(t0))));
        for (Watched &w : watched)
            w.sample(msSince(t0), msSince(started) / 1000);
    }
    std::vector<std::map<int, ThreadCounts>> after;
    after.reserve(watched.size());
    for (const Watched &w : watched)
        after.push_back(threadCounts(w.pid));
    const double windowMs = msSince(t0);
    const long frames = observer.damageEvents;
    // Due from where a burst counts as the span's own.
    const long ticks = expectedTicks(from + 0.05, from + windowMs / 1000, blink);

    std::printf("%s over %.1f s (from %.1f s after the first frame):\n", what.c_str(), windowMs / 1000, from);
    const double runMs = watched[0].report(after[0]) / 1e6;
    const double cpuPercent = runMs / windowMs * 100;
    std::printf("  timer ticks due %ld, damage events seen %ld; CPU %.2f ms = %.4f %% of a core\n", ticks, frames,
                runMs, cpuPercent);
    const std::string span = " over " + fixed(seconds, 0) + " s";
    if (watched.size() > 1) {
        std::printf("bare Qt window blinking beside it:\n");
        const double floorMs = watched[1].report(after[1]) / 1e6;
        result("floor: bare Qt window blinking beside it: CPU" + span,
               fixed(floorMs, 1) + " ms = " + fixed(floorMs / windowMs * 100, 3) + " %", "(floor, not judged)", "—");
        result(what + ": CPU" + span, fixed(runMs, 1) + " ms = " + fixed(cpuPercent, 3) + " %",
               "≤ 1.1 × floor = " + fixed(1.1 * floorMs, 1) + " ms", runMs <= 1.1 * floorMs);
    } else {
        result(what + ": CPU" + span, fixed(runMs, 1) + " ms = " + fixed(cpuPercent, 3) + " %", "< 0.1 % of one core",
               cpuPercent < 0.1);
    }
    for (const Watched &w : watched)
        stop(w.pid);
    const long wakeups = long(watched[0].wakeAt.size());
    result(what + ": wake-ups" + span, std::to_string(wakeups) + " (timer ticks due " + std::to_string(ticks) + ")",
           "≤ timer ticks", wakeups <= ticks);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    signal(SIGPIPE, SIG_IGN);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "startup")
        return startup(argc, argv);
    if (command == "idle")
        return idle(argc, argv);
    std::fprintf(stderr, "usage: %s startup|idle [options]\n", argv[0]);
    return 2;
}
