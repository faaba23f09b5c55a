#pragma once
// The three rank rules of the RFM scoring. Thresholds are indexed by rank
// (thresholds[0] is rank 1 and is never compared); a threshold text is read
// by the leading-number rule, so an empty or non-numeric threshold counts as 0.
// Comparisons are inclusive: a customer exactly on a threshold gets the better rank.

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace kx::scoring {

using Thresholds = std::array<QString, 5>;

// The number at the start of a text: leading blanks skipped, a sign, digits,
// a fraction and an exponent; it ends at the first character that cannot
// continue it; 0 when there is none.
double leadingNumber(QStringView text);

// Rank "1".."5" by days = base date - last purchase date (negative when the
// purchase lies after the base date); dayText := days formatted "##0".
void SP_Rank_R(const QString& baseDate, const QString& lastDate, const Thresholds& t, QString& rank,
               QString& dayText);
// The same with dates already parsed (the scoring loop).
QChar rankByDays(std::int64_t days, const std::array<double, 5>& t);

void SP_Rank_F(const QString& count, const Thresholds& t, QString& rank);
QChar rankByCount(double count, const std::array<double, 5>& t);

// The amount in yen, in thousands rounded half to even, against thresholds in thousands.
void SP_Rank_M(const QString& amountYen, const Thresholds& t, QString& rank);
QChar rankByAmount(std::int64_t amountYen, const std::array<double, 5>& t);
// The amount in thousands of yen, rounded half to even (1500 -> 2, 2500 -> 2, -1500 -> -2).
double thousandsHalfEven(std::int64_t amountYen);

std::array<double, 5> thresholdValues(const Thresholds& t);

}  // namespace kx::scoring
