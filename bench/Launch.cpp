// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Launch.h"

#include "BenchSupport.h"
#include "Spawn.h"
#include "XObserver.h"
#include "Xvfb.h"

#include <cstdio>

namespace bench {

bool startWatchedServer(Xvfb &x, XObserver &observer)
{
    if (!x.start()) {
        std::printf("Xvfb is not installed or did not start: nothing measured\n");
        return false;
    }
    if (!observer.connect(x.display)) {
        std::printf("cannot watch the X server %s (no DAMAGE extension?)\n", x.display.c_str());
        return false;
    }
    return true;
}

Launch launch(XObserver &observer, const Xvfb &x, const std::vector<std::string> &command)
{
    // Done before the spawn, so that a window painted in an earlier run cannot pass for this one's
    // first frame.
    observer.reset();
    Launch l;
    const auto start = Clock::now();
    l.pid = spawn(command, {{"DISPLAY", x.display}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}});
    if (l.pid <= 0)
        return l;
    observer.drain(20000, true);
    if (observer.painted) {
        l.firstFrameMs = msSince(start);
        l.window = observer.painted;
    }
    return l;
}

} // namespace bench
