// Import and scoring of 300 000 purchase lines for 50 000 customers (two work
// files, CP932, with the progress window shown), for both runs, beside two
// peers doing the same work on the same bytes:
//  - the sqlite3 shell: both files, the amount cleaned and summed as a number,
//    the latest date taken as a date, the customers joined by their folded key
//    and a unique index on it;
//  - a floor: the whole import in one plain pass (run/ImportFloor.h): both
//    files read, split with quotes, keys folded, amounts and dates read,
//    purchases grouped by customer and joined to the customers, one row per
//    customer.
// The data is as users have it: amounts partly with "\" and thousands commas
// (so quoted), a few with "円" (no number: 0 for both), dates in every form
// the date rule takes, purchase keys partly in lower case.
// Each of the project's runs and the floor runs as the first work of a fresh
// process of its own, as the run program pays it (memory not yet touched,
// code not yet paged in); the figure is that run's time, not the process
// start. Each round times project, floor and peer one after the other; the
// closing lines give the medians of the times and of the per-round ratios,
// and the peak memory of the project's processes while a run works.
//
//   bench_run [--runs N]             (7 when not given)
//   bench_run --files DIR          writes the two work files into DIR
//   bench_run --one rfm|decile|floor DIR   one run over them (to profile one side)

#include "BenchFigures.h"

#include "analysis/run/frame/RunWindow.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "platform/codec/Cp932.h"
#include "platform/io/WholeFile.h"
#include "platform/workdb/WorkDatabase.h"
#include "run/ImportFloor.h"
#include "shared/io/TextFiles.h"
#include "support/BenchData.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

using namespace kx;
using namespace kx::bench;

namespace {

// The totals both sides must agree on: customers, amounts, purchases and the
// sum of the latest dates as numbers.
using Check = QByteArray;

struct ProjectRun {
    double seconds = 0;
    double peakMb = 0;
    Check check;
};

ProjectRun runProject(scoring::RunKind kind, const QString& dir, const scoring::ImportSpec& base) {
    scoring::ImportSpec spec = base;
    spec.kind = kind;
    run::RunWindow window(kind == scoring::RunKind::Rfm ? run::rfmWindowLayout() : run::decileWindowLayout());
    window.show();
    QCoreApplication::processEvents();
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    workdb::WorkDatabase db;
    if (!db.create(dir + QStringLiteral("/分析WORK.MDB"))) qFatal("create failed");
    scoring::WorkRows rows;
    const scoring::ImportResult r = scoring::SP_Import_Read(spec, window, rows);
    if (!r.ok) qFatal("import failed: %s", qPrintable(r.error));
    if (kind == scoring::RunKind::Rfm) {
        scoring::RfmSettings s;
        s.baseDate = QStringLiteral("20101231");
        s.rankR = {QString(), QStringLiteral("180"), QStringLiteral("90"), QStringLiteral("60"),
                   QStringLiteral("30")};
        s.rankF = {QString(), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                   QStringLiteral("8")};
        s.rankM = {QString(), QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("50"),
                   QStringLiteral("80")};
        s.groups.fill(QStringLiteral("C"));
        scoring::RfmTallies t;
        if (!scoring::SP_Rfm_Score(db, rows, s, window, t)) qFatal("scoring failed");
    } else {
        scoring::DecileTallies t;
        if (!scoring::SP_Decile_Score(db, rows, window, t)) qFatal("scoring failed");
    }
    rows = scoring::WorkRows{};  // as the run lets them go once they are written
    ProjectRun out;
    out.seconds = seconds(timer);
    out.peakMb = peakMb();
    auto q = db.prepare(kind == scoring::RunKind::Rfm
                            ? QStringLiteral("SELECT count(*), sum(T1SakRgk), sum(T1SakRik), "
                                             "sum(CAST(T1SakHby AS INTEGER)) FROM WrkInDat1")
                            : QStringLiteral("SELECT count(*), sum(T1KinGaku) FROM WrkInDat1"));
    if (q && q->next()) {
        QStringList v;
        for (int i = 0; i < q->columnCount(); ++i)
            v << q->text(i);
        out.check = v.join(u'|').toUtf8();
    }
    q.reset();
    db.close();
    return out;
}

// The shell's amount: "\", "$" and commas removed, then a number only when
// nothing but digits is left (as the import reads money), else 0. The cleaned
// texts are made once (MATERIALIZED): referred to again, they would be made
// again for every reference, which takes the shell four times as long.
const char* const kPeerScript = R"(
CREATE TABLE c(k TEXT, name TEXT, addr TEXT);
CREATE TABLE p(k TEXT, item TEXT, amount TEXT, date TEXT);
.import --csv --skip 1 '%1' c
.import --csv --skip 1 '%2' p
CREATE TABLE w AS
WITH a AS MATERIALIZED (
  SELECT lower(k) AS k, replace(replace(replace(amount, '\', ''), '$', ''), ',', '') AS m,
         replace(replace(replace(replace(replace(date, '%Y', '/'), '%M', '/'), '%D', ''), '-', '/'), '.', '/') AS t
  FROM p),
g AS (
  SELECT k, sum(CASE WHEN m <> '' AND m NOT GLOB '*[^0-9]*' THEN CAST(m AS INTEGER) ELSE 0 END) AS s, count(*) AS n,
         max(CASE WHEN instr(t, '/') = 0 THEN CAST(t AS INTEGER)
             ELSE CAST(t AS INTEGER) * 10000 + CAST(substr(t, 6) AS INTEGER) * 100
                + CAST(substr(t, 6 + instr(substr(t, 6), '/')) AS INTEGER) END) AS d
  FROM a GROUP BY k)
SELECT lower(c.k) AS k, c.name, c.addr, coalesce(g.s, 0) AS s, coalesce(g.n, 0) AS n,
       coalesce(g.d, 20010101) AS d
FROM c LEFT JOIN g ON g.k = lower(c.k);
CREATE UNIQUE INDEX wk ON w(k);
SELECT count(*), sum(s), sum(n), sum(d) FROM w;
)";

struct PeerRun {
    double seconds = -1;
    Check check;
};

PeerRun runPeer(const QString& dir, const QString& customers, const QString& purchases) {
    // The script is given as the files' own bytes: the shell compares bytes,
    // so the date's kanji are written in CP932 as the data holds them.
    QByteArray script = QByteArray(kPeerScript)
                            .replace("%1", customers.toUtf8())
                            .replace("%2", purchases.toUtf8())
                            .replace("%Y", sjis(QStringLiteral("年")))
                            .replace("%M", sjis(QStringLiteral("月")))
                            .replace("%D", sjis(QStringLiteral("日")));
    const bench::ShellRun run = bench::runShell(dir + QStringLiteral("/shell.db"), script);
    return {run.seconds, run.output};
}

// One run in this process, its figures on one line: seconds, peak MB, totals.
int runOne(const QString& what, const QString& dir) {
    const QString customers = dir + QStringLiteral("/RKAWRK1.$$$");
    const QString purchases = dir + QStringLiteral("/RKAWRK2.$$$");
    QTextStream out(stdout);
    if (what == QStringLiteral("floor")) {
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const QByteArray check = runImportFloor(customers, purchases);
        const double s = seconds(timer);
        out << s << ' ' << peakMb() << ' ' << check << '\n';
        return 0;
    }
    scoring::ImportSpec spec;
    spec.twoFiles = true;
    spec.workFile = {customers, purchases};
    spec.titleLine = {true, true};
    spec.keys[0][0] = {true, 1};
    spec.keys[1][0] = {true, 1};
    spec.amountPosition = 3;
    spec.datePosition = 4;
    spec.outputPositions = {2, 3};
    const ProjectRun r = runProject(
        what == QStringLiteral("rfm") ? scoring::RunKind::Rfm : scoring::RunKind::Decile, dir, spec);
    out << r.seconds << ' ' << r.peakMb << ' ' << r.check << '\n';
    return 0;
}

struct ChildRun {
    double seconds = -1;
    double peakMb = 0;
    QByteArray check;
};

ChildRun runChild(const QString& what, const QString& dir) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), what, dir});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) qFatal("the %s run failed", qPrintable(what));
    const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
    if (v.size() < 3) qFatal("the %s run printed no figures", qPrintable(what));
    return {v[0].toDouble(), v[1].toDouble(), v[2]};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("--one")) return runOne(args[2], args[3]);
    if (args.size() == 3 && args[1] == QStringLiteral("--files")) {
        makeFiles(args[2] + QStringLiteral("/RKAWRK1.$$$"), args[2] + QStringLiteral("/RKAWRK2.$$$"));
        return 0;
    }
    const int rounds = bench::runsOption(app, 7);
    QTemporaryDir dir;
    const QString customers = dir.filePath(QStringLiteral("RKAWRK1.$$$"));
    const QString purchases = dir.filePath(QStringLiteral("RKAWRK2.$$$"));
    makeFiles(customers, purchases);

    QTextStream out(stdout);
    out << "input: " << kPurchases << " purchase lines, " << kCustomers
        << " customers, CP932, two files; each run the first of a fresh process; medians of " << rounds
        << " rounds on a shared machine\n";
    std::vector<double> rfm, dec, peer, floor, rfmPeer, rfmFloor, decPeer, decFloor;
    double peak = 0, floorPeak = 0;
    QByteArray rfmCheck, decCheck, peerCheck, floorCheck;
    for (int i = 0; i < rounds; ++i) {
        const ChildRun r = runChild(QStringLiteral("rfm"), dir.path());
        const ChildRun d = runChild(QStringLiteral("decile"), dir.path());
        const ChildRun f = runChild(QStringLiteral("floor"), dir.path());
        const PeerRun s = runPeer(dir.path(), customers, purchases);
        if (s.seconds < 0) qFatal("the sqlite3 shell did not start: %s", kShell);
        rfm.push_back(r.seconds);
        dec.push_back(d.seconds);
        peer.push_back(s.seconds);
        floor.push_back(f.seconds);
        rfmPeer.push_back(r.seconds / s.seconds);
        rfmFloor.push_back(r.seconds / f.seconds);
        decPeer.push_back(d.seconds / s.seconds);
        decFloor.push_back(d.seconds / f.seconds);
        peak = std::max({peak, r.peakMb, d.peakMb});
        floorPeak = std::max(floorPeak, f.peakMb);
        rfmCheck = r.check;
        decCheck = d.check;
        peerCheck = s.check;
        floorCheck = f.check;
        out << QStringLiteral(
                   "round %1: RFM %2 s, decile %3 s, floor %4 s, sqlite3 shell %5 s; "
                   "RFM/floor %6, RFM/shell %7\n")
                   .arg(i + 1)
                   .arg(r.seconds, 0, 'f', 3)
                   .arg(d.seconds, 0, 'f', 3)
                   .arg(f.seconds, 0, 'f', 3)
                   .arg(s.seconds, 0, 'f', 3)
                   .arg(r.seconds / f.seconds, 0, 'f', 2)
                   .arg(r.seconds / s.seconds, 0, 'f', 2);
        out.flush();
    }
    // The peer's totals are the RFM table's; the decile table holds the same amounts.
    const QList<QByteArray> p = peerCheck.split('|');
    const bool same =
        rfmCheck == peerCheck && floorCheck == peerCheck && p.size() == 4 && decCheck == p[0] + '|' + p[1];
    out << "totals (customers|amounts|purchases|sum of latest dates): project " << rfmCheck << ", floor "
        << floorCheck << ", sqlite3 shell " << peerCheck << (same ? " - the same\n" : " - DIFFERENT\n");
    out << QStringLiteral("median times: RFM %1 s, decile %2 s, floor %3 s, sqlite3 shell %4 s\n")
               .arg(median(rfm), 0, 'f', 3)
               .arg(median(dec), 0, 'f', 3)
               .arg(median(floor), 0, 'f', 3)
               .arg(median(peer), 0, 'f', 3);
    out << QStringLiteral(
               "median ratios: RFM/floor %1, RFM/shell %2, decile/floor %3, decile/shell %4 "
               "(targets <= 2.5 and <= 0.35)\n")
               .arg(median(rfmFloor), 0, 'f', 2)
               .arg(median(rfmPeer), 0, 'f', 2)
               .arg(median(decFloor), 0, 'f', 2)
               .arg(median(decPeer), 0, 'f', 2);
    out << QStringLiteral("peak memory: project %1 MB (target <= 100 MB), floor %2 MB\n")
               .arg(peak, 0, 'f', 1)
               .arg(floorPeak, 0, 'f', 1);
    return same ? 0 : 1;
}
