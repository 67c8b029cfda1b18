// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ThreadCounts.h"

#include "BenchSupport.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>

namespace bench {

// Reads each thread's figures from its own directory under /proc: context switches from status,
// CPU time from schedstat. The counters run from the thread's start, so the work done in an
// interval is the difference between two snapshots.
std::map<int, ThreadCounts> threadCounts(pid_t pid)
{
    std::map<int, ThreadCounts> counts;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(dir.c_str());
    if (!d)
        return counts;
    while (dirent *entry = readdir(d)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = dir + "/" + entry->d_name;
        const auto s = procStatus(task + "/status");
        ThreadCounts c;
        // A thread may end between the directory listing and this read; procStatus then gives an
        // empty map and the counts are 0.
        c.voluntary = s.contains("voluntary_ctxt_switches") ? s.at("voluntary_ctxt_switches") : 0;
        c.switches = c.voluntary + (s.contains("nonvoluntary_ctxt_switches") ? s.at("nonvoluntary_ctxt_switches") : 0);
        std::ifstream sched(task + "/schedstat");
        // The first number in schedstat is the time on a CPU in nanoseconds; the rest is left
        // unread.
        sched >> c.runNs;
        counts[std::atoi(entry->d_name)] = c;
    }
    closedir(d);
    return counts;
}

long long totalRunNs(const std::map<int, ThreadCounts> &counts)
{
    long long sum = 0;
    for (const auto &[tid, c] : counts)
        sum += c.runNs;
    return sum;
}

std::string threadName(pid_t pid, int tid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

} // namespace bench
