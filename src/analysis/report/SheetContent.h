#pragma once
// What one report sheet receives, kept as plain data so the contents can be
// checked without an engine and written by one applier in a few block calls.
// Rows and columns are 0-based, as the office layer counts them.

#include "analysis/scoring/RfmRanks.h"
#include "platform/office/Types.h"
#include "shared/excel/CellAddress.h"

#include <QString>
#include <optional>
#include <vector>

namespace kx::report {

using ValueBlock = office::BlockAt;

struct RangeFill {
    QString range;   // "C12" or "C12:E12"
    int colorIndex;  // workbook palette index
};

struct RangeFormat {
    QString range;
    QString format;
};

struct CellLink {
    QString cell;
    QString targetSheet;
    QString targetCell;
    QString text;
};

struct ChartKind {
    QString chart;
    int typeCode;
    std::optional<bool> legend;             // left as it is when unset
    std::optional<bool> categoryLabels;     // each point labelled with its category
    std::optional<int> categoryLabelAngle;  // degrees; left to the engine when unset
};

struct ChartScale {
    QString chart;
    double maximum;              // minimum is always 0
    std::optional<double> step;  // between the value axis' marks; the engine's when unset
};

// A chart's bar colour; point kWholeSeries colours the series as a whole
// (every point of it that has no colour of its own) and goes before the
// series' own points.
inline constexpr int kWholeSeries = office::kAllPoints;
struct PointFill {
    QString chart;
    int series;  // 0-based
    int point;   // 0-based, or kWholeSeries
    int colorIndex;
};

struct SheetContent {
    std::vector<ValueBlock> blocks;
    std::vector<RangeFill> fills;
    std::vector<RangeFormat> formats;
    QStringList gridLines;  // ranges with thin lines round and between their cells
    std::vector<CellLink> links;
    QString fontSizeRange;  // set to 11 points when not empty
    std::vector<ChartKind> chartKinds;
    std::vector<ChartScale> chartScales;
    std::vector<PointFill> pointFills;
    QStringList reversedSeriesAxes;  // charts whose series axis runs backwards
    bool autofit = false;
};

// Cell names from 0-based rows and columns (shared/excel/CellAddress.h).
using kx::cellName;
using kx::rangeName;

}  // namespace kx::report

namespace kx::report {
// Adds the fills of one row of cells starting at firstCol, joining neighbours
// of one colour into one range; colour 0 leaves a cell as it is.
void appendRowFills(SheetContent& content, int row, int firstCol, const std::vector<int>& colorIndexes);
// Eight cells of threshold entries 5, 4, 3, 2 at the first, third, fifth and
// eighth place (C, E, G, J or S, U, W, Z), empty between them; entry 1 is
// never shown.
office::Row thresholdRow(const scoring::Thresholds& t);
}  // namespace kx::report
