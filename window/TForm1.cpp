#include "TForm1.h"

#include "Bevel.h"
#include "Button.h"
#include "ErrorDisplay.h"
#include "Label.h"
#include "PhaseCycle.h"
#include "Picture.h"
#include "QuestionBox.h"
#include "SettingsFile.h"
#include "Shape.h"
#include "SignalState.h"
#include "WalkerBlink.h"

#include <QIcon>

namespace {

// The window font: the gothic the program was drawn for, then its
// stand-ins. A list, so Qt picks a Japanese face rather than a Latin one.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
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
const QColor CoverFill(64, 0, 0);

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Rukatto （るかっと）"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    setFont(windowFont());
    // The window's background is the button face, as is everything that
    // takes "the window's colour" below.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(ExpandedWidth - FrameAllowance, ClientHeight);
    move(192, 107);

    createSignalPanel();

    Timer1.onTimer = [this] { Timer1Timer(); };
    Timer2.onTimer = [this] { Timer2Timer(); };

    Form1 = this;
    ErrorDisplay::guard([this] { FormCreate(); });
}

TForm1::~TForm1()
{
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
    LabelAM->setOpaque(Qt::white);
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

    auto mark = [this, face](const char *name, const QString &accessibleName, const QRect &place) {
        auto *label = new Label(QString::fromLatin1(name), this);
        label->setGeometry(place);
        label->setFont(withPixelSize(font(), 21, true));
        label->setAlignment(Qt::AlignCenter);
        label->setOpaque(face);
        label->setFontColor(MarkBlue);
        label->setCaption(QStringLiteral("○"));
        label->setAccessibleName(accessibleName);
        return label;
    };
    LabelMan = mark("LabelMan", QStringLiteral("ひと"), {56, 200, 41, 25});
    LabelCar = mark("LabelCar", QStringLiteral("くるま"), {120, 200, 41, 25});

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

void TForm1::setOuterWidth(int outerWidth)
{
    setFixedSize(outerWidth - FrameAllowance, ClientHeight);
}

void TForm1::FormCreate()
{
    LoadSettings();
    Timer2.setInterval(Signal.Tenmetsu);
    if (Signal.HideMC == 0)
        ShapeHide->hide();
    setOuterWidth(CollapsedWidth);
    Signal.Phase = 0;
    AdvancePhase();
    Timer1.setEnabled(true);
}

void TForm1::Timer1Timer()
{
    AdvancePhase();
}

void TForm1::Timer2Timer()
{
    WalkerBlinkTick();
}

void TForm1::BitBtn1Click()
{
    AdvancePhase();
}

void TForm1::BitBtn2Click()
{
    if (Timer1.isEnabled()) {
        Timer1.setEnabled(false);
        LabelAM->setCaption(QStringLiteral("しゅどう"));
    } else {
        Timer1.setEnabled(true);
        LabelAM->setCaption(QStringLiteral("じどう"));
    }
}

void TForm1::ButtonEndClick()
{
    if (QuestionBox::ask(QStringLiteral("「るかっと」を　おしまい？")))
        close();
}

void TForm1::ButtonSetClick()
{
    setOuterWidth(ExpandedWidth);
}
