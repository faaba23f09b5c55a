#pragma once
// RKADFMT.PRM: the screen state of the first wizard step, record 1 of 4096
// bytes in the data folder. The layout is fixed (files of earlier versions
// are read and kept): strFormat at 0 (1 byte), strMode at 1 (1 byte),
// strTmpName at 2 (256 bytes, CP932, padded with blanks), then 3838 bytes of
// filler nobody sets. Only strFormat is ever read back.

#include <QString>

namespace kx::rkadfmt {

inline constexpr int kPrmLength = 4096;
inline constexpr int kFormatOffset = 0;
inline constexpr int kModeOffset = 1;
inline constexpr int kTmpNameOffset = 2;
inline constexpr int kTmpNameWidth = 256;

QString prmPath(const QString& dataFolder);

// The saved data format ("1", "2" or whatever byte 0 holds); a missing,
// short or unreadable file reads as zero bytes. The file is never created here.
QString readSavedFormat(const QString& path);

// Writes the three fields over record 1; the filler and any bytes after the
// record stay as the file held them (zero bytes in a new file). Whole or not at all.
bool writeScreenState(const QString& path, const QString& format, const QString& mode,
                      const QString& tmpName);

}  // namespace kx::rkadfmt
