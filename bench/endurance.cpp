// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Endurance: the real main window (offscreen) through many phases on the
// virtual clock, blinking included and every change painted. The peak memory
// after the whole run is compared with that after the first checkpoint; run
// under valgrind (bench/run does) it also shows what is left unfreed.
//
//   bench_endurance [--phases 100000] [--checkpoint 1000]

#include "BenchSupport.h"

#include "ProgramBoxes.h"
#include "SignalState.h"
#include "StartUp.h"
#include "TForm1.h"
#include "VirtualClock.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long long phases = bench::option(argc, argv, "--phases", 100000);
    const long long checkpoint = std::min(phases, bench::option(argc, argv, "--checkpoint", 1000));

    bench::endOnAnyBox();

    auto clock = std::make_unique<VirtualClock>();
    std::unique_ptr<TForm1> form = startMainWindow();
    QApplication::processEvents();

    // Short phases with four blink ticks each blinking phase; the clock makes
    // the durations matter only for the mix of ticks.
    Signal.SequenceN = 200;
    Signal.SequenceS = 100;
    Signal.Tenmetsu = 50;
    Signal.Phase = 0;
    form->Timer1Timer();

    QElapsedTimer wall;
    wall.start();
    long long done = 0, ticks = 0, atCheckpoint = -1;
    int phase = Signal.Phase;
    while (done < phases) {
        if (!clock->advanceToNextTick(1000000)) {
            std::fprintf(stderr, "the signal stopped: no timer is running\n");
            return 1;
        }
        ++ticks;
        QApplication::processEvents();
        if (Signal.Phase != phase) {
            phase = Signal.Phase;
            if (++done == checkpoint)
                atCheckpoint = bench::statusKiB("VmHWM");
        }
    }
    const long long atEnd = bench::statusKiB("VmHWM");
    std::printf("%lld phases, %lld ticks in %.1f s; peak memory after %lld phases %lld KiB, after %lld phases "
                "%lld KiB (now %lld KiB resident)\n",
                done, ticks, wall.elapsed() / 1000.0, checkpoint, atCheckpoint, done, atEnd, bench::statusKiB("VmRSS"));

    bool met = true;
    if (!bench::flag(argc, argv, "--no-result")) {
        const long long growth = atEnd - atCheckpoint;
        met = atCheckpoint > 0 && growth <= 1024;
        bench::result("peak memory growth, " + std::to_string(checkpoint) + " → " + std::to_string(done) + " phases",
                      std::to_string(growth) + " KiB (" + std::to_string(atCheckpoint) + " → " + std::to_string(atEnd)
                          + " KiB)",
                      "≤ 1024 KiB", met);
    }

    // Everything torn down in order, so a leak check sees only what was lost.
    form.reset();
    clock.reset();
    // The growth does not depend on the machine: CI judges it (bench_smoke).
    return met ? 0 : 1;
}
