// Import and scoring of 300 000 purchase lines for 50 000 customers (two work
// files, CP932, with the progress window shown), for both runs, beside two
// peers doing the same work on the same bytes:
//  - the sqlite3 shell: both files, the amount cleaned and summed as a number,
//    the latest date taken as a date, the customers joined by their folded key
//    and a unique index on it;
//  - a floor: one pass that splits the lines, parses the amount and hashes
//    the key, and writes nothing.
// The data is as users have it: amounts partly with "\" and thousands commas
// (so quoted), a few with "円" (no number: 0 for both), dates in every form
// the date rule takes, purchase keys partly in lower case.
// Each round times project, peer and floor one after the other; the closing
// lines give the medians of the times and of the per-round ratios, and the
// peak memory of this process while a run works.
//
//   bench_run [rounds]   (7 when not given)

#include "BenchFigures.h"

#include "analysis/run/RunWindow.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "platform/codec/Cp932.h"
#include "platform/io/WholeFile.h"
#include "platform/workdb/WorkDatabase.h"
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

ProjectRun runProject(run::RunKind kind, const QString& dir, const run::ImportSpec& base) {
    run::ImportSpec spec = base;
    spec.kind = kind;
    run::RunWindow window(kind == run::RunKind::Rfm ? run::rfmWindowLayout() : run::decileWindowLayout());
    window.show();
    QCoreApplication::processEvents();
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    workdb::WorkDatabase db;
    if (!db.create(dir + QStringLiteral("/分析WORK.MDB"))) qFatal("create failed");
    run::WorkRows rows;
    const run::ImportResult r = run::SP_Import_Read(spec, window, rows);
    if (!r.ok) qFatal("import failed: %s", qPrintable(r.error));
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
        if (!rfm::SP_Rfm_Score(db, rows, s, window, t)) qFatal("scoring failed");
    } else {
        decile::DecileTallies t;
        if (!decile::SP_Decile_Score(db, rows, window, t)) qFatal("scoring failed");
    }
    rows = run::WorkRows{};  // as the run lets them go once they are written
    ProjectRun out;
    out.seconds = seconds(timer);
    out.peakMb = peakMb();
    auto q = db.prepare(kind == run::RunKind::Rfm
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

// One pass over the same bytes doing the least the job needs: the lines and
// their fields split (quotes honoured), the amount read from its bytes ("\",
// "$" and commas skipped, 0 when anything else is in it), the key hashed.
// What the floor's pass makes, kept where the compiler must assume it is read.
volatile std::uint64_t gFloorSink = 0;

double runFloor(const QString& customers, const QString& purchases) {
    std::uint64_t sink = 0;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::string_view> fields;
    for (const QString& path : {customers, purchases}) {
        const QByteArray data = io::readWholeFile(path).value_or(QByteArray());
        const char* p = data.constData();
        const char* const end = p + data.size();
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))) + 1;
        while (p < end) {
            const char* lineEnd =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lineEnd) lineEnd = end;
            fields.clear();
            bool quoted = false;
            const char* start = p;
            for (const char* q = p; q < lineEnd; ++q) {
                if (*q == '"') {
                    quoted = !quoted;
                } else if (*q == ',' && !quoted) {
                    fields.emplace_back(start, static_cast<std::size_t>(q - start));
                    start = q + 1;
                }
            }
            fields.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
            std::uint64_t amount = 0;
            if (fields.size() > 2) {
                for (const char c : fields[2]) {
                    if (c >= '0' && c <= '9') {
                        amount = amount * 10 + static_cast<unsigned>(c - '0');
                    } else if (c != '\\' && c != '$' && c != ',' && c != '"' && c != '\r') {
                        amount = 0;
                        break;
                    }
                }
            }
            sink += std::hash<std::string_view>{}(fields[0]) + amount;
            p = lineEnd + 1;
        }
    }
    gFloorSink = sink;
    return seconds(timer);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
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
    out << "input: " << kPurchases << " purchase lines, " << kCustomers
        << " customers, CP932, two files; medians of " << rounds << " rounds on a shared machine\n";
    std::vector<double> rfm, dec, peer, floor, rfmPeer, rfmFloor, decPeer, decFloor;
    double peak = 0;
    QByteArray rfmCheck, decCheck, peerCheck;
    for (int i = 0; i < rounds; ++i) {
        // The first run of a round pays for memory the other then reuses:
        // each kind goes first in every other round.
        const bool rfmFirst = i % 2 == 0;
        const ProjectRun first =
            runProject(rfmFirst ? run::RunKind::Rfm : run::RunKind::Decile, dir.path(), spec);
        const ProjectRun second =
            runProject(rfmFirst ? run::RunKind::Decile : run::RunKind::Rfm, dir.path(), spec);
        const ProjectRun& r = rfmFirst ? first : second;
        const ProjectRun& d = rfmFirst ? second : first;
        const PeerRun s = runPeer(dir.path(), customers, purchases);
        const double f = runFloor(customers, purchases);
        if (s.seconds < 0) qFatal("the sqlite3 shell did not start: %s", kShell);
        rfm.push_back(r.seconds);
        dec.push_back(d.seconds);
        peer.push_back(s.seconds);
        floor.push_back(f);
        rfmPeer.push_back(r.seconds / s.seconds);
        rfmFloor.push_back(r.seconds / f);
        decPeer.push_back(d.seconds / s.seconds);
        decFloor.push_back(d.seconds / f);
        peak = std::max({peak, r.peakMb, d.peakMb});
        rfmCheck = r.check;
        decCheck = d.check;
        peerCheck = s.check;
        out << QStringLiteral("round %1: RFM %2 s, decile %3 s, sqlite3 shell %4 s, floor %5 s\n")
                   .arg(i + 1)
                   .arg(r.seconds, 0, 'f', 3)
                   .arg(d.seconds, 0, 'f', 3)
                   .arg(s.seconds, 0, 'f', 3)
                   .arg(f, 0, 'f', 3);
        out.flush();
    }
    // The peer's totals are the RFM table's; the decile table holds the same amounts.
    const QList<QByteArray> p = peerCheck.split('|');
    const bool same = rfmCheck == peerCheck && p.size() == 4 && decCheck == p[0] + '|' + p[1];
    out << "totals (customers|amounts|purchases|sum of latest dates): project " << rfmCheck
        << ", sqlite3 shell " << peerCheck << (same ? " - the same\n" : " - DIFFERENT\n");
    out << QStringLiteral(
               "median times: RFM %1 s, decile %2 s, sqlite3 shell %3 s, floor %4 s (target <= 0.25 s)\n")
               .arg(median(rfm), 0, 'f', 3)
               .arg(median(dec), 0, 'f', 3)
               .arg(median(peer), 0, 'f', 3)
               .arg(median(floor), 0, 'f', 3);
    out << QStringLiteral(
               "median ratios: RFM/shell %1, RFM/floor %2, decile/shell %3, decile/floor %4 "
               "(targets <= 0.35 and <= 2.5); peak memory %5 MB (target <= 100 MB)\n")
               .arg(median(rfmPeer), 0, 'f', 2)
               .arg(median(rfmFloor), 0, 'f', 2)
               .arg(median(decPeer), 0, 'f', 2)
               .arg(median(decFloor), 0, 'f', 2)
               .arg(peak, 0, 'f', 1);
    return same ? 0 : 1;
}
