#pragma once
// The system record F0SysCmRKA.KXS / F0SysCmXAS.KXS: record 1 of a file with
// 4096-byte records, of which the first 4033 bytes are ever written. The
// layout is shared with files written by earlier versions; never move a field.

#include "shared/startup/SysCm.h"

#include <QByteArray>
#include <QString>

namespace kx::startup::sysrecord {

inline constexpr int kLength = 4033;

// Field offsets and widths in bytes.
inline constexpr int kDebugMode = 0;  // int16
inline constexpr int kStartChk = 2;   // int16
inline constexpr int kOutDev = 4, kOutDevW = 3;
inline constexpr int kDataFolderRec = 341, kDataFolderRecW = 128;
inline constexpr int kExitProg = 853, kExitProgW = 64;
inline constexpr int kScreenSide = 917, kScreenSideW = 5;
inline constexpr int kReserve15 = 922;
inline constexpr int kAnaKind = 939;    // analysis record only
inline constexpr int kSysFill2 = 1177;  // never assigned: zero bytes in a new file

QString fileName(ProgramFamily family);

// The record a new data folder gets, with the folder's own path stored in it.
// The analysis record leaves strAnaKind a zero byte; the tools' record has
// blank filler there.
QByteArray defaultRecord(ProgramFamily family, const QString& folder);

// Loads the fields the programs use into kx::SysCm. A short record has been
// completed with zero bytes by the reader: its missing fields read as 0 and "".
void load(const QByteArray& rec, ProgramFamily family);

}  // namespace kx::startup::sysrecord
