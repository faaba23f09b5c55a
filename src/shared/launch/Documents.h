#pragma once
// Opening documents and web pages with the user's own programs. There is no
// registry of application paths here; SP_AppPath_Get knows the two programs
// the suite asks for:
//   "EXCEL.EXE"    -> the spreadsheet program (soffice of the office
//                     installation the suite was built with)
//   "IEXPLORE.EXE" -> the desktop's opener (/usr/bin/xdg-open, as xdg-utils
//                     installs it), which hands a web address to the user's
//                     web browser
// Every other name gives an empty text. Nothing is started through a shell,
// and only existing regular files of the kinds the suite opens (.xls, .xlsx,
// .pdf) or http(s) addresses are handed over.

#include <QString>

class QWidget;

namespace kx {

// The full path of the program standing for the executable name (compared
// without regard to case), or an empty text when it is not installed.
QString SP_AppPath_Get(const QString& exeName);

// Opens the web address (http or https) in the web browser. When that fails
// it shows "インターネットエクスプローラが起動できません" and the command line
// (and, when the opener is not installed, a line that says so) and returns
// false; the program goes on.
bool SP_Url_Disp(const QString& address);

// Opens a document (.xls, .xlsx, .pdf; the path may come in double quotes) or
// an http(s) address with the desktop's program for it. Answers as the shell
// always has: greater than 32 when it was handed over, 2 when the file is not
// there, 31 when there is no program for it (or it is not a kind the suite
// opens). Parameters are not passed on; the working folder is used when given.
int SP_ShellExecute(QWidget* form, const QString& file, const QString& parameters, const QString& directory);

namespace launch {
// The first line of the message when a result cannot be shown; the path follows.
inline const QString kOpenFailed = QStringLiteral("結果のファイルを表計算ソフトで開けませんでした。");

// Opens a workbook (.xls or .xlsx, existing regular file; the path may come in
// double quotes) in the spreadsheet program; false when it cannot.
bool openWorkbook(const QString& path);
}  // namespace launch

}  // namespace kx
