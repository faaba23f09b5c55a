#pragma once
// RKAMENU.PRM in the analysis data folder: record 1 holds the tab position of
// the entry launched last ("000") and the background picture ("0"). Only
// these 4 bytes are ever written; every later byte of the file is kept.

#include <QString>
#include <QStringView>

namespace kx::rkamenu {

inline constexpr int kLastTabOffset = 0, kLastTabWidth = 3;
inline constexpr int kBackPicOffset = 3, kBackPicWidth = 1;
inline constexpr int kPrmLength = kBackPicOffset + kBackPicWidth;

struct typMenuPrm {
    QString strLastTab;
    QString strBackPic;
};

// The file's path in SysCm::strDataFolder.
QString menuPrmPath();

// The number a field stands for: its leading digits (after blanks), else 0,
// so a field never written (blanks or zero bytes) reads as 0.
int fieldNumber(QStringView field);

// A background index that names no picture (0, 7 to 9, not a number) is 6.
int backPictureIndex(int stored);

// Record 1; a missing, short or unreadable file reads as blanks where it has
// no bytes (a file that cannot be read counts as a first start).
typMenuPrm readMenuPrm(const QString& path);
// Writes the fields over the start of record 1, the tab position only when
// given (leaving the menu keeps the stored one as its bytes stand); false when
// that failed.
bool writeMenuPrm(const QString& path, const QString* strLastTab, const QString& strBackPic);

}  // namespace kx::rkamenu
