#include "analysis/report/ContentWriter.h"

#include "platform/office/Workbook.h"

namespace kx::report {

office::Status writeContent(office::Workbook& book, const QString& sheet, const SheetContent& c) {
    office::Status st;
    for (const ValueBlock& b : c.blocks)
        if (!b.rows.empty() && !(st = book.setValues(sheet, b.topLeft, b.rows))) return st;
    for (const RangeFill& f : c.fills)
        if (!(st = book.setFillColorIndex(sheet, f.range, f.colorIndex))) return st;
    for (const RangeFormat& f : c.formats)
        if (!(st = book.setNumberFormat(sheet, f.range, f.format))) return st;
    for (const CellLink& l : c.links)
        if (!(st = book.addSheetLink(sheet, l.cell, l.targetSheet, l.targetCell, l.text))) return st;
    if (!c.fontSizeRange.isEmpty() && !(st = book.setFontSize(sheet, c.fontSizeRange, 11))) return st;
    for (const ChartKind& k : c.chartKinds)
        if (!(st = book.setChartType(sheet, k.chart, k.typeCode))) return st;
    for (const ChartScale& s : c.chartScales)
        if (!(st = book.setValueAxisScale(sheet, s.chart, 0, s.maximum))) return st;
    for (const PointFill& p : c.pointFills)
        if (!(st = book.setPointFillColorIndex(sheet, p.chart, p.series, p.point, p.colorIndex))) return st;
    for (const QString& chart : c.reversedSeriesAxes)
        if (!(st = book.setSeriesAxisReversed(sheet, chart, true))) return st;
    if (c.autofit && !(st = book.autofitColumns(sheet))) return st;
    return st;
}

}  // namespace kx::report
