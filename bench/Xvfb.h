// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <sys/types.h>

namespace bench {

// A private X server, on the first free display number, stopped with this
// object.
class Xvfb
{
public:
    Xvfb() = default;
    // A copy would stop the server a second time.
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;
    ~Xvfb();

    // False when Xvfb is not installed or did not start.
    bool start();

    std::string display;

private:
    pid_t m_pid = -1;
};

} // namespace bench
