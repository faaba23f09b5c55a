#include "shared/excel/CellAddress.h"

namespace kx {

namespace {

// "C5" from the 1-based row and column.
QString a1(qint32 row, qint32 col) { return SP_Col_Letters(col) + QString::number(row); }

}  // namespace

QString SP_Col_Letters(qint32 col) {
    // Negative numbers are never passed; treat them like 0 rather than index outside the alphabet.
    if (col <= 0) return {};
    QString letters;
    qint32 n = col;
    while (n > 0) {
        const qint32 rest = (n - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        n = (n - 1) / 26;
    }
    return letters;
}

void SP_Col_Letters(qint32 col, QString& letters) { letters = SP_Col_Letters(col); }

QString SP_Range_Text(qint32 row1, qint32 col1, qint32 row2, qint32 col2) {
    return a1(row1, col1) + QLatin1Char(':') + a1(row2, col2);
}

void SP_Range_Text(qint32 row1, qint32 col1, qint32 row2, qint32 col2, QString& text) {
    text = SP_Range_Text(row1, col1, row2, col2);
}

QString cellName(int row, int col) { return a1(row + 1, col + 1); }

QString rangeName(int firstRow, int firstCol, int lastRow, int lastCol) {
    if (firstRow == lastRow && firstCol == lastCol) return cellName(firstRow, firstCol);
    return cellName(firstRow, firstCol) + u':' + cellName(lastRow, lastCol);
}

}  // namespace kx
