#pragma once
// The numbering of the 125 RFM cells, shared by the run, its report sheets and
// the wizard's group grid; the parameter file stores one group letter per
// index, so every program must map index and code the same way.
// Index 1 is code 555, R changes slowest, then M, F fastest:
//   index = 25 * (5 - R) + 5 * (5 - M) + (5 - F) + 1
// so index 2 is 545, index 6 is 554 and index 125 is 111.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace kx::rfm {

inline constexpr int kCellCount = 125;

struct CellDigits {
    int r = 0, f = 0, m = 0;  // 1..5 each; 0 for an index outside 1..125
};

constexpr CellDigits cellDigits(int index) {
    if (index < 1 || index > kCellCount) return {};
    const int b = (index - 1) % 25;
    return {5 - (index - 1) / 25, 5 - b % 5, 5 - b / 5};
}

constexpr int cellIndex(int r, int f, int m) {
    if (r < 1 || r > 5 || f < 1 || f > 5 || m < 1 || m > 5) return 0;
    return 25 * (5 - r) + 5 * (5 - m) + (5 - f) + 1;
}

// The code ("R digit, F digit, M digit") of an index; "000" outside 1..125.
inline QString SP_Rfm_IdxToCode(int index) {
    const CellDigits d = cellDigits(index);
    const QChar digits[3] = {QChar(u'0' + d.r), QChar(u'0' + d.f), QChar(u'0' + d.m)};
    return QString(digits, 3);
}

// The index of a code of exactly three digits 1..5; 0 for any other text.
inline int SP_Rfm_CodeToIdx(QStringView code) {
    if (code.size() != 3) return 0;
    auto digit = [](QChar c) { return c >= u'1' && c <= u'5' ? c.unicode() - u'0' : 0; };
    return cellIndex(digit(code[0]), digit(code[1]), digit(code[2]));
}

// The group table entry of the code's cell, as stored (also when empty);
// "X" for a text that is no code. groups[0] belongs to index 1.
inline QString SP_Rfm_GroupOf(const std::array<QString, kCellCount>& groups, QStringView code) {
    const int index = SP_Rfm_CodeToIdx(code);
    return index == 0 ? QStringLiteral("X") : groups[static_cast<std::size_t>(index - 1)];
}

}  // namespace kx::rfm
