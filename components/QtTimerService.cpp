// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QtTimerService.h"

#include <QTimerEvent>

QtTimerService::QtTimerService()
{
    m_clock.start();
}

QtTimerService::~QtTimerService()
{
    // One at a time from the front: each stop removes its countdown.
    while (!m_countdowns.isEmpty())
        stopTimer(m_countdowns.cbegin().key());
}

int QtTimerService::startTimer(int intervalMs, Tick tick)
{
    const int timerId = QObject::startTimer(intervalMs, Qt::PreciseTimer);
    if (timerId == 0)
        return 0;
    const int handle = ++m_lastHandle;
    m_countdowns.insert(handle, Countdown{timerId, m_clock.elapsed() + intervalMs, intervalMs, std::move(tick)});
    m_handles.insert(timerId, handle);
    return handle;
}

void QtTimerService::stopTimer(int handle)
{
    const auto it = m_countdowns.constFind(handle);
    if (it == m_countdowns.cend())
        return;
    QObject::killTimer(it->timerId);
    m_handles.remove(it->timerId);
    m_countdowns.erase(it);
}

void QtTimerService::timerEvent(QTimerEvent *event)
{
    const auto found = m_handles.constFind(event->timerId());
    if (found == m_handles.cend())
        return;
    const int handle = *found;
    Countdown &countdown = m_countdowns[handle];

    // The next deadline, one interval after this one; ticks missed while
    // the program was held up count as one, as with Qt's timers.
    const qint64 now = m_clock.elapsed();
    countdown.due = nextDue(countdown.due, now, countdown.interval);
    const int next = QObject::startTimer(int(countdown.due - now), Qt::PreciseTimer);
    // Refused: the old periodic timer carries on.
    if (next != 0) {
        QObject::killTimer(countdown.timerId);
        m_handles.remove(countdown.timerId);
        countdown.timerId = next;
        m_handles.insert(next, handle);
    }

    // A copy: the tick may stop this very countdown, which drops the
    // stored one.
    const Tick tick = countdown.tick;
    tick();
}
