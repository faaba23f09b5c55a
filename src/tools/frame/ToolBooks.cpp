/*
 * Opens users' books through the shared office session, retrying once with a password from the
 * dialog. Prints them either to a queue or, when a finder sets a folder, to numbered PDF files.
 * The finder and the job counter are process-wide statics, and replacing the finder resets the
 * count.
 */
#include "tools/frame/ToolBooks.h"

#include "platform/io/WholeFile.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/PasswordDialog.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace kx::tools {

void finishInterruptedSaves(const QString& path) {
    for (const QString& finished : io::finishInterruptedWrites(QFileInfo(path).absolutePath()))
        ui::showMessage(kInterruptedSaveFinished + QLatin1Char('\r') + finished, ui::Buttons::Ok);
}

UserBook openUserBook(const QString& path, office::OpenMode mode) {
    finishInterruptedSaves(path);
    UserBook result;
    office::Status st;
    office::Session& session = office::Session::instance();
    result.book = session.open(path, mode, &st);
    // There is only one retry: a book that still asks for a password after the dialog's answer is
    // reported as PasswordWrong and not asked again.
    if (!result.book && st.passwordAsked) {
        const std::optional<QString> password = SP_Password_Ask(QFileInfo(path).fileName());
        if (!password) {
            result.outcome = OpenOutcome::PasswordCancelled;
            return result;
        }
        result.book = session.open(path, mode, &st, QString(), *password);
        if (!result.book && st.passwordAsked) {
            result.outcome = OpenOutcome::PasswordWrong;
            return result;
        }
    }
    // reason is filled only on failure, from the status of the last open attempt.
    result.outcome = result.book ? OpenOutcome::Opened : OpenOutcome::Failed;
    if (!result.book) result.reason = st.error;
    return result;
}

std::unique_ptr<office::Workbook> openBookOrSkip(const QString& path, office::OpenMode mode) {
    UserBook opened = openUserBook(path, mode);
    if (opened.outcome == OpenOutcome::PasswordWrong) ui::showMessage(kPasswordWrong, ui::Buttons::Ok);
    return std::move(opened.book);
}

namespace {

PrinterFinder& finder() {
    static PrinterFinder f;
    return f;
}

int& jobCount() {
    static int n = 0;
    return n;
}

}  // namespace

PrintTarget findPrinter() {
    // An empty finder falls back to the session's default printer, with no folder.
    if (finder()) return finder()();
    return {office::Session::defaultPrinter(), {}};
}

PrinterFinder setPrinterFinder(PrinterFinder f) {
    jobCount() = 0;
    return std::exchange(finder(), std::move(f));
}

office::Status printBook(office::Workbook& book, const PrintTarget& target, const QString& bookPath) {
    if (target.folder.isEmpty()) return book.print({}, target.queue);
    // Jobs are numbered from 1 since the last setPrinterFinder, padded to two digits. The third
    // job of /data/Sales.xls, for example, becomes 03-Sales.xls.pdf.
    const int job = ++jobCount();
    const QString file = QDir(target.folder)
                             .filePath(QStringLiteral("%1-%2.pdf")
                                           .arg(job, 2, 10, QLatin1Char('0'))
                                           .arg(QFileInfo(bookPath).fileName()));
    return book.print({}, QString(), file);
}

}  // namespace kx::tools
