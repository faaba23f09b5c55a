#pragma once
// The six viewpoint sheets: the 125 cells cut into five 5 x 5 blocks by one
// digit of the code, counts or amounts filled by group, and one chart per
// block with its bars coloured the same way on a shared scale.

#include "analysis/report/ParamContent.h"
#include "analysis/report/SheetContent.h"
#include "analysis/run/RfmScore.h"

namespace kx::report {

enum class ViewKind { Count, Amount };

// "Ｒ視点人数", "Ｆ視点金額", ...
QString viewSheetName(Viewpoint view, ViewKind kind);

// The chart of block digit 5 is "GRAF_R5" ... digit 1 "GRAF_R1".
QString viewChartName(int blockDigit);
// 0-based label row of a block (block digit 5 first: rows 3, 14, 25, 39, 50).
int viewLabelRow(int blockDigit);

// What the two sheets of one viewpoint share: labels, fills, bar colours,
// thresholds and the charts' series axes.
SheetContent viewLayoutContent(Viewpoint view, const rfm::RfmTallies& tallies);
// What differs between its count and amount sheets: the cells, the unit
// labels and the charts' scale.
SheetContent viewValueContent(Viewpoint view, ViewKind kind, const rfm::RfmTallies& tallies);
// Both together: one whole sheet.
SheetContent viewContent(Viewpoint view, ViewKind kind, const rfm::RfmTallies& tallies);

}  // namespace kx::report
