// The jobs of XASPCLR and XASPRNT over 20 books of 5 sheets (200 rows by 10
// columns, a header on every sheet), each against the engine doing the same
// work alone: a load and save of every book, and a PDF export of every book.
// Prints the median of 3 runs of each, side by side, with their ratios.
//   bench_print_clear
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "tools/frame/ToolBooks.h"
#include "tools/xaspclr/Frm_XASPCLR.h"
#include "tools/xasprnt/Frm_XASPRNT.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kx;

namespace {

constexpr int kBooks = 20;
constexpr int kSheets = 5;
constexpr int kRows = 200;
constexpr int kCols = 10;
constexpr int kRuns = 3;

QStringList makeBooks(const QString& folder) {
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
    return ms[ms.size() / 2];
}

// The engine alone: started, every book handled, ended, as a job does.
void engineAlone(const QStringList& books, const std::function<void(office::Workbook&, int)>& work,
                 office::OpenMode mode) {
    office::Session& session = office::Session::instance();
    session.start();
    for (int i = 0; i < books.size(); ++i) {
        auto book = session.open(books[i], mode);
        if (book) work(*book, i);
    }
    session.shutdown();
}

void row(const char* what, double job, double alone, double limit) {
    std::printf("%-34s %9.0f ms %9.0f ms %6.2f (at most %.1f)\n", what, job, alone, job / alone, limit);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedMessages messages;
    excel_guard::Probes probes;
    probes.isInstalled = [] { return true; };
    probes.isRunning = [] { return false; };
    excel_guard::setProbes(probes);

    QTemporaryDir dir;
    const QStringList books = makeBooks(dir.path());
    if (books.size() != kBooks) {
        std::fprintf(stderr, "the books could not be made\n");
        return 1;
    }
    const QString prints = dir.filePath(QStringLiteral("prints"));
    QDir().mkpath(prints);

    const double clear = medianMs([&] { xaspclr::SP_Xls_Job(books); });
    const double loadSave = medianMs([&] {
        engineAlone(
            books, [](office::Workbook& b, int) { b.save(); }, office::OpenMode::Editable);
    });
    const double print = medianMs([&] {
        tools::setPrinterFinder([&] { return tools::PrintTarget{{}, prints}; });
        xasprnt::SP_Xls_Job(books, QStringLiteral("1"));
    });
    const double pdf = medianMs([&] {
        engineAlone(
            books,
            [&](office::Workbook& b, int i) {
                b.print({}, QString(), prints + QStringLiteral("/alone%1.pdf").arg(i));
            },
            office::OpenMode::ReadOnly);
    });
    std::printf("%-34s %12s %12s %6s\n", "20 books of 5 sheets", "job", "engine", "ratio");
    row("XASPCLR / load and save", clear, loadSave, 1.2);
    row("XASPRNT option 1 / PDF export", print, pdf, 1.5);
    return 0;
}
