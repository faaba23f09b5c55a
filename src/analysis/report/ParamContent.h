#pragma once
// The sheet "RFM解析パラメータ": thresholds, base date and the 125 codes
// three times over (R, F and M viewpoint), each filled by its group.

#include "analysis/report/SheetContent.h"
#include "analysis/scoring/RfmCells.h"
#include "analysis/scoring/RfmScore.h"

namespace kx::report {

SheetContent paramContent(const scoring::RfmTallies& tallies);

// The grids of the code cells are the scoring's (RfmCells.h).
using scoring::codeDigits;
using scoring::codeText;
using scoring::Digits;
using scoring::Viewpoint;

}  // namespace kx::report
