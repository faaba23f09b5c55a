// Import and scoring of a 300 000-line purchase work file (two-file mode,
// 50 000 customers, CP932), for both runs, beside the sqlite3 shell importing
// the same file and grouping it by key. Prints wall times, their ratio and
// the peak memory of this process.

#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/io/TextFiles.h"

#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace kx;

namespace {

class NoWindow : public run::PhaseLines {
public:
    int openLine(const QString&) override { return 0; }
    void showText(int, const QString&) override {}
};

constexpr int kCustomers = 50000;
constexpr int kPurchases = 300000;

void makeFiles(const QString& customers, const QString& purchases) {
    QStringList c{QStringLiteral("会員番号,氏名,住所")};
    for (int i = 0; i < kCustomers; ++i)
        c << QStringLiteral("M%1,顧客%1,東京都千代田区%2丁目").arg(i, 6, 10, QChar(u'0')).arg(i % 9 + 1);
    io::writeWholeFile(customers, io::cp932Lines(c));
    QStringList p{QStringLiteral("会員番号,商品,金額,購買日")};
    for (int i = 0; i < kPurchases; ++i) {
        const int who = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % kCustomers);
        p << QStringLiteral("M%1,商品%2,%3,2010/%4/%5")
                 .arg(who, 6, 10, QChar(u'0'))
                 .arg(i % 500)
                 .arg(100 + (i * 37) % 20000)
                 .arg(i % 12 + 1)
                 .arg(i % 28 + 1);
    }
    io::writeWholeFile(purchases, io::cp932Lines(p));
}

double runOnce(run::RunKind kind, const QString& dir, const run::ImportSpec& base) {
    run::ImportSpec spec = base;
    spec.kind = kind;
    NoWindow lines;
    QElapsedTimer timer;
    timer.start();
    workdb::WorkDatabase db;
    if (!db.create(dir + QStringLiteral("/分析WORK.MDB")))
        qFatal("create failed");
    const run::ImportResult r = run::SP_Import_Main(db, spec, lines);
    if (!r.ok)
        qFatal("import failed: %s", qPrintable(r.error));
    const double importSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (kind == run::RunKind::Rfm) {
        rfm::RfmSettings s;
        s.baseDate = QStringLiteral("20101231");
        s.rankR = {QString(), QStringLiteral("180"), QStringLiteral("90"), QStringLiteral("60"),
                   QStringLiteral("30")};
        s.rankF = {QString(), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                   QStringLiteral("8")};
        s.rankM = {QString(), QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("50"),
                   QStringLiteral("80")};
        s.groups.fill(QStringLiteral("C"));
        rfm::RfmTallies t;
        if (!rfm::SP_Rfm_Score(db, r.table, s, lines, t))
            qFatal("scoring failed");
    } else {
        decile::DecileTallies t;
        if (!decile::SP_Decile_Score(db, r.table, r.customers, lines, t))
            qFatal("scoring failed");
    }
    db.close();
    const double total = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    QTextStream(stderr) << (kind == run::RunKind::Rfm ? "  rfm" : "  decile") << " import " << importSeconds
                        << " s, scoring " << total - importSeconds << " s\n";
    return total;
}

double shellOnce(const QString& dir, const QString& purchases) {
    QFile::remove(dir + QStringLiteral("/shell.db"));
    const QString script =
        QStringLiteral(
            ".import --csv --skip 1 '%1' p\n"
            "CREATE TABLE g AS SELECT c1 AS k, sum(CAST(c3 AS INTEGER)) AS s, count(*) AS n, "
            "max(c4) AS d FROM p GROUP BY c1;\n")
            .arg(purchases);
    // The shell reads the file as it is; it never decodes CP932, so the
    // header names are given here.
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {dir + QStringLiteral("/shell.db")});
    if (!shell.waitForStarted())
        return -1;
    shell.write("CREATE TABLE p (c1, c2, c3, c4);\n");
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double best(int n, const std::function<double()>& f) {
    double b = 1e9;
    for (int i = 0; i < n; ++i)
        b = std::min(b, f());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString customers = dir.filePath(QStringLiteral("RKAWRK1.$$$"));
    const QString purchases = dir.filePath(QStringLiteral("RKAWRK2.$$$"));
    makeFiles(customers, purchases);

    run::ImportSpec spec;
    spec.twoFiles = true;
    spec.workFile = {customers, purchases};
    spec.titleLine = {true, true};
    spec.keys[0][0] = {true, 1};
    spec.keys[1][0] = {true, 1};
    spec.amountPosition = 3;
    spec.datePosition = 4;
    spec.outputPositions = {2, 3};

    QTextStream out(stdout);
    const double shell = best(3, [&] { return shellOnce(dir.path(), purchases); });
    const double rfmRun = best(3, [&] { return runOnce(run::RunKind::Rfm, dir.path(), spec); });
    const double decRun = best(3, [&] { return runOnce(run::RunKind::Decile, dir.path(), spec); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << "input: " << kPurchases << " purchase lines, " << kCustomers << " customers, CP932, two files\n";
    out << QStringLiteral("sqlite3 shell import + group by: %1 s\n").arg(shell, 0, 'f', 3);
    out << QStringLiteral("RFM run import + scoring:        %1 s  (ratio %2, target <= 0.6 s and <= 1.2)\n")
               .arg(rfmRun, 0, 'f', 3)
               .arg(rfmRun / shell, 0, 'f', 2);
    out << QStringLiteral("decile run import + scoring:     %1 s  (ratio %2, target <= 0.6 s and <= 1.2)\n")
               .arg(decRun, 0, 'f', 3)
               .arg(decRun / shell, 0, 'f', 2);
    out << QStringLiteral("peak memory: %1 MB (target < 200 MB)\n")
               .arg(static_cast<double>(usage.ru_maxrss) / 1024.0, 0, 'f', 1);
    return 0;
}
