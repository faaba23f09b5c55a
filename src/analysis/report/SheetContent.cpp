#include "analysis/report/SheetContent.h"

namespace kx::report {

namespace {
QString columnLetters(int col) {
    QString s;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}
}  // namespace

QString cellName(int row, int col) { return columnLetters(col) + QString::number(row + 1); }

QString rangeName(int firstRow, int firstCol, int lastRow, int lastCol) {
    if (firstRow == lastRow && firstCol == lastCol) return cellName(firstRow, firstCol);
    return cellName(firstRow, firstCol) + u':' + cellName(lastRow, lastCol);
}

void appendRowFills(SheetContent& content, int row, int firstCol, const std::vector<int>& colorIndexes) {
    const int n = static_cast<int>(colorIndexes.size());
    for (int i = 0; i < n;) {
        const int color = colorIndexes[static_cast<std::size_t>(i)];
        int j = i + 1;
        while (j < n && colorIndexes[static_cast<std::size_t>(j)] == color) ++j;
        if (color != 0) content.fills.push_back({rangeName(row, firstCol + i, row, firstCol + j - 1), color});
        i = j;
    }
}

}  // namespace kx::report
