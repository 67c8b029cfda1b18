// The real clock: timers on the event loop in real time. Built once with the
// platform's service and, where that is not the Qt one, once more with the Qt
// service that other platforms use. Only liveness is judged here, never speed.
#include "Error.h"
#include "ErrorDisplay.h"
#include "Timer.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

// Runs a nested event loop, as a modal box does, until done() holds or ten
// seconds pass (a safety net, not a measure).
template <typename Done>
void holdNestedLoop(Done done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestSystemTimer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ticksOnTheEventLoop();
    void ticksGoOnWhileItsOwnErrorBoxIsOpen();
    void stoppedByATickInsideItsOwnErrorBox();
};

void TestSystemTimer::init()
{
    ErrorDisplay::setPresenter([](const QString &, const QString &) {});
}

void TestSystemTimer::cleanup()
{
    ErrorDisplay::setPresenter({});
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
    // The first tick raises; its error box stays open until the timer itself
    // and another one have ticked on behind it.
    Timer timer(5);
    Timer other(5);
    int ticks = 0;
    int otherTicks = 0;
    int ticksBehindTheBox = 0;
    int boxes = 0;
    bool boxOpen = false;
    timer.onTimer = [&] {
        ++ticks;
        if (boxOpen)
            ++ticksBehindTheBox;
        if (ticks == 1)
            throw Error(QStringLiteral("タイマーを取得できません"));
    };
    other.onTimer = [&] { ++otherTicks; };
    ErrorDisplay::setPresenter([&](const QString &, const QString &) {
        ++boxes;
        boxOpen = true;
        const int otherBefore = otherTicks;
        holdNestedLoop([&] { return ticksBehindTheBox >= 3 && otherTicks >= otherBefore + 3; });
        boxOpen = false;
    });
    timer.setEnabled(true);
    other.setEnabled(true);
    QTRY_COMPARE(boxes, 1);
    QVERIFY2(ticksBehindTheBox >= 3, qPrintable(QStringLiteral("%1 ticks behind the box").arg(ticksBehindTheBox)));
    QVERIFY(timer.isCounting());
    // And on after it closed.
    const int closedAt = ticks;
    QTRY_VERIFY(ticks >= closedAt + 2);
}

void TestSystemTimer::stoppedByATickInsideItsOwnErrorBox()
{
    // The timer is stopped, and then destroyed, while two of its ticks are on
    // the stack: the outer one must unwind without touching it.
    auto timer = std::make_unique<Timer>(5);
    int ticks = 0;
    timer->onTimer = [&] {
        if (++ticks == 1)
            throw Error(QStringLiteral("タイマーを取得できません"));
        timer->setEnabled(false);
    };
    ErrorDisplay::setPresenter([&](const QString &, const QString &) {
        holdNestedLoop([&] { return !timer->isEnabled(); });
        timer.reset();
    });
    timer->setEnabled(true);
    QTRY_VERIFY(!timer);
    QCOMPARE(ticks, 2);
    // Whatever the service left to delete later goes now, under the
    // sanitizers' eyes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_GUILESS_MAIN(TestSystemTimer)
#include "tst_systemtimer.moc"
