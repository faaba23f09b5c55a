/*
 * Builds the XASPCLR screen, keeps its book list in a fixed-length record file, and on start runs
 * a job that opens each listed book for editing and saves it in place. SP_Prm_Load fills the list
 * from record_, and SP_Prm_Save writes the list back into that same buffer, so bytes outside the
 * book entries survive a load and save. SP_Job_Start hands the reversed list to SP_Xls_Job.
 * SP_Xls_Job runs SP_Xls_Book for each book under a ToolJob and collects one line for each book
 * that failed, then shows them all in one message.
 */
#include "tools/xaspclr/FRM_XASPCLR1.h"

#include "platform/office/Workbook.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/ToolRecord.h"
#include "tools/frame/UserBook.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace kx::xaspclr {

// Hard copy, panels and runInPicRun are all off. record_ starts as kToolRecordLength zero bytes,
// so a save made before any successful load still writes a full-length record.
FRM_XASPCLR1::FRM_XASPCLR1()
    : ToolScreen(QStringLiteral("XASPCLR"), QStringLiteral("XASPCLR1"),
                 {.hardCopy = false, .panels = false, .runInPicRun = false}),
      record_(tools::kToolRecordLength, '\0') {
    Frame2 = ui::frame(this, "Frame2", QStringLiteral("説明"), {240, 720, kWidth - 480, 1500});
    Label1 = ui::label(Frame2, "Label1",
                       QStringLiteral("office付属の仮想プリンタ（Microsoft Office Document Image "
                                      "Writer)に出力して、その後保存することによって消しています。"),
                       {120, 300, kWidth - 3360, 1080});
    Label1->setWordWrap(true);
    // Qt hides a widget when it is given a new parent, so show() must follow the move into Frame2.
    cmdF12->setParent(Frame2);
    cmdF12->setGeometry(ui::toPixels({kWidth - 3000, 540, 2280, 420}));
    cmdF12->show();
    Frame3 = addBookList("Frame3", {240, 2340, kWidth - 480, 5400});
    finishFrame();
}

void FRM_XASPCLR1::SP_Prm_Load() {
    // An unreadable record leaves the screen as designed.
    if (!tools::readToolRecord(recordPath(), record_)) return;
    setBooksFromRecord(record_, kBooksOffset);
}

void FRM_XASPCLR1::SP_Prm_Save() {
    // The entries are written over the record as it was read, so the filler after the 64 entries
    // goes back to the file unchanged.
    tools::writeBookEntries(record_, kBooksOffset, books().lines());
    tools::writeToolRecord(recordPath(), record_);
}

void FRM_XASPCLR1::SP_Job_Start() {
    QStringList jobs = books().lines();
    // SP_Xls_Job works in the order it is given, so the books are handled from the last listed to
    // the first. SP_Tool_Exit runs whether or not the job started.
    std::reverse(jobs.begin(), jobs.end());
    SP_Xls_Job(jobs);
    SP_Tool_Exit();
}

QString SP_Xls_Book(const QString& path) {
    QString reason;
    // A book in a format the suite does not write is refused at the open, with why.
    auto book = tools::openBookToSaveInPlace(path, &reason);
    if (!book) return tools::unopenedLine(path, reason);
    // Only the workbook formats are written without stored printer data; a
    // book in any other format is left as it is.
    const QString filter = book->filterName();
    // For example, a book whose filter is "MS Excel 97" is saved. A book with any other filter
    // gets a failure status carrying the message, so it shows up in the failure list even though
    // nothing was written.
    const bool workbook =
        filter == QLatin1String("MS Excel 97") || filter == QLatin1String("Calc MS Excel 2007 XML");
    const office::Status saved =
        workbook ? book->save()
                 : office::Status::failure(QStringLiteral("Excel のブック(xls, xlsx)ではありません。"));
    // The book is closed on every path after a successful open, whether or not it was saved.
    book->close();
    return saved ? QString() : tools::failureLine(path, saved.error, path);
}

bool SP_Xls_Job(const QStringList& books) {
    tools::ToolJob job;
    if (!job.begin(QStringLiteral("連続印刷"))) return false;
    const QStringList failed = job.forEachBook(books, [](const QString& path) {
        const QString line = SP_Xls_Book(path);
        // An empty line means success and adds no entry; otherwise the book adds exactly one line
        // to the failures.
        return line.isEmpty() ? QStringList() : QStringList{line};
    });
    job.end();
    // The failure list is shown only after job.end(), so it covers every book.
    tools::ToolJob::showFailed(QStringLiteral("次のブックは処理できませんでした。"), failed);
    return true;
}

}  // namespace kx::xaspclr
