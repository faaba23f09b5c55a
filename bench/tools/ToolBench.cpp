#include "tools/ToolBench.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "shared/excel/ExcelGuard.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace kx::bench {

namespace {

constexpr int kRows = 200;
constexpr int kCols = 10;
constexpr int kRuns = 3;

}  // namespace

// Every sheet gets the same block, with cell (r, c) = r*10 + c (row 2, column 3 holds 23). The
// books are named book00 to book19. The first failure of newWorkbook or saveAs returns an empty
// list, which is why callers compare the size with kBooks.
QStringList makeToolBooks(const QString& folder) {
    office::Session& session = office::Session::instance();
    QStringList paths;
    office::Block block;
    for (int r = 0; r < kRows; ++r) {
        office::Row row;
        for (int c = 0; c < kCols; ++c)
            row.push_back(double(r * kCols + c));
        block.push_back(row);
    }
    office::PageSetup setup;
    setup.headerCenter = QStringLiteral("見出し");
    for (int b = 0; b < kBooks; ++b) {
        auto book = session.newWorkbook();
        if (!book) return {};
        for (int s = 1; s < kSheets; ++s)
            book->addSheet(QStringLiteral("S%1").arg(s), s);
        for (const QString& s : book->sheetNames()) {
            book->setValues(s, office::CellPos{0, 0}, block);
            book->setPageSetup(s, setup);
        }
        const QString path = folder + QStringLiteral("/book%1.xls").arg(b, 2, 10, QLatin1Char('0'));
        if (!book->saveAs(path, office::SaveFormat::Xls)) return {};
        paths << path;
    }
    // Leaves no engine running, so the first timed run also starts it.
    session.shutdown();
    return paths;
}

double medianMs(const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.elapsed()));
    }
    std::sort(ms.begin(), ms.end());
    // With 3 runs, index 1 after sorting is the middle value: runs of 1200, 900 and 1000 ms sort
    // to 900, 1000, 1200 and give 1000.
    return ms[ms.size() / 2];
}

void engineAlone(const QStringList& books, const std::function<void(office::Workbook&, int)>& work,
                 office::OpenMode mode) {
    office::Session& session = office::Session::instance();
    session.start();
    for (int i = 0; i < books.size(); ++i) {
        auto book = session.open(books[i], mode);
        // A book that fails to open is skipped. i stays the book's position in the list, so names
        // built from it (alone%1.pdf) match the book.
        if (book) work(*book, i);
    }
    session.shutdown();
}

void printRow(const char* what, double job, double alone, double limit) {
    // The limit is only printed beside the ratio job/alone; nothing checks it.
    std::printf("%-34s %9.0f ms %9.0f ms %6.2f (at most %.1f)\n", what, job, alone, job / alone, limit);
}

void assumeIdleOffice() {
    excel::guard::Probes probes;
    probes.isInstalled = [] { return true; };
    probes.isRunning = [] { return false; };
    excel::guard::setProbes(probes);
}

}  // namespace kx::bench
