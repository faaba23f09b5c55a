#pragma once
// Reading the user's source workbooks for the data-source steps: the names of
// their sheets, and a CSV copy of one sheet.

#include <QString>
#include <QStringList>

namespace kx::steps {

// The sheet-name buffer holds this many names.
constexpr int kMaxSourceSheets = 255;

// Opens the book read-only and lists its sheets in order. names always comes
// back with kMaxSourceSheets entries, names[0] being the first sheet; entries
// past count are empty. A book with more sheets gives its first 255.
// result is "OK", or "NG" with count 0 and all names empty when the book
// does not open.
void SP_Book_SheetNames(const QString& bookPath, qint16& count, QStringList& names, QString& result);

// Writes the named sheet (found regardless of letter case) as CSV in CP932
// with CR LF line ends under csvPath, replacing a file of that name.
// result is "OK", or "NG" when the book does not open, the sheet is not in it
// or the file cannot be written; the CSV file is then left as it was.
void SP_Sheet_SaveCsv(const QString& bookPath, const QString& sheetName, const QString& csvPath,
                      QString& result);

// The same for a preview: a long sheet gives its first rows alone (at most
// rows of them), as the engine's CSV export writes them, without the engine
// writing the whole sheet.
void SP_Sheet_SaveCsvHead(const QString& bookPath, const QString& sheetName, int rows, const QString& csvPath,
                          QString& result);

}  // namespace kx::steps
