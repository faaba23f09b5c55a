/*
 * Runs a tool's batch job. begin() launches the office session, may check the user's office, shows
 * the progress window and starts the session. forEachBook() runs the work for each book while
 * showing progress and checking for a stop. end() unloads the window and shuts the session down
 * only once, and the destructor calls it. A stop request arrives through the shared strTyudan
 * value, where "CAN" means stop.
 */
#include "tools/frame/ToolJob.h"

#include "platform/office/Session.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/progress/ProgressWindows.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace kx::tools {

ToolJob::~ToolJob() { end(); }

bool ToolJob::begin(const QString& phase, Guard guard) {
    // Launched ahead, so the guard's probe keeps our engine instead of
    // starting and ending one of its own.
    office::Session::instance().launch();
    // Set before any early return, so end() still shuts down the launched session when the guard
    // refuses.
    started_ = true;
    // A stop confirmed from here on, while the job still prepares too, holds.
    strTyudan.clear();
    if (guard == Guard::UserOffice) {
        if (!mayGoOn(SP_Excel_RunChk())) return false;
    }

    Frm_excelRun& w = excelRunWindow();
    w.show();
    // Events are processed so the window is painted before the slow session start.
    QCoreApplication::processEvents();
    w.lblKen1->clear();
    w.lblKen2->clear();
    w.proBAR->setValue(0);
    w.proBAR->hide();
    w.lblKey1->setText(QStringLiteral("準備中"));
    w.lblKey2->clear();
    QCoreApplication::processEvents();

    const office::Status st = office::Session::instance().start();
    if (!st) {
        end();
        ui::showMessage(st.error, ui::Buttons::Ok);
        return false;
    }
    w.show();
    QCoreApplication::processEvents();
    w.lblKey1->setText(phase);
    QCoreApplication::processEvents();
    return true;
}

void ToolJob::beginLoop() {
    Frm_excelRun& w = excelRunWindow();
    w.lblKen1->show();
    w.proBAR->show();
}

bool ToolJob::next(int i, int n) {
    SP_Omati_Disp(i, n, 1);
    return strTyudan != QStringLiteral("CAN");
}

QStringList ToolJob::forEachBook(const QStringList& books, const BookWork& work, int first) {
    beginLoop();
    stopped_ = false;
    QStringList failed;
    const int n = int(books.size());
    for (int i = first; i < n && !stopped_; ++i) {
        // next gets the 1-based position among all the books, so starting at first = 2 of 5 shows
        // 3 of 5 first.
        if (!next(i + 1, n)) break;
        failed << work(books[i]);
    }
    return failed;
}

void ToolJob::showFailed(const QString& lead, const QStringList& failed) {
    if (failed.isEmpty()) return;
    ui::showMessage(lead + QLatin1Char('\r') + failed.join(QLatin1Char('\r')), ui::Buttons::Ok);
}

void ToolJob::end() {
    if (!started_) return;
    started_ = false;
    unloadExcelRunWindow();
    office::Session::instance().shutdown();
}

}  // namespace kx::tools
