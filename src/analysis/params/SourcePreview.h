#pragma once
// The first lines of a source or work file for the data-source steps, and the
// column titles of a source. Files are CP932 CSV; a file that is missing or
// cannot be read gives an empty preview and no columns.

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class QLineEdit;
class QTreeWidget;

namespace kx {

inline constexpr int kPreviewMaxLines = 100;
inline constexpr int kPreviewMaxColumns = 255;

// The preview grid: row r (line r of the file), column c (field c), both from 1.
struct PreviewGrid {
    int intPrvGyoSu = 0;  // lines read
    int intPrvRetSu = 0;  // columns: the field count of the first line
    std::vector<QStringList> rows;
    QString cell(int r, int c) const;
};

// The grid of the running program.
PreviewGrid& previewGrid();

// Reads up to lineCount lines (at most 100) of the file into previewGrid().
void SP_Preview_Read(const QString& path, int lineCount);

// Fills a report-style list view: one column per field of the first line
// (its texts as headers when titleFlag is "1", else 1, 2, ...), then the data
// lines, fields after the first shown as "YYYY/MM/DD" when they read as dates.
void SP_ListView_Preview(int lineCount, const QString& titleFlag, QTreeWidget* listView, const QString& path);

// One column name per field of the first line: the field with line feeds as
// blanks when titleFlag is "1", else "列1", "列2", ... names is 1-based
// (element 0 unused); every element is cleared first, and fields beyond its
// end are not taken.
void SP_Column_Names(const QString& titleFlag, const QString& path, int& count, std::span<QString> names);

// SP_Column_Index(record, side, title) (AnalysisParam.h) in the program's record.
int SP_Column_Index(int side, const QString& title);

// Lets the user choose an existing source file of the data kind ("1"
// workbook, "2" CSV, "3" database); the choice goes into the text box. A
// cancelled or failed dialog leaves the text box as it was. The dialog opens
// in the folder of the box's file; with none named there, in the folder of
// nearFile (the step's other source), so both sources start where the user
// last looked.
void SP_Browse_Source(QLineEdit* textBox, const QString& kind, const QString& nearFile = QString());

}  // namespace kx
