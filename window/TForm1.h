// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ReaderNotice.h"
#include "SignalView.h"

#include <QWidget>

#include <array>

class Bevel;
class Button;
class CheckBox;
class Picture;
class QGroupBox;
class SignalHead;
class TrackBar;

// The program's one window: the crossing with its signals on the left (the
// signal panel) and the settings on the right, cut off while the window is
// narrowed to the signal panel. Every component carries its name as its
// object name.
class TForm1 : public QWidget, public SignalView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    // Outer widths the program switches between; a window frame of up to 4
    // pixels a side lies within them.
    static constexpr int CollapsedWidth = 194;
    static constexpr int ExpandedWidth = 503;
    static constexpr int FrameAllowance = 8;
    static constexpr int ClientHeight = 336;
    // The window's own widths (its client area) within those.
    static constexpr int CollapsedClientWidth = CollapsedWidth - FrameAllowance;
    static constexpr int ExpandedClientWidth = ExpandedWidth - FrameAllowance;
    // Where the window first stands on the screen.
    static constexpr int FirstLeft = 192;
    static constexpr int FirstTop = 107;
    // The settings panel's left edge: the collapsed window ends short of it.
    static constexpr int SettingsPanelLeft = 192;
    // The gothic the window is drawn for, the first of its font's families;
    // where it is missing, a stand-in takes its name (PageFont, in the
    // browser). Always inline: the browser's module, built for size, would
    // otherwise call it as a function of its own.
    Q_ALWAYS_INLINE static QString fontFamily() { return QStringLiteral("ＭＳ Ｐゴシック"); }

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Signal panel (LabelMan, LabelCar, the covers and the timers come with
    // SignalView), in paint order; the buttons lie above all of them.
    Picture *MainImg = nullptr;
    Label *LabelAM = nullptr;
    Shape *ShapeHide = nullptr;
    Bevel *Bevel1 = nullptr;
    Button *BitBtn1 = nullptr;
    Button *BitBtn2 = nullptr;
    Button *ButtonEnd = nullptr;
    Button *ButtonSet = nullptr;
    // The two signals as a screen reader finds them.
    SignalHead *CarSignal = nullptr;
    SignalHead *WalkerSignal = nullptr;

    // A settings slider with its companions, in one row: its caption above
    // it, the label that shows its value in seconds and the "秒" after that,
    // the setting it moves, the decimals of the seconds shown, and the value
    // label's own left edge, which it keeps while the value fits before "秒".
    struct SliderRow
    {
        Label *caption = nullptr;
        TrackBar *slider = nullptr;
        Label *value = nullptr;
        Label *unit = nullptr;
        const Setting *setting = nullptr;
        int decimals = 0;
        int valueLeft = 0;
    };

    // Settings panel, from SettingsPanelLeft on: cut off while the window is
    // collapsed.
    Bevel *Bevel2 = nullptr;
    Label *Label7 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    // Its three slider rows, top to bottom; the sliders and their value
    // labels are known by their own names too.
    SliderRow RowN;
    SliderRow RowS;
    SliderRow RowT;
    TrackBar *&TrackBarN = RowN.slider;
    Label *&LabelN = RowN.value;
    TrackBar *&TrackBarS = RowS.slider;
    Label *&LabelS = RowS.value;
    TrackBar *&TrackBarT = RowT.slider;
    Label *&LabelT = RowT.value;
    CheckBox *CheckBox1 = nullptr;
    Button *ButtonOK = nullptr;
    Button *ButtonCancel = nullptr;
    Button *ButtonDef = nullptr;

    // Sets the window's width as the program counts it (with the frame).
    void setOuterWidth(int outerWidth);

    // What a screen reader finds in the window, in reading order: the
    // placard, the signals, the marks, the buttons and the settings. The
    // picture, the covers, the bevels and ShapeHide are left out.
    QList<QObject *> readingOrder() const;
    // What the window tells a reader of as the signal runs (readerNotice),
    // in reading order: the two signals and the two marks.
    QList<QObject *> announced() const;
    // Whether ShapeHide covers the boy, the car and both marks, so that a
    // reader finds neither mark.
    bool marksCovered() const;
    // The step, in seconds, of a reader's move on a settings slider: one of
    // what its value label shows (1 or 0.1); 0 for anything else.
    double readerStep(const QObject *slider) const;

    // Event handlers.
    void FormCreate();
    void Timer1Timer();
    void Timer2Timer();
    void BitBtn1Click();
    void BitBtn2Click();
    void ButtonEndClick();
    void ButtonSetClick();
    void TrackBarNChange();
    void TrackBarSChange();
    void TrackBarTChange();
    void CheckBox1Click();
    void ButtonDefClick();
    void ButtonCancelClick();
    void ButtonOKClick();

signals:
    // Once for each change a screen reader hears of as the signal runs,
    // whether or not one listens; not before the window is shown.
    void readerNotice(const ReaderNotice &notice);

private:
    void createSignalPanel();
    void createSettingsPanel();
    // Where a slider row's widgets go: their object names, the captions of
    // the row and of its value label (until start-up shows the setting), the
    // value label's left edge and the slider's top, in the group box.
    struct SliderRowPlace
    {
        const char *captionName;
        QString caption;
        const char *sliderName;
        const char *valueName;
        QString valueCaption;
        int valueX;
        const char *unitName;
        int y;
    };
    // Makes a slider row's widgets, in reading order, for its setting.
    void createSliderRow(SliderRow &row, const Setting &setting, int decimals, const SliderRowPlace &place);
    // The three rows, top to bottom.
    std::array<const SliderRow *, 3> sliderRows() const { return {&RowN, &RowS, &RowT}; }

    // Brings the sliders, their value labels and the hide box to the settings
    // in force (the second step of start-up).
    void showSettingsInPanel();
    // One slider of that step: its position set to its setting, then the
    // setting shown on its value label.
    void showSettingOnSlider(const SliderRow &row);
    // A slider's change: its position (the low 16 bits) into its setting,
    // and that on its value label.
    void storeSliderPosition(const SliderRow &row);
    // The row's setting on its value label, in seconds with the row's
    // decimals, and the same to a screen reader as the slider's description.
    // The value never runs into "秒": where it is too wide for its own
    // place, it ends just before "秒".
    void showSeconds(const SliderRow &row);
    // Shows or hides ShapeHide, which covers the boy, the car and both marks.
    void coverMarks(bool covered);
    // One phase step (AdvancePhase), and what it changed told to a reader.
    void stepPhase();
    // Tells followers that objects whose changes Qt tells by itself changed.
    void noticeToldByQt(const QList<QObject *> &objects);
};
