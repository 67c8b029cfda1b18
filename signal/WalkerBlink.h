// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One tick of the blink timer: flips the toggle (the window's Tag) and shows
// the walk lamp to match it, lit at 1 and dark at 0.
void WalkerBlinkTick();
