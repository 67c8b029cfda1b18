// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TimerService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

// Precise Qt timers, so a 10-second phase is not off by the 5% that Qt's
// default coarse timers allow. Each tick moves its countdown to a new Qt
// timer, due at the countdown's next deadline (nextDue), before it runs: Qt's
// own periodic timers count a late tick's successor from when it was
// handled, so the lateness would carry on.
//
// The program's clock where the platform has no service of its own
// (systemTimerService()); tests and benchmarks install one on any platform.
// No parent to take: each lives as long as what installs it.
class QtTimerService final : public QObject, public TimerService // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTimerService)

public:
    QtTimerService();
    ~QtTimerService() override;

    int startTimer(int intervalMs, Tick tick) override;
    void stopTimer(int handle) override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Countdown
    {
        int timerId = 0;
        qint64 due = 0; // on m_clock, in milliseconds
        int interval = 0;
        Tick tick;
    };

    QElapsedTimer m_clock;
    QHash<int, Countdown> m_countdowns; // by handle
    QHash<int, int> m_handles;          // by Qt timer id
    int m_lastHandle = 0;
};
