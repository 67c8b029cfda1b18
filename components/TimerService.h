#pragma once

#include <QObject>
#include <QHash>
#include <functional>

// Where the program's timers get their ticks from. The application uses the
// Qt event loop (QtTimerService); tests and benchmarks install a VirtualClock.
class TimerService
{
public:
    using Tick = std::function<void()>;

    virtual ~TimerService() = default;

    // Starts a periodic countdown: the first tick comes intervalMs (> 0) from
    // now, then one every intervalMs. Returns a handle above 0, or 0 when the
    // system refuses a timer.
    virtual int startTimer(int intervalMs, Tick tick) = 0;
    virtual void stopTimer(int handle) = 0;

    // The service that new countdowns start on.
    static TimerService &current();
    // nullptr restores the Qt event loop service.
    static void setCurrent(TimerService *service);
};

class QSocketNotifier;

// Real time. On Linux each countdown is a kernel timer (timerfd) watched by
// the event loop: Qt's own timers round every wait up to a whole
// millisecond from the moment the loop goes to sleep, so the repaint after a
// tick made the next one late by its length, and a restarted phase carried
// that lateness on. Elsewhere precise Qt timers, so a 10-second phase is not
// off by the 5% that Qt's default coarse timers allow.
class QtTimerService final : public QObject, public TimerService
{
public:
    ~QtTimerService() override;

    int startTimer(int intervalMs, Tick tick) override;
    void stopTimer(int handle) override;

#ifndef Q_OS_LINUX
protected:
    void timerEvent(QTimerEvent *event) override;
#endif

private:
    struct Countdown {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        Tick tick;
        bool firing = false;
    };
    void fire(int handle);

    QHash<int, Countdown> m_countdowns;
    int m_lastHandle = 0;
};
