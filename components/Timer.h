// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class TimerService;

// A timer with the behaviour the signal relies on:
// - assigning Interval or Enabled the value it already has does nothing, and a
//   running countdown goes on undisturbed;
// - a different Interval on an enabled timer restarts its countdown;
// - enabling starts a fresh countdown, disabling stops it;
// - an Interval of 0 never ticks;
// - when no timer can be had, the assignment raises Error
//   "タイマーを取得できません" with the new values already stored.
// Ticks run onTimer under ErrorDisplay::guard.
//
// Event handlers in this layer (Timer::onTimer, Button::onClick,
// CheckBox::onClick, TrackBar::onChange) are one std::function each rather
// than Qt signals: every component has exactly one handler, the window's; the
// component decides exactly when it runs, which Qt's own signals do not match
// one to one (a slider fires for every user action, also one that leaves the
// position alone); and it runs it under ErrorDisplay::guard, so an error ends
// that handler and is shown, and never reaches Qt's event loop, which must not
// see exceptions.
class Timer
{
public:
    explicit Timer(int intervalMs = 1000);
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    int interval() const { return m_interval; }
    void setInterval(int intervalMs);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // True while a countdown is running (enabled, nonzero, and granted).
    bool isCounting() const { return m_handle != 0; }

    std::function<void()> onTimer;

private:
    void restart();
    void stop();

    int m_interval;
    bool m_enabled = false;
    int m_handle = 0;
    TimerService *m_service = nullptr;
};
