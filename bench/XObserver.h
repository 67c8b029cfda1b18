// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The first painted frame is seen from outside, without touching the
// program: this observer is an X client that watches the root window for new
// top-level windows and puts a DAMAGE object on each at once. Qt draws a
// widget window only by copying its back buffer into it, so the window is
// damaged first when its first frame arrives at the server; the frame counts
// as painted once damage has covered the window's whole area.

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <string>

namespace bench {

// The harness's own view of the server: new top-level windows, their mapping
// and their damage.
class XObserver
{
public:
    XObserver() = default;
    // A copy would close the connection a second time.
    XObserver(const XObserver &) = delete;
    XObserver &operator=(const XObserver &) = delete;
    ~XObserver();

    // False when the server cannot be reached or has no DAMAGE extension.
    bool connect(const std::string &display);

    // Forgets the windows of earlier runs.
    void reset();

    // Handles events for up to timeoutMs; returns when a window's first
    // frame has arrived (then `painted` is that window) or the time is up.
    void drain(int timeoutMs, bool untilPainted = false);

    xcb_window_t painted = 0;
    long damageEvents = 0;

private:
    struct Window
    {
        uint32_t damage = 0;
        bool mapped = false;
        long long damagedArea = 0;
        long long area = 0;
    };

    void handle(xcb_generic_event_t *event);

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    std::map<xcb_window_t, Window> m_windows;
};

} // namespace bench
