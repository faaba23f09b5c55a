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

// Deletes MENU.DAT from SysCm::strDataFolder; a missing file is no error.
void SP_MenuDat_Kill();

}  // namespace kx
