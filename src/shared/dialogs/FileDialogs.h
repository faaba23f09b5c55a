#pragma once
// The open and save dialogs behind the browse buttons, with the suite's
// titles and filters. Each hands the choice back split into a folder (ending
// in "/") and a file name, with the result "OK", or "NG" when the user
// cancelled, in which case nothing else changes.
// The filter pattern is a wildcard such as "*.xls" (empty: the routine's own
// list), shown with the kind of file it stands for where it is a workbook;
// the default extension is given without a point ("xls").

#include <QString>

class QListWidget;

namespace kx {

// Where a browse dialog starts: the folder of the file named in a box (a full
// path) when that folder exists, else the given folder when it exists, else
// the user's documents folder; never the program's working folder.
QString dialogStartFolder(const QString& namedFile, const QString& folder = QString());

// Several files may be chosen; the full path of every one is appended to the list.
// With several files, fileName is the folder, a NUL and each name followed
// by a NUL-separated next name, as the dialog reported them.
void SP_Dialog_OpenList(QListWidget* list, const QString& initialFolder, const QString& initialFile,
                        const QString& pattern, const QString& defaultExt, QString& folder, QString& fileName,
                        QString& result);

void SP_Dialog_Open(const QString& initialFolder, const QString& initialFile, const QString& pattern,
                    const QString& defaultExt, QString& folder, QString& fileName, QString& result);

// Asks before an existing file is overwritten.
void SP_Dialog_Save(const QString& initialFolder, const QString& initialFile, const QString& pattern,
                    const QString& defaultExt, QString& folder, QString& fileName, QString& result);

}  // namespace kx
