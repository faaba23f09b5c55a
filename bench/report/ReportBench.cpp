// Whole runs on a large made-up data set: 50 000 customers, 300 000 purchase
// lines, every output on and every customer listed. Prints the wall time of
// import, scoring and report (engine start included) for the RFM and the
// decile run, and the time the engine alone needs to save the finished
// workbook again once it has loaded it. Both runs are made several times
// ("--runs N", 3 unless told): a shared machine makes single figures wander
// by a fifth or more, so the medians close the output. The peak memory of
// this process and of the report's engine close each run's line.
#include "BenchFigures.h"

#include "analysis/report/ReportBuilder.h"
#include "analysis/report/TemplateDesign.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "platform/workdb/WorkDatabase.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace kx;
using kx::bench::median;
using kx::bench::seconds;

namespace {

// The processor time the engine has used so far, in seconds: unlike wall
// time it hardly moves when the machine is busy with something else.
double engineCpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The engine's peak resident size so far, in MB.
double enginePeakMb(qint64 pid) {
    return pid > 0 ? bench::peakMbOf(QStringLiteral("/proc/%1/status").arg(pid)) : 0;
}

struct Mark {
    QString text;
    qint64 at;
    double cpu;
};

// Notes when each phase line opens, so the report's time can be told apart
// sheet by sheet.
struct NoLines : scoring::PhaseLines {
    QElapsedTimer clock;
    qint64 enginePid = 0;
    std::vector<Mark> marks;
    int openLine(const QString& text) override {
        marks.push_back({text, clock.nsecsElapsed(), engineCpuSeconds(enginePid)});
        return 0;
    }
    void showText(int, const QString&) override {}
};

constexpr int kCustomers = 50000;
constexpr int kPurchases = 300000;

void writeFiles(const QString& dir) {
    QFile c(dir + QStringLiteral("/c.csv")), p(dir + QStringLiteral("/p.csv"));
    c.open(QIODevice::WriteOnly);
    p.open(QIODevice::WriteOnly);
    c.write("KEY,NAME,AREA\r\n");
    p.write("KEY,AMOUNT,DATE\r\n");
    for (int i = 0; i < kCustomers; ++i)
        c.write(
            QStringLiteral("%1,Customer %1,Area %2\r\n").arg(i, 6, 10, QChar(u'0')).arg(i % 47).toLatin1());
    unsigned seed = 12345;
    for (int i = 0; i < kPurchases; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int key = static_cast<int>((seed >> 8) % kCustomers);
        const int amount = 100 + static_cast<int>((seed >> 4) % 50000);
        const int day = 1 + static_cast<int>((seed >> 12) % 28),
                  month = 1 + static_cast<int>((seed >> 16) % 12);
        p.write(QStringLiteral("%1,%2,2023/%3/%4\r\n")
                    .arg(key, 6, 10, QChar(u'0'))
                    .arg(amount)
                    .arg(month)
                    .arg(day)
                    .toLatin1());
    }
}

scoring::ImportSpec importSpec(const QString& dir, scoring::RunKind kind) {
    scoring::ImportSpec s;
    s.kind = kind;
    s.twoFiles = true;
    s.workFile = {dir + QStringLiteral("/c.csv"), dir + QStringLiteral("/p.csv")};
    s.titleLine = {true, true};
    s.keys[0][0] = {true, 1};
    s.keys[1][0] = {true, 1};
    s.amountPosition = 2;
    s.datePosition = 3;
    s.outputPositions = {2, 3};
    return s;
}

report::ReportSettings settings(const QString& out) {
    report::ReportSettings s;
    s.rfmSwitches.fill(QStringLiteral("1"));
    s.groupSwitches.fill(QStringLiteral("1"));
    s.decileSwitches.fill(QStringLiteral("1"));
    s.listOrder = QStringLiteral("2");
    s.chartLeft = QStringLiteral("2");
    s.chartRight = QStringLiteral("1");
    s.decileSheet = s.decileList = s.decileChart = QStringLiteral("1");
    s.keyNamed = {true, false, false};
    s.extraColumns = {{QStringLiteral("NAME"), 2}, {QStringLiteral("AREA"), 3}};
    s.outBook = out;
    return s;
}

// The engine alone saving the finished workbook again: the book is loaded,
// then saved, the save timed. The engine lays out the book's charts only
// when something first needs them, and its save is what needs them here, so
// that layout is part of the re-save, as it is part of the report's own save.
// The same book saved a second time, its charts laid out by then, is timed
// too and printed beside it.
struct Resave {
    double seconds = -1;  // below zero: not saved
    double again = -1;
};

Resave resaveSeconds(const QString& path, const QString& again) {
    office::Status st;
    auto book = office::Session::instance().open(path, office::OpenMode::ReadOnly, &st);
    if (!book) return {};
    Resave r;
    QElapsedTimer t;
    t.start();
    st = book->saveAs(again, office::SaveFormat::Xls);
    if (st) r.seconds = seconds(t);
    t.restart();
    if (st) st = book->saveAs(again, office::SaveFormat::Xls);
    if (st) r.again = seconds(t);
    book.reset();
    office::Session::instance().shutdown();
    return r;
}

struct Figures {
    double whole = 0;
    double resave = 0;        // below zero: not saved
    double resaveAgain = 0;   // the second save of the loaded book
    double peakMb = 0;        // this process
    double enginePeakMb = 0;  // the report's engine
};

// One whole run, its phases and figures printed.
Figures runOnce(bool rfmRun, const QString& dir, const QString& programDir, NoLines& lines) {
    const scoring::RunKind kind = rfmRun ? scoring::RunKind::Rfm : scoring::RunKind::Decile;
    const QString out = QDir(dir).filePath(rfmRun ? QStringLiteral("rfm.xls") : QStringLiteral("decile.xls"));
    QFile::remove(out);
    bench::resetPeak();
    QElapsedTimer total;
    total.start();
    lines.clock = total;
    lines.marks.clear();
    // As the run programs do: the engine comes up while the run imports and scores.
    office::Session::instance().launch();
    workdb::WorkDatabase db;
    db.create(QDir(dir).filePath(QStringLiteral("work.db")));
    const scoring::ImportResult imported = scoring::SP_Import_Main(db, importSpec(dir, kind), lines);
    const double importS = seconds(total);
    scoring::RfmTallies rt;
    scoring::DecileTallies dt;
    if (rfmRun) {
        scoring::RfmSettings rs;
        rs.baseDate = QStringLiteral("20240101");
        rs.rankR = {QString(), QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("100"),
                    QStringLiteral("30")};
        rs.rankF = {QString(), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                    QStringLiteral("9")};
        rs.rankM = {QString(), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"),
                    QStringLiteral("250")};
        for (int i = 0; i < scoring::kCellCount; ++i)
            rs.groups[static_cast<std::size_t>(i)] = QString(QChar(u'A' + i % 5));
        scoring::SP_Rfm_Score(db, imported.table, rs, lines, rt);
    } else {
        scoring::SP_Decile_Score(db, imported.table, imported.customers, lines, dt);
    }
    const double scoreS = seconds(total) - importS;
    report::ReportInput in;
    in.kind = rfmRun ? report::ReportKind::Rfm : report::ReportKind::Decile;
    in.settings = settings(out);
    in.rfm = &rt;
    in.decile = &dt;
    in.db = &db;
    in.lines = &lines;
    in.table = imported.table;
    in.templatePath =
        QDir(programDir).filePath(rfmRun ? report::kRfmTemplateName : report::kDecileTemplateName);
    const double engineStartAt = seconds(total);
    office::Session::instance().start();
    // What is left of the engine start once import and scoring are done.
    const double engineS = seconds(total) - engineStartAt;
    const qint64 reportFrom = total.nsecsElapsed();
    const std::size_t firstMark = lines.marks.size();
    lines.enginePid = office::Session::instance().lastEnginePid();
    const double cpuFrom = engineCpuSeconds(lines.enginePid);
    // The engine's time is read every few milliseconds, so the last
    // reading before it ends closes the last phase.
    std::atomic<double> cpuLast{cpuFrom};
    std::atomic<double> enginePeak{0};
    std::atomic<bool> building{true};
    std::thread sampler([&] {
        while (building) {
            if (const double c = engineCpuSeconds(lines.enginePid); c > 0) cpuLast = c;
            if (const double m = enginePeakMb(lines.enginePid); m > 0) enginePeak = m;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const report::BuildResult built = report::buildReport(in);
    building = false;
    sampler.join();
    const double all = seconds(total);
    const double peak = bench::peakMb();
    std::printf("  engine start %.2f s after the import began, waited for %.2f s\n",
                static_cast<double>(office::Session::instance().lastStartMs()) / 1e3, engineS);
    qint64 previous = reportFrom;
    double previousCpu = cpuFrom;
    QString phase = QStringLiteral("(opening the template)");
    for (std::size_t i = firstMark; i <= lines.marks.size(); ++i) {
        const bool last = i == lines.marks.size();
        const qint64 at = last ? total.nsecsElapsed() : lines.marks[i].at;
        const double cpu = last ? cpuLast.load() : lines.marks[i].cpu;
        std::printf("  %-40s %.2f s (engine cpu %.2f s)\n", phase.toUtf8().constData(),
                    static_cast<double>(at - previous) / 1e9, cpu - previousCpu);
        if (last) break;
        phase = lines.marks[i].text;
        previous = at;
        previousCpu = cpu;
        if (i + 1 == lines.marks.size()) phase += QStringLiteral(" + cover links, save, engine end");
    }
    const Resave resave =
        built.saved ? resaveSeconds(out, QDir(dir).filePath(QStringLiteral("again.xls"))) : Resave{};
    std::printf(
        "%s run: %d customers, %d purchase lines: import %.2f s, scoring %.2f s, report %.2f s, whole %.2f s "
        "(target %s); engine re-save %.2f s (saved again %.2f s); ratio %.2f (target <= 3); peak memory "
        "%.0f MB, engine %.0f MB%s\n",
        rfmRun ? "RFM" : "decile", static_cast<int>(imported.customers), kPurchases, importS, scoreS,
        all - importS - scoreS, all, rfmRun ? "<= 8 s" : "<= 6 s", resave.seconds, resave.again,
        resave.seconds > 0 ? all / resave.seconds : 0.0, peak, enginePeak.load(),
        built.saved ? "" : " NOT SAVED");
    std::fflush(stdout);
    return {all, resave.seconds, resave.again, peak, enginePeak.load()};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = bench::runsOption(app);
    ui::setMessageHandler([](const ui::Message& m) {
        std::printf("message: %s\n", m.text.toUtf8().constData());
        return ui::Answer::Ok;
    });
    QTemporaryDir dir;
    writeFiles(dir.path());
    const QString programDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    NoLines lines;

    std::vector<Figures> rfm, decile;
    for (int round = 0; round < runs; ++round) {
        rfm.push_back(runOnce(true, dir.path(), programDir, lines));
        decile.push_back(runOnce(false, dir.path(), programDir, lines));
    }
    bool allSaved = true;
    for (const auto& [name, figures, target] :
         {std::tuple{"RFM", &rfm, "<= 8 s"}, std::tuple{"decile", &decile, "<= 6 s"}}) {
        std::vector<double> whole, resave, again, ratio;
        double peak = 0, enginePeak = 0;
        for (const Figures& f : *figures) {
            whole.push_back(f.whole);
            resave.push_back(f.resave);
            again.push_back(f.resaveAgain);
            peak = std::max(peak, f.peakMb);
            enginePeak = std::max(enginePeak, f.enginePeakMb);
            ratio.push_back(f.resave > 0 ? f.whole / f.resave : 0.0);
            allSaved = allSaved && f.resave > 0;
        }
        std::printf(
            "%s run, median of %d: whole %.2f s (target %s); engine re-save %.2f s (saved again %.2f s); "
            "ratio %.2f (target <= 3); peak memory %.0f MB, engine %.0f MB\n",
            name, runs, median(whole), target, median(resave), median(again), median(ratio), peak,
            enginePeak);
    }
    return allSaved ? 0 : 1;
}
