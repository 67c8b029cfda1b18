// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The running signal in the real window: start-up, the six phases by timer
// and by "★", the mode switch, quitting, and what the window looks like.
#include "WindowFixture.h"

#include "Button.h"
#include "Label.h"
#include "Picture.h"
#include "Shape.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Runs the real window on a virtual clock, so minutes of signal time pass at once and the times of
// phase changes can be compared exactly. A test starts the window through the fixture, acts by
// clicking, pressing keys or advancing the clock, and reads the lamps and marks back as short
// texts such as "B/R" and "○ blue". The global Signal is shared with the program: its Phase is the
// step to be done next, one ahead of what is on show, and its durations are read when a phase
// begins. Whatever has to hold at start-up, such as a settings file, must be in place before
// start() is called.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpShowsCarBlueInAutomaticMode();
    void signalPanelLayout_data();
    void signalPanelLayout();
    void paintOrderKeepsButtonsOnTop();
    void starStepsThroughTheCycleInManualMode_data();
    void starStepsThroughTheCycleInManualMode();
    void keysOnTheFocusedStarStep_data();
    void keysOnTheFocusedStarStep();
    void automaticPhasesLastTheirDurations();
    void starInAutomaticModeKeepsTheRunningCountdown();
    void starIntoAShortPhaseRestartsTheCountdown();
    void manualAndBackDuringTheBlinkingPhase();
    void zeroDurationHaltsUntilStarSteps();
    void durationChangeActsFromTheNextPhase();
    void refusedTimerIsShownAndStopsAutomaticStepping();
    void signalRunsWhileAnErrorBoxIsOpen();
    void settingsWidensTheWindow();
    void grabbedWindowShowsLampsAsTheirCoversSay();

    void quitAsksAndEndsOnYesOnly_data();
    void quitAsksAndEndsOnYesOnly();
    void signalRunsWhileTheQuestionIsOpen();
    void realQuestionBoxTexts();
    void closingByTheTitleBarNeverAsks();

private:
    // Lives from init() to cleanup(), so no window, clock or recorded message passes from one test
    // or data row to the next.
    std::unique_ptr<WindowFixture> f;
};

void TestMainWindow::init()
{
    // Qt Test calls this before each test function and each data row. The window itself is not
    // started here, because a test may have settings to write first.
    f = std::make_unique<WindowFixture>();
}

void TestMainWindow::cleanup()
{
    // Dropped here and not left to the next init(): make_unique builds the new fixture before the
    // assignment destroys the old one, so two would be alive at once.
    f.reset();
}

void TestMainWindow::startUpShowsCarBlueInAutomaticMode()
{
    TForm1 &w = f->start();
    // The letter before the slash is the lit car lamp, the one after it the walker's: car blue,
    // walker red.
    QCOMPARE(f->lit(), QStringLiteral("B/R"));
    QCOMPARE(f->car(), QStringLiteral("○ blue"));
    QCOMPARE(f->man(), QStringLiteral("× red"));
    QCOMPARE(w.LabelAM->text(), QStringLiteral("じどう"));
    // The car-blue step, number 0, has already been performed, so Phase stands at the one that
    // follows.
    QCOMPARE(int(Signal.Phase), 1);
    QVERIFY(w.Timer1.isEnabled());
    QCOMPARE(w.Timer1.interval(), 10000);
    // The blink timer has its interval from the start but stays off until the blinking phase turns
    // it on.
    QVERIFY(!w.Timer2.isEnabled());
    QCOMPARE(w.Timer2.interval(), 500);
    QVERIFY(w.ShapeHide->isHidden());
    QCOMPARE(w.size(), QSize(TForm1::CollapsedClientWidth, TForm1::ClientHeight));
    QCOMPARE(w.windowTitle(), WindowCaption);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes mean the user cannot resize the window by its frame.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // Keyboard stepping depends on this: Space or Return goes to whatever has the focus.
    QCOMPARE(QApplication::focusWidget(), w.BitBtn1);
    QVERIFY(f->errors.isEmpty());
    // The next automatic step comes a whole SequenceN later.
    QCOMPARE(f->phaseChangesWithin(10000), QList<qint64>{10000});
}

void TestMainWindow::signalPanelLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("MainImg") << "MainImg" << QRect(8, 8, 171, 289) << "";
    QTest::newRow("LabelAM") << "LabelAM" << QRect(96, 18, 73, 14) << "";
    QTest::newRow("CROff") << "CROff" << QRect(149, 40, 25, 25) << "";
    QTest::newRow("CYOff") << "CYOff" << QRect(120, 40, 25, 25) << "";
    QTest::newRow("CBOff") << "CBOff" << QRect(91, 40, 25, 25) << "";
    QTest::newRow("WROff") << "WROff" << QRect(61, 136, 22, 21) << "";
    QTest::newRow("WBOff") << "WBOff" << QRect(61, 159, 22, 21) << "";
    QTest::newRow("LabelMan") << "LabelMan" << QRect(56, 200, 41, 25) << "";
    QTest::newRow("LabelCar") << "LabelCar" << QRect(120, 200, 41, 25) << "";
    // Spans x 56 to 176 and y 200 to 296, which takes in both LabelMan and LabelCar; were it
    // shown, it would cover the two marks. Its geometry can be compared although it is hidden.
    QTest::newRow("ShapeHide") << "ShapeHide" << QRect(56, 200, 121, 97) << "";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(0, 296, 185, 9) << "";
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(10, 224, 22, 25) << "つぎ　の　どうさ";
    // The space at the end belongs to the expected text, since the comparison is exact.
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(10, 249, 22, 16) << "じどう⇔しゅどう ";
    QTest::newRow("ButtonEnd") << "ButtonEnd" << QRect(8, 304, 81, 25) << "";
    QTest::newRow("ButtonSet") << "ButtonSet" << QRect(96, 304, 81, 25) << "";
}

// Finds each widget by its object name, so a renamed widget fails here as well as a moved one.
void TestMainWindow::signalPanelLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, toolTip);
    TForm1 &w = f->start();
    auto *widget = w.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->toolTip(), toolTip);
    if (!toolTip.isEmpty())
        QCOMPARE(widget->accessibleName(), toolTip);
    // QRect::right() is x + width - 1, the last column inside. Bevel1, the widest, ends at 0 + 185
    // - 1 = 184, so the collapsed width has to be at least 185.
    QVERIFY(widget->geometry().right() < TForm1::CollapsedClientWidth); // shows whole while collapsed
}

// Sorts the window's direct children into buttons and the rest, each list keeping the order of
// children(), which is also the stacking order.
void TestMainWindow::paintOrderKeepsButtonsOnTop()
{
    TForm1 &w = f->start();
    QStringList graphics;
    QStringList buttons;
    for (QObject *child : w.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Passes over children that are not widgets, and those lying wholly to the right of the
        // collapsed width.
        if (!widget || widget->x() >= TForm1::CollapsedClientWidth)
            continue;
        (qobject_cast<QPushButton *>(widget) ? buttons : graphics) << widget->objectName();
    }
    // Children paint in this order, each over the ones before.
    QCOMPARE(graphics, (QStringList{"MainImg", "LabelAM", "CROff", "CYOff", "CBOff", "WROff", "WBOff", "LabelMan",
                                    "LabelCar", "ShapeHide", "Bevel1"}));
    QCOMPARE(buttons, (QStringList{"BitBtn1", "BitBtn2", "ButtonEnd", "ButtonSet"}));
    // The two lists do not tell how buttons and graphics are interleaved. BitBtn1 is the first
    // button and only Bevel1 follows ShapeHide, so this one comparison puts all four buttons above
    // everything but Bevel1.
    QVERIFY(w.children().indexOf(w.BitBtn1) > w.children().indexOf(w.ShapeHide));
}

// Each row counts its presses from car blue in a new window, so a row does not depend on the one
// before it; the sixth press closes the cycle.
void TestMainWindow::starStepsThroughTheCycleInManualMode_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("lamps");
    QTest::addColumn<QString>("car");
    QTest::addColumn<QString>("man");
    // clang-format off
    QTest::newRow("1 car yellow") << 1 << "Y/R" << "△ olive" << "× red";
    QTest::newRow("2 all red") << 2 << "R/R" << "× red" << "× red";
    QTest::newRow("3 walker blue") << 3 << "R/B" << "× red" << "○ blue";
    QTest::newRow("4 walker blinking") << 4 << "R/B" << "× red" << "△ olive";
    QTest::newRow("5 all red") << 5 << "R/R" << "× red" << "× red";
    QTest::newRow("6 car blue again") << 6 << "B/R" << "○ blue" << "× red";
    // clang-format on
}

void TestMainWindow::starStepsThroughTheCycleInManualMode()
{
    QFETCH(int, presses);
    QFETCH(QString, lamps);
    QFETCH(QString, car);
    QFETCH(QString, man);
    TForm1 &w = f->start();
    // Goes over to manual before the first press, so that the presses alone move the signal.
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QCOMPARE(w.LabelAM->text(), QStringLiteral("しゅどう"));
    QVERIFY(!w.Timer1.isEnabled());
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f->lit(), lamps);
    QCOMPARE(f->car(), car);
    QCOMPARE(f->man(), man);
    // Manual: nothing moves by itself.
    f->clock->advance(120000);
    // Two minutes would hold more than two automatic cycles of 46 s. Only the marks are compared
    // again: in the blinking row the walker's lamp goes on flashing in manual mode, so lit()
    // depends on the tick reached.
    QCOMPARE(f->car(), car);
    QCOMPARE(f->man(), man);
}

void TestMainWindow::keysOnTheFocusedStarStep_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

// The window stays in automatic mode here; the virtual clock does not move, so the step to yellow
// can only come from the key.
void TestMainWindow::keysOnTheFocusedStarStep()
{
    QFETCH(int, key);
    TForm1 &w = f->start();
    QCOMPARE(QApplication::focusWidget(), w.BitBtn1);
    // Sent to the focused widget and not to BitBtn1 by name, so the key takes the way a user's key
    // would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(f->lit(), QStringLiteral("Y/R"));
    QCOMPARE(int(Signal.Phase), 2);
}

void TestMainWindow::automaticPhasesLastTheirDurations()
{
    f->start();
    // Car blue began at 0: yellow at 10 s, all red at 20 s, walker blue at
    // 23 s, blinking at 33 s, all red at 43 s, car blue again at 46 s.
    QCOMPARE(f->phaseChangesWithin(46000), (QList<qint64>{10000, 20000, 23000, 33000, 43000, 46000}));
    QCOMPARE(f->lit(), QStringLiteral("B/R"));
    // The times are readings of the clock, not offsets from the call: each is the first list's
    // value plus one cycle, as 10000 + 46000 = 56000. A drift of even 1 ms per cycle would show.
    QCOMPARE(f->phaseChangesWithin(46000), (QList<qint64>{56000, 66000, 69000, 79000, 89000, 92000}));
}

// A press performs the same step as a timer tick, and giving Timer1 the interval it already has
// does not start it over.
void TestMainWindow::starInAutomaticModeKeepsTheRunningCountdown()
{
    TForm1 &w = f->start();
    f->clock->advance(8000);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f->lit(), QStringLiteral("Y/R"));
    // The interval stays 10000, so the countdown from 0 runs on: yellow
    // lasts only the 2 seconds left of it.
    QCOMPARE(f->phaseChangesWithin(4000), QList<qint64>{10000});
    // The 4 s watched end at 12000. All red began at 10000 and lasts until 13000, so it is still
    // on show.
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
}

// The counterpart of the test above: here the step changes the interval from 10000 to 3000, and a
// changed interval starts a new countdown from the moment of the press.
void TestMainWindow::starIntoAShortPhaseRestartsTheCountdown()
{
    TForm1 &w = f->start();
    f->clock->advance(14000); // 4 s into yellow
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
    // A new interval (3000): all red stays for a full 3 seconds.
    QCOMPARE(f->phaseChangesWithin(5000), QList<qint64>{17000});
    QCOMPARE(f->lit(), QStringLiteral("R/B"));
}

void TestMainWindow::manualAndBackDuringTheBlinkingPhase()
{
    TForm1 &w = f->start();
    f->clock->advance(35000); // 2 s into the blinking phase (from 33 s)
    QCOMPARE(f->man(), QStringLiteral("△ olive"));
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QCOMPARE(w.LabelAM->text(), QStringLiteral("しゅどう"));
    // Makes SequenceN differ from Timer1's interval, so that the return to automatic below shows
    // which of the two is used.
    Signal.SequenceN = 4000; // not the time of the phase on show

    // The lamp keeps blinking as long as the phase stays on show.
    int flips = 0;
    // The cover is a dark disc over a lamp painted in the picture, so a hidden cover means a lit
    // lamp.
    bool lit = w.WBOff->isHidden();
    // Each turn advances one blink interval of 500 ms and so holds exactly one tick. Expecting 120
    // flips in 120 turns, a minute in all, means that no tick may be missed or doubled.
    for (int i = 0; i < 120; ++i) {
        f->clock->advance(500);
        if (w.WBOff->isHidden() != lit) {
            ++flips;
            lit = !lit;
        }
    }
    QCOMPARE(flips, 120);
    QCOMPARE(f->man(), QStringLiteral("△ olive"));
    // Still 5, the step after the blinking one: the minute in manual mode performed no step.
    QCOMPARE(int(Signal.Phase), 5);

    // Back to automatic: the phase stays a full 10 s from now, the interval
    // it was given when it began.
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QCOMPARE(w.LabelAM->text(), QStringLiteral("じどう"));
    // 35000 plus the 60000 of the loop gives 95000, so the change is due at 105000. With SequenceN
    // it would have come at 99000.
    const qint64 back = f->clock->now();
    QCOMPARE(f->phaseChangesWithin(10000), QList<qint64>{back + 10000});
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
    QCOMPARE(f->man(), QStringLiteral("× red"));
}

void TestMainWindow::zeroDurationHaltsUntilStarSteps()
{
    TForm1 &w = f->start();
    // Set during car blue, it takes effect when all red begins at 20000 and hands Timer1 an
    // interval of 0, with which no countdown runs.
    Signal.SequenceS = 0;
    f->clock->advance(20000);
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
    QVERIFY(f->phaseChangesWithin(600000).isEmpty());
    // The halt is not a switch to manual: the mode on show stays automatic, which is why the next
    // usable interval sets the signal going again.
    QCOMPARE(w.LabelAM->text(), QStringLiteral("じどう"));

    QTest::mouseClick(w.BitBtn1, Qt::LeftButton); // walker blue, 10 s again
    QCOMPARE(f->lit(), QStringLiteral("R/B"));
    const qint64 pressed = f->clock->now();
    // The press gives Timer1 SequenceN again. It comes at 620000, after the ten minutes of
    // standstill, so blinking begins at 630000.
    QCOMPARE(f->phaseChangesWithin(10000), QList<qint64>{pressed + 10000});
    QCOMPARE(f->man(), QStringLiteral("△ olive"));
}

void TestMainWindow::durationChangeActsFromTheNextPhase()
{
    f->start();
    f->clock->advance(5000);
    // Changed 5 s into car blue. The expected times add up as 10000, then 10000 + 4000, then 14000
    // + 1000; the last falls on the very end of the span watched, which is included.
    Signal.SequenceN = 4000;
    Signal.SequenceS = 1000;
    // Blue keeps its 10 s; yellow gets 4 s, all red 1 s.
    QCOMPARE(f->phaseChangesWithin(10000), (QList<qint64>{10000, 14000, 15000}));
}

void TestMainWindow::refusedTimerIsShownAndStopsAutomaticStepping()
{
    TForm1 &w = f->start();
    f->clock->advance(10000); // yellow, interval unchanged
    // Yellow keeps the 10000 already counting, so the refusal first matters when all red needs a
    // different interval.
    f->clock->setRefusing(true);
    f->clock->advance(10000); // all red asks for a new 3 s countdown
    QCOMPARE(f->errors, QStringList{QStringLiteral("タイマーを取得できません.")});
    QCOMPARE(f->errorCaptions, QStringList{ApplicationTitle});
    // The step is complete in spite of the error: lamps and Phase are those of all red, and only
    // the countdown is lacking.
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
    QCOMPARE(int(Signal.Phase), 3);
    QCOMPARE(w.LabelAM->text(), QStringLiteral("じどう"));
    f->clock->setRefusing(false);
    // Lifting the refusal is not enough, as nothing tries the timer again by itself.
    QVERIFY(f->phaseChangesWithin(60000).isEmpty());

    // Off and on again gets the countdown going.
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    // The first click turned Timer1 off, this one turns it on anew. It kept the 3000 it was given
    // when refused, so from 80000 the next change comes at 83000.
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    const qint64 restarted = f->clock->now();
    QCOMPARE(f->phaseChangesWithin(3000), QList<qint64>{restarted + 3000});
    QCOMPARE(f->errors.size(), 1);
}

void TestMainWindow::signalRunsWhileAnErrorBoxIsOpen()
{
    // The blink timer is refused as the blinking phase starts, inside a tick
    // of Timer1; the error box then stays open for 18 s.
    f->writeSettings("[Form]\nSequenceN=2000\nSequenceS=1000\nTenmetsu=300\n");
    // The settings are read at start-up, so they had to be written first. They put yellow at 2000,
    // all red at 4000, walker blue at 5000 and blinking at 7000.
    f->start();
    // Stops 1 ms short of the blinking phase, so that the refusal below covers that single tick
    // and no other timer request.
    f->clock->advance(6999); // walker blue since 5000
    QCOMPARE(f->lit(), QStringLiteral("R/B"));
    f->boxes->leaveOpen = true;
    f->clock->setRefusing(true);
    f->clock->advance(1);
    f->clock->setRefusing(false);
    QCOMPARE(f->errors, QStringList{QStringLiteral("タイマーを取得できません.")});
    QCOMPARE(f->boxes->open().size(), 1);
    // The refusal broke the step off before its marks were set, so walker blue is still on show
    // and the same step comes due again at the next tick, at 9000.
    QCOMPARE(f->man(), QStringLiteral("○ blue"));
    // Timer1 ticks on behind the box: the blinking phase, without a blink.
    f->clock->advance(2000);
    QCOMPARE(f->man() + QLatin1Char(' ') + f->lit(), QStringLiteral("△ olive R/B"));
    // Watched from 9000 to 25000: blinking ends at 11000, all red at 12000, blue at 14000, and so
    // on with 2 s and 1 s phases, as if no box were open.
    QCOMPARE(f->phaseChangesWithin(16000),
             (QList<qint64>{11000, 12000, 14000, 16000, 17000, 19000, 21000, 22000, 24000}));
    QCOMPARE(f->boxes->open().size(), 1);
    // After OK the signal goes on from where it stands, on its own schedule.
    f->boxes->answerOpen(true);
    // Answering the box takes no virtual time: 7000 plus the 18 s it stood open.
    QCOMPARE(f->clock->now(), 25000);
    QCOMPARE(f->lit(), QStringLiteral("Y/R"));
    // Yellow began at 24000, so it ends at 26000 and all red at 27000; closing the box did not
    // start a countdown over.
    QCOMPARE(f->phaseChangesWithin(2000), (QList<qint64>{26000, 27000}));
    QCOMPARE(f->errors.size(), 1);
}

void TestMainWindow::settingsWidensTheWindow()
{
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    QCOMPARE(w.size(), QSize(TForm1::ExpandedClientWidth, TForm1::ClientHeight));
    QCOMPARE(f->lit(), QStringLiteral("B/R"));
}

// Checks the painted pixels against the covers' hidden state through a whole cycle, so a lamp
// painted in the wrong place or colour fails even though the widgets' states are right.
void TestMainWindow::grabbedWindowShowsLampsAsTheirCoversSay()
{
    TForm1 &w = f->start();
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    struct Lamp
    {
        Shape *cover;
        // Red lies on both sides of hue 0, so its range starts below zero, at -15.
        int hueFrom, hueTo; // the hues of the lit lamp, in degrees
    };
    const Lamp lamps[] = {
        {w.CBOff, 180, 260}, {w.CYOff, 35, 70}, {w.CROff, -15, 15}, {w.WROff, -15, 15}, {w.WBOff, 180, 260}};
    auto litIn = [](const QColor &c, const Lamp &lamp) {
        // Leaves out greys and dark tones, whose hue says nothing about a lamp.
        if (c.hsvSaturation() < 100 || c.value() < 150)
            return false;
        // Brings hues just below 360 under zero for the red lamps: with hueFrom -15 the limit is
        // 165, so 350 becomes -10 and falls within -15 to 15. For the blue lamps the limit is 360
        // and no hue is changed.
        const int hue = c.hsvHue() > 180 + lamp.hueFrom ? c.hsvHue() - 360 : c.hsvHue();
        return hue >= lamp.hueFrom && hue <= lamp.hueTo;
    };
    for (int step = 0; step < 6; ++step) {
        const QImage image = w.grab().toImage();
        // On a scaled screen the grabbed image has more pixels than the window has units, so each
        // position is multiplied by this before a pixel is read.
        const qreal ratio = image.devicePixelRatio();
        for (const Lamp &lamp : lamps) {
            // The whole cover, less its outline and rounding, is either cover or lamp.
            const QRect inside = lamp.cover->geometry().adjusted(3, 3, -3, -3);
            // Taken as a QRectF to keep the half: CROff, 25 wide from x 149, has its centre at
            // 161.5 and, less the margin of 3, a radius of 9.5. An integer centre would shift the
            // circle tested.
            const QPointF centre = QRectF(lamp.cover->geometry()).center();
            const qreal radius = lamp.cover->width() / 2.0 - 3;
            const bool round = lamp.cover->kind() == Shape::Kind::Circle;
            int coverPixels = 0;
            int lampPixels = 0;
            int area = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    // The corners of a round cover's rectangle show the picture beneath and must
                    // not count; the distance is taken from the middle of each pixel.
                    if (round && QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > radius)
                        continue;
                    ++area;
                    const QColor c = image.pixelColor(QPoint(x, y) * ratio);
                    if (c == CoverFill)
                        ++coverPixels;
                    else if (litIn(c, lamp))
                        ++lampPixels;
                }
            }
            const QByteArray where = lamp.cover->objectName().toLatin1() + " at step " + QByteArray::number(step);
            // A lit lamp needs no pixel of cover but only 20 of its own hue, since the picture may
            // have highlights or shading there. A dark one has to be cover in every pixel counted.
            if (lamp.cover->isHidden())
                QVERIFY2(coverPixels == 0 && lampPixels >= 20, where + " should be lit");
            else
                QVERIFY2(coverPixels == area, where + " should be dark");
        }
        // The marks are painted where they stand, in their colours.
        for (Label *mark : {w.LabelMan, w.LabelCar}) {
            const QRect r = mark->geometry();
            int markPixels = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    markPixels += image.pixelColor(QPoint(x, y) * ratio) == mark->fontColor();
            // Only pixels of exactly the font's colour are counted. Smoothed edges are blends and
            // do not match, hence a low threshold and not an area.
            QVERIFY2(markPixels > 10, mark->objectName().toLatin1());
        }
        // The clock stands still throughout, so no blink tick darkens the walker's lamp at step 4.
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    }
}

void TestMainWindow::quitAsksAndEndsOnYesOnly_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no or escape") << false;
}

void TestMainWindow::quitAsksAndEndsOnYesOnly()
{
    QFETCH(bool, yes);
    TForm1 &w = f->start();
    // Stands in for the user: the fixture calls it for the reply to the question box.
    f->answer = [yes] { return yes; };
    QTest::mouseClick(w.ButtonEnd, Qt::LeftButton);
    QCOMPARE(f->questions, QStringList{QStringLiteral("「るかっと」を　おしまい？")});
    QCOMPARE(w.isVisible(), !yes);
    // After a No the signal has to go on by its schedule, with yellow still at 10000.
    if (!yes) {
        QCOMPARE(f->phaseChangesWithin(10000), QList<qint64>{10000});
    }
}

void TestMainWindow::signalRunsWhileTheQuestionIsOpen()
{
    TForm1 &w = f->start();
    // Keeps the box unanswered after the click, so the clock can be advanced while it is open.
    f->boxes->leaveOpen = true;
    QTest::mouseClick(w.ButtonEnd, Qt::LeftButton);
    QCOMPARE(f->boxes->open().size(), 1);
    f->clock->advance(10000);
    QCOMPARE(f->lit(), QStringLiteral("Y/R"));
    f->boxes->answerOpen(false);
    QVERIFY(w.isVisible());
    QCOMPARE(f->questions.size(), 1);
}

void TestMainWindow::realQuestionBoxTexts()
{
    TForm1 &w = f->start();
    f->boxes.reset(); // the real box, answered here by keys
    // The box is looked up right after the click, which works only because asking does not block
    // until the answer. It gives null if no message box is the active modal widget.
    const auto openBox = [&w]() -> QMessageBox * {
        QTest::mouseClick(w.ButtonEnd, Qt::LeftButton);
        return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    };

    QMessageBox *box = openBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("確認"));
    QCOMPARE(box->text(), QStringLiteral("「るかっと」を　おしまい？"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QStringList buttons;
    for (QAbstractButton *b : box->buttons())
        buttons << b->text();
    // The count together with the two texts below rules out a third button, without fixing their
    // order, which differs between platforms.
    QCOMPARE(buttons.size(), 2);
    QVERIFY(buttons.contains(QStringLiteral("はい(&Y)")));
    QVERIFY(buttons.contains(QStringLiteral("いいえ(&N)")));
    QVERIFY(box->defaultButton());
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("はい(&Y)"));
    QVERIFY(box->escapeButton());
    QCOMPARE(box->escapeButton()->text(), QStringLiteral("いいえ(&N)"));
    // Asked, not yet answered: the window is still there.
    QVERIFY(w.isVisible());
    // Escape has to act as No: the box goes and the window stays.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(w.isVisible());

    // A second click must bring a box again, so the earlier No has left nothing behind that blocks
    // asking.
    box = openBox();
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Return); // the default: Yes
    QVERIFY(!w.isVisible());
}

void TestMainWindow::closingByTheTitleBarNeverAsks()
{
    TForm1 &w = f->start();
    // close() returns true only if the window accepts the close event, so a refusal would fail
    // here.
    QVERIFY(w.close());
    QVERIFY(f->questions.isEmpty());
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
