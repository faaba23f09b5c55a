#include "analysis/report/ValueContent.h"

#include "analysis/report/GroupColors.h"

namespace kx::report {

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
    if (const auto type = leftChartTypeOfKind(chartLeft))
        c.chartKinds.push_back({QStringLiteral("グラフ 1"), *type, {}, {}});
    // A pie or a doughnut names the groups in its legend, every other kind
    // along its category axis: labels on the parts would name them twice.
    if (const auto type = chartTypeOfKind(chartRight)) {
        const bool legend = params::charts::namesPartsInLegend(*type);
        for (const char16_t* name : {u"右１", u"右２", u"右３"})
            c.chartKinds.push_back({QString::fromUtf16(name), *type, legend, false});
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
    if (const auto type = chartTypeOfKind(chartKind))
        c.chartKinds.push_back(
            {QStringLiteral("みぎ２"), *type, params::charts::namesPartsInLegend(*type), {}});
    return c;
}

}  // namespace kx::report
