#pragma once
// The return table MODORI.DAT: for every program the menu (or the start
// screen) started, the program to start again when it is left. One record of
// 4864 bytes: 256 slot states of 3 bytes ("YUK" = in use), then 256 caller ids
// and 256 started ids of 8 bytes each. Ids are kept as exactly 8 characters,
// padded with blanks or cut, and compared exactly.

#include <QString>

namespace kx {

namespace startup::modori {
inline constexpr int kLength = 4864;
inline constexpr int kSlots = 256;
inline constexpr int kStateOffset = 0, kStateWidth = 3;
inline constexpr int kRetOffset = 768, kRunOffset = 2816, kIdWidth = 8;

// The table in a given data folder (ending in "/").
bool set(const QString& folder, const QString& returnId, const QString& startedId);
QString get(const QString& folder, const QString& ownId);
bool clear(const QString& folder);
}  // namespace startup::modori

// Registers returnId as the caller of startedId in SysCm::strDataFolder's table
// (SP_Modori_Set) or SysCm::strXasFolder's (SP_Modori_SetXas). The started id
// keeps its slot when it has one. False, with the file left as it was, when
// the table is full or cannot be written.
bool SP_Modori_Set(const QString& returnId, const QString& startedId);
bool SP_Modori_SetXas(const QString& returnId, const QString& startedId);

// The caller registered for the own id in SysCm::strDataFolder's table,
// trimmed; empty when none is registered or the table cannot be read.
void SP_Modori_Get(const QString& ownId, QString& result);

// Frees every slot of SysCm::strDataFolder's table.
bool SP_Modori_Clear();

}  // namespace kx
