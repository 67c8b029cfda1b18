// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The slider, check box and push button driven the way a user drives them:
// real key and mouse events on shown, focused widgets.
#include "BoxWatch.h"
#include "Button.h"
#include "CheckBox.h"
#include "Error.h"
#include "ErrorDisplay.h"
#include "TrackBar.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <optional>

namespace {

// The window the controls sit in; counts the key presses that get past them.
class Window : public QWidget
{
    Q_OBJECT

public:
    // Qt hands a key press to the parent when the focused child ignores it, so 0 here means that
    // the control took every press. init() makes a new window for each data row, so the count
    // begins at 0 each time.
    int keysReached = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keysReached;
        // QWidget ignores the key, so counting it here does not mark it as handled.
        QWidget::keyPressEvent(event);
    }
};

// Finds where the slider's parts are drawn, the way the slider itself does.
class ProbeTrackBar : public TrackBar
{
    Q_OBJECT

public:
    using TrackBar::TrackBar;

    // Gives the rectangle in the slider's own coordinates. initStyleOption() is protected, hence
    // the subclass. The option carries the current position, so the handle's rectangle holds only
    // until the slider moves.
    QRect part(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
    }

    // Where the mouse must be, while dragging a handle grabbed at grabbedAt
    // (a point inside it, taken before the drag), for the handle to stand at value.
    QPoint dragPointFor(int value, QPoint grabbedAt, const QRect &handleAtGrab) const
    {
        const QRect groove = part(QStyle::SC_SliderGroove);
        // The handle's left edge can travel the groove less the handle's own width. With a span of
        // 202, for example, value 4 in the range 1 to 10 puts the edge 67 pixels from the groove's
        // start.
        const int span = groove.width() - handleAtGrab.width();
        // The distance from the handle's left edge to the mouse stays the same through a drag.
        // Without it, the computed point would be where the edge goes, not where the mouse holding
        // it goes.
        const int offset = grabbedAt.x() - handleAtGrab.x();
        return {groove.x() + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span) + offset,
                grabbedAt.y()};
    }
};

// These enums are column types in the data functions. QFETCH must name the same type as addColumn
// did, or the fetch fails.
enum class Place { FarLeft, FarRight, BesideHandle, OnHandle, AboveGroove };
enum class Press { MouseClick, Key };
enum class Control { Slider, CheckBox, Button };

// Sends one wheel event to the middle of the widget. The pixel delta is left null, so only the
// angle, in eighths of a degree, says how far the wheel turned. Delivery is synchronous: handlers
// have run by the time this returns.
void sendWheel(QWidget *widget, int angleDeltaY)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// Used in place of QTest::keyClick where a press must be marked as auto-repeated, or where press
// and release must be sent apart. The event carries no text, so a control can go only by key code
// and modifiers.
void sendKey(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// QTest runs init(), the test and cleanup() once for each data row, so rows share no window and no
// recorded messages. Only the box watch lives from initTestCase() to cleanupTestCase(), and its
// callback fills the two lists that the tests and cleanup() read.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // ---- slider ----
    void sliderStartsAtMinimumHorizontalWithoutTicks();
    void sliderSetByProgram_data();
    void sliderSetByProgram();
    void sliderKeys_data();
    void sliderKeys();
    void sliderDrag_data();
    void sliderDrag();
    void sliderClick_data();
    void sliderClick();
    void sliderHeldOnGrooveFiresOnEveryStep();
    void sliderWheel_data();
    void sliderWheel();

    // ---- check box ----
    void checkBoxSetByProgram_data();
    void checkBoxSetByProgram();
    void checkBoxByUser_data();
    void checkBoxByUser();

    // ---- button ----
    void buttonPress_data();
    void buttonPress();

    // ---- all three ----
    void handlerErrorIsShownNotThrown_data();
    void handlerErrorIsShownNotThrown();

private:
    // Parent of the controls and, for those made with new, their owner. Controls that a test keeps
    // on the stack are destroyed first, at the end of the test, and so leave the window before it
    // is deleted.
    std::unique_ptr<Window> m_window;
    QStringList m_shown; // messages the error display was asked to show
    // Filled together with m_shown, one caption for each message in the same order. cleanup() does
    // not look at it.
    QStringList m_captions;
    // Optional so that the watch can begin and end with the test run rather than with the
    // construction and destruction of this object.
    std::optional<BoxWatch> m_boxes;

    // Shows the window and gives widget the keyboard focus.
    void showAndFocus(QWidget *widget)
    {
        m_window->show();
        // The order matters: a widget gets the keyboard focus only in an active window, and a
        // window must be on screen before it can be activated. Each step depends on the window
        // system, so it is waited for rather than assumed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
    }

    // Makes a slider from 1 to 10, owned by the window, that appends its position to seen each
    // time its handler fires. The handler keeps the pointer, so the list must live as long as the
    // slider can still fire.
    ProbeTrackBar *makeSlider(int start, QList<int> *seen)
    {
        auto *slider = new ProbeTrackBar(QStringLiteral("TrackBar1"), 1, 10, m_window.get());
        slider->setGeometry(20, 20, 217, 33);
        // Set before the handler is attached, so that reaching the start value is not recorded.
        slider->setPosition(start);
        // Reads the position back from the slider, so a handler called before the new value was in
        // place would record the old one and fail the comparison.
        slider->onChange = [slider, seen] { seen->append(slider->position()); };
        return slider;
    }
};

void TestControls::initTestCase()
{
    // This is the caption that handlerErrorIsShownNotThrown() expects on each box.
    ErrorDisplay::setApplicationTitle(QStringLiteral("Rukatto"));
    m_boxes.emplace();
    m_boxes->onShown = [this](const BoxWatch::Shown &box) {
        m_captions.append(box.caption);
        m_shown.append(box.text);
    };
}

void TestControls::cleanupTestCase()
{
    // Ends the watch while the application object still exists, rather than when this object is
    // destroyed.
    m_boxes.reset();
}

void TestControls::init()
{
    m_window = std::make_unique<Window>();
    m_window->resize(300, 120);
    m_shown.clear();
    m_captions.clear();
}

void TestControls::cleanup()
{
    // Goes before the check, so that a message shown while the controls are being destroyed would
    // count too. By now the locals of the test are gone, and handlers that refer to them must not
    // fire any more.
    m_window.reset();
    // No handler failed unless the test said so (and then cleared this).
    QCOMPARE(m_shown, QStringList());
}

void TestControls::sliderStartsAtMinimumHorizontalWithoutTicks()
{
    TrackBar slider(QStringLiteral("TrackBar1"), 3, 8, m_window.get());
    QCOMPARE(slider.position(), 3);
    QCOMPARE(slider.minimum(), 3);
    QCOMPARE(slider.maximum(), 8);
    QCOMPARE(slider.orientation(), Qt::Horizontal);
    QCOMPARE(slider.tickPosition(), QSlider::NoTicks);
}

// The column "seen" lists the positions the handler must record; an empty list means it must not
// fire. Values are clamped before they are compared with the current one: 99 from 5 fires once
// with 10, while 11 from 10 clamps to 10, changes nothing and fires nothing.
void TestControls::sliderSetByProgram_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<QList<int>>("seen");

    QTest::newRow("inside") << 5 << 8 << QList<int>{8};
    QTest::newRow("same value") << 5 << 5 << QList<int>{};
    QTest::newRow("to the maximum") << 5 << 10 << QList<int>{10};
    QTest::newRow("above the maximum") << 5 << 99 << QList<int>{10};
    QTest::newRow("above while at the maximum") << 10 << 11 << QList<int>{};
    QTest::newRow("below the minimum") << 5 << -4 << QList<int>{1};
    QTest::newRow("below while at the minimum") << 1 << 0 << QList<int>{};
}

void TestControls::sliderSetByProgram()
{
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(QList<int>, seen);

    QList<int> events;
    ProbeTrackBar *slider = makeSlider(start, &events);
    events.clear();

    slider->setPosition(set);
    // The handler records position(): it must already see the new one.
    QCOMPARE(events, seen);
    // The same clamping worked out independently: a set value of -4 gives 1, and 99 gives 10.
    QCOMPARE(slider->position(), qBound(1, set, 10));
}

// Arrows move by 1 and the page keys by 2, cut off at the ends. Unlike setting by program, a key
// that the slider understands fires even when it cannot move: Right at 10 expects one event with
// 10, where setPosition(11) expects none. A letter is no slider key and fires nothing.
void TestControls::sliderKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("events");

    QTest::newRow("Right") << 5 << int(Qt::Key_Right) << 6 << 1;
    QTest::newRow("Left") << 5 << int(Qt::Key_Left) << 4 << 1;
    QTest::newRow("Up") << 5 << int(Qt::Key_Up) << 6 << 1;
    QTest::newRow("Down") << 5 << int(Qt::Key_Down) << 4 << 1;
    QTest::newRow("PageUp") << 5 << int(Qt::Key_PageUp) << 7 << 1;
    QTest::newRow("PageDown") << 5 << int(Qt::Key_PageDown) << 3 << 1;
    QTest::newRow("PageUp stops at the maximum") << 9 << int(Qt::Key_PageUp) << 10 << 1;
    QTest::newRow("PageDown stops at the minimum") << 2 << int(Qt::Key_PageDown) << 1 << 1;
    QTest::newRow("Home") << 5 << int(Qt::Key_Home) << 1 << 1;
    QTest::newRow("End") << 5 << int(Qt::Key_End) << 10 << 1;
    QTest::newRow("Right at the maximum") << 10 << int(Qt::Key_Right) << 10 << 1;
    QTest::newRow("Up at the maximum") << 10 << int(Qt::Key_Up) << 10 << 1;
    QTest::newRow("PageUp at the maximum") << 10 << int(Qt::Key_PageUp) << 10 << 1;
    QTest::newRow("End at the maximum") << 10 << int(Qt::Key_End) << 10 << 1;
    QTest::newRow("Left at the minimum") << 1 << int(Qt::Key_Left) << 1 << 1;
    QTest::newRow("Down at the minimum") << 1 << int(Qt::Key_Down) << 1 << 1;
    QTest::newRow("PageDown at the minimum") << 1 << int(Qt::Key_PageDown) << 1 << 1;
    QTest::newRow("Home at the minimum") << 1 << int(Qt::Key_Home) << 1 << 1;
    QTest::newRow("a letter") << 5 << int(Qt::Key_A) << 5 << 0;
}

void TestControls::sliderKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(int, events);

    QList<int> seen;
    ProbeTrackBar *slider = makeSlider(start, &seen);
    showAndFocus(slider);
    seen.clear();

    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->position(), expected);
    // Count first, then value: one event with 6 expected compares with {6}, and no events with an
    // empty list.
    QCOMPARE(seen, QList<int>(events, expected));
}

// "through" lists the values at which the handle stops on the way. The rows cover both directions,
// a jump of several values in one move, and a return to the starting value.
void TestControls::sliderDrag_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("through");

    QTest::newRow("rightwards") << 1 << QList<int>{2, 3, 4};
    QTest::newRow("leftwards to the minimum") << 8 << QList<int>{6, 5, 1};
    QTest::newRow("there and back") << 5 << QList<int>{9, 5};
}

void TestControls::sliderDrag()
{
    QFETCH(int, start);
    QFETCH(QList<int>, through);

    QList<int> seen;
    ProbeTrackBar *slider = makeSlider(start, &seen);
    showAndFocus(slider);
    seen.clear();

    // Measured once, before the press. The handle's rectangle moves with the position, so asking
    // again during the drag would give a wrong grab offset.
    const QRect handle = slider->part(QStyle::SC_SliderHandle);
    const QPoint grab = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, {}, grab);
    QCOMPARE(seen, QList<int>()); // grabbing alone changes nothing
    for (int value : through)
        QTest::mouseMove(slider, slider->dragPointFor(value, grab, handle));
    // Released at the point of the last move, so the release itself moves nothing and its event
    // repeats the last value: a drag through 2, 3, 4 records 2, 3, 4, 4.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->dragPointFor(through.last(), grab, handle));

    // One event for each step of the drag, one more at its end.
    QCOMPARE(seen, through + QList<int>{through.last()});
    QCOMPARE(slider->position(), through.last());
}

// A click on the groove pages by 2 towards the mouse, cut off at the ends: 9 goes to 10, and 2
// goes to 1. The last three rows expect the position to stay at 5, yet still one event.
void TestControls::sliderClick_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Place>("place");
    QTest::addColumn<int>("expected");

    QTest::newRow("groove right of the handle") << 5 << Place::FarRight << 7;
    QTest::newRow("groove left of the handle") << 5 << Place::FarLeft << 3;
    QTest::newRow("groove right, near the maximum") << 9 << Place::FarRight << 10;
    QTest::newRow("groove left, near the minimum") << 2 << Place::FarLeft << 1;
    QTest::newRow("groove where the handle stands") << 5 << Place::BesideHandle << 5;
    QTest::newRow("on the handle") << 5 << Place::OnHandle << 5;
    QTest::newRow("beside the groove") << 5 << Place::AboveGroove << 5;
}

// A click fires once, with the position it leaves, wherever it lands.
void TestControls::sliderClick()
{
    QFETCH(int, start);
    QFETCH(Place, place);
    QFETCH(int, expected);

    QList<int> seen;
    ProbeTrackBar *slider = makeSlider(start, &seen);
    showAndFocus(slider);
    seen.clear();

    const QRect groove = slider->part(QStyle::SC_SliderGroove);
    const QRect handle = slider->part(QStyle::SC_SliderHandle);
    QPoint at;
    switch (place) {
    case Place::FarLeft:
        // Two pixels in from the end keeps the point within the groove and as far from the handle
        // as it can usefully be.
        at = {groove.left() + 2, groove.center().y()};
        break;
    case Place::FarRight:
        at = {groove.right() - 2, groove.center().y()};
        break;
    case Place::BesideHandle:
        // QRect::right() is the last column inside the rectangle, so adding 2 lands just outside
        // the handle.
        at = {handle.right() + 2, groove.center().y()};
        break;
    case Place::OnHandle:
        at = handle.center();
        break;
    case Place::AboveGroove:
        at = {groove.right() - 2, 1};
        break;
    }
    // The points are computed from what the style draws. These checks stop a row from passing, or
    // failing, as a different case than the one it is named for.
    if (place != Place::OnHandle)
        QVERIFY2(!handle.contains(at), "the click must miss the handle");
    if (place == Place::AboveGroove)
        QVERIFY2(!groove.contains(at), "the click must miss the groove");

    QTest::mouseClick(slider, Qt::LeftButton, {}, at);
    QCOMPARE(slider->position(), expected);
    // Exactly one event even where the position stayed the same, so press and release together
    // must not fire twice.
    QCOMPARE(seen, QList<int>{expected});
}

// Holding the button on the groove keeps paging; every page step fires.
void TestControls::sliderHeldOnGrooveFiresOnEveryStep()
{
    QList<int> seen;
    ProbeTrackBar *slider = makeSlider(1, &seen);
    showAndFocus(slider);
    seen.clear();

    const QRect groove = slider->part(QStyle::SC_SliderGroove);
    const QPoint at(groove.right() - 2, groove.center().y());
    // Pressed without a release. From 1, the press itself pages once, to 3, before any timer tick.
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    QCOMPARE(seen, QList<int>{3});

    // The repeat is the slider's own timer: deliver its ticks directly
    // rather than wait for them. (Fusion ends the repeat by jumping to the
    // pressed value once the handle comes near it, so only the first step
    // has a fixed size.)
    for (int step = 1; step <= 2; ++step) {
        // Looked up again for each tick, because the slider may restart its timer under another id
        // after the first one. The tick must carry the current id, since a slider passes over
        // ticks of timers it does not know.
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(slider);
        // Just one timer may run, or first() could pick one that has nothing to do with the
        // repeat.
        QCOMPARE(timers.size(), 1);
        QTimerEvent tick(timers.first().timerId);
        QCoreApplication::sendEvent(slider, &tick);
        // One event from the press and one for each tick so far, so 2 after the first tick and 3
        // after the second.
        QCOMPARE(seen.size(), 1 + step);
        QCOMPARE(seen.last(), slider->position());
    }
    QCOMPARE(seen.at(1), 5);
    QVERIFY(seen.at(2) > 5);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    // Letting go after paging adds no event, unlike the end of a handle drag.
    QCOMPARE(seen.size(), 3);
}

// One turn of 120 moves by 2, upwards for a positive delta. At either end the position stays, but
// the event is still expected, as with the keys.
void TestControls::sliderWheel_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    QTest::newRow("up") << 5 << 120 << 7;
    QTest::newRow("down") << 5 << -120 << 3;
    QTest::newRow("up at the maximum") << 10 << 120 << 10;
    QTest::newRow("down at the minimum") << 1 << -120 << 1;
}

void TestControls::sliderWheel()
{
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, expected);

    QList<int> seen;
    ProbeTrackBar *slider = makeSlider(start, &seen);
    showAndFocus(slider);
    seen.clear();

    sendWheel(slider, delta);
    QCOMPARE(slider->position(), expected);
    QCOMPARE(seen, QList<int>{expected});
}

// Setting by program fires only on a real change, so the two rows that set the state already held
// expect no event.
void TestControls::checkBoxSetByProgram_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("events");

    QTest::newRow("check") << false << true << 1;
    QTest::newRow("uncheck") << true << false << 1;
    QTest::newRow("check while checked") << true << true << 0;
    QTest::newRow("uncheck while unchecked") << false << false << 0;
}

void TestControls::checkBoxSetByProgram()
{
    QFETCH(bool, start);
    QFETCH(bool, set);
    QFETCH(int, events);

    CheckBox box(QStringLiteral("CheckBox1"), QStringLiteral("じどう"), m_window.get());
    // Done before onClick is assigned, so the start state leaves no trace in seen.
    box.setChecked(start);
    QList<bool> seen;
    box.onClick = [&] { seen.append(box.isChecked()); };

    box.setChecked(set);
    QCOMPARE(box.isChecked(), set);
    // Compares the count and the state the handler saw: checking an unchecked box must give one
    // true, and checking it again an empty list.
    QCOMPARE(seen, QList<bool>(events, set));
}

void TestControls::checkBoxByUser_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<Press>("press");

    QTest::newRow("click checks") << false << Press::MouseClick;
    QTest::newRow("click unchecks") << true << Press::MouseClick;
    QTest::newRow("Space checks") << false << Press::Key;
    QTest::newRow("Space unchecks") << true << Press::Key;
}

void TestControls::checkBoxByUser()
{
    QFETCH(bool, start);
    QFETCH(Press, press);

    auto *box = new CheckBox(QStringLiteral("CheckBox1"), QStringLiteral("じどう"), m_window.get());
    box->move(20, 20);
    box->resize(box->sizeHint()); // so that its centre is on the box or its caption
    box->setChecked(start);
    QList<bool> seen;
    box->onClick = [&] { seen.append(box->isChecked()); };
    showAndFocus(box);

    // Without a point, mouseClick() aims at the centre of the widget, which is why the box was
    // shrunk to its size hint.
    if (press == Press::MouseClick)
        QTest::mouseClick(box, Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key_Space);

    QCOMPARE(box->isChecked(), !start);
    // One event for the whole press and release, and the handler must already see the toggled
    // state.
    QCOMPARE(seen, QList<bool>{!start});
}

// The key and modifiers travel as int and are converted back in the test. The mouse row leaves the
// key at 0, as it is not used there. Keypad Enter is Key_Enter with KeypadModifier, so it differs
// from the plain Enter row only in the modifier.
void TestControls::buttonPress_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("repeats"); // auto-repeated presses while the key is held

    const int none = Qt::NoModifier;
    QTest::newRow("click") << Press::MouseClick << 0 << none << 0;
    QTest::newRow("Space") << Press::Key << int(Qt::Key_Space) << none << 0;
    QTest::newRow("Return") << Press::Key << int(Qt::Key_Return) << none << 0;
    QTest::newRow("Enter") << Press::Key << int(Qt::Key_Enter) << none << 0;
    QTest::newRow("keypad Enter") << Press::Key << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0;
    QTest::newRow("Space held") << Press::Key << int(Qt::Key_Space) << none << 3;
    QTest::newRow("Return held") << Press::Key << int(Qt::Key_Return) << none << 3;
    QTest::newRow("keypad Enter held") << Press::Key << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 3;
}

// Each press of the user presses the button exactly once, and the key
// goes no further (the window must not act on it too).
void TestControls::buttonPress()
{
    QFETCH(Press, press);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, repeats);

    auto *button = new Button(QStringLiteral("ButtonSet"), QStringLiteral("せってい"), m_window.get());
    button->setGeometry(20, 20, 81, 25);
    int presses = 0;
    button->onClick = [&] { ++presses; };
    showAndFocus(button);

    if (press == Press::MouseClick) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // A held key is one real press, then repeats flagged as such, then one release. With 3
        // repeats that makes five events, out of which the handler must run once.
        sendKey(button, QEvent::KeyPress, key, mods, false);
        for (int i = 0; i < repeats; ++i)
            sendKey(button, QEvent::KeyPress, key, mods, true);
        sendKey(button, QEvent::KeyRelease, key, mods, false);
    }

    QCOMPARE(presses, 1);
    // Covers the repeats as well: a repeated press that the button merely ignored would pass on to
    // the window and be counted.
    QCOMPARE(m_window->keysReached, 0);
}

// Each row makes two actions on one control, both of which must fail and be shown. The error text
// is given without its full stop, which the display adds.
void TestControls::handlerErrorIsShownNotThrown_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<int>("key");        // the user's action, on the focused control
    QTest::addColumn<bool>("byProgram"); // then set by the program, or else clicked
    QTest::addColumn<QString>("error");

    QTest::newRow("slider: arrow key, then set by the program")
        << Control::Slider << int(Qt::Key_Right) << true << QStringLiteral("はやさ　が　へん");
    QTest::newRow("check box: Space, then set by the program")
        << Control::CheckBox << int(Qt::Key_Space) << true << QStringLiteral("きりかえ　できません");
    // The program never presses a button; a click is the button's other way.
    QTest::newRow("button: Return, then a click")
        << Control::Button << int(Qt::Key_Return) << false << QStringLiteral("ひらけません");
}

// A handler's error ends the handler and is shown, once per action; the
// control keeps what the action did to it, and the next action fires again.
void TestControls::handlerErrorIsShownNotThrown()
{
    QFETCH(Control, control);
    QFETCH(int, key);
    QFETCH(bool, byProgram);
    QFETCH(QString, error);

    // Holds its own copy of the text, as the control that keeps this handler lives on until
    // cleanup(), after the locals here are gone.
    const auto fail = [error] { throw Error(error); };
    TrackBar *slider = nullptr;
    CheckBox *box = nullptr;
    QWidget *widget = nullptr;
    // Only the pointer for the control under test is set. The code below tells the cases apart by
    // which of slider and box is not null; a button leaves both null.
    switch (control) {
    case Control::Slider:
        widget = slider = new TrackBar(QStringLiteral("TrackBar1"), 1, 10, m_window.get());
        slider->setGeometry(20, 20, 217, 33);
        slider->onChange = fail;
        break;
    case Control::CheckBox:
        widget = box = new CheckBox(QStringLiteral("CheckBox1"), QStringLiteral("じどう"), m_window.get());
        box->setGeometry(20, 20, 150, 24);
        box->onClick = fail;
        break;
    case Control::Button: {
        auto *button = new Button(QStringLiteral("ButtonSet"), QStringLiteral("せってい"), m_window.get());
        button->setGeometry(20, 20, 81, 25);
        button->onClick = fail;
        widget = button;
        break;
    }
    }
    showAndFocus(widget);

    // The handler throws inside Qt's event delivery, so the error must be caught before it gets
    // back there. The action still holds: the slider goes from 1 to 2, and the check box becomes
    // checked.
    QTest::keyClick(widget, Qt::Key(key));
    // The second action must be a real change to fire again: the slider goes from 2 to 9, and the
    // box, checked by Space, is unchecked.
    if (!byProgram)
        QTest::mouseClick(widget, Qt::LeftButton);
    else if (slider)
        slider->setPosition(9);
    else
        box->setChecked(false);

    if (slider)
        QCOMPARE(slider->position(), 9);
    if (box)
        QVERIFY(!box->isChecked());
    const QString shown = error + QLatin1Char('.');
    // Two equal messages, one for each action; a third would mean that one action had fired or
    // been shown twice.
    QCOMPARE(m_shown, (QStringList{shown, shown}));
    QCOMPARE(m_captions, (QStringList{QStringLiteral("Rukatto"), QStringLiteral("Rukatto")}));
    // These messages were expected, so they are removed before cleanup() insists on an empty list.
    // The captions can stay, as init() clears them.
    m_shown.clear();
}

// Supplies main(), which creates the application object before the test object, as the widgets
// need it.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
