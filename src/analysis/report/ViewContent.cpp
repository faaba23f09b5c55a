#include "analysis/report/ViewContent.h"

#include "analysis/report/GroupColors.h"

namespace kx::report {

namespace {

constexpr int kLabelRow[5] = {2, 13, 24, 38, 49};  // block digit 5 first, 0-based

QChar letterOf(Viewpoint v) {
    switch (v) {
    case Viewpoint::R: return u'R';
    case Viewpoint::F: return u'F';
    case Viewpoint::M: return u'M';
    }
    return u'R';
}

// The measures along the rows and columns of a block.
struct Axes {
    Viewpoint row, column;
};
Axes axesOf(Viewpoint v) {
    switch (v) {
    case Viewpoint::R: return {Viewpoint::M, Viewpoint::F};
    case Viewpoint::F: return {Viewpoint::M, Viewpoint::R};
    case Viewpoint::M: return {Viewpoint::R, Viewpoint::F};
    }
    return {};
}

QString label(Viewpoint v, int digit) { return QString(letterOf(v)) + QString::number(digit); }

office::Row thresholdRow(const rfm::Thresholds& t) {
    office::Row row(8, QString());  // S to Z: entries 5, 4, 3, 2 at S, U, W, Z
    row[0] = t[4];
    row[2] = t[3];
    row[4] = t[2];
    row[7] = t[1];
    return row;
}

}  // namespace

QString viewSheetName(Viewpoint view, ViewKind kind) {
    const QString letter = view == Viewpoint::R ? QStringLiteral("Ｒ") : view == Viewpoint::F ? QStringLiteral("Ｆ") : QStringLiteral("Ｍ");
    return letter + QStringLiteral("視点") + (kind == ViewKind::Count ? QStringLiteral("人数") : QStringLiteral("金額"));
}

QString viewChartName(int blockDigit) { return QStringLiteral("GRAF_R") + QString::number(blockDigit); }

int viewLabelRow(int blockDigit) { return kLabelRow[5 - blockDigit]; }

SheetContent viewContent(Viewpoint view, ViewKind kind, const rfm::RfmTallies& tallies) {
    SheetContent c;
    const Axes axes = axesOf(view);
    const bool writeLabels = view != Viewpoint::R;  // the template carries the R sheet's labels
    const double maximum =
        kind == ViewKind::Count ? static_cast<double>(tallies.celNinzuMax) : tallies.celKingakuMax();

    for (int block = 5; block >= 1; --block) {
        const int labelRow = viewLabelRow(block);
        const QString chart = viewChartName(block);
        // Labels in column B and row labelRow, values in C to G of the five rows below.
        office::Block rows(6, office::Row(6, QString()));
        rows[0][0] = label(view, block);
        for (int colDigit = 5; colDigit >= 1; --colDigit)
            rows[0][static_cast<std::size_t>(6 - colDigit)] = label(axes.column, colDigit);
        for (int rowDigit = 5; rowDigit >= 1; --rowDigit) {
            auto& row = rows[static_cast<std::size_t>(6 - rowDigit)];
            row[0] = label(axes.row, rowDigit);
            std::vector<int> colors;
            for (int colDigit = 5; colDigit >= 1; --colDigit) {
                const QString code = codeText(codeDigits(view, block, rowDigit, colDigit));
                const int index = rfm::SP_Rfm_CodeToIdx(code);
                row[static_cast<std::size_t>(6 - colDigit)] =
                    kind == ViewKind::Count ? static_cast<double>(tallies.celNinzu[static_cast<std::size_t>(index - 1)])
                                            : tallies.celKingaku(index);
                const QString group = rfm::SP_Rfm_GroupOf(tallies.kaiGroup, code);
                colors.push_back(cellColorIndex(group));
                // The template's charts take their series from the columns C
                // to G and their points from the rows, top row first.
                c.pointFills.push_back({chart, 5 - colDigit, 5 - rowDigit, pointColorIndex(group)});
            }
            appendRowFills(c, labelRow + 6 - rowDigit, 2, colors);
        }
        if (writeLabels) {
            c.blocks.push_back({{labelRow, 1}, std::move(rows)});
        } else {
            office::Block values;
            for (std::size_t r = 1; r < 6; ++r) values.emplace_back(rows[r].begin() + 1, rows[r].end());
            c.blocks.push_back({{labelRow + 1, 2}, std::move(values)});
        }
        // An all-zero sheet keeps the charts' automatic scale.
        if (maximum > 0) c.chartScales.push_back({chart, maximum});
        c.reversedSeriesAxes << chart;
    }
    c.blocks.push_back({{3, 18}, {thresholdRow(tallies.kaiRankR), thresholdRow(tallies.kaiRankF),
                                   thresholdRow(tallies.kaiRankM)}});
    const QString unit = kind == ViewKind::Amount ? QStringLiteral("(千円)") : QStringLiteral("(人)");
    for (int block = 5; block >= 1; --block) c.blocks.push_back({{viewLabelRow(block) - 1, 6}, {{unit}}});
    return c;
}

}  // namespace kx::report
