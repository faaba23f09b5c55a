#pragma once
// The two value sheets beside their charts: "グループ値" of the RFM report
// and "デシル値" of the decile report.

#include "analysis/report/SheetContent.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/RfmScore.h"

#include <optional>

namespace kx::report {

// Chart kinds "1".."6" of the option buttons: pie, columns, bars, doughnut,
// lines with markers, cylinder columns. Nothing for any other value: the
// template's chart type stays.
std::optional<int> chartTypeOfKind(const QString& kind);

// The type "グラフ 1" of "グループ値" has in the template, which its kind "1"
// keeps: 3-D columns, the groups in depth, unlike the kinds the user may
// choose instead.
inline constexpr int kGroupChartOwnType = office::chart_type::Column3D;
// Kinds of "グラフ 1": "2" clustered columns, "3" 100% stacked columns.
// Nothing for "1" and any other value: the template's own type stays.
std::optional<int> leftChartTypeOfKind(const QString& kind);

// Counts, amounts and purchases of groups A..E, X in C3:E8; "グラフ 1" by
// the left chart kind ("2" columns, "3" 100% stacked columns, else as the
// template has it) and "右１".."右３" by the right chart kind.
SheetContent groupContent(const rfm::RfmTallies& tallies, const QString& chartLeft,
                          const QString& chartRight);

// Amounts of deciles 1..10 in C3:C12, the running count of customers in
// F3:F12; "みぎ２" by the chart kind.
SheetContent decileContent(const decile::DecileTallies& tallies, const QString& chartKind);

}  // namespace kx::report
