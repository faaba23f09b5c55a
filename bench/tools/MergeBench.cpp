// XASMRGE's job over 20 books of 5 sheets each (200 rows x 10 columns, a page
// setup on every sheet), the engine already started, against the engine
// doing the least of the same work in the same round: the 20 books loaded,
// their sheets brought into one new book and that book saved once. Figures
// per book (the whole time over 20), the ratio per round, and the medians.
// Each is run 3 times ("--runs N").
#include "BenchFigures.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"
#include "shared/startup/SysCm.h"
#include "tools/ToolBench.h"
#include "tools/xasmrge/MergeJob.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kx;

namespace {

// Figures are printed per book by dividing by kBooks: a job total of 12.0 s prints as 0.600 s a
// book. Each book has kSheets sheets, so one merge gathers 100 sheets.
constexpr int kBooks = 20;
constexpr int kSheets = 5;
constexpr int kRows = 200;
constexpr int kCols = 10;

// One 200 x 10 block is built and reused for every sheet. Column 0 holds text 品目r and the other
// columns hold r*c, so row 3, column 4 holds 12.
QStringList makeBooks(const QString& folder) {
    auto& session = office::Session::instance();
    QStringList paths;
    office::Block block;
    for (int r = 0; r < kRows; ++r) {
        office::Row row;
        for (int c = 0; c < kCols; ++c)
            row.emplace_back(c == 0 ? office::CellValue(QStringLiteral("品目%1").arg(r))
                                    : office::CellValue(double(r * c)));
        block.push_back(row);
    }
    office::PageSetup setup;
    setup.landscape = true;
    setup.fitPagesWide = 1;
    setup.titleFirstRow = 0;
    setup.titleLastRow = 0;
    for (int b = 0; b < kBooks; ++b) {
        auto book = session.newWorkbook();
        // The default sheet's name is taken before sheets are added, so the rename hits that
        // sheet; sheets 支店2 to 支店5 are inserted at positions 1 to 4.
        const QString first = book->sheetNames().first();
        for (int s = 1; s < kSheets; ++s)
            book->addSheet(QStringLiteral("支店%1").arg(s + 1), s);
        book->renameSheet(first, QStringLiteral("支店1"));
        for (const QString& s : book->sheetNames()) {
            book->setValues(s, office::CellPos{0, 0}, block);
            // One PageSetup is shared by every sheet. Only the centre header changes, set to that
            // sheet's name before each call.
            setup.headerCenter = s;
            book->setPageSetup(s, setup);
        }
        // b + 1 padded to two digits gives 月01 to 月20.
        const QString path = QStringLiteral("%1/月%2.xls").arg(folder).arg(b + 1, 2, 10, QLatin1Char('0'));
        book->saveAs(path, office::SaveFormat::Xls);
        book->close();
        paths << path;
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = bench::runsOption(app);

    QTemporaryDir dir;
    setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
    SysCm::family = ProgramFamily::Tools;
    // The job's office check must see an office installed but not running, or it would take this
    // bench's own engine for the user's.
    bench::assumeIdleOffice();
    ui::setMessageHandler([](const ui::Message& m) {
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        return ui::Answer::Ok;
    });

    auto& session = office::Session::instance();
    // The books are made once, before the rounds, so every round reads the same 20 files.
    const QStringList books = makeBooks(dir.path());
    std::vector<double> job, engine, ratio;
    for (int run = 0; run < runs; ++run) {
        xasmrge::MergeValues v;
        v.outBook = dir.filePath(QStringLiteral("まとめ.xls"));
        v.exclMode = QStringLiteral("1");
        v.books = books;
        // The engine already started: the job finds it running.
        session.start();
        QElapsedTimer t;
        t.start();
        const auto end = xasmrge::SP_Xls_Job(v);
        // Milliseconds to seconds.
        job.push_back(double(t.elapsed()) / 1000.0);
        if (end != xasmrge::MergeEnd::Saved) std::fprintf(stderr, "the job did not save\n");

        // The engine is started again before its own half, so both halves begin with it running.
        session.start();
        t.restart();
        auto merged = session.newWorkbook();
        // The new book's first sheet is remembered and deleted after the imports, leaving only the
        // imported sheets.
        const QString blank = merged->sheetNames().value(0);
        int position = 0;
        for (const QString& path : books) {
            auto b = session.open(path, office::OpenMode::ReadOnly);
            for (const QString& sheet : b->sheetNames())
                merged->importSheet(*b, sheet, position++);
            b->close();
        }
        merged->deleteSheet(blank);
        if (!merged->saveAs(dir.filePath(QStringLiteral("again.xls")), office::SaveFormat::Xls).ok)
            std::fprintf(stderr, "the engine's book was not saved\n");
        merged->close();
        engine.push_back(double(t.elapsed()) / 1000.0);
        // Each round's ratio is taken from that round's own pair. The median printed later is the
        // median of these ratios, not the job median divided by the engine median.
        ratio.push_back(job.back() / engine.back());
        std::printf(
            "run %d: job %.3f s a book, engine's load, sheet copies and save %.3f s a book, ratio %.2f\n",
            run + 1, job.back() / kBooks, engine.back() / kBooks, ratio.back());
        std::fflush(stdout);
    }
    session.shutdown();
    const double j = bench::median(job), e = bench::median(engine);
    std::printf("median: job %.3f s a book, engine %.3f s a book, ratio %.2f (target <= 2)\n", j / kBooks,
                e / kBooks, bench::median(ratio));
    // Only this process is measured; the books live in the engine's memory.
    std::printf("peak memory of this process %.1f MB (the books are in the engine's)\n", bench::peakMb());
    return 0;
}
