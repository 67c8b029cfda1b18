#pragma once

// Small helpers shared by the in-process benchmarks: options, statistics,
// memory figures and the result lines that bench/run gathers into its table.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

// "--name value" from the command line, or fallback.
inline long long option(int argc, char **argv, const char *name, long long fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return QByteArray(argv[i + 1]).toLongLong();
    }
    return fallback;
}

inline bool flag(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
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

inline double median(const std::vector<double> &values)
{
    if (values.empty())
        return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

inline double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A "Vm..." figure of this process in KiB, from /proc/self/status; -1 where
// there is no such file.
inline long long statusKiB(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// One row of the table: "RESULT|figure|value|target|yes/no". bench/run keeps
// these lines and prints everything else as detail.
inline void result(const QString &figure, const QString &value, const QString &target, bool met)
{
    std::printf("RESULT|%s|%s|%s|%s\n", qPrintable(figure), qPrintable(value), qPrintable(target),
                met ? "yes" : "NO");
    std::fflush(stdout);
}

inline QString ms(double value, int decimals = 3)
{
    return QString::number(value, 'f', decimals) + QStringLiteral(" ms");
}

} // namespace bench
