#pragma once
// A user's book opened by a tool, asking for its password when it has one,
// and the tools' printer.

#include "platform/office/Types.h"

#include <QString>
#include <functional>
#include <memory>

namespace kx::office {
class Workbook;
}

namespace kx::tools {

enum class OpenOutcome {
    Opened,
    PasswordCancelled,  // the user chose キャンセル in the password dialog
    PasswordWrong,      // the password given did not open the book
    Failed,             // any other reason, in reason
};

// Why a book that asks for a password did not open.
inline const QString kPasswordCancelled = QStringLiteral("パスワードがキャンセルされました。");
inline const QString kPasswordWrong = QStringLiteral("パスワードが正しくありません。");

// Told before a book is opened, with its path, when a save of it that a tool
// was stopped in is finished first.
inline const QString kInterruptedSaveFinished = QStringLiteral("前回中断された保存を完了しました。");

struct UserBook {
    std::unique_ptr<office::Workbook> book;
    OpenOutcome outcome = OpenOutcome::Failed;
    QString reason;
};

// Finishes the saves of books a tool was stopped in while it wrote them
// through their names, in the folder of the book at path, so that they are
// whole again; each is told with kInterruptedSaveFinished and its path.
void finishInterruptedSaves(const QString& path);

// Opens a book as the layer does, after finishInterruptedSaves; a book that asks for a password is opened
// with the one the shared password dialog gives, and keeps it for in-place
// saves.
UserBook openUserBook(const QString& path, office::OpenMode mode);
// The same for a tool that goes on without a book that does not open and has
// no open-failure message: a wrong password is told on its own, anything
// else goes without a word. Nothing when the book did not open.
std::unique_ptr<office::Workbook> openBookOrSkip(const QString& path, office::OpenMode mode);

// Where the tools print: a queue of the print system, or, for tests, a
// folder where every print job becomes "<nn>-<book file name>.pdf", nn
// counting the jobs from 01. Neither means there is no printer.
struct PrintTarget {
    QString queue;
    QString folder;
    bool isNone() const { return queue.isEmpty() && folder.isEmpty(); }
};

// The print system's default destination, else its only queue.
PrintTarget findPrinter();
// Replaces how the printer is found (nullptr restores the print system);
// returns the old way. The job count of a folder starts again.
using PrinterFinder = std::function<PrintTarget()>;
PrinterFinder setPrinterFinder(PrinterFinder finder);

// One print job of every printable sheet of the book, one collated copy.
office::Status printBook(office::Workbook& book, const PrintTarget& target, const QString& bookPath);

}  // namespace kx::tools
