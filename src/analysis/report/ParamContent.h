#pragma once
// The sheet "RFM解析パラメータ": thresholds, base date and the 125 codes
// three times over (R, F and M viewpoint), each filled by its group.

#include "analysis/report/SheetContent.h"
#include "analysis/scoring/RfmScore.h"

namespace kx::report {

SheetContent paramContent(const rfm::RfmTallies& tallies);

// The three digits of one cell of a grid, from (block, row, column) digits.
enum class Viewpoint { R, F, M };
struct Digits {
    int r, f, m;
};
Digits codeDigits(Viewpoint view, int blockDigit, int rowDigit, int columnDigit);
QString codeText(const Digits& d);

}  // namespace kx::report
