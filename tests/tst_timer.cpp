// The timer rules on the virtual clock, and the error display that every
// event handler runs under.
#include "Error.h"
#include "ErrorDisplay.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <QTest>

namespace {

// Records when a timer ticked, on the clock it runs on.
struct TickLog
{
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
    void realTimersTickOnTheEventLoop();

    void fullStopRule_data();
    void fullStopRule();
    void guardShowsEveryKindOfError_data();
    void guardShowsEveryKindOfError();

private:
    QList<ShownError> m_shown;
};

void TestTimer::init()
{
    m_shown.clear();
    ErrorDisplay::setApplicationTitle(QStringLiteral("Rukatto　（るかっと）"));
    ErrorDisplay::setPresenter([this](const QString &caption, const QString &message) {
        m_shown.append({caption, message});
    });
}

void TestTimer::cleanup()
{
    ErrorDisplay::setPresenter({});
}

void TestTimer::ticksEveryIntervalFromTheStart()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    clock.advance(250);
    timer.setEnabled(true);
    clock.advance(3100);
    QCOMPARE(log.times, (QList<qint64>{1250, 2250, 3250}));
}

void TestTimer::unchangedAssignmentsLeaveTheCountdownAlone()
{
    VirtualClock clock;
    Timer timer(1000);
    TickLog log(timer, clock);
    timer.setEnabled(true);
    clock.advance(600);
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
    QVERIFY(!timer.isCounting());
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
        if (times.size() == 4)
            timer.setEnabled(false);
    };
    timer.setEnabled(true);
    clock.advance(10000);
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
    QVERIFY_THROWS_EXCEPTION(Error, timer.setInterval(2000));
    QCOMPARE(timer.interval(), 2000);

    // Once timers can be had again, an unchanged assignment still does nothing;
    // a different interval gets the countdown going.
    clock.setRefusing(false);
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
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown.first().caption, QStringLiteral("Rukatto　（るかっと）"));
    QCOMPARE(m_shown.first().message, QStringLiteral("C:\\Rukatto.ini に書き込めません."));
}

void TestTimer::realTimersTickOnTheEventLoop()
{
    Timer timer(5);
    int ticks = 0;
    timer.onTimer = [&] {
        if (++ticks == 3)
            timer.setEnabled(false);
    };
    timer.setEnabled(true);
    QVERIFY(timer.isCounting());
    QTRY_COMPARE(ticks, 3);
    QVERIFY(!timer.isCounting());
}

void TestTimer::fullStopRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("japanese") << QStringLiteral("タイマーを取得できません") << QStringLiteral("タイマーを取得できません.");
    QTest::newRow("letter") << QStringLiteral("failed") << QStringLiteral("failed.");
    QTest::newRow("full stop") << QStringLiteral("failed.") << QStringLiteral("failed.");
    QTest::newRow("'!' sorts before '.'") << QStringLiteral("failed!") << QStringLiteral("failed!");
    QTest::newRow("'-' sorts before '.'") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("'/' sorts after '.'") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("ideographic full stop") << QStringLiteral("できません。") << QStringLiteral("できません。.");
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600") << QStringLiteral("a\U0001F600.");
}

void TestTimer::fullStopRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ErrorDisplay::messageFor(text), shown);
}

void TestTimer::guardShowsEveryKindOfError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("Error") << 0 << QStringLiteral("タイマーを取得できません.");
    QTest::newRow("std::exception") << 1 << QStringLiteral("bad thing.");
    QTest::newRow("anything else") << 2 << QString();
}

void TestTimer::guardShowsEveryKindOfError()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    bool after = false;
    ErrorDisplay::guard([&] {
        switch (kind) {
        case 0:
            throw Error(QStringLiteral("タイマーを取得できません"));
        case 1:
            throw std::runtime_error("bad thing");
        default:
            throw 42;
        }
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().caption, QStringLiteral("Rukatto　（るかっと）"));
    QCOMPARE(m_shown.first().message, message);

    m_shown.clear();
    ErrorDisplay::guard([] {});
    QVERIFY(m_shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
