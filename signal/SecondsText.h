// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A duration as the settings panel shows it: in seconds with the given number
// of decimals (0 to 3), rounded half away from zero, written in ASCII
// digits with the user's decimal separator ("3.0", "3,0").
QString secondsText(int milliseconds, int decimals);
