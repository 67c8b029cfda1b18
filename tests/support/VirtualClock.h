// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TimerService.h"

#include <QtGlobal>

#include <map>

// A clock that moves only when told to. While it exists it is the current
// TimerService, so every timer started meanwhile runs on it.
//
// A tick may advance the clock itself, as a modal box's nested event loop
// lets real time pass under a tick: every countdown goes on ticking in it,
// the one whose tick is still running included.
class VirtualClock final : public TimerService
{
public:
    VirtualClock();
    ~VirtualClock() override;
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    qint64 now() const { return m_now; }

    // Moves the clock forward by ms (or to where a tick moved it, if that is
    // later), firing every tick that falls due on the way in deadline order
    // (ticks due at the same moment in the order their countdowns were
    // started), on the calling thread.
    void advance(qint64 ms);
    // Moves to the next deadline, if there is one within limitMs, and fires
    // what is due there. Returns false when nothing fell due.
    bool advanceToNextTick(qint64 limitMs);

    // While refusing, startTimer fails as when the system has no timer left.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    int activeTimers() const { return int(m_timers.size()); }

    int startTimer(int intervalMs, Tick tick) override;
    void stopTimer(int handle) override;

private:
    struct Countdown
    {
        qint64 deadline;
        qint64 interval;
        quint64 order;
        Tick tick;
    };
    std::map<int, Countdown>::iterator nextDue();
    void fire(std::map<int, Countdown>::iterator it);

    std::map<int, Countdown> m_timers;
    qint64 m_now = 0;
    int m_lastHandle = 0;
    quint64 m_lastOrder = 0;
    bool m_refusing = false;
    // The service installed before this clock, restored after it.
    TimerService *m_previous = nullptr;
};
