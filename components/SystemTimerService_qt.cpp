// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QtTimerService.h"

// Where the platform has no clock of its own: Qt's timers, for as long as
// the process lives.
TimerService &systemTimerService()
{
    static QtTimerService service;
    return service;
}
