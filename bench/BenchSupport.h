// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small helpers shared by the benchmarks: options, statistics, memory figures
// and the result lines that bench/run gathers into its table. Free of Qt, so
// that bench_process, an X client that only watches the program from outside,
// uses them without linking Qt.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds from start to now.
inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value after "--name" on the command line, or nullptr.
inline const char *optionText(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

// "--name value" from the command line, or fallback: a whole number, a
// number with decimals, or text.
inline long long option(int argc, char **argv, const char *name, long long fallback)
{
    const char *text = optionText(argc, argv, name);
    return text ? std::strtoll(text, nullptr, 10) : fallback;
}

inline double realOption(int argc, char **argv, const char *name, double fallback)
{
    const char *text = optionText(argc, argv, name);
    return text ? std::strtod(text, nullptr) : fallback;
}

inline std::string textOption(int argc, char **argv, const char *name, const std::string &fallback)
{
    const char *text = optionText(argc, argv, name);
    return text ? std::string(text) : fallback;
}

inline bool flag(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// The nearest-rank percentile (p in 0..100) of values; 0 for none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The lines "Key: value" of a /proc status file, as numbers (a size in KiB,
// a count); none where there is no such file.
inline std::map<std::string, long long> procStatus(const std::string &path)
{
    std::map<std::string, long long> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        values[line.substr(0, colon)] = std::atoll(line.c_str() + colon + 1);
    }
    return values;
}

// A "Vm..." figure in KiB of this process, or of process pid; -1 where there
// is none.
inline long long statusKiB(const char *key, long long pid = 0)
{
    const auto values = procStatus(pid > 0 ? "/proc/" + std::to_string(pid) + "/status"
                                           : std::string("/proc/self/status"));
    const auto it = values.find(key);
    return it != values.end() ? it->second : -1;
}

// value with the given number of decimals.
inline std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

inline std::string ms(double value, int decimals = 3)
{
    return fixed(value, decimals) + " ms";
}

// One row of the table: "RESULT|figure|value|target|met", met "yes", "NO" or,
// for a figure given only for comparison, what the caller says. bench/run
// keeps these lines and prints everything else as detail.
inline void result(const std::string &figure, const std::string &value, const std::string &target, const char *met)
{
    std::printf("RESULT|%s|%s|%s|%s\n", figure.c_str(), value.c_str(), target.c_str(), met);
    std::fflush(stdout);
}

inline void result(const std::string &figure, const std::string &value, const std::string &target, bool met)
{
    result(figure, value, target, met ? "yes" : "NO");
}

} // namespace bench
