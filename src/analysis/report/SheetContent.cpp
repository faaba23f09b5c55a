/*
 * Builds sheet content from plain data: a fixed eight-cell row of thresholds, and a row's palette
 * fills merged into runs of equal colour.
 */
#include "analysis/report/SheetContent.h"

namespace kx::report {

office::Row thresholdRow(const scoring::Thresholds& t) {
    office::Row row(8, QString());
    row[0] = t[4];
    row[2] = t[3];
    row[4] = t[2];
    row[7] = t[1];
    return row;
}

void appendRowFills(SheetContent& content, int row, int firstCol, const std::vector<int>& colorIndexes) {
    const int n = static_cast<int>(colorIndexes.size());
    for (int i = 0; i < n;) {
        const int color = colorIndexes[static_cast<std::size_t>(i)];
        int j = i + 1;
        while (j < n && colorIndexes[static_cast<std::size_t>(j)] == color)
            ++j;
        // E.g. colours {3,3,0,5} from column 2 give one fill of 3 over columns 2–3 and one of 5 at
        // column 5; column 4 gets none.
        if (color != 0) content.fills.push_back({rangeName(row, firstCol + i, row, firstCol + j - 1), color});
        i = j;
    }
}

}  // namespace kx::report
