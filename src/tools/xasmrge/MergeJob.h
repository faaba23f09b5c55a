#pragma once
// The job of XASMRGE: a private copy of the first book without its excluded
// sheets, every other sheet of the other books that is not excluded copied
// after it, the sheet list in front, and the book saved as a 97-2003
// workbook at the output path, whole or not at all.

#include <QString>
#include <QStringList>

namespace kx::xasmrge {

struct MergeValues {
    QString outBook;  // the output name, completed with a folder
    QString exclSheet1;
    QString exclSheet2;
    QString exclMode;  // "1" equal names, "2" names that contain one
    QStringList books;
};

// The output file: the name as typed when it ends in ".xls" (any letter
// case), otherwise with ".xls" appended.
QString outputPath(const QString& outBook);

// True when the sheet, its name trimmed of blanks, is to be left out.
bool SP_Sheet_Excluded(const QString& sheet, const MergeValues& values);

enum class MergeEnd {
    NoJob,     // the guard stopped it or the session did not start
    NotMade,   // nothing was written (template, first book, no sheet left); its message was shown
    NotSaved,  // the save failed; its message was shown
    Saved      // the output book was written
};

// The whole job; the progress window and the session are gone when it returns.
MergeEnd SP_Xls_Job(const MergeValues& values);

// The most entries a sheet list takes.
inline constexpr int kMaxEntries = 9999;

}  // namespace kx::xasmrge
