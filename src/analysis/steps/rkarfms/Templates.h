#pragma once
// The two small template kinds of the step, one fixed record each at the
// start of its file in the data folder: F01 the 125 group letters of the
// grid, F02 the fifteen thresholds (four bytes each, rank 1 first).

#include "analysis/steps/rkarfms/GroupGrid.h"
#include "analysis/steps/rkarfms/RfmSettings.h"

#include <QByteArray>
#include <optional>

namespace kx::rkarfms {

inline constexpr int kGroupTmpLength = 125;
inline constexpr int kRankTmpLength = 60;
inline constexpr int kRankTmpWidth = 4;

// typGroupTmp: the letter of cell i at offset i - 1, a blank where none.
QByteArray groupTmpRecord(const GroupLetters& letters);
GroupLetters groupTmpLetters(const QByteArray& rec);

// typRankTmp: R ranks 1 .. 5 at 0, F at 20, M at 40, padded with blanks.
QByteArray rankTmpRecord(const std::array<RankTexts, 3>& ranks);
// The fields trimmed of blanks, rank 1 included.
std::array<RankTexts, 3> rankTmpTexts(const QByteArray& rec);
// The first box, in the record's order, whose text takes more bytes than its
// field holds; such a text would come back as another number.
struct RankBox {
    Measure measure;
    int rank;
};
std::optional<RankBox> rankTmpOverflow(const std::array<RankTexts, 3>& ranks);

// The record at the start of the file: nothing unless the file could be read
// and holds the whole record.
std::optional<QByteArray> readTemplate(const QString& path, int length);

}  // namespace kx::rkarfms
