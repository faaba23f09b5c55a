#pragma once
// What every benchmark prints: times, their medians and the peak memory.

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <vector>

namespace kx::bench {

// How many runs the benchmark makes of each measure: "--runs N", 3 when not given.
inline int runsOption(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("runs"), QStringLiteral("How many times each run is made."),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.process(app);
    return std::max(1, parser.value(QStringLiteral("runs")).toInt());
}

inline double seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The peak resident size of this process since the last reset, in MB.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
// The same of another process, read from its status file in /proc.
inline double peakMbOf(const QString& statusFile) {
    QFile f(statusFile);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
inline double peakMb() { return peakMbOf(QStringLiteral("/proc/self/status")); }

}  // namespace kx::bench
