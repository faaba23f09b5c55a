// The jobs of XASPCLR and XASPRNT over 20 books of 5 sheets (200 rows by 10
// columns, a header on every sheet), each against the engine doing the same
// work alone: a load and save of every book, and a PDF export of every book.
// Prints the median of 3 runs of each, side by side, with their ratios.
//   bench_print_clear
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "tools/ToolBench.h"
#include "tools/frame/ToolBooks.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"
#include "tools/xasprnt/FRM_XASPRNT1.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace kx;
using namespace kx::bench;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedMessages messages;
    bench::assumeIdleOffice();

    QTemporaryDir dir;
    const QStringList books = makeToolBooks(dir.path());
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
    printRow("XASPCLR / load and save", clear, loadSave, 1.2);
    printRow("XASPRNT option 1 / PDF export", print, pdf, 1.5);
    return 0;
}
