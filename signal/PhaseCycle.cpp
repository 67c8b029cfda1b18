// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PhaseCycle.h"

#include "Label.h"
#include "Shape.h"
#include "SignalState.h"
#include "SignalView.h"

// The window the lamp routines drive, set by the window itself.
SignalView *Form1 = nullptr;

namespace {
void setMark(Label *mark, const QString &caption, const QColor &color)
{
    mark->setCaption(caption);
    mark->setFontColor(color);
}
} // namespace

void ShowCarBlue()
{
    Form1->CROff->show();
    Form1->CYOff->show();
    Form1->CBOff->hide();
    setMark(Form1->LabelCar, QStringLiteral("○"), MarkBlue);
}

void ShowCarYellow()
{
    Form1->CBOff->show();
    Form1->CROff->show();
    Form1->CYOff->hide();
    setMark(Form1->LabelCar, QStringLiteral("△"), MarkOlive);
}

void ShowCarRed()
{
    Form1->CYOff->show();
    Form1->CBOff->show();
    Form1->CROff->hide();
    setMark(Form1->LabelCar, QStringLiteral("×"), MarkRed);
}

void ShowWalkerRed()
{
    Form1->Timer2.setEnabled(false);
    Form1->WBOff->show();
    Form1->WROff->hide();
    setMark(Form1->LabelMan, QStringLiteral("×"), MarkRed);
}

void ShowWalkerBlue()
{
    Form1->Timer2.setEnabled(false);
    Form1->WROff->show();
    Form1->WBOff->hide();
    setMark(Form1->LabelMan, QStringLiteral("○"), MarkBlue);
}

void StartWalkerBlink()
{
    Form1->Timer2.setInterval(Signal.Tenmetsu);
    Form1->Timer2.setEnabled(true);
    Form1->WROff->show();
    // Enabled a second time, as the routine's steps have it; already on, it
    // changes nothing (a refused first one has ended the routine).
    Form1->Timer2.setEnabled(true);
    // The walk lamp stays as ShowWalkerBlue left it, lit; the blink flips it.
    setMark(Form1->LabelMan, QStringLiteral("△"), MarkOlive);
}

void AdvancePhase()
{
    switch (Signal.Phase) {
    case 0:
        ShowCarBlue();
        ShowWalkerRed();
        Signal.Phase = 1;
        Form1->Timer1.setInterval(Signal.SequenceN);
        break;
    case 1:
        ShowCarYellow();
        Signal.Phase = 2;
        Form1->Timer1.setInterval(Signal.SequenceN);
        break;
    case 2:
        ShowCarRed();
        Signal.Phase = 3;
        Form1->Timer1.setInterval(Signal.SequenceS);
        break;
    case 3:
        ShowWalkerBlue();
        Signal.Phase = 4;
        Form1->Timer1.setInterval(Signal.SequenceN);
        break;
    case 4:
        StartWalkerBlink();
        Signal.Phase = 5;
        Form1->Timer1.setInterval(Signal.SequenceN);
        break;
    case 5:
        ShowWalkerRed();
        Signal.Phase = 0;
        Form1->Timer1.setInterval(Signal.SequenceS);
        break;
    default:
        // Never left there by the steps above.
        Signal.Phase = 0;
        break;
    }
}
