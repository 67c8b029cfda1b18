// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Programs started on the private X server, timed from just before
// posix_spawn to their first painted frame.

#include <xcb/xcb.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

class XObserver;
class Xvfb;

// Starts the server and watches it; says why on the output and returns false
// when either fails.
bool startWatchedServer(Xvfb &x, XObserver &observer);

// A program started on the server: pid -1 when it could not be started,
// firstFrameMs -1 and no window when no frame came within 20 s.
struct Launch
{
    pid_t pid = -1;
    double firstFrameMs = -1;
    xcb_window_t window = 0;
};

// Starts a program on the server and waits for its first painted frame.
Launch launch(XObserver &observer, const Xvfb &x, const std::vector<std::string> &command);

} // namespace bench
