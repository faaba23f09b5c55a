/*
 * Builds the content of one viewpoint sheet in two parts, which viewContent merges.
 * viewLayoutContent writes, for each of the five blocks, the header and row labels, the cell fills
 * by group and the bar colours of the block's chart; it also writes the sheet's threshold rows
 * once. viewValueContent writes the counts or amounts, the unit label and one chart scale per
 * block. Blocks run from digit 5 down to 1, and so do the rows and columns inside a block, so row,
 * series and point positions are all 5 minus the digit. The rows and columns of a block are the
 * two measures other than the sheet's own.
 */
#include "analysis/report/ViewContent.h"

#include "analysis/report/GroupColors.h"

#include <algorithm>

namespace kx::report {

namespace {

// Indexed by 5 minus the block digit, so digit 5 reads 2 and digit 1 reads 49; the gaps are 11,
// 11, 14 and 11 rows, and a digit outside 1..5 reads outside the table.
constexpr int kLabelRow[5] = {2, 13, 24, 38, 49};  // block digit 5 first, 0-based

QChar letterOf(Viewpoint v) {
    switch (v) {
        case Viewpoint::R: return u'R';
        case Viewpoint::F: return u'F';
        case Viewpoint::M: return u'M';
    }
    // Reached only by a value outside the three enumerators.
    return u'R';
}

// The measures along the rows and columns of a block.
struct Axes {
    Viewpoint row, column;
};
// The two measures other than the viewpoint: the R view puts M down the rows and F across, the F
// view M and R, the M view R and F.
Axes axesOf(Viewpoint v) {
    switch (v) {
        case Viewpoint::R: return {Viewpoint::M, Viewpoint::F};
        case Viewpoint::F: return {Viewpoint::M, Viewpoint::R};
        case Viewpoint::M: return {Viewpoint::R, Viewpoint::F};
    }
    return {};
}

QString label(Viewpoint v, int digit) { return QString(letterOf(v)) + QString::number(digit); }

}  // namespace

QString viewSheetName(Viewpoint view, ViewKind kind) {
    const QString letter = view == Viewpoint::R   ? QStringLiteral("Ｒ")
                           : view == Viewpoint::F ? QStringLiteral("Ｆ")
                                                  : QStringLiteral("Ｍ");
    return letter + QStringLiteral("視点") +
           (kind == ViewKind::Count ? QStringLiteral("人数") : QStringLiteral("金額"));
}

QString viewTemplateSheet(Viewpoint view, ViewKind kind) {
    static const QString kDigits = QStringLiteral("１２３４５６");
    // Sheets pair up by viewpoint, count first: F with Amount gives 2 + 1 = 3, the fourth digit,
    // so "元解析４".
    const int index = (view == Viewpoint::R   ? 0
                       : view == Viewpoint::F ? 2
                                              : 4) +
                      (kind == ViewKind::Amount ? 1 : 0);
    return QStringLiteral("元解析") + kDigits.at(index);
}

QString viewChartName(int blockDigit) { return QStringLiteral("GRAF_R") + QString::number(blockDigit); }

int viewLabelRow(int blockDigit) { return kLabelRow[5 - blockDigit]; }

namespace {

// What the two sheets of one viewpoint share.
SheetContent viewLayoutContent(Viewpoint view, const scoring::RfmTallies& tallies) {
    SheetContent c;
    const Axes axes = axesOf(view);
    for (int block = 5; block >= 1; --block) {
        const int labelRow = viewLabelRow(block);
        const QString chart = viewChartName(block);
        office::Row heads{label(view, block)};
        for (int colDigit = 5; colDigit >= 1; --colDigit)
            heads.emplace_back(label(axes.column, colDigit));
        // The header row holds the block label, e.g. "R5", in column index 1 and the column labels
        // from digit 5 to 1 after it, so column C carries digit 5.
        c.blocks.push_back({{labelRow, 1}, {heads}});
        office::Block rowLabels;
        // The template's charts take their series from the rows, top row
        // first, and the points of each series from the columns C to G.
        int barColors[5][5];  // [series][point]
        for (int rowDigit = 5; rowDigit >= 1; --rowDigit) {
            rowLabels.push_back({label(axes.row, rowDigit)});
            std::vector<int> colors;
            for (int colDigit = 5; colDigit >= 1; --colDigit) {
                const QString group = scoring::SP_Rfm_GroupOf(
                    tallies.kaiGroup, codeText(codeDigits(view, block, rowDigit, colDigit)));
                colors.push_back(cellColorIndex(group));
                barColors[5 - rowDigit][5 - colDigit] = pointColorIndex(group);
            }
            // Row digit 5 lands on labelRow + 1, just under the header, and digit 1 on labelRow +
            // 5; fills start at column index 2, the first value column.
            appendRowFills(c, labelRow + 6 - rowDigit, 2, colors);
        }
        // A series whose bars share a colour takes its most frequent colour
        // as a whole, and only its other bars one by one: every bar coloured
        // is a call to the engine.
        for (int series = 0; series < 5; ++series) {
            const int* bars = barColors[series];
            // Only a larger count replaces the current pick, so on a tie the colour first reached
            // from point 0 wins. For colours {3,3,7,3,9}, common is 3 with best 3: one
            // whole-series call plus points 2 and 4, three calls instead of five. With five
            // different colours best stays 1 and each point is filled alone.
            int common = bars[0], best = 0;
            for (int i = 0; i < 5; ++i) {
                const int n = static_cast<int>(std::count(bars, bars + 5, bars[i]));
                if (n > best) best = n, common = bars[i];
            }
            if (best > 1) c.pointFills.push_back({chart, series, kWholeSeries, common});
            for (int point = 0; point < 5; ++point)
                if (best == 1 || bars[point] != common)
                    c.pointFills.push_back({chart, series, point, bars[point]});
        }
        c.blocks.push_back({{labelRow + 1, 1}, std::move(rowLabels)});
        c.reversedSeriesAxes << chart;
    }
    // The R, F and M thresholds go in three rows from row index 3 at column index 18, once per
    // sheet rather than per block.
    c.blocks.push_back(
        {{3, 18},
         {thresholdRow(tallies.kaiRankR), thresholdRow(tallies.kaiRankF), thresholdRow(tallies.kaiRankM)}});
    return c;
}

// What differs between a viewpoint's count and amount sheets.
SheetContent viewValueContent(Viewpoint view, ViewKind kind, const scoring::RfmTallies& tallies) {
    SheetContent c;
    // One maximum over the whole sheet goes to every block's chart, so all five charts share a
    // scale.
    const double maximum =
        kind == ViewKind::Count ? static_cast<double>(tallies.celNinzuMax) : tallies.celKingakuMax();
    const QString unit = kind == ViewKind::Amount ? QStringLiteral("(千円)") : QStringLiteral("(人)");
    for (int block = 5; block >= 1; --block) {
        const int labelRow = viewLabelRow(block);
        office::Block values;
        for (int rowDigit = 5; rowDigit >= 1; --rowDigit) {
            office::Row row;
            for (int colDigit = 5; colDigit >= 1; --colDigit) {
                // The index is 1-based: counts are read at index - 1, while celKingaku takes it
                // unchanged.
                const int index =
                    scoring::SP_Rfm_CodeToIdx(codeText(codeDigits(view, block, rowDigit, colDigit)));
                row.emplace_back(
                    kind == ViewKind::Count
                        ? static_cast<double>(tallies.celNinzu[static_cast<std::size_t>(index - 1)])
                        : tallies.celKingaku(index));
            }
            values.push_back(std::move(row));
        }
        c.blocks.push_back({{labelRow + 1, 2}, std::move(values)});
        // The unit label sits on the row above the block's header, at column index 6.
        c.blocks.push_back({{labelRow - 1, 6}, {{unit}}});
        // An all-zero sheet keeps the charts' automatic scale.
        if (maximum > 0) c.chartScales.push_back({viewChartName(block), maximum});
    }
    return c;
}

}  // namespace

SheetContent viewContent(Viewpoint view, ViewKind kind, const scoring::RfmTallies& tallies) {
    // The layout part sets no chart scales, so taking the value part's scales whole loses nothing;
    // its blocks are appended after the layout's.
    SheetContent c = viewLayoutContent(view, tallies);
    SheetContent v = viewValueContent(view, kind, tallies);
    for (auto& b : v.blocks)
        c.blocks.push_back(std::move(b));
    c.chartScales = std::move(v.chartScales);
    return c;
}

}  // namespace kx::report
