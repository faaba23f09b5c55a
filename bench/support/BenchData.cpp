/*
 * Writes the CP932 work files the benchmarks read, and times the sqlite3 shell over a script.
 * makeFiles builds the customer and purchase files in memory, each with a title line and CRLF line
 * ends, and writes each in one call. Purchase rows pick key case, amount form and date form from
 * the row index, so each variant recurs at a fixed period. runShell removes the database first so
 * every run starts empty, then feeds in the script and times from start to exit.
 */
#include "support/BenchData.h"

#include "platform/codec/Cp932.h"
#include "platform/io/WholeFile.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace kx::bench {

// Yields an empty array when the text has no CP932 form.
QByteArray sjis(const QString& text) { return codec::cp932::encode(text).value_or(QByteArray()); }

namespace {

// Inserts commas from the right every three digits: 1234567 gets one at index 4 ("1234,567"), then
// at index 1, giving "1,234,567".
QByteArray grouped(int v) {
    QByteArray s = QByteArray::number(v);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, ',');
    return s;
}

}  // namespace

void makeFiles(const QString& customers, const QString& purchases) {
    QByteArray c = sjis(QStringLiteral("会員番号,氏名,住所")) + "\r\n";
    const QByteArray name = sjis(QStringLiteral("顧客"));
    const QByteArray town = sjis(QStringLiteral("東京都千代田区"));
    const QByteArray block = sjis(QStringLiteral("丁目"));
    char key[16];
    for (int i = 0; i < kCustomers; ++i) {
        std::snprintf(key, sizeof key, "M%06d", i);
        c += key + QByteArray(",") + name + QByteArray::number(i) + ',' + town +
             QByteArray::number(i % 9 + 1) + block + "\r\n";
    }
    io::writeWholeFile(customers, c);

    QByteArray p = sjis(QStringLiteral("会員番号,商品,金額,購買日")) + "\r\n";
    p.reserve(kPurchases * 48);
    const QByteArray item = sjis(QStringLiteral("商品"));
    const QByteArray yen = sjis(QStringLiteral("円"));
    const QByteArray year = sjis(QStringLiteral("年")), month = sjis(QStringLiteral("月")),
                     day = sjis(QStringLiteral("日"));
    const QDate first(2009, 1, 1);
    for (int i = 0; i < kPurchases; ++i) {
        // The unsigned product wraps modulo 2^32 instead of overflowing, which scatters
        // consecutive rows over the 50 000 customers.
        const int who = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % kCustomers);
        std::snprintf(key, sizeof key, i % 3 == 0 ? "m%06d" : "M%06d", who);
        const int v = 100 + (i * 37) % 20000;
        QByteArray amount;
        // Tested before the i % 5 cases; every such row has i % 5 == 4, so it only replaces a
        // plain amount.
        if (i % 100 == 99)
            amount = grouped(v) + yen;  // no number
        else if (i % 5 == 0)
            amount = '\\' + grouped(v);
        else if (i % 5 == 1)
            amount = grouped(v);
        else
            amount = QByteArray::number(v);
        // The field holds commas, so it is quoted to stay one CSV field.
        if (amount.contains(',')) amount = '"' + amount + '"';
        // Spreads dates over 730 days from 2009-01-01; row 1 lands 619 days in.
        const QDate d = first.addDays((static_cast<qint64>(i) * 7919) % 730);
        const QByteArray y = QByteArray::number(d.year()), m = QByteArray::number(d.month()),
                         dd = QByteArray::number(d.day());
        QByteArray date;
        switch (i % 6) {
            case 0: date = y + '/' + m + '/' + dd; break;
            case 1: date = d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1(); break;
            case 2: date = y + '.' + m + '.' + dd; break;
            case 3: date = d.toString(QStringLiteral("yyyyMMdd")).toLatin1(); break;
            case 4: date = y + year + m + month + dd + day; break;
            default: date = y + '/' + m + '/' + dd + " 10:30"; break;
        }
        p += key + QByteArray(",") + item + QByteArray::number(i % 500) + ',' + amount + ',' + date + "\r\n";
    }
    io::writeWholeFile(purchases, p);
}

ShellRun runShell(const QString& db, const QByteArray& script) {
    QFile::remove(db);
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QString::fromLatin1(kShell), {db});
    // The default ShellRun keeps seconds at -1, marking a shell that never started.
    if (!shell.waitForStarted()) return {};
    shell.write(script);
    // Closing the input lets the shell end; otherwise the unbounded wait below would never return.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    ShellRun out;
    out.seconds = seconds(timer);
    out.output = shell.readAllStandardOutput().trimmed();
    return out;
}

}  // namespace kx::bench
