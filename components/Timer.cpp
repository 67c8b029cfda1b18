// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Timer.h"

#include "Error.h"
#include "ErrorDisplay.h"
#include "TimerService.h"

Timer::Timer(int intervalMs) : m_interval(intervalMs)
{
}

Timer::~Timer()
{
    // The tick's lambda holds this, so the countdown must end before the object does.
    stop();
}

void Timer::setInterval(int intervalMs)
{
    if (intervalMs == m_interval)
        return;
    m_interval = intervalMs;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void Timer::stop()
{
    if (m_handle != 0) {
        // A handle means something only to the service that issued it, and another may have been
        // installed since, so current() won't do here.
        m_service->stopTimer(m_handle);
        m_handle = 0;
    }
}

void Timer::restart()
{
    stop();
    if (!m_enabled || m_interval <= 0)
        return;
    m_service = &TimerService::current();
    m_handle = m_service->startTimer(m_interval, [this] {
        // A copy: the handler may replace onTimer or destroy this timer.
        if (const auto handler = onTimer)
            ErrorDisplay::guard(handler);
    });
    // m_enabled stays true after a refusal, so setEnabled(true) returns early; trying again takes
    // a different interval, or disabling first.
    if (m_handle == 0)
        throw Error(QStringLiteral("タイマーを取得できません"));
}
