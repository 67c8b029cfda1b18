// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Xvfb.h"

#include "Spawn.h"

#include <poll.h>
#include <unistd.h>

namespace bench {

// Starts Xvfb on a display number that the server picks itself and writes to a pipe, from which it
// is read back into display; the destructor stops the server.
bool Xvfb::start()
{
    const std::string path = findInPath("Xvfb");
    if (path.empty())
        return false;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_pid = spawn({path, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-noreset"},
                  {});
    // With our copy of the write end closed, read sees the end of the pipe when Xvfb exits early,
    // instead of waiting out the 10 s.
    close(fds[1]);
    std::string number;
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        stop(m_pid);
        m_pid = -1;
        return false;
    }
    display = ":" + number;
    return true;
}

Xvfb::~Xvfb()
{
    stop(m_pid);
}

} // namespace bench
