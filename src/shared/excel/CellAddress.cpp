#include "shared/excel/CellAddress.h"

namespace kx {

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
    return SP_Col_Letters(col1) + QString::number(row1) + QLatin1Char(':') + SP_Col_Letters(col2) +
           QString::number(row2);
}

void SP_Range_Text(qint32 row1, qint32 col1, qint32 row2, qint32 col2, QString& text) {
    text = SP_Range_Text(row1, col1, row2, col2);
}

}  // namespace kx
