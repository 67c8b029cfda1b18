// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TimerService.h"

#include <utility>

namespace {
TimerService *installed = nullptr;
}

TimerService &TimerService::current()
{
    return installed ? *installed : systemTimerService();
}

TimerService *TimerService::install(TimerService *service)
{
    return std::exchange(installed, service);
}

qint64 TimerService::nextDue(qint64 due, qint64 now, int intervalMs)
{
    qint64 next = due + intervalMs;
    // With due 100, interval 30 and now 175, next is 130, which is 45 past; 175 + 30 - 15 gives
    // 190, still whole intervals from 100.
    if (next <= now)
        next = now + intervalMs - (now - next) % intervalMs;
    return next;
}
