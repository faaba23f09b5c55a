// The reference figures of the RFM setting step (the work-file scan behind
// "各値を得る" and "最終来店日から設定", without a window) over the 300 000
// CP932 purchase lines of bench_run, beside the sqlite3 shell importing the
// same file and taking count, sum, smallest, largest, average and latest date
// in one SELECT. Each round times both; the closing lines give the medians of
// the times and of the ratio, and whether both found the same figures.
//
//   bench_work_stats [--runs N]   (7 when not given)

#include "analysis/steps/rkarfms/WorkStats.h"
#include "support/BenchData.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace kx;
using namespace kx::bench;

namespace {

// The amount as the project reads money (0 unless only digits are left once
// "\", "$" and commas are gone), the date as a number YYYYMMDD.
const char* const kShellScript = R"(
CREATE TABLE p(k TEXT, item TEXT, amount TEXT, date TEXT);
.import --csv --skip 1 '%1' p
WITH a AS MATERIALIZED (
  SELECT replace(replace(replace(amount, '\', ''), '$', ''), ',', '') AS m,
         replace(replace(replace(replace(replace(date, '%Y', '/'), '%M', '/'), '%D', ''), '-', '/'), '.', '/') AS t
  FROM p WHERE k <> ''),
v AS (
  SELECT CASE WHEN m <> '' AND m NOT GLOB '*[^0-9]*' THEN CAST(m AS INTEGER) ELSE 0 END AS x,
         CASE WHEN instr(t, '/') = 0 THEN CAST(t AS INTEGER)
             ELSE CAST(t AS INTEGER) * 10000 + CAST(substr(t, 6) AS INTEGER) * 100
                + CAST(substr(t, 6 + instr(substr(t, 6), '/')) AS INTEGER) END AS d
  FROM a)
SELECT count(*), sum(x), min(x), max(x), CAST(round(avg(x)) AS INTEGER), max(d) FROM v;
)";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::runsOption(app, 7);
    QTemporaryDir dir;
    SourceStrings files;
    files[1] = dir.filePath(QStringLiteral("RKAWRK1.$$$"));
    files[2] = dir.filePath(QStringLiteral("RKAWRK2.$$$"));
    makeFiles(files[1], files[2]);

    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprSentoTt[2] = QStringLiteral("1");
    p.strSprKtKeyD1[2] = QStringLiteral("会員番号");
    p.intSprKtKeyD1[2] = QStringLiteral("1");
    p.strSprRetSi20 = QStringLiteral("金額");
    p.intSprRetSi20 = QStringLiteral("3");
    p.strRfmRfmHizk = QStringLiteral("購買日");
    p.intRfmRfmHizk = 4;
    const QByteArray script = QByteArray(kShellScript)
                                  .replace("%1", files[2].toUtf8())
                                  .replace("%Y", sjis(QStringLiteral("年")))
                                  .replace("%M", sjis(QStringLiteral("月")))
                                  .replace("%D", sjis(QStringLiteral("日")));

    QTextStream out(stdout);
    out << "input: " << kPurchases << " purchase lines, CP932; medians of " << rounds
        << " rounds on a shared machine\n";
    std::vector<double> project, shell, ratio;
    QByteArray projectFigures, shellFigures;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const rkarfms::WorkStats s = rkarfms::SP_Work_Stats(p, files);
        const double t = seconds(timer);
        if (!s.ok) qFatal("the work file could not be read");
        const ShellRun peer = runShell(dir.filePath(QStringLiteral("shell.db")), script);
        if (peer.seconds < 0) qFatal("the sqlite3 shell did not start: %s", kShell);
        project.push_back(t);
        shell.push_back(peer.seconds);
        ratio.push_back(t / peer.seconds);
        projectFigures = QByteArray::number(static_cast<qlonglong>(s.count)) + '|' +
                         QByteArray::number(static_cast<qlonglong>(s.sum)) + '|' +
                         QByteArray::number(static_cast<qlonglong>(s.smallest)) + '|' +
                         QByteArray::number(static_cast<qlonglong>(s.largest)) + '|' +
                         QByteArray::number(static_cast<qlonglong>(s.average)) + '|' +
                         s.latestDate.toLatin1();
        shellFigures = peer.output;
        out << QStringLiteral("round %1: statistics scan %2 s, sqlite3 shell %3 s\n")
                   .arg(i + 1)
                   .arg(t, 0, 'f', 3)
                   .arg(peer.seconds, 0, 'f', 3);
        out.flush();
    }
    const bool same = projectFigures == shellFigures;
    out << "figures (count|sum|smallest|largest|average|latest date): project " << projectFigures
        << ", sqlite3 shell " << shellFigures << (same ? " - the same\n" : " - DIFFERENT\n");
    out << QStringLiteral(
               "median times: statistics scan %1 s (target <= 0.3 s), sqlite3 shell %2 s; "
               "median ratio scan/shell %3\n")
               .arg(median(project), 0, 'f', 3)
               .arg(median(shell), 0, 'f', 3)
               .arg(median(ratio), 0, 'f', 2);
    return same ? 0 : 1;
}
