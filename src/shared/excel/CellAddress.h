#pragma once
// Cell addresses in the A1 reference style, built from row and column numbers:
// the one place the suite makes them.

#include <QString>

namespace kx {

// The column letters of a column number: 1 gives "A", 27 "AA", 256 "IV";
// 0 gives the empty text.
void SP_Col_Letters(qint32 col, QString& letters);
QString SP_Col_Letters(qint32 col);

// "C5:J5" from row 5, column 3 to row 5, column 10; a single cell keeps the
// two-corner form ("A1:A1").
void SP_Range_Text(qint32 row1, qint32 col1, qint32 row2, qint32 col2, QString& text);
QString SP_Range_Text(qint32 row1, qint32 col1, qint32 row2, qint32 col2);

// "C12" from 0-based row and column, as the office layer counts them.
QString cellName(int row, int col);
// "C12:E12" from 0-based corners, or "C12" when both corners are one cell.
QString rangeName(int firstRow, int firstCol, int lastRow, int lastCol);

}  // namespace kx
