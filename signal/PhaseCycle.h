// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// Colours of the marks: "○" may proceed, "△" caution, "×" stop.
inline const QColor MarkBlue{0, 0, 255};
inline const QColor MarkOlive{128, 128, 0};
inline const QColor MarkRed{255, 0, 0};

// Lamp routines; each changes covers and a mark within one event, so only the
// end state is ever painted.
void ShowCarBlue();
void ShowCarYellow();
void ShowCarRed();
void ShowWalkerRed();
void ShowWalkerBlue();
void StartWalkerBlink();

// Performs the phase that Signal.Phase names, moves Phase on, and gives
// Timer1 the time that phase stays on show.
void AdvancePhase();
