#pragma once
// The six viewpoint sheets: the 125 cells cut into five 5 x 5 blocks by one
// digit of the code, counts or amounts filled by group, and one chart per
// block with its bars coloured the same way on a shared scale.

#include "analysis/report/ParamContent.h"
#include "analysis/report/SheetContent.h"
#include "analysis/scoring/RfmScore.h"

namespace kx::report {

enum class ViewKind { Count, Amount };

// "Ｒ視点人数", "Ｆ視点金額", ...
QString viewSheetName(Viewpoint view, ViewKind kind);
// The template sheet each viewpoint sheet is made from: "元解析１" for
// "Ｒ視点人数", "元解析２" for "Ｒ視点金額" ... "元解析６" for "Ｍ視点金額".
// Each sheet has one of its own: a copy of a sheet makes the engine write
// out, lay out and read back every one of its 3-D charts.
QString viewTemplateSheet(Viewpoint view, ViewKind kind);
inline constexpr Viewpoint kViewpoints[] = {Viewpoint::R, Viewpoint::F, Viewpoint::M};
inline constexpr ViewKind kViewKinds[] = {ViewKind::Count, ViewKind::Amount};

// The chart of block digit 5 is "GRAF_R5" ... digit 1 "GRAF_R1".
QString viewChartName(int blockDigit);
// 0-based label row of a block (block digit 5 first: rows 3, 14, 25, 39, 50).
int viewLabelRow(int blockDigit);

// One whole sheet: labels, fills, bar colours, thresholds and the charts'
// series axes, with the cells, the unit labels and the charts' scale of its
// kind.
SheetContent viewContent(Viewpoint view, ViewKind kind, const scoring::RfmTallies& tallies);

}  // namespace kx::report
