/*
 * Writes or deletes MENU.DAT, the start token, in one of the SysCm data folders. Every writer goes
 * through tryWriteToken, which shows showFolderMissing's message when writing fails. writeToken
 * then ends the program, while the Try variants return false and let the caller go on.
 */
#include "shared/startup/StartToken.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/io/TextFiles.h"
#include "shared/startup/SysCm.h"

#include <QFile>

namespace kx {
namespace {

// An empty folder counts as a failure without any write, so no bare "MENU.DAT" path is tried.
bool tryWriteToken(const QString& folder, const QString& id) {
    if (!folder.isEmpty() && io::writeCp932Lines(folder + QStringLiteral("MENU.DAT"), {id})) return true;
    showFolderMissing(folder);
    return false;
}

void writeToken(const QString& folder, const QString& id) {
    if (!tryWriteToken(folder, id)) app::endProgram(0);
}

}  // namespace

void showFolderMissing(const QString& folder) {
    ui::showMessage(QStringLiteral("実行に必要なフォルダ(") + folder +
                        QStringLiteral(") が見つかりません\r処理続行不可能"),
                    ui::Buttons::Ok);
}

void SP_MenuDat_Write(const QString& id) { writeToken(SysCm::strDataFolder, id); }
void SP_MenuDat_WriteXas(const QString& id) { writeToken(SysCm::strXasFolder, id); }
bool SP_MenuDat_TryWrite(const QString& id) { return tryWriteToken(SysCm::strDataFolder, id); }
bool SP_MenuDat_TryWriteXas(const QString& id) { return tryWriteToken(SysCm::strXasFolder, id); }

// The result of remove is ignored, and an empty folder skips the delete.
void SP_MenuDat_Kill() {
    if (!SysCm::strDataFolder.isEmpty()) QFile::remove(SysCm::strDataFolder + QStringLiteral("MENU.DAT"));
}

}  // namespace kx
