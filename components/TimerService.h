// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <functional>

// Where the program's timers get their ticks from: the system's clock in the
// program (systemTimerService(), one implementation per platform; Qt's
// timers, QtTimerService, where the platform has none of its own), a
// VirtualClock in tests and benchmarks. Ticks come one at a time from the
// event loop; a tick's error box does not hold them up (ModalBox.h).
class TimerService
{
public:
    using Tick = std::function<void()>;

    virtual ~TimerService() = default;

    // Starts a periodic countdown: the first tick comes intervalMs (> 0) from
    // now, then one every intervalMs. Returns a handle above 0, or 0 when the
    // system refuses a timer.
    virtual int startTimer(int intervalMs, Tick tick) = 0;
    // Stops a countdown; safe from within its own tick.
    virtual void stopTimer(int handle) = 0;

    // The service that new countdowns start on: the one installed, else the
    // system's.
    static TimerService &current();
    // Installs a service (nullptr: the system's again) and returns the one
    // installed before, nullptr when that was the system's.
    static TimerService *install(TimerService *service);

    // For a service that arms each tick itself: the deadline after a tick
    // due at `due` that came at `now` (one clock, milliseconds). One interval
    // on; when the tick came that late or later, the countdown's first
    // deadline after now, as ticks missed count as one. Always after now:
    // never a wait of zero, which would bring an extra tick at once.
    static qint64 nextDue(qint64 due, qint64 now, int intervalMs);
};

// The real clock of this platform; defined in the platform's own file.
TimerService &systemTimerService();

#ifdef Q_OS_WIN
// Tests' way into the Windows service, where the system can be made neither
// to refuse a timer nor to fall behind on cue.
namespace WindowsTimerSeam {
// While set, the call for a system timer fails, as when the system has none
// left.
void setRefusing(bool refusing);
// What the system timer does when a countdown falls due; from any thread.
void fire(int handle);
} // namespace WindowsTimerSeam
#endif
