// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Spawn.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// Finds, starts and ends child processes. findInPath gives the full path that spawn needs, since
// posix_spawn does not search PATH, and the pid from spawn goes to stop, which also reaps the
// child. A name containing a slash is checked as it stands.
std::string findInPath(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : "";
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir;
        candidate += '/';
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

pid_t spawn(const std::vector<std::string> &args, const std::map<std::string, std::string> &env)
{
    std::vector<std::string> envText;
    // Keeps our own variables except those named in env; the next loop adds these with their new
    // values and leaves out the empty ones, which therefore disappear.
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (!env.contains(key))
            envText.push_back(entry);
    }
    for (const auto &[key, value] : env) {
        if (!value.empty())
            envText.push_back(std::string(key).append(1, '=').append(value));
    }
    // These arrays hold bare pointers into args and envText, so envText must be complete first:
    // growing it could move its strings. Both end with a null pointer, as posix_spawn requires.
    std::vector<char *> argvp, envp;
    for (const auto &a : args)
        argvp.push_back(const_cast<char *>(a.c_str()));
    argvp.push_back(nullptr);
    for (const auto &e : envText)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argvp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", args[0].c_str(), std::strerror(rc));
        return -1;
    }
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // 200 tries of 10 ms make the two seconds; with WNOHANG waitpid returns 0 at once while the
    // child still runs.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

} // namespace bench
