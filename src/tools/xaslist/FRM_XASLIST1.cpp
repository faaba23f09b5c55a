#include "tools/xaslist/FRM_XASLIST1.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/records/RecordFile.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "shared/ui/XlsNameCheck.h"
#include "tools/frame/SheetList.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/ToolRecord.h"
#include "tools/frame/UserBook.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kx::xaslist {

namespace {

const QChar kCr = QLatin1Char('\r');
const QString kNoFile = QStringLiteral("そのファイルは存在しません。");

}  // namespace

FRM_XASLIST1::FRM_XASLIST1()
    : ToolScreen(QStringLiteral("XASLIST"), QStringLiteral("XASLIST1")),
      record_(tools::kToolRecordLength, '\0') {
    Label1 = ui::label(this, "Label1", QStringLiteral("指定したブックにシート名一覧のシートを追加します。"),
                       {240, 1320, kWidth - 480, 300});
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("Excelブック名"), {240, 1740, kWidth - 480, 900});
    addNameBox(Frame1, "txtOtFname", {120, 360, kWidth - 2520, 360}, {kWidth - 2280, 330, 1560, 420});
    txtOtFname = nameBox;
    connect(cmdF9, &QPushButton::clicked, this, [this] { SP_Browse_File(QStringLiteral("*.XLS")); });
    finishFrame();
}

void FRM_XASLIST1::SP_Prm_Load() {
    // An unreadable record leaves the screen as designed.
    if (!tools::readToolRecord(recordPath(), record_)) return;
    records::RecordReader reader(record_);
    txtOtFname->setText(SP_Trim(reader.varText()));
    QString folder, name;
    SP_Path_Split(txtOtFname->text(), folder, name);
    setFileFolder(folder);
}

void FRM_XASLIST1::SP_Prm_Save() {
    // A path the record cannot hold whole (or without "?" in place of a character) is stored empty.
    const QString text = txtOtFname->text();
    records::RecordWriter(record_).varText(tools::fitsField(text, tools::kToolRecordLength - 2) ? text
                                                                                                : QString());
    tools::writeToolRecord(recordPath(), record_);
}

QString FRM_XASLIST1::SP_Input_Check() {
    if (SP_Trim(txtOtFname->text()).isEmpty()) {
        ui::showMessage(kNoFile, ui::Buttons::Ok);
        SP_Focus_Set(txtOtFname);
        return QStringLiteral("NG");
    }
    // The bare name is completed first, so the test and the job concern one file.
    QString result;
    SP_XlsName_Chk(txtOtFname, result);
    if (result != QLatin1String("OK")) return result;
    QString found;
    SP_File_Chk(SP_Trim(txtOtFname->text()), found);
    if (found == QLatin1String("NAS")) {
        ui::showMessage(kNoFile, ui::Buttons::Ok);
        SP_Focus_Set(txtOtFname);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

void FRM_XASLIST1::SP_Job_Start() {
    const QString path = SP_Trim(txtOtFname->text());
    const ListEnd end = SP_Xls_Job(path);
    if (end == ListEnd::NoJob || end == ListEnd::NoTemplate) {
        SP_Tool_Exit();
        return;
    }
    tools::SP_Result_Open(*this, end == ListEnd::Saved ? path : QString());
}

ListEnd SP_Xls_Job(const QString& path) {
    // The book's file is read while the engine starts.
    office::Session::instance().readAhead(path);
    tools::ToolJob job;
    if (!job.begin(QStringLiteral("シート一覧"))) return ListEnd::NoJob;
    // The job is one book long: "中断" has nothing to stop.
    job.beginLoop();
    std::unique_ptr<office::Workbook> book, templateBook;
    // The books are closed before the engine ends, so no lock file of ours stays beside the book.
    auto SP_Xls_Quit = [&] {
        if (templateBook) templateBook->close();
        if (book) book->close();
        job.end();
    };

    // The template is loaded first, while the book's file is still being
    // read; a book that cannot be opened is told before a missing template.
    const QString templatePath = programFolder() + tools::kSheetListTemplateName;
    templateBook = office::Session::instance().open(templatePath, office::OpenMode::ReadOnly);
    QString reason;
    book = tools::openBookToSaveInPlace(path, &reason);
    if (!book) {
        SP_Xls_Quit();
        ui::showMessage(tools::openFailureMessage(reason), ui::Buttons::Ok);
        return ListEnd::NotOpened;
    }
    const QStringList sheets = book->sheetNames();

    if (!templateBook) {
        SP_Xls_Quit();
        ui::showMessage(tools::missingFileMessage(templatePath), ui::Buttons::Ok);
        return ListEnd::NoTemplate;
    }

    QString listSheet;
    if (const office::Status copied = tools::copySheetListSheet(*book, *templateBook, &listSheet); !copied) {
        // Only a book that holds as many sheets as it can is told so; any other
        // failure is named with its book.
        const bool full = book->sheetCount() >= office::Workbook::kMaxSheets;
        SP_Xls_Quit();
        if (full)
            ui::showMessage(QStringLiteral("作成するブックのシート数がExcelの制限に達しました。") + kCr +
                                kCr + QStringLiteral("処理を終了します。"),
                            ui::Buttons::Ok, ui::Icon::Exclamation);
        else
            ui::showMessage(QStringLiteral("下記ブックにシート一覧を追加できませんでした。") + kCr + path +
                                kCr + copied.error + kCr + QStringLiteral("処理を終了します。"),
                            ui::Buttons::Ok, ui::Icon::Exclamation);
        return ListEnd::NotAdded;
    }
    std::vector<tools::SheetListEntry> entries;
    for (const QString& s : sheets)
        entries.push_back({s, QString(), QString()});
    office::Status st = tools::writeSheetList(*book, listSheet, entries, tools::SheetListKind::List,
                                              [](int i, int n) { SP_Omati_Disp(i, n, 1); });
    const QString first = book->sheetNames().value(0);
    // The sheet made active with its cell selected.
    if (st) st = book->selectCell(first, QStringLiteral("A1"));
    if (st) st = book->save();
    SP_Xls_Quit();
    if (!st) {
        ui::showMessage(tools::saveFailureMessage(path, st.error), ui::Buttons::Ok);
        return ListEnd::NotSaved;
    }
    return ListEnd::Saved;
}

}  // namespace kx::xaslist
