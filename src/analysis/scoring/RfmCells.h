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

namespace kx::scoring {

inline constexpr int kCellCount = 125;

constexpr int cellIndex(int r, int f, int m) {
    if (r < 1 || r > 5 || f < 1 || f > 5 || m < 1 || m > 5) return 0;
    return 25 * (5 - r) + 5 * (5 - m) + (5 - f) + 1;
}

// The three grids of cells, one per viewpoint: the viewpoint's digit makes
// the five blocks, M (R for the M viewpoint) the five rows of a block and the
// remaining digit its five columns. The wizard's grids and the report's code
// grids both place their cells by this one rule.
enum class Viewpoint { R, F, M };
struct Digits {
    int r, f, m;
};
constexpr Digits codeDigits(Viewpoint view, int blockDigit, int rowDigit, int columnDigit) {
    switch (view) {
        case Viewpoint::R: return {blockDigit, columnDigit, rowDigit};
        case Viewpoint::F: return {columnDigit, blockDigit, rowDigit};
        case Viewpoint::M: return {rowDigit, columnDigit, blockDigit};
    }
    return {};
}
inline QString codeText(const Digits& d) { return QString::number(d.r * 100 + d.f * 10 + d.m); }

// The code of grid index 1..125 of a viewpoint's grid (blocks of 25 from
// digit 5 down, rows of five inside a block, digit 5 first); "000" outside 1..125.
inline QString SP_Rfm_IdxToCode(Viewpoint view, int index) {
    if (index < 1 || index > kCellCount) return QStringLiteral("000");
    const int inBlock = (index - 1) % 25;
    return codeText(codeDigits(view, 5 - (index - 1) / 25, 5 - inBlock / 5, 5 - inBlock % 5));
}

// The code ("R digit, F digit, M digit") of an index; "000" outside 1..125.
inline QString SP_Rfm_IdxToCode(int index) { return SP_Rfm_IdxToCode(Viewpoint::R, index); }
// The same for the grids of the F and the M viewpoint.
inline QString SP_Rfm_IdxToCodeF(int index) { return SP_Rfm_IdxToCode(Viewpoint::F, index); }
inline QString SP_Rfm_IdxToCodeM(int index) { return SP_Rfm_IdxToCode(Viewpoint::M, index); }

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

}  // namespace kx::scoring
