// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalState.h"
#include "Timer.h"

#include <QColor>

class Label;
class Shape;

// The part of the main window that the signal logic drives: the lamp covers,
// the two marks, the two timers and the window's Tag. The main window is one;
// tests can build one from loose components.
struct SignalView
{
    // Lamp covers over the car's red, yellow and blue lamps and the walker's
    // red and blue lamps. A lamp is lit while its cover is hidden.
    Shape *CROff = nullptr;
    Shape *CYOff = nullptr;
    Shape *CBOff = nullptr;
    Shape *WROff = nullptr;
    Shape *WBOff = nullptr;
    // The marks over the boy and the car.
    Label *LabelMan = nullptr;
    Label *LabelCar = nullptr;
    // The automatic timer, which steps the phases, and the blink timer.
    Timer Timer1{Settings::SequenceN.defaultValue};
    Timer Timer2{Settings::Tenmetsu.defaultValue};
    // The blink toggle: 1 while the walk lamp was last shown lit. Never reset.
    int Tag = 0;
};

// The lamp covers' fill: a very dark red.
inline const QColor CoverFill{64, 0, 0};

// The main window as the signal logic sees it. Set before the window's
// start-up runs, so everything below works from the first phase on.
extern SignalView *Form1;
