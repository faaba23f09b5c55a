#include "analysis/steps/rkashet/FRM_RKASHET1.h"

#include "analysis/params/ParamFolder.h"
#include "analysis/steps/frame/SourceWorkbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/ui/Focus.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <utility>

namespace kx::rkashet {
namespace {

QString sheetOf(const QString& book, const QString& sheet) {
    return book + QStringLiteral(" (") + sheet + QStringLiteral(")");
}

QString previewFile() { return paramDataFolder() + QStringLiteral("DUMMY.$$$"); }

}  // namespace

FRM_RKASHET1::FRM_RKASHET1(QWidget* parent)
    : SourceStep(QStringLiteral("RKASHET"), QStringLiteral("RKASHET1"), QStringLiteral("対象シートの指定"),
                 true, parent) {}

FRM_RKASHET1::~FRM_RKASHET1() {
    // The reading thread answers this screen: it ends first.
    unloading_ = true;
    queued_ = {};
    if (reader_.joinable()) reader_.join();
    setWaitCursor(false);
}

QString FRM_RKASHET1::selectedSheet(int i) const {
    const QListWidgetItem* item = area[i].List1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void FRM_RKASHET1::SP_Screen_Fill() {
    // Without an engine the screen still opens, so the user can go back.
    engineMissing_ = !SP_Excel_IsInst();
    if (engineMissing_) ui::showMessage(excelUnavailableMessage(), ui::Buttons::Ok, ui::Icon::Critical);
    SourceStep::SP_Screen_Fill();
}

void FRM_RKASHET1::SP_Preview_Load(int i) {
    if (loading() || engineMissing_ || unloading_) return;
    const QString sheet = selectedSheet(i);
    if (sheet.trimmed().isEmpty()) return;
    // The newest choice of the area replaces one that has not been read yet.
    queued_[i] = Reading{analysisParam().strSprGaiFnam[i], sheet};
    startNextReading();
}

bool FRM_RKASHET1::previewsPending() const { return readingArea_ != 0 || queued_[1] || queued_[2]; }

void FRM_RKASHET1::waitForPreviews() {
    while (previewsPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void FRM_RKASHET1::setWaitCursor(bool on) {
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FRM_RKASHET1::startNextReading() {
    if (readingArea_ != 0) return;
    const int i = queued_[1] ? 1 : queued_[2] ? 2 : 0;
    if (i == 0) {
        setWaitCursor(false);
        return;
    }
    const Reading reading = *std::exchange(queued_[i], std::nullopt);
    readingArea_ = i;
    setWaitCursor(true);
    // The preview needs the sheet's first lines only; F12 writes the whole sheet.
    reader_ = std::thread([this, i, reading, target = previewFile()] {
        QString result;
        steps::SP_Sheet_SaveCsvHead(reading.book, reading.sheet, steps::kPreviewLines, target, result);
        const bool ok = result == QStringLiteral("OK");
        QMetaObject::invokeMethod(
            this, [this, i, reading, ok] { readingDone(i, reading, ok); }, Qt::QueuedConnection);
    });
}

void FRM_RKASHET1::readingDone(int i, const Reading& reading, bool ok) {
    if (reader_.joinable()) reader_.join();
    readingArea_ = 0;
    // A reading the area has since asked again for, or one of a screen that
    // is going, is not shown.
    if (!unloading_ && !queued_[i]) {
        if (ok) {
            showPreview(i, previewFile());
        } else {
            // The file left there is an older sheet's: show none.
            showPreview(i, QString());
            if (waitingForF12_ && failedWhileWaiting_ == 0) failedWhileWaiting_ = i;
            setWaitCursor(false);
            ui::showMessage(QStringLiteral("シートを読み込めません。\r") +
                            sheetOf(reading.book, reading.sheet));
        }
    }
    startNextReading();
}

QString FRM_RKASHET1::SP_Input_Check() {
    // F12 before the books arrived goes on with them once they have; a book
    // that could not be read, said while it waited, stops it there.
    if (previewsPending()) {
        QPointer<QWidget> focus = QApplication::focusWidget();
        setEnabled(false);
        waitingForF12_ = true;
        failedWhileWaiting_ = 0;
        waitForPreviews();
        waitingForF12_ = false;
        setEnabled(true);
        if (failedWhileWaiting_ != 0) {
            SP_Focus_Set(area[failedWhileWaiting_].List1);
            return QStringLiteral("NG");
        }
        if (focus) focus->setFocus();
    }
    const int sources = analysisParam().strSprKobSyKb == QStringLiteral("2") ? 2 : 1;
    for (int i = 1; i <= sources; ++i) {
        if (!selectedSheet(i).isEmpty()) continue;
        ui::showMessage(QStringLiteral("シートを選択してください"));
        SP_Focus_Set(area[i].List1);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

void FRM_RKASHET1::SP_Form_Unload() {
    // What has not been read is not read; the reading under way ends before
    // the engine goes with the program.
    unloading_ = true;
    queued_ = {};
    hide();
    waitForPreviews();
    setWaitCursor(false);
    SourceStep::SP_Form_Unload();
}

void FRM_RKASHET1::storeChoices(typAnalysisParam& record) {
    for (int i = 1; i <= 2; ++i)
        record.strSprGaiShet[i] = selectedSheet(i);
}

steps::StepOutcome FRM_RKASHET1::beforeWorkFiles() {
    if (SP_Excel_IsInst()) return std::nullopt;
    return steps::StepFailure{excelUnavailableMessage(), ui::Icon::Critical, area[1].List1};
}

QString FRM_RKASHET1::makeWorkFile(int i, const typAnalysisParam& record, const QString& target) {
    QString result;
    steps::SP_Sheet_SaveCsv(record.strSprGaiFnam[i], record.strSprGaiShet[i], target, result);
    if (result == QStringLiteral("OK")) return {};
    return QStringLiteral("ワークファイルの作成ができませんでした\r") +
           sheetOf(record.strSprGaiFnam[i], record.strSprGaiShet[i]);
}

}  // namespace kx::rkashet
