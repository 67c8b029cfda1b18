#pragma once

#include "SignalView.h"

#include <QWidget>

class Bevel;
class Button;
class Picture;

// The program's one window: the crossing with its signals on the left (the
// signal panel) and the settings on the right, cut off while the window is
// narrowed to the signal panel. Every component carries its name as its
// object name.
class TForm1 : public QWidget, public SignalView
{
public:
    // Outer widths the program switches between; a window frame of up to 4
    // pixels a side lies within them.
    static constexpr int CollapsedWidth = 194;
    static constexpr int ExpandedWidth = 503;
    static constexpr int FrameAllowance = 8;
    static constexpr int ClientHeight = 336;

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

    // Sets the window's width as the program counts it (with the frame).
    void setOuterWidth(int outerWidth);

    // Event handlers.
    void FormCreate();
    void Timer1Timer();
    void Timer2Timer();
    void BitBtn1Click();
    void BitBtn2Click();
    void ButtonEndClick();
    void ButtonSetClick();

private:
    void createSignalPanel();
};
