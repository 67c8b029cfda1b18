// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the scheduler says of a process's threads, read from /proc.

#include <map>
#include <string>
#include <sys/types.h>

namespace bench {

// What the scheduler counted for one thread.
struct ThreadCounts
{
    long long switches = 0; // voluntary and involuntary context switches
    long long voluntary = 0;
    long long runNs = 0; // time on a CPU
};

// The counts of each thread of process pid, by thread id; none when it has
// ended.
std::map<int, ThreadCounts> threadCounts(pid_t pid);

// The time on a CPU of all the threads counted, in ns.
long long totalRunNs(const std::map<int, ThreadCounts> &counts);

// The name a thread gave itself.
std::string threadName(pid_t pid, int tid);

} // namespace bench
