/*
 * Turns a customer's R, F and M values into rank characters '1' to '5' against five threshold
 * texts, each read through leadingNumber. A rank is the first of 5, 4, 3, 2 whose threshold the
 * value passes, and '1' when none passes. Threshold t[0] is never consulted.
 */
#include "analysis/scoring/RfmRanks.h"

#include <cmath>

namespace kx::scoring {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Lowest rank whose threshold the test passes, from rank 5 down to 2.
template <class Pass>
QChar rankBy(Pass pass) {
    // With F thresholds {_, 2, 5, 10, 20} and a count of 7, rank 5 needs 20 and rank 4 needs 10,
    // so the result is '3', which needs 5.
    for (int rank = 5; rank >= 2; --rank) {
        if (pass(rank - 1)) return QChar(u'0' + rank);
    }
    return QChar(u'1');
}

QDate slashDate(const QString& text) {
    // Only the zero-padded form is accepted, so a month or day written with one digit gives an
    // invalid date.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy/MM/dd"));
}

}  // namespace

double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // This skips ASCII spaces, tabs and ideographic spaces.
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\u3000'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digitsStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    // No digits, as in "abc" or "-.", gives 0.
    if (i == digitsStart || (i == digitsStart + 1 && text[digitsStart] == u'.')) return 0;
    qsizetype end = i;
    // An exponent counts only when at least one digit follows it: "2e3" reads 2000, and "1e" reads
    // 1.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double v = text.mid(start, end - start).toString().toDouble(&ok);
    // An overflowing text such as "1e999" gives 0, not infinity.
    return ok && std::isfinite(v) ? v : 0;
}

std::array<double, 5> thresholdValues(const Thresholds& t) {
    std::array<double, 5> v{};
    for (std::size_t i = 0; i < 5; ++i)
        v[i] = leadingNumber(t[i]);
    return v;
}

QChar rankByDays(std::int64_t days, const std::array<double, 5>& t) {
    return rankBy([&](int i) { return static_cast<double>(days) <= t[static_cast<std::size_t>(i)]; });
}

QChar rankByCount(double count, const std::array<double, 5>& t) {
    // Counts round half to even, so 2.5 counts as 2 and 3.5 counts as 4.
    const double c = std::nearbyint(count);
    return rankBy([&](int i) { return c >= t[static_cast<std::size_t>(i)]; });
}

double thousandsHalfEven(std::int64_t amountYen) {
    // std::nearbyint follows the default rounding mode, ties to even.
    return std::nearbyint(static_cast<double>(amountYen) / 1000.0);
}

namespace {
QChar rankByThousands(double thousands, const std::array<double, 5>& t) {
    return rankBy([&](int i) { return thousands >= t[static_cast<std::size_t>(i)]; });
}
}  // namespace

QChar rankByAmount(std::int64_t amountYen, const std::array<double, 5>& t) {
    return rankByThousands(thousandsHalfEven(amountYen), t);
}

void SP_Rank_R(const QString& baseDate, const QString& lastDate, const Thresholds& t, QString& rank,
               QString& dayText) {
    const QDate base = slashDate(baseDate);
    const QDate last = slashDate(lastDate);
    // The days run from the last purchase to the base date, so a purchase before the base counts
    // as positive. Either date failing to parse counts as 0 days.
    const std::int64_t days = base.isValid() && last.isValid() ? last.daysTo(base) : 0;
    dayText = QString::number(days);
    rank = rankByDays(days, thresholdValues(t));
}

void SP_Rank_F(const QString& count, const Thresholds& t, QString& rank) {
    rank = rankByCount(leadingNumber(count), thresholdValues(t));
}

void SP_Rank_M(const QString& amountYen, const Thresholds& t, QString& rank) {
    // Whole yen as the table holds them, without a conversion to 64 bits that
    // a text beyond their range would overflow.
    rank = rankByThousands(std::nearbyint(std::trunc(leadingNumber(amountYen)) / 1000.0), thresholdValues(t));
}

}  // namespace kx::scoring
