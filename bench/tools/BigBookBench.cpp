// Every tool that saves a book (XASPCLR, XASPAGE with all four parts,
// XASLIST, and XASMRGE gathering the book and two small ones) on generated
// .xls books of about 2, 9 and 26 MB, each against the engine alone loading
// and saving the same books: started on a copy of the sessions' profile
// seed, every book loaded and stored as an .xls, ended, over python3-uno
// (engine_load_save.py), as a job starts and ends its engine once. The books
// hold a text, 12 numbers and a formula giving a text on every row, written
// by python3-xlwt with the results the workbook program stores
// (tests/support/write_xlwt_book.py); they are made once into the folder
// given by "--books DIR" (build/bench/big-books) and kept there. Each job
// works on a fresh copy of its book. Prints per round and book the job's
// and the engine's time, their ratio, the engine's loads and saves alone,
// and the job's own peak memory (this process; the engine is another) above
// what the process held before the job (what it had freed handed back to
// the system first), and that over the book's size.
//   bench_big_books [--runs N (1)] [--sizes 2,9,26] [--tools XASPCLR,...] [--books DIR]
#include "BenchFigures.h"
#include "platform/office/ProfileSeed.h"
#include "platform/office/Session.h"
#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"
#include "shared/startup/SysCm.h"
#include "tools/ToolBench.h"
#include "tools/xaslist/FRM_XASLIST1.h"
#include "tools/xasmrge/MergeJob.h"
#include "tools/xaspage/Dlg_PageSetup.h"
#include "tools/xaspage/FRM_XASPAGE1.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace kx;
using namespace kx::bench;

namespace {

constexpr int kRowsPerSheet = 30000;
constexpr int kNumbers = 12;

// A book of about `mb` MB: rows of a text, 12 numbers and the formula
// IF(B>C,"上","下")&A with its text result stored, on as many sheets of at
// most 30 000 rows as it takes. The writer's figure: 222 bytes a row.
struct BookSize {
    int mb;
    int rows;
};

QString writerScript() { return QStringLiteral(SUITE_TEST_SUPPORT_DIR "/write_xlwt_book.py"); }

bool writeBook(const QString& path, int rows) {
    QJsonArray sheets;
    for (int first = 0, s = 1; first < rows; first += kRowsPerSheet, ++s) {
        QJsonArray cells, formulas;
        for (int r = 0; r < std::min(kRowsPerSheet, rows - first); ++r) {
            const QString label = QStringLiteral("品目%1").arg(first + r);
            cells.append(QJsonArray{r, 0, label});
            int numbers[kNumbers];
            for (int c = 0; c < kNumbers; ++c) {
                numbers[c] = ((first + r) * 7 + c * 13) % 1000;
                cells.append(QJsonArray{r, c + 1, numbers[c]});
            }
            const QString row = QString::number(r + 1);
            formulas.append(
                QJsonArray{r, kNumbers + 1, QStringLiteral("IF(B%1>C%1,\"上\",\"下\")&A%1").arg(row),
                           (numbers[0] > numbers[1] ? QStringLiteral("上") : QStringLiteral("下")) + label});
        }
        sheets.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("売上%1").arg(s)},
                                  {QStringLiteral("blank"), true},
                                  {QStringLiteral("cells"), cells},
                                  {QStringLiteral("formulas"), formulas}});
    }
    const QString spec = path + QStringLiteral(".json");
    QFile f(spec);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(sheets).toJson(QJsonDocument::Compact));
    f.close();
    QProcess py;
    py.setProcessChannelMode(QProcess::ForwardedChannels);
    py.start(QStringLiteral("/usr/bin/python3"), {writerScript(), path, QLatin1Char('@') + spec});
    const bool ok = py.waitForFinished(-1) && py.exitStatus() == QProcess::NormalExit && py.exitCode() == 0;
    QFile::remove(spec);
    return ok;
}

// The book of that many rows in folder, made when it is not there yet.
QString bookOf(const QString& folder, int rows) {
    const QString path = QStringLiteral("%1/rows%2.xls").arg(folder).arg(rows);
    if (QFileInfo::exists(path)) return path;
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    if (!writeBook(path + QStringLiteral(".part"), rows) ||
        !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

// The engine alone (bench/tools/engine_load_save.py over python3-uno): started
// on the profile, every book loaded and saved as an .xls into out, ended.
// Its whole time and that of the loads and saves alone, in seconds.
struct EngineTimes {
    double whole = 0, loadSave = 0;
};
EngineTimes engineLoadSave(const QString& profile, const QStringList& books, const QString& out) {
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(SUITE_BENCH_DIR "/tools/engine_load_save.py"),
                        office::Session::engineProgram(), profile, out} +
                books);
    p.waitForFinished(-1);
    const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
    if (QDir(out).entryList(QDir::Files).size() != books.size() || figures.size() != 2)
        std::fprintf(stderr, "the engine did not save every book\n");
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Measure {
    double seconds = 0;
    double memory = 0;  // MB above the process's size before
};

Measure measured(const std::function<void()>& job) {
    // What an earlier job (or the making of the books) freed is handed back
    // first: kept by the allocator, it would count in the size before and
    // hide what the job takes.
    malloc_trim(0);
    resetPeak();
    const double base = residentMb();
    QElapsedTimer t;
    t.start();
    job();
    Measure m;
    m.seconds = seconds(t);
    m.memory = peakMb() - base;
    return m;
}

QString loadLine() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = runsOption(app, 1);
    const QStringList args = app.arguments();
    QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/big-books");
    std::vector<BookSize> sizes{{2, 9000}, {9, 40000}, {26, 117000}};
    QStringList only;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--books")) folder = args[i + 1];
        if (args[i] == QLatin1String("--tools")) only = args[i + 1].split(QLatin1Char(','));
        if (args[i] == QLatin1String("--sizes")) {
            std::vector<BookSize> wanted;
            for (const QString& mb : args[i + 1].split(QLatin1Char(',')))
                for (const BookSize& s : sizes)
                    if (s.mb == mb.toInt()) wanted.push_back(s);
            sizes = wanted;
        }
    }
    QDir().mkpath(folder);
    setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
    SysCm::family = ProgramFamily::Tools;
    assumeIdleOffice();
    ui::setMessageHandler([](const ui::Message& m) {
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        return ui::Answer::Ok;
    });
    xaspage::setPageDialogHandler([](const xaspage::PageValues& shown) -> std::optional<xaspage::PageValues> {
        using namespace xaspage;
        PageValues v = shown;
        v[Orientation] = codeValue(2);
        v[PaperSize] = codeValue(13);
        v[Zoom] = codeValue(75);
        v[CenterHeader] = textValue(QStringLiteral("&A"));
        v[RightFooter] = textValue(QStringLiteral("&P/&N"));
        v[PrintTitleRows] = textValue(QStringLiteral("$1:$1"));
        return v;
    });

    const QString small = bookOf(folder, 200);
    if (small.isEmpty()) return 1;
    QTemporaryDir work;
    // The engine alone starts on a copy of the profile seed the sessions
    // start on (made by a first session when there is none), as they do.
    office::Session::instance().start();
    office::Session::instance().shutdown();
    const QString profile = work.filePath(QStringLiteral("profile"));
    if (QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-a"), office::profile_seed::seedFolder(), profile}) != 0) {
        std::fprintf(stderr, "no profile seed\n");
        return 1;
    }
    engineLoadSave(profile, {small}, work.filePath(QStringLiteral("warm")));

    std::printf("load before: %s\n", qPrintable(loadLine()));
    std::printf("%-8s %-8s %9s %9s %6s %9s %10s %6s\n", "book", "tool", "job s", "engine s", "ratio",
                "load+save", "memory MB", "/book");
    for (const BookSize& size : sizes) {
        const QString book = bookOf(folder, size.rows);
        if (book.isEmpty()) return 1;
        const double mb = double(QFileInfo(book).size()) / (1024.0 * 1024.0);
        // A fresh copy of the book for each job, made outside the timing.
        const QString copy = work.filePath(QFileInfo(book).fileName());
        const auto fresh = [&] {
            QFile::remove(copy);
            QFile::copy(book, copy);
            QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        };
        struct Tool {
            const char* name;
            std::function<void()> job;
            QStringList books;  // what the engine alone loads and saves
        };
        const QString merged = work.filePath(QStringLiteral("まとめ.xls"));
        const std::vector<Tool> tools{
            {"XASPCLR", [&] { xaspclr::SP_Xls_Job({copy}); }, {copy}},
            {"XASPAGE",
             [&] {
                 xaspage::typPageSetupPrm record;
                 xaspage::SP_Xls_Job({copy}, {true, true, true, true}, record);
             },
             {copy}},
            {"XASLIST", [&] { xaslist::SP_Xls_Job(copy); }, {copy}},
            {"XASMRGE",
             [&] {
                 xasmrge::MergeValues v;
                 v.outBook = merged;
                 v.exclMode = QStringLiteral("1");
                 v.books = {copy, small, small};
                 if (xasmrge::SP_Xls_Job(v) != xasmrge::MergeEnd::Saved)
                     std::fprintf(stderr, "XASMRGE did not save\n");
             },
             {copy, small, small}},
        };
        // Per tool: the job's and the engine's seconds, and the job's memory, of every round.
        std::map<QString, std::vector<double>> jobs, engines, memory;
        for (int run = 0; run < runs; ++run) {
            for (const Tool& tool : tools) {
                const QString name = QString::fromLatin1(tool.name);
                if (!only.isEmpty() && !only.contains(name)) continue;
                fresh();
                const Measure m = measured(tool.job);
                fresh();
                const EngineTimes engine =
                    engineLoadSave(profile, tool.books, work.filePath(QStringLiteral("alone")));
                jobs[name].push_back(m.seconds);
                engines[name].push_back(engine.whole);
                memory[name].push_back(m.memory);
                std::printf("%5.1f MB %-8s %9.2f %9.2f %6.2f %9.2f %10.1f %6.2f\n", mb, tool.name, m.seconds,
                            engine.whole, m.seconds / engine.whole, engine.loadSave, m.memory, m.memory / mb);
                std::fflush(stdout);
            }
        }
        if (runs > 1) {
            for (const auto& [name, times] : jobs) {
                const double job = median(times), engine = median(engines[name]), mem = median(memory[name]);
                std::printf("%5.1f MB %-8s %9.2f %9.2f %6.2f %9s %10.1f %6.2f  median\n", mb,
                            qPrintable(name), job, engine, job / engine, "", mem, mem / mb);
            }
        }
    }
    std::printf("load after: %s\n", qPrintable(loadLine()));
    return 0;
}
