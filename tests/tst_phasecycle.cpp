// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The phase cycle and the walker blink, driven on loose components without
// the main window.
#include "SignalFixture.h"

#include "BoxWatch.h"
#include "Error.h"
#include "Label.h"
#include "PhaseCycle.h"
#include "Shape.h"
#include "SignalState.h"
#include "SignalView.h"
#include "VirtualClock.h"
#include "WalkerBlink.h"

#include <QTest>
#include <memory>
#include <optional>

using SignalLook::lit;
using SignalLook::mark;

namespace {

// A view made of the same components the window uses, in a window that is
// never shown.
struct LooseView : SignalView
{
    // Wires Timer2 to the blink tick but gives Timer1 no handler, so a phase changes only when a
    // test calls AdvancePhase() itself.
    LooseView()
    {
        auto cover = [this](const char *name) {
            // Parented to owner, which deletes the covers and labels when the view goes.
            return new Shape(QString::fromLatin1(name), Shape::Kind::Circle, &owner);
        };
        CROff = cover("CROff");
        CYOff = cover("CYOff");
        CBOff = cover("CBOff");
        WROff = cover("WROff");
        WBOff = cover("WBOff");
        LabelMan = new Label(QStringLiteral("LabelMan"), &owner);
        LabelCar = new Label(QStringLiteral("LabelCar"), &owner);
        Timer2.onTimer = [] { WalkerBlinkTick(); };
    }
    QWidget owner;
};

} // namespace

// Calls AdvancePhase() directly, so an Error thrown by a refused timer reaches the test and the
// state left behind can be examined step by step.
class TestPhaseCycle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachPhaseShowsItsRow_data();
    void eachPhaseShowsItsRow();
    void phaseAboveFiveResetsAndChangesNothing();
    void blinkTickFollowsTheToggle_data();
    void blinkTickFollowsTheToggle();
    void refusedAutomaticTimerStillLeavesTheRowInPlace();
    void refusedBlinkTimerSkipsTheBlinkOfThatPhase();

private:
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<LooseView> m_view;
    // AdvancePhase() takes no argument; this is what leads it to the view of the test. Optional,
    // so that cleanup() can end it while the view still exists.
    std::optional<ScopedForm1> m_form1;
    QStringList m_errors;
    std::optional<BoxWatch> m_boxes;
};

void TestPhaseCycle::init()
{
    // The clock comes first, as the view's timers count on it, and the view before the ScopedForm1
    // that is given its address.
    m_clock = std::make_unique<VirtualClock>();
    m_view = std::make_unique<LooseView>();
    m_form1.emplace(m_view.get());
    Signal = SignalState{};
    // These differ from the window's usual 10000, 3000 and 500, so an interval that came from a
    // fixed number and not from Signal would show.
    Signal.SequenceN = 7000;
    Signal.SequenceS = 2000;
    Signal.Tenmetsu = 400;
    m_errors.clear();
    m_boxes.emplace();
    m_boxes->onShown = [this](const BoxWatch::Shown &box) { m_errors << box.text; };
}

void TestPhaseCycle::cleanup()
{
    // Taken down in the reverse order of init(), so nothing outlives what it refers to.
    m_boxes.reset();
    m_form1.reset();
    m_view.reset();
    m_clock.reset();
}

// "steps" includes the row's own step: row 0 takes one call, and the seventh call shows row 0
// again. phaseAfter is the next row, going from 5 back to 0.
void TestPhaseCycle::eachPhaseShowsItsRow_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("lamps");
    QTest::addColumn<QString>("car");
    QTest::addColumn<QString>("man");
    QTest::addColumn<int>("phaseAfter");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("blinking");
    // clang-format off
    QTest::newRow("0 car blue") << 1 << "B/R" << "○ blue" << "× red" << 1 << 7000 << false;
    QTest::newRow("1 car yellow") << 2 << "Y/R" << "△ olive" << "× red" << 2 << 7000 << false;
    QTest::newRow("2 all red") << 3 << "R/R" << "× red" << "× red" << 3 << 2000 << false;
    QTest::newRow("3 walker blue") << 4 << "R/B" << "× red" << "○ blue" << 4 << 7000 << false;
    QTest::newRow("4 walker blinking") << 5 << "R/B" << "× red" << "△ olive" << 5 << 7000 << true;
    QTest::newRow("5 all red") << 6 << "R/R" << "× red" << "× red" << 0 << 2000 << false;
    QTest::newRow("0 again") << 7 << "B/R" << "○ blue" << "× red" << 1 << 7000 << false;
    // clang-format on
}

void TestPhaseCycle::eachPhaseShowsItsRow()
{
    QFETCH(int, steps);
    QFETCH(QString, lamps);
    QFETCH(QString, car);
    QFETCH(QString, man);
    QFETCH(int, phaseAfter);
    QFETCH(int, interval);
    QFETCH(bool, blinking);

    for (int i = 0; i < steps; ++i)
        AdvancePhase();
    QCOMPARE(lit(*m_view), lamps);
    QCOMPARE(mark(m_view->LabelCar), car);
    QCOMPARE(mark(m_view->LabelMan), man);
    QCOMPARE(int(Signal.Phase), phaseAfter);
    QCOMPARE(m_view->Timer1.interval(), interval);
    // True for the blinking row alone, so the step after it has to turn Timer2 off again.
    QCOMPARE(m_view->Timer2.isEnabled(), blinking);
    if (blinking)
        QCOMPARE(m_view->Timer2.interval(), 400);
    QVERIFY(m_errors.isEmpty());
}

void TestPhaseCycle::phaseAboveFiveResetsAndChangesNothing()
{
    AdvancePhase(); // car blue, walker red
    // A value that no phase sets. If it is still there afterwards, no row has touched the timer.
    m_view->Timer1.setInterval(1234);
    Signal.Phase = 6;
    AdvancePhase();
    // The call is used up by the reset: car blue stays on show, and it takes another call to
    // perform row 0.
    QCOMPARE(int(Signal.Phase), 0);
    QCOMPARE(lit(*m_view), QStringLiteral("B/R"));
    QCOMPARE(m_view->Timer1.interval(), 1234);
}

void TestPhaseCycle::blinkTickFollowsTheToggle_data()
{
    QTest::addColumn<int>("tagBefore");
    QTest::addColumn<bool>("lampLit");
    QTest::addColumn<int>("tagAfter");
    QTest::newRow("tag 0: stays lit") << 0 << true << 1;
    QTest::newRow("tag 1: goes dark") << 1 << false << 0;
}

// Sets the toggle by hand and follows two ticks. From 1, the first darkens the lamp and leaves 0,
// the second lights it and leaves 1.
void TestPhaseCycle::blinkTickFollowsTheToggle()
{
    QFETCH(int, tagBefore);
    QFETCH(bool, lampLit);
    QFETCH(int, tagAfter);
    for (int i = 0; i < 5; ++i)
        AdvancePhase(); // walker blinking, lamp lit
    m_view->Tag = tagBefore;
    // One Tenmetsu, so exactly one tick.
    m_clock->advance(400);
    QCOMPARE(m_view->WBOff->isHidden(), lampLit);
    QCOMPARE(m_view->Tag, tagAfter);
    m_clock->advance(400);
    QCOMPARE(m_view->WBOff->isHidden(), !lampLit);
    QCOMPARE(m_view->Tag, 1 - tagAfter);
}

void TestPhaseCycle::refusedAutomaticTimerStillLeavesTheRowInPlace()
{
    // Without this a new interval would start no countdown, and there would be nothing to refuse.
    m_view->Timer1.setEnabled(true);
    AdvancePhase(); // car blue, 7000
    m_clock->setRefusing(true);
    AdvancePhase(); // car yellow, same interval: nothing asked of the system
    QCOMPARE(lit(*m_view), QStringLiteral("Y/R"));
    QVERIFY(m_view->Timer1.isCounting());

    // The interval is the last thing to fail: by then the lamps, the marks and Phase are already
    // those of all red.
    QVERIFY_THROWS_EXCEPTION(Error, AdvancePhase()); // all red asks for 2000
    QCOMPARE(lit(*m_view), QStringLiteral("R/R"));
    QCOMPARE(int(Signal.Phase), 3);
    QCOMPARE(m_view->Timer1.interval(), 2000);
    QVERIFY(m_view->Timer1.isEnabled());
    // Enabled is what was asked for, counting is whether a countdown runs; after a refusal the two
    // differ.
    QVERIFY(!m_view->Timer1.isCounting());
}

void TestPhaseCycle::refusedBlinkTimerSkipsTheBlinkOfThatPhase()
{
    for (int i = 0; i < 4; ++i)
        AdvancePhase(); // walker blue
    m_clock->setRefusing(true);
    QVERIFY_THROWS_EXCEPTION(Error, AdvancePhase());
    // Unlike a refusal of Timer1, this one comes before the row is performed, so Phase stays and
    // the next call repeats it.
    QCOMPARE(int(Signal.Phase), 4);
    QCOMPARE(mark(m_view->LabelMan), QStringLiteral("○ blue"));
    // It counts as enabled although it was refused, so enabling it again in the next step changes
    // nothing and asks for no countdown.
    QVERIFY(m_view->Timer2.isEnabled());

    // The next step performs the blinking phase without trying the timer
    // again, so the lamp stays lit and never blinks.
    m_clock->setRefusing(false);
    AdvancePhase();
    QCOMPARE(int(Signal.Phase), 5);
    QCOMPARE(mark(m_view->LabelMan), QStringLiteral("△ olive"));
    m_clock->advance(5000);
    // 5000 ms would hold twelve ticks of 400 ms, and starting from Tag 0 every second one darkens
    // the lamp, the twelfth included. A lit lamp therefore shows that none came.
    QCOMPARE(lit(*m_view), QStringLiteral("R/B"));
    QCOMPARE(m_view->Tag, 0);
}

QTEST_MAIN(TestPhaseCycle)
#include "tst_phasecycle.moc"
