/*
 * Runs the suite's file open and save dialogs. Each routine picks a filter text, builds a request
 * with the right title, filters and start folder, and shows it through the platform dialog. It
 * then hands back the choice as a folder and a file name with the result "OK", or sets the result
 * to "NG" and leaves the folder and file name as they were. The multi-select variant also appends
 * every chosen path to an optional list widget. It packs several names into fileName,
 * NUL-separated.
 */
#include "shared/dialogs/FileDialogs.h"

#include "platform/ui/FileDialogSeam.h"
#include "shared/paths/Paths.h"
#include "shared/text/TextHelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>

namespace kx {
namespace {

const QString kOpenTitle = QStringLiteral("ファイル読込");
const QString kSaveTitle = QStringLiteral("ファイル保存");

// An empty pattern gives the caller's own list when there is one. Otherwise the result is
// "label(pattern)|pattern": "*.csv" gives "(*.csv)|*.csv". A "*.xls" pattern, in any letter case,
// also gets the workbook label in front.
QString filterText(const QString& pattern, const QString& whenEmpty) {
    if (pattern.isEmpty() && !whenEmpty.isEmpty()) return whenEmpty;
    const QString kind = pattern.compare(QLatin1String("*.xls"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("エクセルブック ")
                             : QString();
    return kind + QLatin1Char('(') + pattern + QStringLiteral(")|") + pattern;
}

ui::FileDialogRequest request(ui::FileDialogKind kind, const QString& folder, const QString& file,
                              const QString& filter, const QString& ext) {
    ui::FileDialogRequest r;
    r.kind = kind;
    r.title = kind == ui::FileDialogKind::Save ? kSaveTitle : kOpenTitle;
    r.filters = ui::filtersFromText(filter);
    // No named file is passed here, so the start is the given folder when it is an existing
    // absolute folder, else the documents folder.
    r.folder = dialogStartFolder(QString(), folder);
    r.fileName = file;
    r.defaultSuffix = ext;
    return r;
}

// Only the first path is used, trimmed before it is split. Events are processed afterwards so
// pending events run before the caller goes on.
void takeOne(const QStringList& chosen, QString& folder, QString& fileName, QString& result) {
    SP_Path_Split(SP_Trim(chosen.first()), folder, fileName);
    result = QStringLiteral("OK");
    QCoreApplication::processEvents();
}

}  // namespace

QString dialogStartFolder(const QString& namedFile, const QString& folder) {
    const QString named = SP_Trim(namedFile);
    // A named file that is blank or relative is skipped. "C:/data/a.csv" starts in "C:/data", but
    // only when that folder exists.
    if (!named.isEmpty() && QFileInfo(named).isAbsolute()) {
        const QFileInfo dir(QFileInfo(named).absolutePath());
        if (dir.isDir()) return dir.absoluteFilePath();
    }
    if (!folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir()) return folder;
    return documentsFolder();
}

void SP_Dialog_OpenList(QListWidget* list, const QString& initialFolder, const QString& initialFile,
                        const QString& pattern, const QString& defaultExt, QString& folder, QString& fileName,
                        QString& result) {
    const QString filter = filterText(
        pattern, QStringLiteral("(*.PRN)|*.PRN|(*.TXT)|*.TXT|(*.CSV)|*.CSV|(*.DAT)|*.DAT|全て|*.*"));
    QStringList chosen = ui::showFileDialog(
        request(ui::FileDialogKind::OpenMany, initialFolder, initialFile, filter, defaultExt));
    // Paths are trimmed and blank entries removed, so a choice made only of blanks counts the same
    // as a cancel.
    for (QString& path : chosen)
        path = SP_Trim(path);
    chosen.removeAll(QString());
    if (chosen.isEmpty()) {
        result = QStringLiteral("NG");
        return;
    }
    if (chosen.size() == 1) {
        if (list) list->addItem(chosen.first());
        takeOne(chosen, folder, fileName, result);
        return;
    }
    // The folder comes from the first path alone. For a.csv and b.csv in /x, fileName becomes
    // "/x", NUL, "a.csv", NUL, "b.csv".
    const QString dir = QFileInfo(chosen.first()).absolutePath();
    QString names = dir;
    for (const QString& path : chosen) {
        if (list) list->addItem(path);
        names += QChar(0) + QFileInfo(path).fileName();
    }
    // The slash is added only when it is missing, so "/x" becomes "/x/".
    folder = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    fileName = names;
    result = QStringLiteral("OK");
    QCoreApplication::processEvents();
}

void SP_Dialog_Open(const QString& initialFolder, const QString& initialFile, const QString& pattern,
                    const QString& defaultExt, QString& folder, QString& fileName, QString& result) {
    const QString filter = filterText(
        pattern, QStringLiteral("(*.CSV)|*.CSV|(*.TXT)|*.TXT|(*.PRN)|*.PRN|(*.DAT)|*.DAT|全て|*.*"));
    const QStringList chosen = ui::showFileDialog(
        request(ui::FileDialogKind::OpenOne, initialFolder, initialFile, filter, defaultExt));
    // Both a cancel and a blank path leave folder and fileName untouched.
    if (chosen.isEmpty() || SP_Trim(chosen.first()).isEmpty()) {
        result = QStringLiteral("NG");
        return;
    }
    takeOne(chosen, folder, fileName, result);
}

void SP_Dialog_Save(const QString& initialFolder, const QString& initialFile, const QString& pattern,
                    const QString& defaultExt, QString& folder, QString& fileName, QString& result) {
    const QStringList chosen = ui::showFileDialog(
        request(ui::FileDialogKind::Save, initialFolder, initialFile, filterText(pattern, {}), defaultExt));
    if (chosen.isEmpty() || SP_Trim(chosen.first()).isEmpty()) {
        result = QStringLiteral("NG");
        return;
    }
    takeOne(chosen, folder, fileName, result);
}

}  // namespace kx
