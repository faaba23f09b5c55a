#include "tools/frame/UserBook.h"

#include "platform/io/WholeFile.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Shell.h"
#include "shared/paths/Paths.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolBooks.h"
#include "tools/frame/ToolScreen.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace kx::tools {

std::unique_ptr<office::Workbook> openUserBook(const QString& path, office::OpenMode mode, QString* reason) {
    UserBook opened = openUserBook(path, mode);
    if (!opened.book && reason) {
        switch (opened.outcome) {
            case OpenOutcome::PasswordCancelled: *reason = kPasswordCancelled; break;
            case OpenOutcome::PasswordWrong: *reason = kPasswordWrong; break;
            default: *reason = opened.reason;
        }
    }
    return std::move(opened.book);
}

std::unique_ptr<office::Workbook> openBookToSaveInPlace(const QString& path, QString* reason) {
    // A book its disk has no room to save is left as it is, unopened: an
    // engine on a full disk cannot even open it for editing.
    finishInterruptedSaves(path);
    const QFileInfo file(path);
    if (const auto free = io::freeBytes(file.absolutePath());
        file.exists() && free && *free < io::roomToSave(file.size())) {
        if (reason) *reason = office::noRoomToSave(file.absolutePath());
        return nullptr;
    }
    auto book = openUserBook(path, office::OpenMode::Editable, reason);
    if (!book) return book;
    const QString refusal = book->ownFormatRefusal();
    if (refusal.isEmpty()) return book;
    book->close();
    if (reason) *reason = refusal + path;
    return nullptr;
}

QString openFailureMessage(const QString& reason) {
    return reason + QLatin1Char('\r') + QStringLiteral("このブックは処理しません。") + QLatin1Char('\r');
}

QString failureLine(const QString& what, const QString& reason, const QString& path) {
    QString why = reason;
    if (!path.isEmpty()) why.remove(path);
    // The engine's own text stands on a line of its own in a message; in a
    // list it stays on the line of what it is about.
    why = why.replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed();
    if (why.isEmpty()) return what;
    return what + QStringLiteral("：") + why;
}

QString unopenedLine(const QString& path, const QString& reason) {
    if (reason == kPasswordWrong) ui::showMessage(kPasswordWrong, ui::Buttons::Ok);
    return failureLine(path, reason, path);
}

QString missingFileMessage(const QString& path) {
    return QStringLiteral("必要な下記ファイルがありません。") + QLatin1Char('\r') + path + QLatin1Char('\r') +
           QStringLiteral("処理は続行できません。") + QLatin1Char('\r');
}

QString saveFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("下記ファイルに結果を保存できませんでした。") + QLatin1Char('\r') + path +
           QLatin1Char('\r') + reason;
}

bool saveResultBook(office::Workbook& book, const QString& path) {
    // A result in the documents folder may be the first thing ever put there.
    if (QFileInfo(path).absolutePath() == QDir(documentsFolder()).absolutePath()) ensureDocumentsFolder();
    // A file marked read-only stays as it is, though its folder would let us replace it.
    const QFileInfo existing(path);
    constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const bool readOnly =
        existing.exists() && (!existing.isWritable() || !(existing.permissions() & kAnyWrite));
    const office::Status st =
        readOnly ? office::Status::failure(QStringLiteral("ファイルに書き込む権限がありません。"))
                 : book.saveAs(path, office::SaveFormat::Xls);
    if (st) return true;
    ui::showMessage(saveFailureMessage(path, st.error), ui::Buttons::Ok);
    return false;
}

void showResultBook(const QString& path) {
    if (!launch::openWorkbook(path)) ui::showMessage(launch::kOpenFailed + QLatin1Char('\r') + path);
}

void SP_Result_Open(ToolScreen& screen, const QString& path) {
    ui::letEventsRun();
    screen.SP_Tool_ExitNoEnd();
    if (!path.isEmpty()) showResultBook(path);
    // Nothing more is started.
    launch::handOver(QString(), launch::AfterStart::End);
}

}  // namespace kx::tools
