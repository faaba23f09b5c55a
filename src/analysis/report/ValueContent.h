#pragma once
// The two value sheets beside their charts: "グループ値" of the RFM report
// and "デシル値" of the decile report.

#include "analysis/params/ChartKinds.h"
#include "analysis/report/SheetContent.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/RfmScore.h"

#include <optional>

namespace kx::report {

// The chart kinds are the shared table's (ChartKinds.h).
using params::charts::chartTypeOfKind;
using params::charts::kGroupChartOwnType;
using params::charts::leftChartTypeOfKind;

// Counts, amounts and purchases of groups A..E, X in C3:E8; "グラフ 1" by
// the left chart kind ("2" columns, "3" 100% stacked columns, else as the
// template has it) and "右１".."右３" by the right chart kind.
SheetContent groupContent(const scoring::RfmTallies& tallies, const QString& chartLeft,
                          const QString& chartRight);

// Amounts of deciles 1..10 in C3:C12, the running count of customers in
// F3:F12; "みぎ２" by the chart kind.
SheetContent decileContent(const scoring::DecileTallies& tallies, const QString& chartKind);

}  // namespace kx::report
