#include "analysis/report/ValueContent.h"

#include "analysis/report/GroupColors.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kx::report {

namespace {

// The charts of shares are narrow: the names of the groups along their
// bottom, "X（分類外）" the longest, run aslant in all three alike, each clear
// of the next and inside its chart.
constexpr int kShareLabelAngle = 45;

// Their values along their bottom, the bars', are marked at 0 and at one
// round value at or just above the largest, the two ends of the axis: long
// amounts at more marks would crowd, and the engine would turn them aslant
// in one chart and not in the next, and thin out the names up the side of
// that one to make room. The round values are the whole numbers among 1,
// 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 and 8 times a power of ten.
double axisEnd(std::int64_t largest) {
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 100; power *= 10)
        for (const std::int64_t tenths : {10, 12, 15, 20, 25, 30, 40, 50, 60, 80})
            if (const std::int64_t end = tenths * power; end % 10 == 0 && end / 10 >= largest)
                return static_cast<double>(end / 10);
    return static_cast<double>(largest);
}

// Values up the side of a chart are marked at whole steps of 1, 2 or 5 times
// a power of ten from 0, and the axis ends at the first mark at or above the
// largest. The engine leaves out every other label where they would crowd
// each other, and may then end the axis past its last label, with no value
// to read at its top: a flat chart takes five steps at most, a chart drawn
// in depth, whose axis is shorter on paper, three.
ChartScale stepScale(const QString& chart, int type, std::int64_t largest) {
    const bool inDepth = type == kGroupChartOwnType || type == office::chart_type::CylinderColumnClustered;
    const std::int64_t mostSteps = inDepth ? 3 : 5;
    largest = std::max<std::int64_t>(largest, 1);
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 50; power *= 10)
        for (const std::int64_t times : {1, 2, 5})
            if (const std::int64_t step = times * power; (largest + step - 1) / step <= mostSteps)
                return {chart, static_cast<double>((largest + step - 1) / step * step),
                        static_cast<double>(step)};
    return {chart, static_cast<double>(largest), {}};
}

template <std::size_t N>
std::int64_t largestOf(const std::array<std::int64_t, N>& values) {
    return *std::max_element(values.begin(), values.end());
}

// The value axis of a chart of a kind the user chose: the bars' along their
// bottom to a round end, any other kind's but a pie's or a doughnut's (which
// have none) on labelled steps.
std::optional<ChartScale> chosenKindScale(const QString& chart, int type, std::int64_t largest) {
    if (params::charts::valuesAlongBottom(type)) {
        const double end = axisEnd(largest);
        return ChartScale{chart, end, end};
    }
    if (params::charts::namesPartsInLegend(type)) return std::nullopt;
    return stepScale(chart, type, largest);
}

}  // namespace

SheetContent groupContent(const scoring::RfmTallies& tallies, const QString& chartLeft,
                          const QString& chartRight) {
    SheetContent c;
    office::Block rows;
    for (std::size_t g = 0; g < scoring::kGroupCount; ++g)
        rows.push_back({static_cast<double>(tallies.grpNinzu[g]), static_cast<double>(tallies.grpKingaku[g]),
                        static_cast<double>(tallies.grpRaiten[g])});
    c.blocks.push_back({{2, 2}, std::move(rows)});
    // The template's charts of amount and purchases read a small table of
    // their own below the main one (C12:E17: amount, group, purchases).
    office::Block feed;
    for (std::size_t g = 0; g < scoring::kGroupCount; ++g)
        feed.push_back({static_cast<double>(tallies.grpKingaku[g]), groupName(static_cast<int>(g) + 1),
                        static_cast<double>(tallies.grpRaiten[g])});
    c.blocks.push_back({{11, 2}, std::move(feed)});
    const QString left = QStringLiteral("グラフ 1");
    if (const auto type = leftChartTypeOfKind(chartLeft)) c.chartKinds.push_back({left, *type, {}, {}});
    // The customers of the left chart end on a mark in its kinds of counts;
    // its kind of shares keeps the engine's 0 to 100 %.
    if (const int shown = params::charts::leftChartTypeShown(chartLeft);
        shown != office::chart_type::ColumnStacked100)
        c.chartScales.push_back(stepScale(left, shown, largestOf(tallies.grpNinzu)));
    // A pie or a doughnut names the groups in its legend, every other kind
    // along its category axis: labels on the parts would name them twice.
    if (const auto type = chartTypeOfKind(chartRight)) {
        const bool legend = params::charts::namesPartsInLegend(*type);
        const auto angle = params::charts::namesPartsAlongBottom(*type) ? std::optional<int>(kShareLabelAngle)
                                                                        : std::nullopt;
        const struct {
            const char16_t* name;
            const std::array<std::int64_t, scoring::kGroupCount>& values;
        } shares[] = {
            {u"右１", tallies.grpNinzu}, {u"右２", tallies.grpKingaku}, {u"右３", tallies.grpRaiten}};
        for (const auto& chart : shares) {
            const QString name = QString::fromUtf16(chart.name);
            c.chartKinds.push_back({name, *type, legend, false, angle});
            if (const auto scale = chosenKindScale(name, *type, largestOf(chart.values)))
                c.chartScales.push_back(*scale);
        }
    }
    return c;
}

SheetContent decileContent(const scoring::DecileTallies& tallies, const QString& chartKind) {
    SheetContent c;
    office::Block amounts, running;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        total += tallies.decNinzu[i];
        amounts.push_back({static_cast<double>(tallies.decKingaku[i])});
        running.push_back({static_cast<double>(total)});
    }
    c.blocks.push_back({{2, 2}, std::move(amounts)});
    c.blocks.push_back({{2, 5}, std::move(running)});
    if (const auto type = chartTypeOfKind(chartKind)) {
        const QString chart = QStringLiteral("みぎ２");
        c.chartKinds.push_back({chart, *type, params::charts::namesPartsInLegend(*type), {}});
        if (const auto scale = chosenKindScale(chart, *type, largestOf(tallies.decKingaku)))
            c.chartScales.push_back(*scale);
    }
    return c;
}

}  // namespace kx::report
