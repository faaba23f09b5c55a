#pragma once
// The start token MENU.DAT: its presence in a data folder says that the menu
// started the program. Only its existence is ever tested.

#include <QString>

namespace kx {

// Writes MENU.DAT holding the id into SysCm::strDataFolder (SP_MenuDat_Write)
// or SysCm::strXasFolder (SP_MenuDat_WriteXas), replacing the file. When it
// cannot be written the reason is shown and the program ends.
void SP_MenuDat_Write(const QString& id);
void SP_MenuDat_WriteXas(const QString& id);

// The same for a caller that hands back after a failure (the menu): the
// reason is shown and false returned, and the program goes on.
bool SP_MenuDat_TryWrite(const QString& id);
bool SP_MenuDat_TryWriteXas(const QString& id);

// "実行に必要なフォルダ(<folder>) が見つかりません" CR "処理続行不可能": the
// message of a data folder that cannot take what a hand-over must store.
void showFolderMissing(const QString& folder);

// Deletes MENU.DAT from SysCm::strDataFolder; a missing file is no error.
void SP_MenuDat_Kill();

}  // namespace kx
