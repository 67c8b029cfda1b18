// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VirtualClock.h"

VirtualClock::VirtualClock() : m_previous(TimerService::install(this))
{
}

VirtualClock::~VirtualClock()
{
    TimerService::install(m_previous);
}

int VirtualClock::startTimer(int intervalMs, Tick tick)
{
    if (m_refusing || intervalMs <= 0)
        return 0;
    // Handles start at 1, which leaves 0 to mean failure.
    const int handle = ++m_lastHandle;
    m_timers.emplace(handle, Countdown{m_now + intervalMs, intervalMs, ++m_lastOrder, std::move(tick)});
    return handle;
}

void VirtualClock::stopTimer(int handle)
{
    m_timers.erase(handle);
}

std::map<int, VirtualClock::Countdown>::iterator VirtualClock::nextDue()
{
    auto best = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (best == m_timers.end() || it->second.deadline < best->second.deadline
            || (it->second.deadline == best->second.deadline && it->second.order < best->second.order))
            best = it;
    }
    return best;
}

void VirtualClock::fire(std::map<int, Countdown>::iterator it)
{
    Countdown &due = it->second;
    m_now = due.deadline;
    due.deadline += due.interval;
    // Rearming counts as a new start in ties: with A every 1000 ms and then B every 500 ms, both
    // started at 0, B fires at 500 and A goes first at 1000.
    due.order = ++m_lastOrder;
    // A copy: the tick may stop or restart this very countdown.
    const Tick tick = due.tick;
    tick();
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        // Looked up afresh each round, as a tick may start or stop countdowns.
        const auto due = nextDue();
        if (due == m_timers.end() || due->second.deadline > target)
            break;
        fire(due);
    }
    // A tick may have advanced the clock further itself (a modal box that
    // stays open a while): time never runs back.
    m_now = qMax(m_now, target);
}

bool VirtualClock::advanceToNextTick(qint64 limitMs)
{
    const auto due = nextDue();
    if (due == m_timers.end() || due->second.deadline > m_now + limitMs)
        return false;
    // Fires one countdown; two due at the same moment take two calls.
    fire(due);
    return true;
}
