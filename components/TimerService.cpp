#include "TimerService.h"

#include <QTimerEvent>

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

int QtTimerService::startTimer(int intervalMs, Tick tick)
{
    const int id = QObject::startTimer(intervalMs, Qt::PreciseTimer);
    if (id > 0)
        m_ticks.insert(id, std::move(tick));
    return id;
}

void QtTimerService::stopTimer(int handle)
{
    if (m_ticks.remove(handle))
        QObject::killTimer(handle);
}

void QtTimerService::timerEvent(QTimerEvent *event)
{
    const auto it = m_ticks.constFind(event->timerId());
    if (it == m_ticks.cend())
        return;
    // A copy: the tick may stop this very timer, which drops the stored one.
    const Tick tick = *it;
    tick();
}
