#pragma once
// The chart types behind the chart-kind choices of the value sheets, in one
// table: the report sets them, the template generator gives "グラフ 1" its
// own type, and the output screens draw their pictures from them. Header
// only, so a step shows the kinds without linking the engine.

#include "platform/office/Types.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace kx::params::charts {

// Right kinds "1".."6" (and the decile chart's kinds): pie, clustered
// columns, clustered bars, doughnut, lines with markers, cylinder columns.
inline constexpr int kKindTypes[6] = {
    office::chart_type::Pie,          office::chart_type::ColumnClustered,
    office::chart_type::BarClustered, office::chart_type::Doughnut,
    office::chart_type::LineMarkers,  office::chart_type::CylinderColumnClustered};

// The type "グラフ 1" of "グループ値" has in the template, which its kind "1"
// keeps: 3-D columns, the groups in depth, unlike the kinds the user may
// choose instead.
inline constexpr int kGroupChartOwnType = office::chart_type::Column3D;

// A pie or a doughnut names its parts in a legend: labels on its slices run
// into each other where slices are thin. Every other kind names them along
// its category axis.
inline constexpr bool namesPartsInLegend(int type) {
    return type == office::chart_type::Pie || type == office::chart_type::Doughnut;
}

// Whether a kind lays its values along its bottom and names its parts up its
// side: the bars.
inline constexpr bool valuesAlongBottom(int type) { return type == office::chart_type::BarClustered; }

// Whether a kind names its parts along its bottom: every kind but the pie,
// the doughnut and the bars.
inline constexpr bool namesPartsAlongBottom(int type) {
    return !namesPartsInLegend(type) && !valuesAlongBottom(type);
}

// Nothing for any value but "1".."6": the template's chart type stays.
inline std::optional<int> chartTypeOfKind(QStringView kind) {
    if (kind.size() != 1 || kind[0] < u'1' || kind[0] > u'6') return std::nullopt;
    return kKindTypes[kind[0].unicode() - u'1'];
}

// Kinds of "グラフ 1": "2" clustered columns, "3" 100% stacked columns.
// Nothing for "1" and any other value: the template's own type stays.
inline std::optional<int> leftChartTypeOfKind(QStringView kind) {
    if (kind == u"2") return office::chart_type::ColumnClustered;
    if (kind == u"3") return office::chart_type::ColumnStacked100;
    return std::nullopt;
}

// The type a left kind "1".."3" gives "グラフ 1" once the report is made.
inline int leftChartTypeShown(QStringView kind) {
    return leftChartTypeOfKind(kind).value_or(kGroupChartOwnType);
}

}  // namespace kx::params::charts
