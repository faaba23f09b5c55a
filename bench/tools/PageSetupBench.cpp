// The job of XASPAGE with all four parts over 20 books of 5 sheets (200 rows
// by 10 columns), the dialog answered through its seam, against the engine's
// own load and save of the same books. Prints the median of 3 runs of each
// and their ratio.
//   bench_page_setup
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"
#include "tools/ToolBench.h"
#include "tools/xaspage/Dlg_PageSetup.h"
#include "tools/xaspage/FRM_XASPAGE1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace kx;
using namespace kx::bench;
using namespace kx::xaspage;
using records::TypedValue;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedMessages messages;
    bench::assumeIdleOffice();
    setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));

    QTemporaryDir dir;
    const QStringList books = makeToolBooks(dir.path());
    if (books.size() != kBooks) {
        std::fprintf(stderr, "the books could not be made\n");
        return 1;
    }
    setPageDialogHandler([](const PageValues& shown) -> std::optional<PageValues> {
        PageValues v = shown;
        v[Orientation] = codeValue(2);
        v[PaperSize] = codeValue(13);
        v[Zoom] = codeValue(75);
        v[LeftMargin] = pointsValue(36);
        v[TopMargin] = pointsValue(72);
        v[CenterHeader] = textValue(QStringLiteral("&A"));
        v[RightFooter] = textValue(QStringLiteral("&P/&N"));
        v[PrintTitleRows] = textValue(QStringLiteral("$1:$1"));
        v[PrintGridlines] = flagValue(true);
        return v;
    });
    const double job = medianMs([&] {
        typPageSetupPrm record;
        SP_Xls_Job(books, {true, true, true, true}, record);
    });
    const double loadSave = medianMs([&] {
        engineAlone(
            books, [](office::Workbook& b, int) { b.save(); }, office::OpenMode::Editable);
    });
    std::printf("%-34s %12s %12s %6s\n", "20 books of 5 sheets", "job", "engine", "ratio");
    printRow("XASPAGE all parts / load and save", job, loadSave, 1.5);
    return 0;
}
