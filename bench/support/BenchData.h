#pragma once
// What the benchmarks share: the purchase data as users have it, written in
// CP932, and the sqlite3 shell timed over a script, the peer the figures
// are compared with.

#include "BenchFigures.h"

#include <QByteArray>
#include <QString>

namespace kx::bench {

inline constexpr int kCustomers = 50000;
inline constexpr int kPurchases = 300000;
inline constexpr const char* kShell = "/usr/bin/sqlite3";

QByteArray sjis(const QString& text);

// The two work files: customers "会員番号,氏名,住所" and purchases
// "会員番号,商品,金額,購買日", each with its title line. Amounts partly with
// "\" and thousands commas (so quoted), a few with "円" (no number), dates in
// every form the date rule takes, purchase keys partly in lower case.
void makeFiles(const QString& customers, const QString& purchases);

// The shell over database db, given script on its input; its time (negative
// when it did not start) and its output, trimmed.
struct ShellRun {
    double seconds = -1;
    QByteArray output;
};
ShellRun runShell(const QString& db, const QByteArray& script);

}  // namespace kx::bench
