// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader finds in the window and hears as the signal runs: the
// tree of roles, names, states and values, and the events at each step, taken
// from Qt's own stream of accessibility events.
#include "WindowFixture.h"

#include "Accessibility.h"
#include "Button.h"
#include "CheckBox.h"
#include "Label.h"
#include "ReaderNotice.h"
#include "TrackBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QGroupBox>
// Qt passes events to an update handler only while accessibility is active,
// which a reader on the bus makes it; the offscreen platform has none, so the
// test makes it active as Qt's own accessibility tests do.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace {

QString eventName(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
        return QStringLiteral("name");
    case QAccessible::DescriptionChanged:
        return QStringLiteral("description");
    case QAccessible::ObjectShow:
        return QStringLiteral("show");
    case QAccessible::ObjectHide:
        return QStringLiteral("hide");
    default:
        return QString::number(int(type), 16);
    }
}

// Qt's events of the kinds that tell a reader what changed (names,
// descriptions, shown, hidden), "objectName kind" each: those that leave the
// program for the platform, past its own handler, and all that Qt sends.
QStringList heard;
QStringList sent;

void note(QStringList &list, const QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
        list << event->object()->objectName() + QLatin1Char(' ') + eventName(event->type());
        break;
    default:
        break;
    }
}

void hear(QAccessibleEvent *event)
{
    note(heard, event);
}

QAccessible::UpdateHandler programsHandler = nullptr;

void send(QAccessibleEvent *event)
{
    note(sent, event);
    programsHandler(event);
}

// The readable children of the window: "role name" each.
QStringList readableChildren(QAccessibleInterface *window)
{
    QStringList list;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        list << QString::number(int(child->role()), 16) + QLatin1Char(' ') + child->text(QAccessible::Name);
    }
    return list;
}

QString role(QAccessible::Role role)
{
    return QString::number(int(role), 16);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowTree();
    void slidersSayTheirCaptionsAndValues();
    void eachPhaseIsToldOnce_data();
    void eachPhaseIsToldOnce();
    void blinkingIsAStateNotAChatter();
    void coversAtBlinkTicksStayInTheProgram();
    void aStepEndedByAnErrorIsToldToo();
    void hiddenMarksSayNothing();
    void sliderValueTextIsToldWhenItsLabelChanges();
    void eventsStopWithTheWindow();
    void followersGetOneNoticePerChange();
    void cutOffControlsAreOffscreen_data();
    void cutOffControlsAreOffscreen();
    void tabReachesControlsOffscreen();
    void controlsActAsQtsOwn_data();
    void controlsActAsQtsOwn();

private:
    QAccessibleInterface *window() const { return QAccessible::queryAccessibleInterface(f->form.get()); }
    QString walkerSignal() const { return window()->child(2)->text(QAccessible::Name); }

    // Starts the window; what its start-up sent is kept apart.
    TForm1 &start()
    {
        TForm1 &form = f->start();
        m_startUp = heard;
        heard.clear();
        sent.clear();
        return form;
    }

    std::unique_ptr<WindowFixture> f;
    QStringList m_startUp;
};

void TestAccessibility::initTestCase()
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    // Installed first, so it sees what would go to the platform.
    QAccessible::installUpdateHandler(hear);
    Accessibility::install();
    programsHandler = QAccessible::installUpdateHandler(send);
}

void TestAccessibility::cleanupTestCase()
{
    QAccessible::installUpdateHandler(nullptr);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
}

void TestAccessibility::init()
{
    f = std::make_unique<WindowFixture>();
    heard.clear();
    sent.clear();
}

void TestAccessibility::cleanup()
{
    f.reset();
}

void TestAccessibility::windowTree()
{
    start();
    QAccessibleInterface *w = window();
    QVERIFY(w);
    QCOMPARE(w->role(), QAccessible::Window);
    QCOMPARE(w->text(QAccessible::Name), WindowCaption);
    const QString label = role(QAccessible::StaticText) + QLatin1Char(' ');
    const QString button = role(QAccessible::Button) + QLatin1Char(' ');
    // The picture, the covers, the bevels and the hiding rectangle are not
    // there; everything a person can read or use is, in reading order.
    QCOMPARE(readableChildren(w), (QStringList{
                                      label + QStringLiteral("じどう"),
                                      label + QStringLiteral("くるま の しんごう あお"),
                                      label + QStringLiteral("ひと の しんごう あか"),
                                      label + QStringLiteral("ひと ×"),
                                      label + QStringLiteral("くるま ○"),
                                      button + QStringLiteral("つぎ　の　どうさ"),
                                      button + QStringLiteral("じどう⇔しゅどう "),
                                      button + QStringLiteral("おしまい"),
                                      button + QStringLiteral("せってい"),
                                      label + QStringLiteral("せってい"),
                                      role(QAccessible::Grouping) + QStringLiteral(" きりかえじかん"),
                                      role(QAccessible::CheckBox) + QStringLiteral(" ひと　と　くるま　を　かくす"),
                                      button + QStringLiteral("ほぞん"),
                                      button + QStringLiteral("ほぞんしない"),
                                      button + QStringLiteral("きていち"),
                                  }));
    // Every child knows its place, and the way back up.
    for (int i = 0; i < w->childCount(); ++i) {
        QAccessibleInterface *child = w->child(i);
        QCOMPARE(w->indexOfChild(child), i);
        QCOMPARE(child->parent(), w);
    }
    // The car signal stands where its lamps are.
    QAccessibleInterface *car = w->child(1);
    const QPoint yellowLamp = f->form->CYOff->mapToGlobal(f->form->CYOff->rect().center());
    QVERIFY(car->rect().contains(yellowLamp));
    QCOMPARE(w->childAt(yellowLamp.x(), yellowLamp.y()), car);
}

void TestAccessibility::slidersSayTheirCaptionsAndValues()
{
    TForm1 &form = start();
    struct Row
    {
        TrackBar *slider;
        QString name, value;
        double seconds, minimum, maximum, step;
    } rows[] = {
        {form.TrackBarN, QStringLiteral("つぎのどうさまで"), QStringLiteral("10 秒"), 10, 3, 60, 1},
        {form.TrackBarS, QStringLiteral("「あか」が　かさなる　じかん"), QStringLiteral("3.0秒"), 3, 1, 10, 0.1},
        {form.TrackBarT, QStringLiteral("ほこうしゃ　てんめつ　の　はやさ"), QStringLiteral("0.5秒"), 0.5, 0.1, 1, 0.1},
    };
    for (const Row &row : rows) {
        QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(row.slider);
        QCOMPARE(slider->role(), QAccessible::Slider);
        QCOMPARE(slider->text(QAccessible::Name), row.name);
        QCOMPARE(slider->text(QAccessible::Value), row.value);
        QCOMPARE(slider->text(QAccessible::Description), row.value);
        QAccessibleValueInterface *value = slider->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), row.seconds);
        QCOMPARE(value->minimumValue().toDouble(), row.minimum);
        QCOMPARE(value->maximumValue().toDouble(), row.maximum);
        // A reader's move: one of what the value label shows, as in the
        // browser's mirror (a key still moves the slider by a millisecond).
        QCOMPARE(value->minimumStepSize().toDouble(), row.step);
    }
    // A value set by an assistive tool is a user's action: it goes into the
    // setting, and its label follows.
    QAccessible::queryAccessibleInterface(form.TrackBarS)->valueInterface()->setCurrentValue(5.0);
    QCOMPARE(Signal.SequenceS, 5000);
    QCOMPARE(form.LabelS->text(), QStringLiteral("5.0"));
}

void TestAccessibility::eachPhaseIsToldOnce_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("events");
    const QString car = QStringLiteral("くるま の しんごう ");
    const QString walker = QStringLiteral("ひと の しんごう ");
    const QStringList carChanged{QStringLiteral("CarSignal name"), QStringLiteral("LabelCar name")};
    const QStringList walkerChanged{QStringLiteral("WalkerSignal name"), QStringLiteral("LabelMan name")};
    // clang-format off
    QTest::newRow("car yellow") << 1 << QStringList{car + "きいろ", walker + "あか", "ひと ×", "くるま △"} << carChanged;
    QTest::newRow("all red") << 2 << QStringList{car + "あか", walker + "あか", "ひと ×", "くるま ×"} << carChanged;
    QTest::newRow("walker blue") << 3 << QStringList{car + "あか", walker + "あお", "ひと ○", "くるま ×"} << walkerChanged;
    QTest::newRow("walker blinking")
        << 4 << QStringList{car + "あか", walker + "あお てんめつ", "ひと △", "くるま ×"} << walkerChanged;
    QTest::newRow("all red again") << 5 << QStringList{car + "あか", walker + "あか", "ひと ×", "くるま ×"} << walkerChanged;
    QTest::newRow("car blue") << 6 << QStringList{car + "あお", walker + "あか", "ひと ×", "くるま ○"} << carChanged;
    // clang-format on
}

void TestAccessibility::eachPhaseIsToldOnce()
{
    QFETCH(int, presses);
    QFETCH(QStringList, said);
    QFETCH(QStringList, events);
    TForm1 &form = start();
    // The first phase, at start-up, is not told: the window is not shown yet.
    QVERIFY(!m_startUp.contains(QStringLiteral("CarSignal name")));
    QVERIFY(!m_startUp.contains(QStringLiteral("WalkerSignal name")));
    // Manual: the placard's own label tells the change, nothing else does.
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(heard, QStringList{QStringLiteral("LabelAM name")});
    for (int i = 1; i < presses; ++i)
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    heard.clear();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(heard, events);
    QStringList names;
    for (int i = 1; i <= 4; ++i)
        names << window()->child(i)->text(QAccessible::Name);
    QCOMPARE(names, said);
}

void TestAccessibility::blinkingIsAStateNotAChatter()
{
    start();
    while (Signal.Phase != 5)
        QVERIFY(f->clock->advanceToNextTick(60000));
    QCOMPARE(walkerSignal(), QStringLiteral("ひと の しんごう あお てんめつ"));
    // Twenty blink ticks, and not a word until the all-red phase.
    heard.clear();
    f->clock->advance(9999);
    QCOMPARE(heard, QStringList());
    f->clock->advance(1);
    QCOMPARE(heard, (QStringList{QStringLiteral("WalkerSignal name"), QStringLiteral("LabelMan name")}));
    QCOMPARE(walkerSignal(), QStringLiteral("ひと の しんごう あか"));
}

// Qt tells of the walk lamp's cover as it is shown and hidden, twice a
// second; no reader can reach the cover, and none of it leaves the program.
void TestAccessibility::coversAtBlinkTicksStayInTheProgram()
{
    start();
    while (Signal.Phase != 5)
        QVERIFY(f->clock->advanceToNextTick(60000));
    sent.clear();
    heard.clear();
    f->clock->advance(4000);
    // Eight ticks: the first finds the walk lamp lit already, the other seven
    // flip it.
    const QString show = QStringLiteral("WBOff show"), hide = QStringLiteral("WBOff hide");
    QCOMPARE(sent, (QStringList{show, hide, show, hide, show, hide, show}));
    QCOMPARE(heard, QStringList());
}

// A refused timer ends the step after the lamps have changed: what changed is
// still told.
void TestAccessibility::aStepEndedByAnErrorIsToldToo()
{
    TForm1 &form = start();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    heard.clear();
    f->clock->setRefusing(true);
    // Car red, then the all-red phase's time cannot be set.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(f->errors, QStringList{QStringLiteral("タイマーを取得できません.")});
    // Told before the error box opens, which a reader then hears too.
    QVERIFY(heard.size() >= 2);
    QCOMPARE(heard.first(2), (QStringList{QStringLiteral("CarSignal name"), QStringLiteral("LabelCar name")}));
    QCOMPARE(heard.count(QStringLiteral("CarSignal name")), 1);
    QCOMPARE(window()->child(1)->text(QAccessible::Name), QStringLiteral("くるま の しんごう あか"));
}

void TestAccessibility::hiddenMarksSayNothing()
{
    TForm1 &form = start();
    QAccessibleInterface *man = QAccessible::queryAccessibleInterface(form.LabelMan);
    QTest::mouseClick(form.ButtonSet, Qt::LeftButton);
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QCOMPARE(heard, (QStringList{QStringLiteral("LabelMan hide"), QStringLiteral("LabelCar hide")}));
    // ShapeHide itself is shown, out of any reader's reach.
    QVERIFY(sent.contains(QStringLiteral("ShapeHide show")));
    QVERIFY(man->state().invisible);
    QCOMPARE(man->text(QAccessible::Name), QString());
    // Hidden marks change unheard.
    heard.clear();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(heard, QStringList{QStringLiteral("CarSignal name")});
    heard.clear();
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QCOMPARE(heard, (QStringList{QStringLiteral("LabelMan show"), QStringLiteral("LabelCar show")}));
    QVERIFY(!man->state().invisible);
    QCOMPARE(man->text(QAccessible::Name), QStringLiteral("ひと ×"));
}

void TestAccessibility::sliderValueTextIsToldWhenItsLabelChanges()
{
    TForm1 &form = start();
    form.TrackBarN->setFocus();
    // 10001 ms still reads "10 秒".
    QTest::keyClick(form.TrackBarN, Qt::Key_Right);
    QCOMPARE(heard, QStringList());
    QTest::keyClick(form.TrackBarN, Qt::Key_End);
    // The label tells its own change; the slider tells its value text.
    QCOMPARE(heard, (QStringList{QStringLiteral("LabelN name"), QStringLiteral("TrackBarN description")}));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.TrackBarN)->text(QAccessible::Value), QStringLiteral("60 秒"));
}

void TestAccessibility::eventsStopWithTheWindow()
{
    start();
    f->clock->advance(10000);
    QCOMPARE(heard.size(), 2);
    f->form.reset();
    heard.clear();
    f->clock->advance(100000);
    QCOMPARE(heard, QStringList());
}

// What the browser's page host follows, having no accessibility of Qt's: one
// notice per change a reader hears of, naming what changed, and none at the
// blink's ticks.
void TestAccessibility::followersGetOneNoticePerChange()
{
    TForm1 &form = start();
    QList<ReaderNotice> notices;
    connect(&form, &TForm1::readerNotice, this, [&notices](const ReaderNotice &n) { notices << n; });
    const auto names = [](const QList<QObject *> &objects) {
        QStringList list;
        for (const QObject *o : objects)
            list << o->objectName();
        return list;
    };

    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(names(notices.takeFirst().renamed), (QStringList{"CarSignal", "LabelCar"}));

    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(names(notices.takeFirst().toldByQt), QStringList{"LabelAM"});
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    notices.clear();

    QTest::mouseClick(form.ButtonSet, Qt::LeftButton);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(names(notices.takeFirst().toldByQt), QStringList{"Form1"});

    form.TrackBarS->setFocus();
    QTest::keyClick(form.TrackBarS, Qt::Key_End);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(names(notices.takeFirst().toldByQt), (QStringList{"TrackBarS", "LabelS"}));

    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QCOMPARE(notices.size(), 2);
    QCOMPARE(names(notices.takeFirst().hidden), (QStringList{"LabelMan", "LabelCar"}));
    QCOMPARE(names(notices.takeFirst().toldByQt), QStringList{"CheckBox1"});

    // The blinking phase: its start is told, its ticks are not.
    while (Signal.Phase != 5)
        QVERIFY(f->clock->advanceToNextTick(60000));
    notices.clear();
    f->clock->advance(4000);
    QCOMPARE(notices.size(), 0);
}

void TestAccessibility::cutOffControlsAreOffscreen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("offscreenCollapsed");
    // The signal panel's parts always show; the settings panel's lie outside
    // the collapsed window, the group's contents with it.
    QTest::newRow("placard") << "LabelAM" << false;
    QTest::newRow("car mark") << "LabelCar" << false;
    QTest::newRow("star") << "BitBtn1" << false;
    QTest::newRow("settings button") << "ButtonSet" << false;
    QTest::newRow("settings heading") << "Label7" << true;
    QTest::newRow("group") << "GroupBox1" << true;
    QTest::newRow("slider") << "TrackBarN" << true;
    QTest::newRow("slider caption") << "Label2" << true;
    QTest::newRow("slider value") << "LabelT" << true;
    QTest::newRow("check box") << "CheckBox1" << true;
    QTest::newRow("save") << "ButtonOK" << true;
    QTest::newRow("cancel") << "ButtonCancel" << true;
    QTest::newRow("defaults") << "ButtonDef" << true;
}

// What a reader is told of a control lying outside the window (UI
// Automation's IsOffscreen, AT-SPI's SHOWING and VISIBLE come from this
// state): offscreen while the window is collapsed, on screen once it is
// widened, and offscreen again once it collapses.
void TestAccessibility::cutOffControlsAreOffscreen()
{
    QFETCH(QString, control);
    QFETCH(bool, offscreenCollapsed);
    TForm1 &form = start();
    auto *widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->state().offscreen, offscreenCollapsed);
    QVERIFY(!iface->state().invisible);
    const QString name = iface->text(QAccessible::Name);
    QTest::mouseClick(form.ButtonSet, Qt::LeftButton);
    QVERIFY(!iface->state().offscreen);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
    QCOMPARE(form.width(), TForm1::CollapsedClientWidth);
    QCOMPARE(iface->state().offscreen, offscreenCollapsed);
    // A point of the window never finds a control outside it.
    QAccessibleInterface *w = window();
    const QPoint centre = iface->rect().center();
    if (offscreenCollapsed)
        QVERIFY(w->childAt(centre.x(), centre.y()) != iface);
}

// Offscreen is what a reader is told, not a place Tab skips: the keyboard
// still reaches the settings of the collapsed window, as before.
void TestAccessibility::tabReachesControlsOffscreen()
{
    TForm1 &form = start();
    QCOMPARE(form.width(), TForm1::CollapsedClientWidth);
    form.ButtonSet->setFocus();
    QTest::keyClick(form.ButtonSet, Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), form.TrackBarN);
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(form.TrackBarN);
    QVERIFY(slider->state().offscreen);
    QVERIFY(slider->state().focused);
    QVERIFY(slider->state().focusable);
}

void TestAccessibility::controlsActAsQtsOwn_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("star") << "BitBtn1";
    QTest::newRow("mode") << "BitBtn2";
    QTest::newRow("check box") << "CheckBox1";
    QTest::newRow("placard") << "LabelAM";
    QTest::newRow("settings heading") << "Label7";
    QTest::newRow("group") << "GroupBox1";
}

// What a reader finds of one of the window's control, described.
QString described(QAccessibleInterface *iface)
{
    const QAccessible::State state = iface->state();
    QStringList actions;
    if (QAccessibleActionInterface *a = iface->actionInterface())
        actions = a->actionNames();
    return QStringLiteral("role %1 name '%2' description '%3' actions %4 checkable %5 checked %6 readOnly %7 "
                          "focusable %8 default %9")
        .arg(role(iface->role()), iface->text(QAccessible::Name), iface->text(QAccessible::Description),
             actions.join(QLatin1Char(',')))
        .arg(state.checkable)
        .arg(state.checked)
        .arg(state.readOnly)
        .arg(state.focusable)
        .arg(state.defaultButton);
}

// The window's own interfaces for its buttons, check box, labels and group
// are Qt's but for the offscreen state: the same role, name, description,
// actions and states as Qt's own for a twin of the control in a window of
// its own, which the browser's mirror and the readers use.
void TestAccessibility::controlsActAsQtsOwn()
{
    QFETCH(QString, control);
    TForm1 &form = start();
    QTest::mouseClick(form.ButtonSet, Qt::LeftButton);
    auto *widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);
    QWidget elsewhere;
    std::unique_ptr<QWidget> twin;
    if (auto *button = qobject_cast<Button *>(widget))
        twin = std::make_unique<Button>(control, button->text(), &elsewhere);
    else if (auto *box = qobject_cast<CheckBox *>(widget))
        twin = std::make_unique<CheckBox>(control, box->text(), &elsewhere);
    else if (qobject_cast<Label *>(widget))
        twin = std::make_unique<Label>(control, &elsewhere);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        twin = std::make_unique<QGroupBox>(group->title(), &elsewhere);
    QVERIFY(twin);
    if (auto *label = qobject_cast<Label *>(widget))
        static_cast<Label *>(twin.get())->setCaption(label->text());
    if (auto *box = qobject_cast<CheckBox *>(widget))
        static_cast<CheckBox *>(twin.get())->setChecked(box->isChecked());
    twin->setAccessibleName(widget->accessibleName());
    twin->setAccessibleDescription(widget->accessibleDescription());
    twin->setToolTip(widget->toolTip());
    twin->setFocusPolicy(widget->focusPolicy());
    elsewhere.show();
    QCOMPARE(described(QAccessible::queryAccessibleInterface(widget)),
             described(QAccessible::queryAccessibleInterface(twin.get())));
    // And the actions act as Qt's: the check box toggles.
    if (control == QLatin1String("CheckBox1")) {
        const bool checked = form.CheckBox1->isChecked();
        QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        QCOMPARE(form.CheckBox1->isChecked(), !checked);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
