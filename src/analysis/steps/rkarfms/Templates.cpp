/*
 * Packs and unpacks the two fixed-width template records: one byte per grid cell for group
 * letters, and fifteen 4-byte threshold fields. A check finds thresholds whose CP932 bytes would
 * not fit, and a reader yields a record only when the full length was read.
 */
#include "analysis/steps/rkarfms/Templates.h"

#include "platform/codec/Cp932.h"
#include "shared/records/RecordFile.h"

namespace kx::rkarfms {

namespace {

int rankOffset(Measure m, int rank) {
    // Each measure takes 5 × 4 = 20 bytes; for example F rank 3 starts at 20 + 8 = 28.
    return static_cast<int>(m) * 5 * kRankTmpWidth + (rank - 1) * kRankTmpWidth;
}

}  // namespace

QByteArray groupTmpRecord(const GroupLetters& letters) {
    // The record starts as all blanks, so an empty letter leaves a blank.
    QByteArray rec(kGroupTmpLength, ' ');
    for (int i = 1; i <= kGroupTmpLength; ++i)
        records::setFixedText(rec, i - 1, 1, QStringView(letters[static_cast<std::size_t>(i)]).left(1));
    return rec;
}

GroupLetters groupTmpLetters(const QByteArray& rec) {
    GroupLetters letters;
    for (int i = 1; i <= kGroupTmpLength; ++i)
        letters[static_cast<std::size_t>(i)] = records::fixedText(rec, i - 1, 1);
    return letters;
}

QByteArray rankTmpRecord(const std::array<RankTexts, 3>& ranks) {
    QByteArray rec(kRankTmpLength, ' ');
    for (Measure m : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            records::setFixedText(rec, rankOffset(m, rank), kRankTmpWidth,
                                  ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)]);
    return rec;
}

std::array<RankTexts, 3> rankTmpTexts(const QByteArray& rec) {
    std::array<RankTexts, 3> ranks;
    for (Measure m : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)] =
                trimBlanks(records::fixedText(rec, rankOffset(m, rank), kRankTmpWidth));
    return ranks;
}

std::optional<RankBox> rankTmpOverflow(const std::array<RankTexts, 3>& ranks) {
    for (Measure m : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            if (codec::cp932::encodeLossy(ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)])
                    .size() > kRankTmpWidth)
                return RankBox{m, rank};
    return std::nullopt;
}

std::optional<QByteArray> readTemplate(const QString& path, int length) {
    QByteArray rec;
    // Any result other than Ok, a short read included, gives nothing.
    if (records::readRecord(path, length, rec) != records::ReadResult::Ok) return std::nullopt;
    return rec;
}

}  // namespace kx::rkarfms
