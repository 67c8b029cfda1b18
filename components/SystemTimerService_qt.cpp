#include "TimerService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimerEvent>

namespace {

// Precise Qt timers, so a 10-second phase is not off by the 5% that Qt's
// default coarse timers allow. Each tick moves its countdown to a new Qt
// timer, due at the countdown's next deadline (nextDue), before it runs: Qt's
// own periodic timers count a late tick's successor from when it was
// handled, so the lateness would carry on.
//
// No parent to take: the one service is a function-local static that lives as
// long as the process.
class QtTimerService final : public QObject, public TimerService // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTimerService)

public:
    QtTimerService() { m_clock.start(); }

    ~QtTimerService() override
    {
        // One at a time from the front: each stop removes its countdown.
        while (!m_countdowns.isEmpty())
            stopTimer(m_countdowns.cbegin().key());
    }

    int startTimer(int intervalMs, Tick tick) override
    {
        const int timerId = QObject::startTimer(intervalMs, Qt::PreciseTimer);
        if (timerId == 0)
            return 0;
        const int handle = ++m_lastHandle;
        m_countdowns.insert(handle, Countdown{timerId, m_clock.elapsed() + intervalMs, intervalMs, std::move(tick)});
        m_handles.insert(timerId, handle);
        return handle;
    }

    void stopTimer(int handle) override
    {
        const auto it = m_countdowns.constFind(handle);
        if (it == m_countdowns.cend())
            return;
        QObject::killTimer(it->timerId);
        m_handles.remove(it->timerId);
        m_countdowns.erase(it);
    }

protected:
    void timerEvent(QTimerEvent *event) override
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

private:
    struct Countdown
    {
        int timerId = 0;
        qint64 due = 0; // on m_clock, in milliseconds
        int interval = 0;
        Tick tick;
    };

    QElapsedTimer m_clock;
    QHash<int, Countdown> m_countdowns; // by handle
    QHash<int, int> m_handles;          // by Qt timer id
    int m_lastHandle = 0;
};

} // namespace

TimerService &systemTimerService()
{
    static QtTimerService service;
    return service;
}

#include "SystemTimerService_qt.moc"
