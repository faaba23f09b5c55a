/*
 * Builds the RFM parameter sheet's content: the three threshold rows at row 5 from column C, then
 * kaiKijyun alone. Then comes one five-row grid of 125 code cells for each of R, F and M, with a
 * fill colour for each cell by its group.
 */
#include "analysis/report/ParamContent.h"

#include "analysis/report/GroupColors.h"

namespace kx::report {

namespace {

// First columns (0-based) of the five blocks, block digit 5 first: C, J, Q, X, AE.
constexpr int kBlockCol[5] = {2, 9, 16, 23, 30};
constexpr int kGridWidth = 33;  // C to AI

}  // namespace

SheetContent paramContent(const scoring::RfmTallies& tallies) {
    SheetContent c;
    c.blocks.push_back(
        {{4, 2},
         {thresholdRow(tallies.kaiRankR), thresholdRow(tallies.kaiRankF), thresholdRow(tallies.kaiRankM)}});
    c.blocks.push_back({{3, 17}, {{tallies.kaiKijyun}}});

    const struct {
        Viewpoint view;
        int firstRow;  // 0-based row of row digit 5
    } grids[3] = {{Viewpoint::R, 11}, {Viewpoint::F, 18}, {Viewpoint::M, 25}};
    for (const auto& g : grids) {
        // Cells start as empty text, so the two gap columns after each block are written empty.
        office::Block rows(5, office::Row(kGridWidth, QString()));
        for (int rowDigit = 5; rowDigit >= 1; --rowDigit) {
            std::vector<int> colors(kGridWidth, 0);
            for (int block = 5; block >= 1; --block) {
                for (int colDigit = 5; colDigit >= 1; --colDigit) {
                    const QString code = codeText(codeDigits(g.view, block, rowDigit, colDigit));
                    // kBlockCol gives sheet columns, and the grid starts at column C, hence the
                    // -2. Block 5, column digit 5 lands at grid column 0 (C), digit 1 at 4 (G).
                    // Block 4, digit 5 lands at 9-2=7 (J).
                    const int col = kBlockCol[5 - block] + 5 - colDigit - 2;
                    rows[static_cast<std::size_t>(5 - rowDigit)][static_cast<std::size_t>(col)] = code;
                    colors[static_cast<std::size_t>(col)] =
                        cellColorIndex(scoring::SP_Rfm_GroupOf(tallies.kaiGroup, code));
                }
            }
            // Row digit 5 is the grid's first row. Gap columns keep colour 0, that is, no fill.
            appendRowFills(c, g.firstRow + 5 - rowDigit, 2, colors);
        }
        c.blocks.push_back({{g.firstRow, 2}, std::move(rows)});
    }
    return c;
}

}  // namespace kx::report
