#pragma once
// What every benchmark prints: times, their medians and the peak memory.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace kx::bench {

// How many rounds the benchmark makes of each measure: "--runs N" (or
// "--runs=N", or N alone as the first argument), `fallback` when not given.
inline int runsOf(const QStringList& args, int fallback = 3) {
    QString given;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            given = args[i + 1];
        else if (args[i].startsWith(QLatin1String("--runs=")))
            given = args[i].mid(7);
    }
    if (given.isEmpty() && args.size() > 1 && !args[1].startsWith(QLatin1Char('-'))) given = args[1];
    bool ok = false;
    const int n = given.toInt(&ok);
    return ok ? std::max(1, n) : fallback;
}
inline int runsOption(const QCoreApplication& app, int fallback = 3) {
    return runsOf(app.arguments(), fallback);
}
inline int runsOption(int argc, char** argv, int fallback) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return runsOf(args, fallback);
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
