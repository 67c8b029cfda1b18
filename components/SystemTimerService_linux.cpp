// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TimerService.h"

#include <QHash>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Each countdown is a kernel timer (timerfd) watched by the event loop. Qt's
// own timers round every wait up to a whole millisecond from the moment the
// loop goes to sleep, so the repaint after a tick would make the next one
// late by its length, and a restarted phase would carry that lateness on.
class TimerfdService final : public TimerService
{
public:
    TimerfdService() = default;
    TimerfdService(const TimerfdService &) = delete;
    TimerfdService &operator=(const TimerfdService &) = delete;

    ~TimerfdService() override
    {
        // One at a time from the front: each stop removes its countdown.
        while (!m_countdowns.isEmpty())
            stopTimer(m_countdowns.cbegin().key());
    }

    int startTimer(int intervalMs, Tick tick) override
    {
        const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return 0;
        const timespec period{intervalMs / 1000, (intervalMs % 1000) * 1000000L};
        // Periodic in the kernel: each tick falls due one interval after the
        // last one was due, whatever the handler and the repaint took.
        const itimerspec schedule{period, period};
        if (timerfd_settime(fd, 0, &schedule, nullptr) != 0) {
            ::close(fd);
            return 0;
        }
        const int handle = ++m_lastHandle;
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, handle] { fire(handle); });
        m_countdowns.insert(handle, Countdown{fd, notifier, std::move(tick)});
        return handle;
    }

    void stopTimer(int handle) override
    {
        if (!m_countdowns.contains(handle))
            return;
        Countdown countdown = m_countdowns.take(handle);
        countdown.notifier->setEnabled(false);
        // A notifier that is delivering this countdown's tick (which stops
        // it) goes once that returns.
        if (countdown.ticking)
            countdown.notifier->deleteLater();
        else
            delete countdown.notifier;
        ::close(countdown.fd);
    }

private:
    struct Countdown
    {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        Tick tick;
        // While its tick runs.
        bool ticking = false;
    };

    void fire(int handle)
    {
        auto it = m_countdowns.find(handle);
        if (it == m_countdowns.end())
            return;
        // Ticks missed while the program was held up count as one, as with
        // Qt's timers. Nothing to read: not due after all.
        quint64 expirations = 0;
        if (::read(it->fd, &expirations, sizeof expirations) != sizeof expirations)
            return;
        // A copy: the tick may stop this very countdown, which drops the
        // stored one.
        const Tick tick = it->tick;
        it->ticking = true;
        tick();
        it = m_countdowns.find(handle);
        if (it != m_countdowns.end())
            it->ticking = false;
    }

    QHash<int, Countdown> m_countdowns;
    int m_lastHandle = 0;
};

} // namespace

TimerService &systemTimerService()
{
    static TimerfdService service;
    return service;
}
