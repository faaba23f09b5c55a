/*
 * Sheet step for workbook sources in which every preview is read on the calling thread. Filling
 * the screen checks once for the spreadsheet engine. Each choice in a list exports the first
 * kPreviewLines of that sheet to a shared preview file and shows it. F12 requires a sheet for each
 * source in use. The hand-over then checks for the engine again and exports each whole sheet to
 * its work file.
 */
#include "analysis/steps/rkashet/Frm_RKASHET.h"

#include "analysis/params/ParamFolder.h"
#include "analysis/steps/frame/SourceWorkbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/ui/Focus.h"

#include <QListWidget>

namespace kx::rkashet {
namespace {

QString sheetOf(const QString& book, const QString& sheet) {
    return book + QStringLiteral(" (") + sheet + QStringLiteral(")");
}

}  // namespace

FRM_RKASHET1::FRM_RKASHET1(QWidget* parent)
    : SourceStep(QStringLiteral("RKASHET"), QStringLiteral("RKASHET1"), QStringLiteral("対象シートの指定"),
                 true, parent) {}

QString FRM_RKASHET1::selectedSheet(int i) const {
    const QListWidgetItem* item = area[i].List1->currentItem();
    // A current row that is not also selected counts as no choice, so the result is empty.
    return item && item->isSelected() ? item->text() : QString();
}

void FRM_RKASHET1::SP_Screen_Fill() {
    // Without an engine the screen still opens, so the user can go back.
    engineMissing_ = SP_Excel_IsInst() == 0;
    if (engineMissing_) ui::showMessage(excelUnavailableMessage(), ui::Buttons::Ok, ui::Icon::Critical);
    SourceStep::SP_Screen_Fill();
}

void FRM_RKASHET1::SP_Preview_Load(int i) {
    // No preview is read while loading() holds, or when the engine was missing at fill time.
    if (loading() || engineMissing_) return;
    const QString sheet = selectedSheet(i);
    if (sheet.trimmed().isEmpty()) return;
    const QString book = analysisParam().strSprGaiFnam[i];
    // Every preview writes this same file, so each reading overwrites the one before.
    const QString dummy = paramDataFolder() + QStringLiteral("DUMMY.$$$");
    QString result;
    // The preview needs the sheet's first lines only; F12 writes the whole sheet.
    steps::SP_Sheet_SaveCsvHead(book, sheet, steps::kPreviewLines, dummy, result);
    if (result != QStringLiteral("OK")) {
        // The file left there is an older sheet's: show none.
        showPreview(i, QString());
        ui::showMessage(QStringLiteral("シートを読み込めません。\r") + sheetOf(book, sheet));
        return;
    }
    showPreview(i, dummy);
}

QString FRM_RKASHET1::SP_Input_Check() {
    // The value "2" means purchases come from a separate source, so area 2 must have a sheet too;
    // any other value checks area 1 only.
    const int sources = analysisParam().strSprKobSyKb == QStringLiteral("2") ? 2 : 1;
    for (int i = 1; i <= sources; ++i) {
        if (!selectedSheet(i).isEmpty()) continue;
        ui::showMessage(QStringLiteral("シートを選択してください"));
        SP_Focus_Set(area[i].List1);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

void FRM_RKASHET1::storeChoices(typAnalysisParam& record) {
    // Both areas are stored even when only one is used, so an area with nothing selected stores an
    // empty name.
    for (int i = 1; i <= 2; ++i)
        record.strSprGaiShet[i] = selectedSheet(i);
}

steps::StepOutcome FRM_RKASHET1::beforeWorkFiles() {
    // The engine is checked again at the hand-over; without it the step fails and focus goes to
    // area 1's list.
    if (SP_Excel_IsInst() != 0) return std::nullopt;
    return steps::StepFailure{excelUnavailableMessage(), ui::Icon::Critical, area[1].List1};
}

QString FRM_RKASHET1::makeWorkFile(int i, const typAnalysisParam& record, const QString& target) {
    QString result;
    steps::SP_Sheet_SaveCsv(record.strSprGaiFnam[i], record.strSprGaiShet[i], target, result);
    // An empty return means the work file was written; on failure the message names the book and
    // sheet.
    if (result == QStringLiteral("OK")) return {};
    return QStringLiteral("ワークファイルの作成ができませんでした\r") +
           sheetOf(record.strSprGaiFnam[i], record.strSprGaiShet[i]);
}

}  // namespace kx::rkashet
