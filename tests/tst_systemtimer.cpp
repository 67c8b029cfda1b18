// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The real clock: timers on the event loop in real time. Built once with the
// platform's service and once more with the Qt service that other platforms
// use, installed in its place (RUKATTO_QT_TIMER_SERVICE). Only liveness is
// judged here, never speed.
#include "BoxWatch.h"
#include "Error.h"
#include "QtTimerService.h"
#include "Timer.h"
#include "TimerService.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <optional>
#include <thread>

#if defined(Q_OS_LINUX) && !defined(RUKATTO_QT_TIMER_SERVICE)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_LINUX) && !defined(RUKATTO_QT_TIMER_SERVICE)
// Lowers the limit of open files to those open now, so the kernel refuses
// the next timer (timerfd) as it would in a program out of descriptors; the
// limit goes back when the returned guard goes. Empty when it cannot be done.
auto noFileDescriptorsLeft(QString &why)
{
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    auto restore = qScopeGuard([saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });
    // The lowest free descriptor: every one below it is in use.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0) {
        why = QStringLiteral("cannot open /dev/null");
        return restore;
    }
    ::close(lowestFree);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(lowestFree);
    if (::setrlimit(RLIMIT_NOFILE, &limited) != 0)
        why = QStringLiteral("setrlimit failed");
    return restore;
}
#endif

} // namespace

class TestSystemTimer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void ticksOnTheEventLoop();
    void ticksGoOnWhileItsOwnErrorBoxIsOpen();
    void destroyedByItsOwnTick();
    void refusedTimerIsReported();
    void lateTickBringsNoExtraTick();
    void nextDue_data();
    void nextDue();

private:
    std::optional<BoxWatch> m_boxes;
    std::unique_ptr<QtTimerService> m_qtService;
};

void TestSystemTimer::initTestCase()
{
#if defined(RUKATTO_QT_TIMER_SERVICE)
    m_qtService = std::make_unique<QtTimerService>();
    TimerService::install(m_qtService.get());
#endif
}

void TestSystemTimer::cleanupTestCase()
{
    TimerService::install(nullptr);
    m_qtService.reset();
}

void TestSystemTimer::init()
{
    m_boxes.emplace();
}

void TestSystemTimer::cleanup()
{
    m_boxes.reset();
}

void TestSystemTimer::ticksOnTheEventLoop()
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

void TestSystemTimer::ticksGoOnWhileItsOwnErrorBoxIsOpen()
{
    // The first tick raises; its error box stays open while the timer itself
    // and another one tick on behind it, and is answered after that.
    Timer timer(5);
    Timer other(5);
    int ticks = 0;
    int otherTicks = 0;
    timer.onTimer = [&] {
        if (++ticks == 1)
            throw Error(QStringLiteral("タイマーを取得できません"));
    };
    other.onTimer = [&] { ++otherTicks; };
    m_boxes->leaveOpen = true;
    timer.setEnabled(true);
    other.setEnabled(true);
    QTRY_COMPARE(m_boxes->open().size(), 1);
    const int ticksWhenOpened = ticks;
    const int otherWhenOpened = otherTicks;
    QTRY_VERIFY(ticks >= ticksWhenOpened + 3 && otherTicks >= otherWhenOpened + 3);
    QCOMPARE(m_boxes->open().size(), 1);
    QVERIFY(timer.isCounting());
    // And on after it closed.
    m_boxes->answerOpen(true);
    const int closedAt = ticks;
    QTRY_VERIFY(ticks >= closedAt + 2);
    QCOMPARE(m_boxes->shown.size(), 1);
}

void TestSystemTimer::destroyedByItsOwnTick()
{
    // The service is still delivering the tick when the countdown goes.
    auto timer = std::make_unique<Timer>(5);
    int ticks = 0;
    timer->onTimer = [&] {
        if (++ticks == 2)
            timer.reset();
    };
    timer->setEnabled(true);
    QTRY_VERIFY(!timer);
    QCOMPARE(ticks, 2);
    // Whatever the service left to delete later goes now, under the
    // sanitizers' eyes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSystemTimer::refusedTimerIsReported()
{
    Timer timer(5);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    {
#if defined(RUKATTO_QT_TIMER_SERVICE)
        QSKIP("Qt's timers cannot be made to refuse; on Windows Qt does not even report it.");
#elif defined(Q_OS_WIN)
        WindowsTimerSeam::setRefusing(true);
        const auto restore = qScopeGuard([] { WindowsTimerSeam::setRefusing(false); });
#elif defined(Q_OS_LINUX)
        QString why;
        const auto restore = noFileDescriptorsLeft(why);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
#else
        QSKIP("No way to make this platform's timers refuse.");
#endif
        try {
            timer.setEnabled(true);
            QFAIL("a refused timer must raise");
        } catch (const Error &error) {
            QCOMPARE(error.text(), QStringLiteral("タイマーを取得できません"));
        }
        QVERIFY(timer.isEnabled());
        QVERIFY(!timer.isCounting());
    }
    // Timers to be had again: a new interval gets the countdown going.
    timer.setInterval(6);
    QVERIFY(timer.isCounting());
    QTRY_VERIFY(ticks >= 2);
}

void TestSystemTimer::lateTickBringsNoExtraTick()
{
#if !defined(Q_OS_WIN) || defined(RUKATTO_QT_TIMER_SERVICE)
    QSKIP("The system's own falling due is made by hand only on Windows; elsewhere see nextDue.");
#else
    // A countdown that never falls due by itself while the test runs: the
    // system's callbacks are made by hand, from a thread of their own as the
    // system's are.
    TimerService &service = systemTimerService();
    int ticks = 0;
    const int handle = service.startTimer(60000, [&] { ++ticks; });
    QVERIFY(handle != 0);
    const auto stop = qScopeGuard([&] { service.stopTimer(handle); });
    const auto fallDue = [handle](int times) {
        std::thread system([handle, times] {
            for (int i = 0; i < times; ++i)
                WindowsTimerSeam::fire(handle);
        });
        system.join();
    };

    // Fallen due three times while the GUI thread was held up: one tick,
    // late, and no more at once.
    fallDue(3);
    QTRY_COMPARE(ticks, 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 1);

    // The next deadline brings the next tick.
    fallDue(1);
    QTRY_COMPARE(ticks, 2);

    // A callback already under way as the countdown stops ticks no more.
    fallDue(1);
    service.stopTimer(handle);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 2);
#endif
}

void TestSystemTimer::nextDue_data()
{
    QTest::addColumn<qint64>("due");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("on time") << qint64(1000) << qint64(1000) << 100 << qint64(1100);
    QTest::newRow("a little late") << qint64(1000) << qint64(1030) << 100 << qint64(1100);
    QTest::newRow("just under an interval late") << qint64(1000) << qint64(1099) << 100 << qint64(1100);
    // Not 1100, a wait of 0: an extra tick at once.
    QTest::newRow("exactly one interval late") << qint64(1000) << qint64(1100) << 100 << qint64(1200);
    QTest::newRow("one and a half intervals late") << qint64(1000) << qint64(1150) << 100 << qint64(1200);
    QTest::newRow("exactly three intervals late") << qint64(1000) << qint64(1300) << 100 << qint64(1400);
    QTest::newRow("1 ms interval, on time") << qint64(1000) << qint64(1000) << 1 << qint64(1001);
    QTest::newRow("1 ms interval, late") << qint64(1000) << qint64(1005) << 1 << qint64(1006);
    QTest::newRow("longest phase, exactly late") << qint64(0) << qint64(65535) << 65535 << qint64(131070);
}

void TestSystemTimer::nextDue()
{
    QFETCH(qint64, due);
    QFETCH(qint64, now);
    QFETCH(int, interval);
    QFETCH(qint64, expected);

    const qint64 next = TimerService::nextDue(due, now, interval);
    QCOMPARE(next, expected);
    QVERIFY(next > now);
    QVERIFY(next - now <= interval);
}

QTEST_MAIN(TestSystemTimer)
#include "tst_systemtimer.moc"
