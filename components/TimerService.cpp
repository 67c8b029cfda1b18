#include "TimerService.h"

#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#else
#include <QTimerEvent>
#endif

namespace {
TimerService *installed = nullptr;
}

TimerService &TimerService::current()
{
    if (installed)
        return *installed;
    static QtTimerService qtService;
    return qtService;
}

void TimerService::setCurrent(TimerService *service)
{
    installed = service;
}

QtTimerService::~QtTimerService()
{
    for (int handle : m_countdowns.keys())
        stopTimer(handle);
}

#ifdef Q_OS_LINUX

int QtTimerService::startTimer(int intervalMs, Tick tick)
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
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    QObject::connect(notifier, &QSocketNotifier::activated, this, [this, handle] { fire(handle); });
    m_countdowns.insert(handle, Countdown{fd, notifier, std::move(tick)});
    return handle;
}

void QtTimerService::stopTimer(int handle)
{
    const auto it = m_countdowns.find(handle);
    if (it == m_countdowns.end())
        return;
    Countdown countdown = std::move(*it);
    m_countdowns.erase(it);
    countdown.notifier->setEnabled(false);
    // The notifier that is delivering this very tick goes once it returns.
    if (countdown.firing)
        countdown.notifier->deleteLater();
    else
        delete countdown.notifier;
    ::close(countdown.fd);
}

void QtTimerService::fire(int handle)
{
    auto it = m_countdowns.find(handle);
    if (it == m_countdowns.end())
        return;
    if (it->firing) {
        // Its last tick is still running, in a nested event loop (a message
        // box): as with Qt's timers it ticks again only once that returns.
        // Unwatched meanwhile, so the loop does not spin on it.
        it->notifier->setEnabled(false);
        return;
    }
    // Ticks missed while the program was held up count as one, as with Qt's
    // timers.
    quint64 expirations = 0;
    if (::read(it->fd, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // A copy: the tick may stop this very timer, which drops the stored one.
    const Tick tick = it->tick;
    it->firing = true;
    tick();
    it = m_countdowns.find(handle);
    if (it != m_countdowns.end()) {
        it->firing = false;
        it->notifier->setEnabled(true);
    }
}

#else

int QtTimerService::startTimer(int intervalMs, Tick tick)
{
    const int id = QObject::startTimer(intervalMs, Qt::PreciseTimer);
    if (id > 0)
        m_countdowns.insert(id, Countdown{-1, nullptr, std::move(tick)});
    return id;
}

void QtTimerService::stopTimer(int handle)
{
    if (m_countdowns.remove(handle))
        QObject::killTimer(handle);
}

void QtTimerService::fire(int handle)
{
    const auto it = m_countdowns.constFind(handle);
    if (it == m_countdowns.cend())
        return;
    // A copy: the tick may stop this very timer, which drops the stored one.
    const Tick tick = it->tick;
    tick();
}

void QtTimerService::timerEvent(QTimerEvent *event)
{
    fire(event->timerId());
}

#endif
