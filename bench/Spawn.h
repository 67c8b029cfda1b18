// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Starting and stopping the programs that bench_process measures or drives
// (the program, the bare window, Xvfb, xdotool), outside Qt.

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Where in PATH a program is, or "" when nowhere.
std::string findInPath(const std::string &name);

// Starts a program with the environment changed as given (an empty value
// removes the variable), its output going to /dev/null. -1 when it cannot.
pid_t spawn(const std::vector<std::string> &args, const std::map<std::string, std::string> &env);

// Asks a program to end, and kills it when it has not within two seconds.
void stop(pid_t pid);

} // namespace bench
