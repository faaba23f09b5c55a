/*
 * Writes a SheetContent onto one sheet of an office::Workbook in a fixed order: values, fills,
 * grid lines, number formats, links, font size, chart settings and column widths. Palette color
 * indexes are turned into RGB here. The chart entries, which SheetContent keeps in separate lists,
 * are merged per chart before one setCharts call. Each step returns a Status, and the first
 * failure ends the run, leaving whatever was already written in place.
 */
#include "analysis/report/ContentWriter.h"

#include "platform/office/Workbook.h"

#include <QHash>

namespace kx::report {

namespace {

office::Status badColor(int colorIndex) {
    return office::Status::failure(QStringLiteral("色番号が正しくありません。") +
                                   QString::number(colorIndex));
}

office::Status writeFills(office::Workbook& book, const QString& sheet, const std::vector<RangeFill>& fills) {
    std::vector<office::RangeFill> rgb;
    for (const RangeFill& f : fills) {
        // An index paletteRgb cannot map returns before setFills, so none of the sheet's fills are
        // written.
        const auto color = office::paletteRgb(f.colorIndex);
        if (!color) return badColor(f.colorIndex);
        rgb.push_back({f.range, *color});
    }
    return book.setFills(sheet, rgb);
}

// Every setting of one chart goes in one call, charts in the order they
// first appear.
office::Status writeCharts(office::Workbook& book, const QString& sheet, const SheetContent& c) {
    QStringList charts;
    QHash<QString, office::ChartSettings> settings;
    // QHash keeps no order, so charts records each chart name the first time it is seen, and the
    // setups follow that order.
    auto of = [&](const QString& chart) -> office::ChartSettings& {
        if (!settings.contains(chart)) charts << chart;
        return settings[chart];
    };
    for (const ChartKind& k : c.chartKinds) {
        // A later ChartKind for the same chart overwrites the settings of the earlier one.
        office::ChartSettings& s = of(k.chart);
        s.typeCode = k.typeCode;
        s.legend = k.legend;
        s.categoryLabels = k.categoryLabels;
        s.categoryLabelAngle = k.categoryLabelAngle;
    }
    for (const ChartScale& s : c.chartScales) {
        office::ChartSettings& axis = of(s.chart);
        // The value axis always starts at 0.
        axis.valueScale = office::AxisScale{0, s.maximum};
        axis.valueStep = s.step;
    }
    for (const PointFill& p : c.pointFills) {
        const auto rgb = office::paletteRgb(p.colorIndex);
        // A bad point color returns before setCharts, so none of the sheet's chart settings are
        // written.
        if (!rgb) return badColor(p.colorIndex);
        of(p.chart).pointFills.push_back({p.series, p.point, *rgb});
    }
    for (const QString& chart : c.reversedSeriesAxes)
        of(chart).seriesAxisReversed = true;
    // With no chart entries at all, setCharts is not called.
    if (charts.isEmpty()) return office::Status::success();
    std::vector<office::ChartSetup> setups;
    for (const QString& chart : charts)
        setups.push_back({chart, settings.value(chart)});
    return book.setCharts(sheet, setups);
}

}  // namespace

office::Status writeContent(office::Workbook& book, const QString& sheet, const SheetContent& c) {
    office::Status st;
    if (!(st = book.setValues(sheet, c.blocks))) return st;
    if (!(st = writeFills(book, sheet, c.fills))) return st;
    // Grid lines and font size are skipped when their range is empty, while fills and number
    // formats are sent even as empty lists.
    if (!c.gridLines.isEmpty() && !(st = book.setGridLines(sheet, c.gridLines))) return st;
    std::vector<office::RangeFormat> formats;
    for (const RangeFormat& f : c.formats)
        formats.push_back({f.range, f.format});
    if (!(st = book.setNumberFormats(sheet, formats))) return st;
    for (const CellLink& l : c.links)
        if (!(st = book.addSheetLink(sheet, l.cell, l.targetSheet, l.targetCell, l.text))) return st;
    if (!c.fontSizeRange.isEmpty() && !(st = book.setFontSize(sheet, c.fontSizeRange, 11))) return st;
    if (!(st = writeCharts(book, sheet, c))) return st;
    // Without autofit, st still holds the success of the chart step.
    if (c.autofit && !(st = book.autofitColumns(sheet))) return st;
    return st;
}

}  // namespace kx::report
