/*
 * Reads A1 cell and range texts without the engine. parseRangeText splits the text at its first
 * colon, hands each side to parseCell, and puts the corners in order.
 */
#include "platform/office/RangeText.h"

#include <algorithm>

namespace kx::office {

namespace {

// The engine's sheet size.
constexpr int kLastCol = 1023;
constexpr int kLastRow = 1048575;

std::optional<CellPos> parseCell(QStringView text) {
    int i = 0;
    const int n = static_cast<int>(text.size());
    // Only upper-case letters count, so "c12" is refused.
    auto isLetter = [&](int at) { return at < n && text[at] >= u'A' && text[at] <= u'Z'; };
    auto isDigit = [&](int at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && text[i] == u'$') ++i;
    if (!isLetter(i)) return std::nullopt;
    long col = 0;
    for (; isLetter(i); ++i) {
        col = col * 26 + (text[i].unicode() - u'A' + 1);
        // Stops as soon as the column passes the last one: "AMJ" (1024) is index 1023 and taken,
        // while "AMK" is refused.
        if (col - 1 > kLastCol) return std::nullopt;
    }
    if (i < n && text[i] == u'$') ++i;
    // Rows may not start with 0, so "A0" and "A01" are refused.
    if (!isDigit(i) || text[i] == u'0') return std::nullopt;
    long row = 0;
    for (; isDigit(i); ++i) {
        row = row * 10 + (text[i].unicode() - u'0');
        if (row - 1 > kLastRow) return std::nullopt;
    }
    // Trailing text is refused, so "A1:B2:C3" fails on its second part.
    if (i != n) return std::nullopt;
    return CellPos{static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

}  // namespace

std::optional<RangePos> parseRangeText(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    const QStringView all(text);
    const auto first = parseCell(colon < 0 ? all : all.left(colon));
    if (!first) return std::nullopt;
    auto last = first;
    if (colon >= 0) {
        last = parseCell(all.mid(colon + 1));
        if (!last) return std::nullopt;
    }
    // Corners come out ordered: "E14:C12" gives rows 11 to 13 and columns 2 to 4.
    return RangePos{std::min(first->row, last->row), std::min(first->col, last->col),
                    std::max(first->row, last->row), std::max(first->col, last->col)};
}

}  // namespace kx::office
