// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TForm1.h"

#include "Bevel.h"
#include "Button.h"
#include "CheckBox.h"
#include "ErrorDisplay.h"
#include "Label.h"
#include "PhaseCycle.h"
#include "Picture.h"
#include "QuestionBox.h"
#include "SecondsText.h"
#include "SettingsStorage.h"
#include "Shape.h"
#include "SignalHead.h"
#include "SignalState.h"
#include "Titles.h"
#include "TrackBar.h"
#include "WalkerBlink.h"

#include <QGroupBox>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// The window font: the gothic the window is drawn for, then its
// stand-ins. A list, so Qt picks a Japanese face rather than a Latin one.
QFont windowFont()
{
    QFont font;
    font.setFamilies({TForm1::fontFamily(), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    return font;
}

QFont withPixelSize(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

const QColor Navy(0, 0, 128);

// Makes a label, stores it in member, then sets its caption: Qt asks for a
// label's accessible interface as soon as its caption is set, and a mark is
// told apart by where it is stored (TForm1::announced), so one stored after
// its caption would pass for a plain label for good. Inline, so that the
// browser's start calls no function beyond those it is known to call.
Q_ALWAYS_INLINE Label *storedLabel(Label *&member, const char *name, QWidget *parent, const QString &caption)
{
    auto *label = member = new Label(QString::fromLatin1(name), parent);
    label->setCaption(caption);
    return label;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(WindowCaption);
    setFont(windowFont());
    // The window's background is the button face, as is everything that
    // takes "the window's colour" below.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(ExpandedClientWidth, ClientHeight);
    move(FirstLeft, FirstTop);

    createSignalPanel();
    createSettingsPanel();

    Timer1.onTimer = [this] { Timer1Timer(); };
    Timer2.onTimer = [this] { Timer2Timer(); };

    Form1 = this;
}

TForm1::~TForm1()
{
    // Another window may have taken the global since; only this window's own entry is cleared.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createSignalPanel()
{
    const QColor face = palette().color(QPalette::Window);

    MainImg = new Picture(QStringLiteral("MainImg"), QStringLiteral(":/crossing.svg"), this);
    MainImg->move(8, 8);

    LabelAM = new Label(QStringLiteral("LabelAM"), this);
    LabelAM->setGeometry(96, 18, 73, 14);
    LabelAM->setAlignment(Qt::AlignCenter);
    LabelAM->setBackgroundColor(Qt::white);
    LabelAM->setFontColor(Navy);
    LabelAM->setCaption(QStringLiteral("じどう"));

    auto cover = [this](const char *name, Shape::Kind kind, const QRect &place) {
        auto *shape = new Shape(QString::fromLatin1(name), kind, this);
        shape->setGeometry(place);
        shape->setColors(CoverFill, Qt::black);
        return shape;
    };
    CROff = cover("CROff", Shape::Kind::Circle, {149, 40, 25, 25});
    CYOff = cover("CYOff", Shape::Kind::Circle, {120, 40, 25, 25});
    CBOff = cover("CBOff", Shape::Kind::Circle, {91, 40, 25, 25});
    WROff = cover("WROff", Shape::Kind::RoundRect, {61, 136, 22, 21});
    WBOff = cover("WBOff", Shape::Kind::RoundRect, {61, 159, 22, 21});

    auto mark = [this, face](Label *&member, const char *name, const QString &accessibleName, const QRect &place) {
        Label *label = storedLabel(member, name, this, QStringLiteral("○"));
        label->setGeometry(place);
        label->setFont(withPixelSize(font(), 21, true));
        label->setAlignment(Qt::AlignCenter);
        label->setBackgroundColor(face);
        label->setFontColor(MarkBlue);
        label->setAccessibleName(accessibleName);
    };
    mark(LabelMan, "LabelMan", QStringLiteral("ひと"), {56, 200, 41, 25});
    mark(LabelCar, "LabelCar", QStringLiteral("くるま"), {120, 200, 41, 25});

    CarSignal = new SignalHead(QStringLiteral("CarSignal"), "くるま",
                               {{CBOff, "あお"}, {CYOff, "きいろ"}, {CROff, "あか"}}, LabelCar, this);
    WalkerSignal = new SignalHead(QStringLiteral("WalkerSignal"), "ひと", {{WROff, "あか"}, {WBOff, "あお"}}, LabelMan,
                                  this, &Timer2);

    ShapeHide = new Shape(QStringLiteral("ShapeHide"), Shape::Kind::Rectangle, this);
    ShapeHide->setGeometry(56, 200, 121, 97);
    ShapeHide->setColors(face, face);

    Bevel1 = new Bevel(QStringLiteral("Bevel1"), Bevel::Edge::Top, this);
    Bevel1->setGeometry(0, 296, 185, 9);

    BitBtn1 = new Button(QStringLiteral("BitBtn1"), QStringLiteral("★"), this);
    BitBtn1->setGeometry(10, 224, 22, 25);
    BitBtn1->setCaptionColor(MarkOlive);
    BitBtn1->setToolTip(QStringLiteral("つぎ　の　どうさ"));
    BitBtn1->setAccessibleName(BitBtn1->toolTip());
    BitBtn1->onClick = [this] { BitBtn1Click(); };

    BitBtn2 = new Button(QStringLiteral("BitBtn2"), QStringLiteral("－"), this);
    BitBtn2->setGeometry(10, 249, 22, 16);
    BitBtn2->setToolTip(QStringLiteral("じどう⇔しゅどう "));
    BitBtn2->setAccessibleName(BitBtn2->toolTip());
    BitBtn2->onClick = [this] { BitBtn2Click(); };

    ButtonEnd = new Button(QStringLiteral("ButtonEnd"), QStringLiteral("おしまい"), this);
    ButtonEnd->setGeometry(8, 304, 81, 25);
    ButtonEnd->onClick = [this] { ButtonEndClick(); };

    ButtonSet = new Button(QStringLiteral("ButtonSet"), QStringLiteral("せってい"), this);
    ButtonSet->setGeometry(96, 304, 81, 25);
    ButtonSet->onClick = [this] { ButtonSetClick(); };

    for (Button *button : {BitBtn1, BitBtn2, ButtonEnd, ButtonSet})
        button->raise();
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, ButtonEnd);
    setTabOrder(ButtonEnd, ButtonSet);
    BitBtn1->setFocus();
}

namespace {

// A settings panel's label, sized to its caption.
Label *panelLabel(const char *name, const QString &caption, QWidget *parent, int x, int y)
{
    auto *label = new Label(QString::fromLatin1(name), parent);
    label->move(x, y);
    label->setCaption(caption);
    label->setAutoSize(true);
    return label;
}

} // namespace

void TForm1::createSliderRow(SliderRow &row, const Setting &setting, int decimals, const SliderRowPlace &place)
{
    row.setting = &setting;
    row.decimals = decimals;
    row.valueLeft = place.valueX;
    row.caption = panelLabel(place.captionName, place.caption, GroupBox1, 16, place.y - 16);
    row.slider = new TrackBar(QString::fromLatin1(place.sliderName), setting.minimum, setting.maximum, GroupBox1);
    row.slider->setGeometry(8, place.y, 217, 33);
    row.value = panelLabel(place.valueName, place.valueCaption, GroupBox1, place.valueX, place.y + 8);
    row.unit = panelLabel(place.unitName, QStringLiteral("秒"), GroupBox1, 256, place.y + 8);
    // Named by its own caption, not by the group box's title.
    row.slider->setAccessibleName(row.caption->text());
}

void TForm1::createSettingsPanel()
{
    Bevel2 = new Bevel(QStringLiteral("Bevel2"), Bevel::Edge::Left, this);
    Bevel2->setGeometry(SettingsPanelLeft, 8, 9, 321);

    Label7 = panelLabel("Label7", QStringLiteral("せってい"), this, 216, 16);
    Label7->setFont(withPixelSize(font(), 15, true));
    Label7->adjustSize();

    GroupBox1 = new QGroupBox(QStringLiteral("きりかえじかん"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(208, 48, 281, 201);

    createSliderRow(RowN, Settings::SequenceN, 0,
                    {.captionName = "Label1",
                     .caption = QStringLiteral("つぎのどうさまで"),
                     .sliderName = "TrackBarN",
                     .valueName = "LabelN",
                     .valueCaption = QStringLiteral("10"),
                     .valueX = 238,
                     .unitName = "Label4",
                     .y = 40});
    createSliderRow(RowS, Settings::SequenceS, 1,
                    {.captionName = "Label2",
                     .caption = QStringLiteral("「あか」が　かさなる　じかん"),
                     .sliderName = "TrackBarS",
                     .valueName = "LabelS",
                     .valueCaption = QStringLiteral("0.1"),
                     .valueX = 237,
                     .unitName = "Label5",
                     .y = 96});
    createSliderRow(RowT, Settings::Tenmetsu, 1,
                    {.captionName = "Label3",
                     .caption = QStringLiteral("ほこうしゃ　てんめつ　の　はやさ"),
                     .sliderName = "TrackBarT",
                     .valueName = "LabelT",
                     .valueCaption = QStringLiteral("0.1"),
                     .valueX = 237,
                     .unitName = "Label6",
                     .y = 152});
    TrackBarN->onChange = [this] { TrackBarNChange(); };
    TrackBarS->onChange = [this] { TrackBarSChange(); };
    TrackBarT->onChange = [this] { TrackBarTChange(); };

    CheckBox1 = new CheckBox(QStringLiteral("CheckBox1"), QStringLiteral("ひと　と　くるま　を　かくす"), this);
    CheckBox1->setGeometry(216, 256, 241, 25);
    CheckBox1->onClick = [this] { CheckBox1Click(); };

    auto button = [this](const char *name, const QString &caption, int x) {
        auto *b = new Button(QString::fromLatin1(name), caption, this);
        b->setGeometry(x, 296, 89, 33);
        return b;
    };
    ButtonOK = button("ButtonOK", QStringLiteral("ほぞん"), 208);
    ButtonCancel = button("ButtonCancel", QStringLiteral("ほぞんしない"), 304);
    ButtonDef = button("ButtonDef", QStringLiteral("きていち"), 400);
    ButtonOK->onClick = [this] { ButtonOKClick(); };
    ButtonCancel->onClick = [this] { ButtonCancelClick(); };
    ButtonDef->onClick = [this] { ButtonDefClick(); };

    // After the signal panel's four buttons; the panel keeps its place in the
    // tab order while it is cut off, so Tab still reaches it.
    QWidget *order[] = {ButtonSet, TrackBarN, TrackBarS, TrackBarT, CheckBox1, ButtonDef, ButtonCancel, ButtonOK};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::setOuterWidth(int outerWidth)
{
    const int before = width();
    setFixedSize(outerWidth - FrameAllowance, ClientHeight);
    // Asking for the width the window already has tells a reader nothing, as when せってい is pressed
    // with the panel open.
    if (width() != before)
        noticeToldByQt({this});
}

void TForm1::noticeToldByQt(const QList<QObject *> &objects)
{
    if (!isVisible())
        return;
    ReaderNotice notice;
    notice.toldByQt = objects;
    emit readerNotice(notice);
}

QList<QObject *> TForm1::readingOrder() const
{
    // The signals are listed though they are not widgets. The sliders and their labels are missing
    // because they are children of GroupBox1, and the bevels, picture, covers and hiding shape are
    // left out as well.
    return {LabelAM,   CarSignal, WalkerSignal, LabelMan,  LabelCar, BitBtn1,      BitBtn2,  ButtonEnd,
            ButtonSet, Label7,    GroupBox1,    CheckBox1, ButtonOK, ButtonCancel, ButtonDef};
}

QList<QObject *> TForm1::announced() const
{
    return {CarSignal, WalkerSignal, LabelMan, LabelCar};
}

bool TForm1::marksCovered() const
{
    return ShapeHide && !ShapeHide->isHidden();
}

double TForm1::readerStep(const QObject *slider) const
{
    for (const SliderRow *row : sliderRows()) {
        if (row->slider == slider)
            return std::pow(10.0, -row->decimals);
    }
    return 0;
}

void TForm1::stepPhase()
{
    // Told also when the step ends in an error: the lamps may have changed
    // before it. A window not yet shown tells nothing; a reader reads it as
    // it is once it shows.
    const auto tell = qScopeGuard([this] {
        ReaderNotice notice;
        // refresh() is called even when the window is not visible: the step at start-up thereby
        // records the names and captions, and the first step after showing reports only what it
        // changed itself.
        notice.renamed << CarSignal->refresh() << WalkerSignal->refresh();
        if (!notice.renamed.isEmpty() && isVisible())
            emit readerNotice(notice);
    });
    AdvancePhase();
}

void TForm1::coverMarks(bool covered)
{
    // The shape's own state, not its visibility on the screen, so the comparison also holds before
    // the window is shown.
    const bool wasCovered = !ShapeHide->isHidden();
    if (covered)
        ShapeHide->show();
    else
        ShapeHide->hide();
    // A reader hears the marks go and come back; the window's start-up says
    // nothing, as it is not shown yet.
    if (covered == wasCovered || !isVisible())
        return;
    // The marks are never hidden themselves, only covered; the notice names them because they are
    // what a reader loses or finds again.
    ReaderNotice notice;
    (covered ? notice.hidden : notice.shown) = {LabelMan, LabelCar};
    emit readerNotice(notice);
}

void TForm1::showSeconds(const SliderRow &row)
{
    row.value->setCaption(secondsText(row.setting->field.valueIn(Signal), row.decimals));
    // The window's places were made for a gothic with narrower digits than
    // its stand-ins have: "10.0" in IPA P Gothic would end 7 pixels inside
    // "秒". Each label draws only inside its own box, and a glyph may fill
    // its box to the edge, so one clear column between the boxes keeps the
    // two apart.
    const int clearOfUnit = row.unit->x() - 1 - row.value->width();
    row.value->move(std::min(row.valueLeft, clearOfUnit), row.value->y());
    // As the value and "秒" stand beside each other: whole seconds a little
    // apart from it, tenths close up ("10 秒", "3.0秒").
    const QString said = row.value->text() + (row.decimals == 0 ? QStringLiteral(" 秒") : QStringLiteral("秒"));
    if (row.slider->accessibleDescription() != said) {
        row.slider->setAccessibleDescription(said);
        noticeToldByQt({row.slider, row.value});
    }
}

void TForm1::FormCreate()
{
    // First, because everything below reads Signal.
    LoadSettings();
    showSettingsInPanel();
    // After the panel has been filled, since a slider may have lowered a value above its maximum
    // and stored it; the timer then takes the lowered one.
    Timer2.setInterval(Signal.Tenmetsu);
    // The shape is made without being hidden, so the marks start covered and a setting of 0 has to
    // uncover them.
    if (Signal.HideMC == 0)
        coverMarks(false);
    setOuterWidth(CollapsedWidth);
    // Set before the step, so the first phase is reached from 0 whatever Signal held.
    Signal.Phase = 0;
    stepPhase();
    // Last, so the automatic run begins with the first phase already showing.
    Timer1.setEnabled(true);
}

void TForm1::Timer1Timer()
{
    stepPhase();
}

void TForm1::Timer2Timer()
{
    // No notice here: SignalHead names the whole blink as one state, so a tick changes nothing for
    // a reader.
    WalkerBlinkTick();
}

void TForm1::BitBtn1Click()
{
    // Works in either mode, as it does not ask whether Timer1 is running.
    stepPhase();
}

void TForm1::BitBtn2Click()
{
    // Timer1's own state is the mode, with no second flag to keep in step; the label only follows
    // it. Timer2 is left alone, so a blink under way goes on in manual mode.
    if (Timer1.isEnabled()) {
        Timer1.setEnabled(false);
        LabelAM->setCaption(QStringLiteral("しゅどう"));
    } else {
        Timer1.setEnabled(true);
        LabelAM->setCaption(QStringLiteral("じどう"));
    }
    noticeToldByQt({LabelAM});
}

void TForm1::ButtonEndClick()
{
    // The window is closed from the callback handed to the box, not after ask() returns.
    QuestionBox::ask(QStringLiteral("「るかっと」を　おしまい？"), [this] { close(); });
}

void TForm1::ButtonSetClick()
{
    setOuterWidth(ExpandedWidth);
}

void TForm1::showSettingsInPanel()
{
    for (const SliderRow *row : sliderRows())
        showSettingOnSlider(*row);
    CheckBox1->setChecked(Signal.HideMC == 1);
}

void TForm1::showSettingOnSlider(const SliderRow &row)
{
    row.slider->setPosition(row.setting->field.valueIn(Signal));
    // Shown as it is now: a slider that moved has stored its position
    // (lowering a value above its maximum); one at or below the minimum
    // moved nothing, and the label shows the value kept.
    showSeconds(row);
}

void TForm1::storeSliderPosition(const SliderRow &row)
{
    // Stored before it is shown, because showSeconds() reads the value from Signal and not from
    // the slider.
    row.setting->field.store(Signal, row.slider->position());
    showSeconds(row);
}

void TForm1::TrackBarNChange()
{
    storeSliderPosition(RowN);
}

void TForm1::TrackBarSChange()
{
    storeSliderPosition(RowS);
}

void TForm1::TrackBarTChange()
{
    storeSliderPosition(RowT);
}

void TForm1::CheckBox1Click()
{
    if (CheckBox1->isChecked()) {
        Signal.HideMC = 1;
        coverMarks(true);
    } else {
        Signal.HideMC = 0;
        coverMarks(false);
    }
    // After coverMarks(), so a reader is told of the marks first and then of the box.
    noticeToldByQt({CheckBox1});
}

void TForm1::ButtonDefClick()
{
    for (const SliderRow *row : sliderRows())
        row->slider->setPosition(row->setting->defaultValue);
    CheckBox1->setChecked(false);
    Settings::HideMC.field.store(Signal, Settings::HideMC.defaultValue);
    coverMarks(false);
}

void TForm1::ButtonCancelClick()
{
    // Nothing is put back: the sliders and the box changed Signal as they were moved, so the new
    // values stay in use for this run and are merely not saved.
    setOuterWidth(CollapsedWidth);
}

void TForm1::ButtonOKClick()
{
    // Saved before narrowing, so an exception from the save leaves the panel open with its values
    // in view.
    SaveSettings();
    setOuterWidth(CollapsedWidth);
}
