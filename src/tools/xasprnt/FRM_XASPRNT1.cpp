/*
 * Builds the XASPRNT screen with three header/footer options and a book list, stores the chosen
 * option and the list in a fixed record, and on start prints every listed book. The option exists
 * only in the radio buttons; hfOption reads it back as "1", "2" or "3" for both the record and the
 * job. SP_Xls_Job finds a printer, starts a ToolJob, turns the option into header/footer codes
 * once, and calls printOne for each book. Each book is sorted as done, empty or failed, and the
 * empty and failed books are shown in two separate messages after the job ends.
 */
#include "tools/xasprnt/FRM_XASPRNT1.h"

#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/records/RecordFile.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolBooks.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/ToolRecord.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <optional>

namespace kx::xasprnt {

FRM_XASPRNT1::FRM_XASPRNT1()
    : ToolScreen(QStringLiteral("XASPRNT"), QStringLiteral("XASPRNT1")),
      record_(tools::kToolRecordLength, '\0') {
    Frame2 = ui::frame(this, "Frame2", QStringLiteral("説明"), {240, 1080, kWidth - 480, 1260});
    Label3 =
        ui::label(Frame2, "Label3",
                  QStringLiteral("ブックにすでに設定されているヘッダ又はフッタにかかわらずヘッダ/フッタは　"
                                 "ブック名/シート名/頁　となります。"),
                  {120, 300, kWidth - 720, 420});
    Label1 = ui::label(
        Frame2, "Label1",
        QStringLiteral("ブックを修正することはありません。ヘッダ又はフッタを付加して印刷するだけです。"),
        {120, 780, kWidth - 720, 300});
    Label3->setWordWrap(true);
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("オプション"), {240, 2400, kWidth - 480, 1260});
    optHF_1 = ui::option(Frame1, "optHF_1", QStringLiteral("ファイル名/シート名/ページをヘッダに印刷する。"),
                         {240, 300, 6000, 280});
    optHF_2 = ui::option(Frame1, "optHF_2", QStringLiteral("ファイル名/シート名/ページをフッタに印刷する。"),
                         {240, 600, 6000, 280});
    optHF_3 = ui::option(Frame1, "optHF_3", QStringLiteral("オプションなし"), {240, 900, 6000, 280});
    // optHF_3 is the default, so one option is set even when no record loads.
    optHF_3->setChecked(true);
    Frame3 = addBookList("Frame3", {240, 3720, kWidth - 480, 4020});
    finishFrame();
}

void FRM_XASPRNT1::SP_Prm_Load() {
    // An unreadable record leaves the screen as designed.
    if (!tools::readToolRecord(recordPath(), record_)) return;
    // The option is a single character at offset 0. Any value other than "1" or "2", including a
    // blank byte, selects optHF_3.
    const QString option = records::fixedText(record_, kOptionOffset, 1);
    (option == QLatin1String("1")   ? optHF_1
     : option == QLatin1String("2") ? optHF_2
                                    : optHF_3)
        ->setChecked(true);
    setBooksFromRecord(record_, kBooksOffset);
}

QString FRM_XASPRNT1::hfOption() const {
    if (optHF_1->isChecked()) return QStringLiteral("1");
    if (optHF_2->isChecked()) return QStringLiteral("2");
    return QStringLiteral("3");
}

void FRM_XASPRNT1::SP_Prm_Save() {
    // The option byte goes in first, at offset 0; the book entries then start at offset 1 and do
    // not overlap it.
    records::setFixedText(record_, kOptionOffset, 1, hfOption());
    tools::writeBookEntries(record_, kBooksOffset, books().lines());
    tools::writeToolRecord(recordPath(), record_);
}

void FRM_XASPRNT1::SP_Job_Start() {
    QStringList jobs = books().lines();
    // The books are reversed, as in the other tools, because SP_Xls_Job prints them in the order
    // given.
    std::reverse(jobs.begin(), jobs.end());
    SP_Xls_Job(jobs, hfOption());
    SP_Tool_Exit();
}

namespace {

// The book, the sheet and the page of the pages, where option 1 or 2 puts them.
office::HeaderFooterCodes optionCodes(const QString& hfOption) {
    // These are the spreadsheet header/footer codes for the file name, the sheet name, and the
    // page over the page count, such as "2/5" on the second of five pages.
    const QString file = QStringLiteral("&F"), sheet = QStringLiteral("&A"), page = QStringLiteral("&P/&N");
    office::HeaderFooterCodes codes;
    if (hfOption == QLatin1String("1")) {
        codes.headerLeft = file;
        codes.headerCenter = sheet;
        codes.headerRight = page;
    } else if (hfOption == QLatin1String("2")) {
        codes.footerLeft = file;
        codes.footerCenter = sheet;
        codes.footerRight = page;
    }
    return codes;
}

enum class Printed { Done, Failed, Empty };

// One book printed. A book that does not open is skipped and counts as done;
// one with nothing to print is not sent to the printer, where it would come
// out as a blank page without the header or footer.
Printed printOne(const QString& path, const office::HeaderFooterCodes& codes,
                 const tools::PrintTarget& printer) {
    auto opened = tools::openBookOrSkip(path, office::OpenMode::ReadOnly);
    // A book that does not open returns Done, so it appears in neither the empty list nor the
    // failed list.
    if (!opened) return Printed::Done;
    office::Workbook& book = *opened;
    // No value means the check itself could not be made, which counts as a failure; false means
    // there is nothing to print.
    const std::optional<bool> anything = book.printsAnything();
    if (!anything) return Printed::Failed;
    if (!*anything) return Printed::Empty;
    if (codes != office::HeaderFooterCodes{}) {
        for (const QString& sheet : book.sheetNames())
            if (!book.setHeaderFooterCodes(sheet, codes)) return Printed::Failed;
    }
    const bool printed = tools::printBook(book, printer, path).ok;
    book.close();
    return printed ? Printed::Done : Printed::Failed;
}

}  // namespace

bool SP_Xls_Job(const QStringList& books, const QString& hfOption) {
    const tools::PrintTarget printer = tools::findPrinter();
    // With no printer, the message is shown and false is returned before the job guard is begun.
    if (printer.isNone()) {
        ui::showMessage(QStringLiteral("プリンタがありません。"), ui::Buttons::Ok);
        return false;
    }
    tools::ToolJob job;
    if (!job.begin(QStringLiteral("連続印刷"))) return false;
    const office::HeaderFooterCodes codes = optionCodes(hfOption);
    QStringList empty;
    // The lambda captures by reference because it adds paths to empty, which lives outside the
    // job.
    const QStringList failed = job.forEachBook(books, [&](const QString& path) {
        switch (printOne(path, codes, printer)) {
            case Printed::Done: return QStringList();
            // An empty book goes to its own list and returns no failure line, so it is reported
            // separately from the printing failures.
            case Printed::Empty: empty << path; return QStringList();
            case Printed::Failed: break;
        }
        // Only Failed breaks out of the switch and reaches this line, which adds the path to the
        // failures.
        return QStringList{path};
    });
    job.end();
    // The books skipped as empty are reported first, then the failed ones; showFailed is called
    // even when a list is empty.
    tools::ToolJob::showFailed(QStringLiteral("次のブックは印刷する内容がないため印刷しませんでした。"),
                               empty);
    tools::ToolJob::showFailed(QStringLiteral("次のブックは印刷できませんでした。"), failed);
    return true;
}

}  // namespace kx::xasprnt
