#include "shared/startup/SysCm.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"
#include "shared/records/RecordFile.h"
#include "shared/startup/SysRecord.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/EnterKey.h"
#include "shared/ui/QtJapanese.h"
#include "shared/ui/WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace kx {
namespace {

QString folderOf(ProgramFamily family) {
    return family == ProgramFamily::Tools ? toolsDataFolder() : analysisDataFolder();
}

// Creates the data folder when it is missing and gives a new folder its
// default system record.
void prepareFolder(ProgramFamily family, QString& path) {
    path = folderOf(family);
    // Windows always has its application-data folder; the XDG data home of a
    // fresh account may not exist yet.
    if (SP_Environ_Get(QStringLiteral("APPDATA")).isEmpty()) QDir().mkpath(appDataRoot());
    QString result;
    SP_Folder_Chk(QStringLiteral("GEN"), path, result);
    if (result == QLatin1String("OK")) return;
    // A failed write shows up when the record is opened.
    io::writeWholeFile(path + startup::sysrecord::fileName(family),
                       startup::sysrecord::defaultRecord(family, path));
}

// Opens record 1 of the system record as the classic random-access open does:
// a missing file is created empty. Nothing when the file cannot be opened.
std::optional<QByteArray> openSysRecord(const QString& path) {
    QByteArray rec;
    switch (records::readRecord(path, startup::sysrecord::kLength, rec, '\0')) {
        case records::ReadResult::Ok:
        case records::ReadResult::Short: return rec;
        case records::ReadResult::Missing:
            if (io::writeWholeFile(path, QByteArray())) return rec;
            return std::nullopt;
        case records::ReadResult::Unreadable: return std::nullopt;
    }
    return std::nullopt;
}

[[noreturn]] void refuse(const QString& text) {
    ui::showMessage(text, ui::Buttons::Ok);
    app::endProgram(0);
}

}  // namespace

void SP_SysCm_Folder(QString& path) { prepareFolder(ProgramFamily::Analysis, path); }
void SP_SysCm_FolderXas(QString& path) { prepareFolder(ProgramFamily::Tools, path); }

bool SP_SysCm_Start(ProgramFamily family) {
    // Qt's own texts in Japanese, and Enter on a button, from the first message on.
    ui::loadQtJapanese();
    ui::pressFocusedButtonOnEnter();
    SysCm::family = family;
    QString folder;
    prepareFolder(family, folder);

    const QString recordPath = folder + startup::sysrecord::fileName(family);
    const auto rec = openSysRecord(recordPath);
    if (!rec)
        refuse(QStringLiteral("実行に必要な ") + recordPath +
               QStringLiteral(" が見つかりません\r処理続行不可能"));
    startup::sysrecord::load(*rec, family);

    // The folder always follows APPDATA, whatever path the record holds.
    SysCm::strDataFolder = folderOf(family);
    if (family == ProgramFamily::Analysis)
        SP_SysCm_FolderXas(SysCm::strXasFolder);
    else
        SysCm::strXasFolder.clear();

    if (SysCm::strPgmKind != QLatin1String("MN") && SysCm::intStartChk != 2) {
        QString token;
        SP_File_Chk(SysCm::strDataFolder + QStringLiteral("MENU.DAT"), token);
        if (token != QLatin1String("ARI")) refuse(QStringLiteral("メニューからしか起動できません"));
    }
    return true;
}

bool SP_SysCm_SetKind(const QString& kind) {
    QString folder;
    SP_SysCm_Folder(folder);
    if (folder.isEmpty()) app::endProgram(0);
    const QString path = folder + startup::sysrecord::fileName(ProgramFamily::Analysis);
    auto rec = openSysRecord(path);
    if (!rec) return false;
    records::setFixedText(*rec, startup::sysrecord::kAnaKind, 1, kind);
    if (!records::writeRecord(path, *rec)) return false;
    SysCm::strAnaKind = SP_Trim(kind.left(1));
    return true;
}

void SP_Form_WideScreen(QWidget* form) {
    if (!form || SysCm::family == ProgramFamily::Tools) return;
    QScreen* s = screenOf(form);
    if (!s) return;
    const QRect display = s->geometry();
    const auto left =
        wideScreenLeft(display.width(), form->frameGeometry().width(), SP_Trim(SysCm::strScreenSide));
    if (left) form->move(display.x() + *left, form->y());
}

}  // namespace kx
