// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings panel in the real window: value labels, start-up from the
// settings file, sliders and the hide box under the user's hands, and the
// three buttons.
#include "WindowFixture.h"

#include "Button.h"
#include "CheckBox.h"
#include "Label.h"
#include "SecondsText.h"
#include "Shape.h"
#include "TrackBar.h"

#include <QApplication>

namespace {
// The columns, in its parent's coordinates, where a widget alone draws
// anything: painted without its background onto a clear image.
QList<int> inkColumns(QWidget *widget)
{
    // The image is as large as the parent and the widget is rendered at its own pos(), so a column
    // number means the same place for two siblings and their lists can be compared directly.
    QImage image(widget->parentWidget()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, widget->pos(), QRegion(), QWidget::DrawChildren);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Faint antialiased pixels count as ink too. The break enters a column once at most,
            // which leaves the list ascending: first() and last() are the outer edges of what was
            // drawn.
            if (qAlpha(image.pixel(x, y)) != 0) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// A settings file written anew ends its lines as the platform does.
#ifdef Q_OS_WIN
const QByteArray NewFileEol = "\r\n";
#else
const QByteArray NewFileEol = "\n";
#endif
} // namespace

// Qt Test calls the private slots by name, wrapping each test, and each row of a data-driven one,
// in init() and cleanup(). A test therefore starts from its own WindowFixture. Those that need a
// settings file write it before f->start(), because the window takes its values from the file at
// start-up. After that they act on the widgets and compare three things that must agree: the
// global Signal, the slider or box, and the label.
class TestSettingsPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // ending. Renaming one without the other breaks the pairing.
    void panelLayout_data();
    void panelLayout();
    void valueStaysClearOfItsUnit_data();
    void valueStaysClearOfItsUnit();
    void startUpBringsThePanelToTheLoadedValues_data();
    void startUpBringsThePanelToTheLoadedValues();
    void startUpHideBox_data();
    void startUpHideBox();
    void sliderKeysChangeTheSetting_data();
    void sliderKeysChangeTheSetting();
    void keyAtTheMinimumStoresALoadedValueBelowIt();
    void newAllRedTimeActsFromTheNextAllRedPhase();
    void defaultsButtonFromChangedValues();
    void defaultsButtonWhenSlidersAreAtTheDefaults();
    void cancelKeepsTheRunsValuesAndLeavesTheFileAlone();
    void saveWritesTheFourKeysAndCollapses();
    void refusedSaveShowsTheErrorAndStaysOpen();
    void hideBoxCoversTheBoyAndTheCarAtOnce();
    void tabReachesTheCollapsedPanel();

private:
    // Owned for the length of one test. The TForm1 reference from start() must not be kept beyond
    // it.
    std::unique_ptr<WindowFixture> f;
};

void TestSettingsPanel::init()
{
    f = std::make_unique<WindowFixture>();
}

void TestSettingsPanel::cleanup()
{
    // Destroys the fixture before the next init() builds another. Assigning over the old one in
    // init() would construct the new fixture while the old one still existed. Qt Test also comes
    // here after a failed check.
    f.reset();
}

void TestSettingsPanel::panelLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size"); // empty: sized to its text
    QTest::addColumn<QString>("caption");
    // Places are compared with pos(), which is relative to the widget's parent, so for a widget
    // inside another they are not window coordinates.
    QTest::newRow("Bevel2") << "Bevel2" << QPoint(192, 8) << QSize(9, 321) << "";
    QTest::newRow("Label7") << "Label7" << QPoint(216, 16) << QSize() << "せってい";
    QTest::newRow("GroupBox1") << "GroupBox1" << QPoint(208, 48) << QSize(281, 201) << "きりかえじかん";
    QTest::newRow("Label1") << "Label1" << QPoint(16, 24) << QSize() << "つぎのどうさまで";
    QTest::newRow("TrackBarN") << "TrackBarN" << QPoint(8, 40) << QSize(217, 33) << "";
    QTest::newRow("Label4") << "Label4" << QPoint(256, 48) << QSize() << "秒";
    QTest::newRow("Label2") << "Label2" << QPoint(16, 80) << QSize() << "「あか」が　かさなる　じかん";
    QTest::newRow("TrackBarS") << "TrackBarS" << QPoint(8, 96) << QSize(217, 33) << "";
    QTest::newRow("Label5") << "Label5" << QPoint(256, 104) << QSize() << "秒";
    QTest::newRow("Label3") << "Label3" << QPoint(16, 136) << QSize() << "ほこうしゃ　てんめつ　の　はやさ";
    QTest::newRow("TrackBarT") << "TrackBarT" << QPoint(8, 152) << QSize(217, 33) << "";
    QTest::newRow("Label6") << "Label6" << QPoint(256, 160) << QSize() << "秒";
    QTest::newRow("CheckBox1") << "CheckBox1" << QPoint(216, 256) << QSize(241, 25) << "ひと　と　くるま　を　かくす";
    QTest::newRow("ButtonOK") << "ButtonOK" << QPoint(208, 296) << QSize(89, 33) << "ほぞん";
    QTest::newRow("ButtonCancel") << "ButtonCancel" << QPoint(304, 296) << QSize(89, 33) << "ほぞんしない";
    QTest::newRow("ButtonDef") << "ButtonDef" << QPoint(400, 296) << QSize(89, 33) << "きていち";
}

void TestSettingsPanel::panelLayout()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    TForm1 &w = f->start();
    // The search goes through all levels of children and matches the object name, so these names
    // are part of what the tests rely on.
    auto *widget = w.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->pos(), place);
    // A default QSize() is -1 by -1 and so not valid. For the labels sized to their text this
    // leaves the place and the caption to check.
    if (size.isValid())
        QCOMPARE(widget->size(), size);
    if (!caption.isEmpty()) {
        // A group box has no "text" property but a "title". Asking for an unknown property gives
        // an invalid QVariant, which picks the second branch.
        const QString shown = widget->property("text").isValid() ? widget->property("text").toString()
                                                                 : widget->property("title").toString();
        QCOMPARE(shown, caption);
    }
    // Applies to the three slider rows; for other widgets the cast gives null. The steps of 1 and
    // 2 are milliseconds and are what the key tests count on.
    if (auto *slider = qobject_cast<QSlider *>(widget)) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 2);
    }
    QVERIFY(widget->toolTip().isEmpty());
}

void TestSettingsPanel::valueStaysClearOfItsUnit_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("widest"); // the position whose seconds take the most room
    QTest::addColumn<int>("left");   // the value label's own left edge
    // Positions are milliseconds: 60000 without decimals reads "60", while 10000 with one decimal
    // reads "10.0".
    QTest::newRow("LabelN at 60") << "TrackBarN" << 60000 << 238;
    QTest::newRow("LabelS at 10.0") << "TrackBarS" << 10000 << 237;
    QTest::newRow("LabelT at 1.0") << "TrackBarT" << 1000 << 237;
}

void TestSettingsPanel::valueStaysClearOfItsUnit()
{
    QFETCH(QString, slider);
    QFETCH(int, widest);
    QFETCH(int, left);
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    const TForm1::SliderRow *row = nullptr;
    // Finds the window's own row by its slider's object name. The pointer stays null if no name
    // matches, hence the check before it is used.
    for (const TForm1::SliderRow *r : {&w.RowN, &w.RowS, &w.RowT}) {
        if (r->slider->objectName() == slider)
            row = r;
    }
    QVERIFY(row);

    // The row's value is the widest the slider can show in this font: every
    // text it shows comes at a whole step of the last decimal.
    const QFontMetrics metrics(row->value->font());
    const int step = row->decimals == 0 ? 1000 : 100;
    const int widestWidth = metrics.horizontalAdvance(secondsText(widest, row->decimals));
    // The minimum is itself a whole step, so the loop meets each text once. For TrackBarS it runs
    // from 1000 to 10000 by 100, which is 91 texts from "1.0" to "10.0".
    for (int ms = row->slider->minimum(); ms <= row->slider->maximum(); ms += step) {
        const QString text = secondsText(ms, row->decimals);
        QVERIFY2(metrics.horizontalAdvance(text) <= widestWidth, qPrintable(text + QStringLiteral(" is wider")));
    }

    // A value keeps the label's own place, or comes as near to it as "秒"
    // lets it; the narrowest is where this font lets it stay, if any.
    row->slider->setPosition(row->slider->minimum());
    // The label may give way to the left but never starts to the right of its own place.
    QVERIFY(row->value->x() <= left);
    // right() is the last column inside the label, so a distance of 2 leaves exactly one free
    // column. With "秒" at 256 the label ends at 254 and 255 stays clear.
    QVERIFY(row->value->x() == left || row->value->geometry().right() + 2 == row->unit->x());
    // In the row without decimals the minimum is the single digit "3", which has to fit without
    // any shift.
    if (row->decimals == 0)
        QCOMPARE(row->value->x(), left);

    // Moving the slider updates the label's text and place, so what follows measures the crowded
    // case.
    row->slider->setPosition(widest);
    QCOMPARE(row->value->text(), secondsText(widest, row->decimals));
    QVERIFY(row->value->x() <= left);
    // Drawn pixels are measured here because glyphs can reach past, or stop short of, the label's
    // rectangle.
    const QList<int> value = inkColumns(row->value);
    const QList<int> unit = inkColumns(row->unit);
    // first() and last() need a list that is not empty. In the check below, a value ending at
    // column 253 passes with "秒" from 255 and fails with "秒" from 254.
    QVERIFY(!value.isEmpty() && !unit.isEmpty());
    // At least one clear column between the last of the value and "秒".
    QVERIFY2(value.last() + 1 < unit.first(), qPrintable(QStringLiteral("%1 drawn up to x %2, 秒 from x %3")
                                                             .arg(row->value->text())
                                                             .arg(value.last())
                                                             .arg(unit.first())));
}

void TestSettingsPanel::startUpBringsThePanelToTheLoadedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");
    // Above the maximum: lowered to it. Inside: kept. At or below the
    // minimum: the setting keeps the loaded value, the slider shows its
    // minimum, and the label the setting.
    QTest::newRow("N above") << "SequenceN" << 65535 << 60000 << 60000 << "60";
    QTest::newRow("N inside") << "SequenceN" << 8000 << 8000 << 8000 << "8";
    QTest::newRow("N at minimum") << "SequenceN" << 3000 << 3000 << 3000 << "3";
    // The three columns part here: the setting stays 0, the slider cannot go below 3000, and the
    // label follows the setting, not the slider.
    QTest::newRow("N below") << "SequenceN" << 0 << 0 << 3000 << "0";
    QTest::newRow("S above") << "SequenceS" << 12000 << 10000 << 10000 << "10.0";
    // The label rounds a half upwards, so 1250 ms reads "1.3", as 150 ms reads "0.2" below. The
    // setting itself is not rounded.
    QTest::newRow("S inside") << "SequenceS" << 1250 << 1250 << 1250 << "1.3";
    QTest::newRow("S at minimum") << "SequenceS" << 1000 << 1000 << 1000 << "1.0";
    QTest::newRow("S below") << "SequenceS" << 500 << 500 << 1000 << "0.5";
    QTest::newRow("T above") << "Tenmetsu" << 1001 << 1000 << 1000 << "1.0";
    QTest::newRow("T inside") << "Tenmetsu" << 150 << 150 << 150 << "0.2";
    QTest::newRow("T at minimum") << "Tenmetsu" << 100 << 100 << 100 << "0.1";
    QTest::newRow("T below") << "Tenmetsu" << 0 << 0 << 100 << "0.0";
}

void TestSettingsPanel::startUpBringsThePanelToTheLoadedValues()
{
    QFETCH(QString, key);
    QFETCH(int, loaded);
    QFETCH(int, setting);
    QFETCH(int, position);
    QFETCH(QString, label);
    // The file holds a single key, and it has to exist before start() reads it.
    WindowFixture::writeSettings("[Form]\n" + key.toLatin1() + '=' + QByteArray::number(loaded) + '\n');
    TForm1 &w = f->start();
    // The Signal values are copied when the array is built, so this must come after start().
    const struct
    {
        const char *key;
        int value;
        TrackBar *slider;
        Label *label;
    } panel[] = {{"SequenceN", Signal.SequenceN, w.TrackBarN, w.LabelN},
                 {"SequenceS", Signal.SequenceS, w.TrackBarS, w.LabelS},
                 {"Tenmetsu", Signal.Tenmetsu, w.TrackBarT, w.LabelT}};
    // Just the row for the key under test is compared; the other two are passed over.
    for (const auto &row : panel) {
        if (key != QLatin1String(row.key))
            continue;
        QCOMPARE(row.value, setting);
        QCOMPARE(row.slider->position(), position);
        QCOMPARE(row.label->text(), label);
    }
    // The timers run on the setting and not on the slider's position. With Tenmetsu=0 the interval
    // is 0 although the slider stands at 100.
    if (key == QLatin1String("Tenmetsu"))
        QCOMPARE(w.Timer2.interval(), setting);
    if (key == QLatin1String("SequenceN"))
        QCOMPARE(w.Timer1.interval(), setting);
}

void TestSettingsPanel::startUpHideBox_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("hideMC");
    // An empty array stands for writing no file at all, which must give the same result as
    // HideMC=0.
    QTest::newRow("no file") << QByteArray() << false << false << 0;
    QTest::newRow("0") << QByteArray("[Form]\nHideMC=0\n") << false << false << 0;
    QTest::newRow("1") << QByteArray("[Form]\nHideMC=1\n") << true << true << 1;
    // The box is ticked for 1 alone, whereas the cover also shows for 2. The two states must not
    // be derived from each other.
    QTest::newRow("2") << QByteArray("[Form]\nHideMC=2\n") << false << true << 2;
    // 257 comes back as 1, the remainder after 256, and so ticks the box like a plain 1.
    QTest::newRow("257") << QByteArray("[Form]\nHideMC=257\n") << true << true << 1;
}

void TestSettingsPanel::startUpHideBox()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ticked);
    QFETCH(bool, hidden);
    QFETCH(int, hideMC);
    if (!file.isEmpty())
        WindowFixture::writeSettings(file);
    TForm1 &w = f->start();
    QCOMPARE(w.CheckBox1->isChecked(), ticked);
    // isHidden() tells the widget's own state; isVisible() would also depend on whether its
    // parents are shown.
    QCOMPARE(!w.ShapeHide->isHidden(), hidden);
    QCOMPARE(int(Signal.HideMC), hideMC);
    // Covered from the first paint: the boy's place shows the hide panel.
    const QImage image = w.grab().toImage();
    // The grabbed image is in device pixels, so the logical point is scaled first. At a ratio of
    // 2, (75, 270) becomes (150, 540).
    const QColor atBoy = image.pixelColor(QPoint(75, 270) * image.devicePixelRatio());
    QCOMPARE(atBoy == w.ShapeHide->fill(), hidden);

    // A later save writes HideMC back as it stands.
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    // The text looked for below includes the line end, so HideMC=1 cannot match a longer number
    // such as 10. The row for 257 expects 1 in the file, and the row for 2 keeps its 2.
    QTest::mouseClick(w.ButtonOK, Qt::LeftButton);
    // (Line endings, kept or the platform's, are tst_settingsfile's matter.)
    QVERIFY(
        WindowFixture::readSettings().replace("\r\n", "\n").contains("HideMC=" + QByteArray::number(hideMC) + '\n'));
}

void TestSettingsPanel::sliderKeysChangeTheSetting_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("label");
    // The rows start from the defaults 10000, 3000 and 500. An arrow key moves by 1 ms and a page
    // key by 2, changes too small to show: 9999 still reads "10" and 2998 still reads "3.0". Home
    // and End go to the slider's limits.
    QTest::newRow("N right") << "TrackBarN" << int(Qt::Key_Right) << 10001 << "10";
    QTest::newRow("N left") << "TrackBarN" << int(Qt::Key_Left) << 9999 << "10";
    QTest::newRow("N page up") << "TrackBarN" << int(Qt::Key_PageUp) << 10002 << "10";
    QTest::newRow("N end") << "TrackBarN" << int(Qt::Key_End) << 60000 << "60";
    QTest::newRow("S page down") << "TrackBarS" << int(Qt::Key_PageDown) << 2998 << "3.0";
    QTest::newRow("S home") << "TrackBarS" << int(Qt::Key_Home) << 1000 << "1.0";
    QTest::newRow("T right") << "TrackBarT" << int(Qt::Key_Right) << 501 << "0.5";
    QTest::newRow("T end") << "TrackBarT" << int(Qt::Key_End) << 1000 << "1.0";
}

void TestSettingsPanel::sliderKeysChangeTheSetting()
{
    QFETCH(QString, slider);
    QFETCH(int, key);
    QFETCH(int, setting);
    QFETCH(QString, label);
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    auto *bar = w.findChild<TrackBar *>(slider);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key(key));
    // The slider's name selects which setting to read, with TrackBarT as the remaining case. The
    // label is chosen the same way below.
    const int stored = slider == QLatin1String("TrackBarN")   ? Signal.SequenceN
                       : slider == QLatin1String("TrackBarS") ? Signal.SequenceS
                                                              : Signal.Tenmetsu;
    QCOMPARE(stored, setting);
    QCOMPARE(bar->position(), setting);
    Label *valueLabel = slider == QLatin1String("TrackBarN")   ? w.LabelN
                        : slider == QLatin1String("TrackBarS") ? w.LabelS
                                                               : w.LabelT;
    QCOMPARE(valueLabel->text(), label);
}

void TestSettingsPanel::keyAtTheMinimumStoresALoadedValueBelowIt()
{
    WindowFixture::writeSettings("[Form]\nSequenceS=500\n");
    TForm1 &w = f->start();
    // Before the key the setting is 500 while the slider already stands at its minimum of 1000.
    QCOMPARE(Signal.SequenceS, 500);
    w.TrackBarS->setFocus();
    QTest::keyClick(w.TrackBarS, Qt::Key_Left); // at the limit: no move, still an event
    QCOMPARE(w.TrackBarS->position(), 1000);
    // The position was 1000 before and after, so storing only on a change of position would leave
    // 500 here.
    QCOMPARE(Signal.SequenceS, 1000);
    QCOMPARE(w.LabelS->text(), QStringLiteral("1.0"));
}

void TestSettingsPanel::newAllRedTimeActsFromTheNextAllRedPhase()
{
    TForm1 &w = f->start();
    // With the defaults the phases change at 10 s and 20 s, and the all red from 20 s would end at
    // 23 s. The changes listed below are counted from the start, not from this moment: 27 s after
    // 21 s reaches exactly 48 s, the end of the longer all red.
    f->clock->advance(21000); // 1 s into the first all-red phase
    w.TrackBarS->setPosition(5000);
    // The setting and the label change at once, but the phase already running is not timed anew.
    QCOMPARE(Signal.SequenceS, 5000);
    QCOMPARE(w.LabelS->text(), QStringLiteral("5.0"));
    // This all red keeps its 3 s; the next one (from 43 s) lasts 5 s.
    QCOMPARE(f->phaseChangesWithin(27000), (QList<qint64>{23000, 33000, 43000, 48000}));
}

void TestSettingsPanel::defaultsButtonFromChangedValues()
{
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    // All three sliders are moved off their defaults, so the button has to move them back and
    // their handlers run. The next test covers the case without movement.
    w.TrackBarN->setPosition(20000);
    w.TrackBarS->setPosition(7000);
    w.TrackBarT->setPosition(900);
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(int(Signal.HideMC), 1);
    QVERIFY(!w.ShapeHide->isHidden());

    QTest::mouseClick(w.ButtonDef, Qt::LeftButton);
    QCOMPARE(Signal.SequenceN, 10000);
    QCOMPARE(Signal.SequenceS, 3000);
    QCOMPARE(Signal.Tenmetsu, 500);
    QCOMPARE(int(Signal.HideMC), 0);
    QCOMPARE(w.LabelN->text(), QStringLiteral("10"));
    QCOMPARE(w.LabelS->text(), QStringLiteral("3.0"));
    QCOMPARE(w.LabelT->text(), QStringLiteral("0.5"));
    QVERIFY(!w.CheckBox1->isChecked());
    QVERIFY(w.ShapeHide->isHidden());
    QCOMPARE(w.width(), TForm1::ExpandedClientWidth); // stays open
    // Restoring the defaults changes the running values and writes nothing to disk.
    QVERIFY(!QFileInfo::exists(WindowFixture::settingsPath()));
}

void TestSettingsPanel::defaultsButtonWhenSlidersAreAtTheDefaults()
{
    // HideMC=2 gives a cover that shows beside a clear box, so unticking the box would change
    // nothing and could not reset the cover by itself.
    WindowFixture::writeSettings("[Form]\nHideMC=2\n");
    TForm1 &w = f->start();
    // Settings that differ from the sliders' positions without the sliders
    // moving: the button does not move them, so no change handler runs.
    Signal.SequenceN = 12345;
    Signal.Tenmetsu = 321;
    // The click goes straight to the button, although the panel has not been opened.
    QTest::mouseClick(w.ButtonDef, Qt::LeftButton);
    QCOMPARE(Signal.SequenceN, 12345);
    QCOMPARE(Signal.Tenmetsu, 321);
    // The label still shows the text from start-up; had it been refreshed from 12345 it would read
    // "12".
    QCOMPARE(w.LabelN->text(), QStringLiteral("10"));
    // The box was clear already; HideMC and the cover are reset all the same.
    QCOMPARE(int(Signal.HideMC), 0);
    QVERIFY(w.ShapeHide->isHidden());
}

void TestSettingsPanel::cancelKeepsTheRunsValuesAndLeavesTheFileAlone()
{
    const QByteArray old("[Form]\nSequenceS=3000\n");
    WindowFixture::writeSettings(old);
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    w.TrackBarS->setPosition(5000);
    QTest::mouseClick(w.ButtonCancel, Qt::LeftButton);
    QCOMPARE(w.width(), TForm1::CollapsedClientWidth);
    // The slider's change took effect when it was made, and closing the panel does not undo it.
    // The phase times below show it: 10 s, 10 s, then 5 s of all red, ending at 25 s.
    QCOMPARE(Signal.SequenceS, 5000);
    // Compared byte for byte, so even rewriting the same values with other line ends would fail.
    QCOMPARE(WindowFixture::readSettings(), old);
    // The all-red phases now last 5 s.
    QCOMPARE(f->phaseChangesWithin(26000), (QList<qint64>{10000, 20000, 25000}));
}

void TestSettingsPanel::saveWritesTheFourKeysAndCollapses()
{
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    // Two sliders are moved and the rest left alone, yet the file must hold all four keys, the
    // untouched ones with their defaults 3000 and 0.
    w.TrackBarN->setPosition(20000);
    w.TrackBarT->setPosition(250);
    QTest::mouseClick(w.ButtonOK, Qt::LeftButton);
    QVERIFY(f->errors.isEmpty());
    QCOMPARE(w.width(), TForm1::CollapsedClientWidth);
    // The whole file is compared, which fixes the order of the keys and the line ends as well as
    // the values.
    QCOMPARE(WindowFixture::readSettings(),
             QByteArray("[Form]\nSequenceN=20000\nSequenceS=3000\nTenmetsu=250\nHideMC=0\n").replace("\n", NewFileEol));
}

void TestSettingsPanel::refusedSaveShowsTheErrorAndStaysOpen()
{
    // A folder where the file should be: no user, root included, can write it.
    QVERIFY(QDir().mkpath(WindowFixture::settingsPath()));
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    w.TrackBarN->setPosition(20000);
    QTest::mouseClick(w.ButtonOK, Qt::LeftButton);
    // Comparing the full list also proves that the error was reported exactly once.
    QCOMPARE(f->errors, QStringList{QDir::toNativeSeparators(WindowFixture::settingsPath())
                                    + QStringLiteral(" に書き込めません.")});
    QCOMPARE(f->errorCaptions, QStringList{ApplicationTitle});
    QCOMPARE(w.width(), TForm1::ExpandedClientWidth);
    // A failed save leaves the changed value in force for this run, and the panel open for another
    // try.
    QCOMPARE(Signal.SequenceN, 20000);
    QVERIFY(QFileInfo(WindowFixture::settingsPath()).isDir());
}

void TestSettingsPanel::hideBoxCoversTheBoyAndTheCarAtOnce()
{
    TForm1 &w = f->start();
    QTest::mouseClick(w.ButtonSet, Qt::LeftButton);
    // Taken with the panel already open, so the two pictures have the same size and differ by the
    // click on the box.
    const QImage before = w.grab().toImage();
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(int(Signal.HideMC), 1);
    const QImage after = w.grab().toImage();
    const qreal ratio = after.devicePixelRatio();
    // Every pixel of the hide panel's area, marks included, is the panel's
    // colour, but for its last row, where the etched line under the picture
    // runs over it.
    const QRect area = w.ShapeHide->geometry().adjusted(0, 0, 0, -1);
    // Matches are counted and compared once, so a failure reports how many pixels differ from the
    // full area. QRect's right() and bottom() are the last column and row inside it, hence the <=
    // in the loops.
    int covered = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            covered += after.pixelColor(QPoint(x, y) * ratio) == w.ShapeHide->fill();
    QCOMPARE(covered, area.width() * area.height());
    // Without this check the test would also pass if the place had shown the panel's colour before
    // the click.
    QVERIFY(before.pixelColor(QPoint(75, 270) * ratio) != w.ShapeHide->fill());

    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(int(Signal.HideMC), 0);
    QVERIFY(w.ShapeHide->isHidden());
}

void TestSettingsPanel::tabReachesTheCollapsedPanel()
{
    TForm1 &w = f->start();
    QCOMPARE(w.width(), TForm1::CollapsedClientWidth);
    QStringList order;
    for (int i = 0; i < 9; ++i) {
        // The name is noted before Tab is sent, so the list begins with the widget that has the
        // focus at start-up.
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"BitBtn1", "BitBtn2", "ButtonEnd", "ButtonSet", "TrackBarN", "TrackBarS", "TrackBarT",
                                 "CheckBox1", "ButtonDef"}));
    // Keys act on the unseen controls.
    w.CheckBox1->setFocus();
    QTest::keyClick(w.CheckBox1, Qt::Key_Space);
    QVERIFY(!w.ShapeHide->isHidden());
    QCOMPARE(int(Signal.HideMC), 1);
    // The window is still collapsed; one step right from the default 10000 gives 10001.
    w.TrackBarN->setFocus();
    QTest::keyClick(w.TrackBarN, Qt::Key_Right);
    QCOMPARE(Signal.SequenceN, 10001);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
