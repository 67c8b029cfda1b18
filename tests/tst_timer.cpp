// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The timer rules on the virtual clock.
#include "BoxWatch.h"
#include "Error.h"
#include "ErrorDisplay.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <QTest>

#include <optional>

namespace {

// Records when a timer ticked, on the clock it runs on.
struct TickLog
{
    // The handler keeps this log's address, so the log must stay where it was built and outlive
    // the last tick. It also takes the timer's only handler slot: a test that needs its own
    // handler sets onTimer itself and keeps its own list.
    explicit TickLog(Timer &timer, VirtualClock &clock)
    {
        timer.onTimer = [this, &clock] { times.append(clock.now()); };
    }
    QList<qint64> times;
};

struct ShownError
{
    QString caption;
    QString message;
};

} // namespace

// Qt Test calls init() and cleanup() around each test slot, all on one object. Each test builds
// its VirtualClock before its timers, so the timers are destroyed first.
class TestTimer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ticksEveryIntervalFromTheStart();
    void unchangedAssignmentsLeaveTheCountdownAlone();
    void newIntervalRestartsTheCountdown();
    void newIntervalWhileDisabledOnlyPrepares();
    void enablingStartsAFreshCountdownAndDisablingStops();
    void zeroIntervalNeverTicks();
    void handlerMayReassignItsOwnTimer();
    void simultaneousTicksComeInStartOrder();
    void refusedTimerRaisesWithValuesStored();
    void throwingHandlerIsShownAndTimerGoesOn();
    void aTickMayAdvanceTheClockItself();

private:
    QList<ShownError> m_shown;
    // Optional, so that each test gets a newly built watch.
    std::optional<BoxWatch> m_boxes;
};

void TestTimer::init()
{
    // The same object serves all tests, so boxes recorded by the one before must go first.
    m_shown.clear();
    ErrorDisplay::setApplicationTitle(QStringLiteral("Title"));
    m_boxes.emplace();
    m_boxes->onShown = [this](const BoxWatch::Shown &box) { m_shown.append({box.caption, box.text}); };
}

void TestTimer::cleanup()
{
    m_boxes.reset();
}

void TestTimer::ticksEveryIntervalFromTheStart()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    clock.advance(250);
    timer.setEnabled(true);
    clock.advance(3100);
    // The countdown runs from the enabling at 250, not from the clock's zero: 250 + 1000 = 1250.
    // The clock stops at 3350, short of a fourth tick at 4250.
    QCOMPARE(log.times, (QList<qint64>{1250, 2250, 3250}));
}

void TestTimer::unchangedAssignmentsLeaveTheCountdownAlone()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    timer.setEnabled(true);
    clock.advance(600);
    // Both calls repeat the stored values at 600. Had either restarted the countdown, the first
    // tick would fall at 1600 and the log would still be empty at 1000.
    timer.setInterval(1000);
    timer.setEnabled(true);
    clock.advance(400);
    QCOMPARE(log.times, (QList<qint64>{1000}));
}

void TestTimer::newIntervalRestartsTheCountdown()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    timer.setEnabled(true);
    clock.advance(600);
    timer.setInterval(500);
    clock.advance(1000);
    // The 600 ms already counted are dropped: 600 + 500 = 1100, then 1600. The advance ends at
    // exactly 1600, so a tick due at the very end of an advance still comes.
    QCOMPARE(log.times, (QList<qint64>{1100, 1600}));
}

void TestTimer::newIntervalWhileDisabledOnlyPrepares()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    timer.setInterval(300);
    clock.advance(1000);
    QVERIFY(log.times.isEmpty());
    QCOMPARE(clock.activeTimers(), 0);
    timer.setEnabled(true);
    clock.advance(300);
    // Enabled at 1000 with the interval set beforehand: 1000 + 300.
    QCOMPARE(log.times, (QList<qint64>{1300}));
}

void TestTimer::enablingStartsAFreshCountdownAndDisablingStops()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    timer.setEnabled(true);
    clock.advance(700);
    timer.setEnabled(false);
    clock.advance(1000);
    QVERIFY(log.times.isEmpty());
    timer.setEnabled(true); // at 1700: a whole interval from here
    clock.advance(999);
    QVERIFY(log.times.isEmpty());
    clock.advance(1);
    QCOMPARE(log.times, (QList<qint64>{2700}));
}

void TestTimer::zeroIntervalNeverTicks()
{
    VirtualClock clock;
    Timer timer(0);
    TickLog log(timer, clock);
    timer.setEnabled(true);
    clock.advance(100000);
    QVERIFY(log.times.isEmpty());
    QVERIFY(timer.isEnabled());
    // Enabled is what was asked for, counting is whether a countdown runs; an interval of 0 keeps
    // the two apart.
    QVERIFY(!timer.isCounting());
    // The timer is still enabled, so a usable interval alone starts it, from 100000.
    timer.setInterval(50);
    clock.advance(100);
    QCOMPARE(log.times, (QList<qint64>{100050, 100100}));
}

void TestTimer::handlerMayReassignItsOwnTimer()
{
    VirtualClock clock;
    Timer timer(1000);
    QList<qint64> times;
    // Alternates 1000 and 300, as a phase cycle does with long and short phases.
    timer.onTimer = [&] {
        times.append(clock.now());
        timer.setInterval(timer.interval() == 1000 ? 300 : 1000);
        // The fourth tick has just set 1000 again, so disabling must also cancel a countdown begun
        // within the same handler; activeTimers() below checks that none is left.
        if (times.size() == 4)
            timer.setEnabled(false);
    };
    timer.setEnabled(true);
    clock.advance(10000);
    // Each new interval counts from the tick that set it: 1000 + 300 = 1300, + 1000 = 2300, + 300
    // = 2600.
    QCOMPARE(times, (QList<qint64>{1000, 1300, 2300, 2600}));
    QCOMPARE(clock.activeTimers(), 0);
}

void TestTimer::simultaneousTicksComeInStartOrder()
{
    VirtualClock clock;
    Timer first(500);
    Timer second(500);
    QStringList order;
    first.onTimer = [&] { order << QStringLiteral("first"); };
    second.onTimer = [&] {
        order << QStringLiteral("second");
        first.setEnabled(false); // stops first before its next due tick
    };
    first.setEnabled(true);
    second.setEnabled(true);
    clock.advance(1000);
    // Both are due at 500 and first was started first, so it ticks before second disables it. At
    // 1000 only second is left. In the reverse order first would never appear.
    QCOMPARE(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}));
}

void TestTimer::refusedTimerRaisesWithValuesStored()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    clock.setRefusing(true);
    try {
        timer.setEnabled(true);
        QFAIL("a refused timer must raise");
    } catch (const Error &error) {
        QCOMPARE(error.text(), QStringLiteral("タイマーを取得できません"));
    }
    QVERIFY(timer.isEnabled());
    QVERIFY(!timer.isCounting());
    // The timer is enabled and the interval differs, so this tries to start a countdown and is
    // refused as well, yet 2000 is kept.
    QVERIFY_THROWS_EXCEPTION(Error, timer.setInterval(2000));
    QCOMPARE(timer.interval(), 2000);

    // Once timers can be had again, an unchanged assignment still does nothing;
    // a different interval gets the countdown going.
    clock.setRefusing(false);
    // Enabled is already true and the interval already 2000, so neither call tries again and 5000
    // ms pass without a tick.
    timer.setEnabled(true);
    timer.setInterval(2000);
    clock.advance(5000);
    QVERIFY(log.times.isEmpty());
    timer.setInterval(1000);
    clock.advance(1000);
    QCOMPARE(log.times, (QList<qint64>{6000}));
}

void TestTimer::throwingHandlerIsShownAndTimerGoesOn()
{
    VirtualClock clock;
    Timer timer(100);
    int ticks = 0;
    timer.onTimer = [&] {
        ++ticks;
        throw Error(QStringLiteral("C:\\Rukatto.ini に書き込めません"));
    };
    timer.setEnabled(true);
    clock.advance(200);
    QCOMPARE(ticks, 2);
    // One box per throw, at 100 and at 200: the first exception neither stopped the timer nor left
    // advance().
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown.first().caption, QStringLiteral("Title"));
    // The box shows the error's text with a full stop added.
    QCOMPARE(m_shown.first().message, QStringLiteral("C:\\Rukatto.ini に書き込めません."));
}

void TestTimer::aTickMayAdvanceTheClockItself()
{
    // The first tick opens a box for 2.5 s: both timers tick on behind it,
    // this one included, and the clock goes on from where the box left it.
    VirtualClock clock;
    Timer timer(1000);
    Timer other(700);
    QList<qint64> times;
    QList<qint64> otherTimes;
    timer.onTimer = [&] {
        times.append(clock.now());
        // Only the first tick advances the clock; otherwise every tick would nest another advance.
        if (times.size() == 1)
            clock.advance(2500);
    };
    other.onTimer = [&] { otherTimes.append(clock.now()); };
    timer.setEnabled(true);
    other.setEnabled(true);
    clock.advance(1200);
    // The outer advance aimed at 1200, but the nested one ran from 1000 to 3500, and the clock
    // does not go back.
    QCOMPARE(clock.now(), 3500);
    QCOMPARE(times, (QList<qint64>{1000, 2000, 3000}));
    QCOMPARE(otherTimes, (QList<qint64>{700, 1400, 2100, 2800, 3500}));
    clock.advance(500);
    QCOMPARE(times, (QList<qint64>{1000, 2000, 3000, 4000}));
    // The next tick of other is due at 4200, past the clock's 4000.
    QCOMPARE(otherTimes.last(), 3500);
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
