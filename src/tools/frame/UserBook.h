#pragma once
// A user's book opened by a tool, the messages the tools show when it cannot
// be opened or saved, and the end of a job that made a book.

#include "platform/office/Types.h"

#include <QString>
#include <memory>

namespace kx::office {
class Workbook;
}

namespace kx::tools {

class ToolScreen;

// openUserBook of ToolBooks.h, the password asked for when the book has one;
// on failure *reason is the first line of the tool's open-failure message:
// the password cancelled or wrong, or why the book did not open.
std::unique_ptr<office::Workbook> openUserBook(const QString& path, office::OpenMode mode, QString* reason);

// openUserBook for a book the tool saves in place, in its own format: a book
// in a format the suite does not write (the formats before the 97-2003
// workbook, say) is refused at the open, with that reason and the path.
std::unique_ptr<office::Workbook> openBookToSaveInPlace(const QString& path, QString* reason);

// The reason, CR, "このブックは処理しません。", CR.
QString openFailureMessage(const QString& reason);

// One line of a tool's list of what failed: what (a book's path, or
// "<path> (<sheet>)"), "：", and why. The layer names the book in its
// reasons ("ブックは使用中です。<path>"); the line names it once, in front.
QString failureLine(const QString& what, const QString& reason, const QString& path);

// The line of a tool's list of what failed for a book that did not open
// (openUserBook's reason): a wrong password is besides told as it happens,
// as the tools that skip such a book tell it.
QString unopenedLine(const QString& path, const QString& reason);

// "必要な下記ファイルがありません。", CR, the path, CR, "処理は続行できません。", CR.
QString missingFileMessage(const QString& path);

// "下記ファイルに結果を保存できませんでした。", CR, the path, CR, the reason.
QString saveFailureMessage(const QString& path, const QString& reason);

// Saves a book the job made under path as a 97-2003 workbook, whole or not
// at all; a file marked read-only is not replaced. A failure shows
// saveFailureMessage and gives false.
bool saveResultBook(office::Workbook& book, const QString& path);

// The book opened in the user's spreadsheet program, without waiting for it;
// when it cannot be, the user is told so with the path.
void showResultBook(const QString& path);

// The end of a job that wrote a book: the hand-back to the caller, the book
// (unless path is empty) opened in the user's spreadsheet program, and the
// end of the program.
void SP_Result_Open(ToolScreen& screen, const QString& path);

}  // namespace kx::tools
