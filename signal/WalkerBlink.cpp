// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WalkerBlink.h"

#include "Shape.h"
#include "SignalView.h"

// Chooses by Tag, not by whether WBOff is showing, so if other code has changed the cover, a tick
// may alter nothing visible.
void WalkerBlinkTick()
{
    if (Form1->Tag == 1) {
        Form1->WBOff->show();
        Form1->Tag = 0;
    } else {
        Form1->WBOff->hide();
        Form1->Tag = 1;
    }
}
