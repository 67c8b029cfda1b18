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

// Real time: precise Qt timers, so a 10-second phase is not off by the 5%
// that Qt's default coarse timers allow.
class QtTimerService final : public QObject, public TimerService
{
public:
    int startTimer(int intervalMs, Tick tick) override;
    void stopTimer(int handle) override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QHash<int, Tick> m_ticks;
};
