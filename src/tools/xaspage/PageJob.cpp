// The job of XASPAGE: the template's page setup, restored from the record,
// edited in the dialog, then written into the books.
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "platform/xls/SheetRecords.h"
#include "platform/xls/WorkbookStream.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/UserBook.h"
#include "tools/xaspage/Dlg_PageSetup.h"
#include "tools/xaspage/FRM_XASPAGE1.h"

#include <QFileInfo>
#include <QLabel>

namespace kx::xaspage {

namespace {

const QString kTemplateName = QStringLiteral("XASPAGEX.EXL");
const QString kCancel = QStringLiteral("CAN");

// The values onto the template's sheet. Each stands alone: when the sheet
// refuses them together, they go one by one, so that one refused leaves the others.
void restoreValues(office::Workbook& book, const QString& sheet, const PageValues& values) {
    const PartFlags all{true, true, true, true};
    PageValues given;
    for (int i = 0; i < kValueCount; ++i) {
        const auto type = values[i].type;
        if (type != records::TypedValue::Empty && type != records::TypedValue::Null) given[i] = values[i];
    }
    if (book.setPageSettings(sheet, settingsOf(given, all))) return;
    for (int i = 0; i < kValueCount; ++i) {
        PageValues one;
        one[i] = given[i];
        const office::PageSettings s = settingsOf(one, all);
        if (s != office::PageSettings{}) book.setPageSettings(sheet, s);
    }
}

// The values the dialog opens with: the template's page setup, restored
// from the record when it holds confirmed values.
std::optional<PageValues> templateValues(const typPageSetupPrm& record) {
    const QString path = programFolder() + kTemplateName;
    auto book = office::Session::instance().open(path, office::OpenMode::ReadOnly);
    if (!book) {
        ui::showMessage(tools::missingFileMessage(path), ui::Buttons::Ok);
        return std::nullopt;
    }
    const QString sheet = book->sheetNames().value(0);
    const bool restore = record.strMarker == QLatin1String("YUK");
    const PageValues given = restore ? record.values : PageValues{};
    if (restore) restoreValues(*book, sheet, given);
    const auto read = book->pageSettings(sheet);
    book->close();
    PageValues shown = read ? valuesOf(*read, given) : given;
    // The engine loads a header or footer without text as none and forgets
    // its margin, which the template's file still holds.
    if (const auto margins = xls::bandMargins(xls::workbookStream(path), sheet)) {
        for (const auto& [value, inches] :
             {std::pair{HeaderMargin, margins->header}, std::pair{FooterMargin, margins->footer}})
            if (!numberOf(shown[value])) shown[value] = pointsValue(inches * 72.0);
    }
    return shown;
}

}  // namespace

QStringList SP_Xls_Book(const QString& path, const office::PageSettings& settings) {
    QString reason;
    auto book = tools::openBookToSaveInPlace(path, &reason);
    // Named once, in the list after the job.
    if (!book) return {tools::unopenedLine(path, reason)};
    Frm_excelRun& w = excelRunWindow();
    w.lblKey1->setText(QFileInfo(path).fileName());
    using Step = office::Workbook::SheetStep;
    QStringList failedSheets;
    const office::Status set = book->setPageSettings(
        book->sheetNames(), settings,
        [&](const QString& sheet, bool visible) {
            w.lblKey2->setText(sheet);
            if (strTyudan == kCancel) return Step::Stop;
            ui::letEventsRun();
            // A hidden sheet keeps its own setup.
            return visible ? Step::Apply : Step::Skip;
        },
        &failedSheets);
    const office::Status saved = book->save();
    book->close();
    if (!saved) return {tools::failureLine(path, saved.error, path)};
    // A book whose sheets could not even be looked at is named whole.
    if (!set && failedSheets.isEmpty()) return {tools::failureLine(path, set.error, path)};
    QStringList failed;
    for (const QString& sheet : failedSheets)
        failed << path + QStringLiteral(" (") + sheet + QLatin1Char(')');
    return failed;
}

void SP_Xls_Job(const QStringList& books, const PartFlags& parts, typPageSetupPrm& record) {
    // The first book's file is read while the engine starts and loads the template.
    if (!books.isEmpty()) office::Session::instance().readAhead(books.first());
    tools::ToolJob job;
    if (!job.begin(QStringLiteral("複数ブックのページ設定"))) return;
    const auto shown = templateValues(record);
    if (!shown) return;
    excelRunWindow().hide();
    const auto confirmed = SP_Page_Dialog(*shown);
    if (!confirmed) return;
    record.setValues(*confirmed);

    excelRunWindow().show();
    const office::PageSettings settings = settingsOf(*confirmed, parts);
    const QStringList failed =
        job.forEachBook(books, [&](const QString& path) { return SP_Xls_Book(path, settings); });
    tools::ToolJob::showFailed(QStringLiteral("次のブックは設定できませんでした。"), failed);
    ui::showMessage(QStringLiteral("ページ設定は完了しました"), ui::Buttons::Ok);
    job.end();
    ui::letEventsRun();
}

}  // namespace kx::xaspage
