#pragma once
// The sheet "RFM解析パラメータ": thresholds, base date and the 125 codes
// three times over (R, F and M viewpoint), each filled by its group.

#include "analysis/report/SheetContent.h"
#include "analysis/scoring/RfmCells.h"
#include "analysis/scoring/RfmScore.h"

namespace kx::report {

SheetContent paramContent(const rfm::RfmTallies& tallies);

// The grids of the code cells are the scoring's (RfmCells.h).
using rfm::codeDigits;
using rfm::codeText;
using rfm::Digits;
using rfm::Viewpoint;

}  // namespace kx::report
