// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalState.h"

// The program's one signal state: its defaults are constants, so nothing
// runs at start-up to set them.
constinit SignalState Signal;
