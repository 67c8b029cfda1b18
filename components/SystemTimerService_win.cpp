// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TimerService.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <atomic>

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

namespace {

// Set by tests through WindowsTimerSeam.
std::atomic<bool> refusingTimers{false};

// Each countdown is a periodic multimedia timer (timeSetEvent). Qt's own
// Windows timers cannot be used: when Windows refuses one, Qt only logs a
// warning and still hands out a timer id, so the refusal would go unseen.
// timeSetEvent says 0 instead. Periodic in the system, it also keeps each
// tick one interval after the last one was due, whatever the handler and the
// repaint took.
//
// The system calls back on a thread of its own; the tick is posted to the
// thread the service was made on, the GUI thread, and runs there.
class WinmmTimerService final : public TimerService
{
public:
    WinmmTimerService() = default;
    WinmmTimerService(const WinmmTimerService &) = delete;
    WinmmTimerService &operator=(const WinmmTimerService &) = delete;

    ~WinmmTimerService() override
    {
        // One at a time from the front: each stop removes its countdown.
        while (!m_countdowns.isEmpty())
            stopTimer(m_countdowns.cbegin().key());
    }

    int startTimer(int intervalMs, Tick tick) override
    {
        const int handle = ++m_lastHandle;
        const MMRESULT id = refusingTimers
                                ? 0
                                : timeSetEvent(UINT(intervalMs), 1, &systemCallback, DWORD_PTR(handle),
                                               TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
        if (id == 0)
            return 0;
        m_countdowns.insert(handle, Countdown{id, std::move(tick)});
        return handle;
    }

    void stopTimer(int handle) override
    {
        const auto it = m_countdowns.constFind(handle);
        if (it == m_countdowns.cend())
            return;
        // Synchronous: once it returns, the system calls back no more for
        // it. A tick it already posted finds no countdown and does nothing.
        timeKillEvent(it->id);
        m_countdowns.erase(it);
        const QMutexLocker lock(&m_mutex);
        m_posted.remove(handle);
    }

    // The countdown has fallen due: post its tick to the GUI thread, unless
    // one is posted and not yet begun. Ticks missed while the program was
    // held up so count as one, as with Qt's timers, and a late tick brings
    // no second one at once.
    void fallenDue(int handle)
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (m_posted.contains(handle))
                return;
            m_posted.insert(handle);
        }
        QMetaObject::invokeMethod(
            &m_receiver, [this, handle] { deliver(handle); }, Qt::QueuedConnection);
    }

private:
    struct Countdown
    {
        MMRESULT id = 0;
        Tick tick;
    };

    static void CALLBACK systemCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    void deliver(int handle)
    {
        // Before the tick: a countdown that falls due again while it runs
        // posts its next tick, which then comes at once, as one for all it
        // missed.
        {
            const QMutexLocker lock(&m_mutex);
            m_posted.remove(handle);
        }
        const auto it = m_countdowns.constFind(handle);
        if (it == m_countdowns.cend())
            return;
        // A copy: the tick may stop this very countdown, which drops the
        // stored one.
        const Tick tick = it->tick;
        tick();
    }

    // Lives on the GUI thread; ticks are posted to it.
    QObject m_receiver;
    QHash<int, Countdown> m_countdowns; // by handle; GUI thread only
    QMutex m_mutex;
    QSet<int> m_posted; // handles with a tick posted, under m_mutex
    int m_lastHandle = 0;
};

WinmmTimerService &service()
{
    static WinmmTimerService service;
    return service;
}

void CALLBACK WinmmTimerService::systemCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    service().fallenDue(int(user));
}

} // namespace

TimerService &systemTimerService()
{
    return service();
}

namespace WindowsTimerSeam {

void setRefusing(bool refusing)
{
    refusingTimers = refusing;
}

void fire(int handle)
{
    service().fallenDue(handle);
}

} // namespace WindowsTimerSeam
