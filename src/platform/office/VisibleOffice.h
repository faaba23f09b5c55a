#pragma once
// The suite's visible office: where a book is opened for the user to work
// in. Unlike a session's hidden engine it is started detached on a lasting
// profile of its own, so it outlives the program that opened the book and no
// clean-up of ours ever ends it; a later opening goes to the same office.
// Being no private engine of ours, the office guard counts it as the user's.

#include "platform/office/Types.h"

#include <QList>
#include <QString>

namespace kx::office::visible_office {

// A book open in the visible office, as the office shows it.
struct OpenBook {
    QString path;
    QString activeSheet;
    QString selectedCell;  // "A1"
    bool windowVisible = false;
};

// The office on the profile in this folder, or 0 when it does not run.
qint64 runningPid(const QString& profileFolder);

// Opens the book in the office on the profile in profileFolder, starting the
// office when it does not run (the folder is made when missing, and the
// profile is always given the highest macro security with no trusted
// locations before a start). The book is loaded visible, with macros never
// executed and links not updated; its first sheet is made active with A1
// selected and its window comes to the front; then the office is let go. A
// book already open there is brought to the front as it stands. A missing
// file, one that is not a workbook or a book that asks for a password
// (passwordAsked set; none or a wrong one given) fails, and an office started
// for a failed opening is ended again.
Status openForUser(const QString& profileFolder, const QString& path, const QString& password = QString());

// The books open in that office; none when it does not run. Changes nothing.
QList<OpenBook> openBooks(const QString& profileFolder);

}  // namespace kx::office::visible_office
