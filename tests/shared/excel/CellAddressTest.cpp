/*
 * Checks the cell-address helpers. One group turns 1-based column numbers into letters. Another
 * turns 1-based row and column corners into range text that always names both corners. A third
 * turns 0-based row and column pairs into cell and range names, where a one-cell range keeps a
 * single corner.
 */
#include "shared/excel/CellAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(CellAddress, ColumnLetters) {
    const struct {
        int col;
        const char* letters;
    } cases[] = {{1, "A"},   {23, "W"},  {24, "X"},  {25, "Y"},   {26, "Z"},   {27, "AA"},  {49, "AW"},
                 {52, "AZ"}, {53, "BA"}, {78, "BZ"}, {104, "CZ"}, {256, "IV"}, {702, "ZZ"}, {0, ""}};
    // The table covers the step from Z to AA (26 to 27) and the last two-letter column, 702 as ZZ.
    // Column 0 must give an empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(kx::SP_Col_Letters(c.col), QString::fromLatin1(c.letters)) << c.col;
        // The out argument starts non-empty, so the check shows that the overload replaces its
        // text rather than appending to it.
        QString out = QStringLiteral("old");
        kx::SP_Col_Letters(c.col, out);
        EXPECT_EQ(out, QString::fromLatin1(c.letters)) << c.col;
    }
}

TEST(CellAddress, RangeTextAlwaysHasTwoCorners) {
    EXPECT_EQ(kx::SP_Range_Text(1, 1, 1, 1), QStringLiteral("A1:A1"));
    // Arguments run row, column, row, column, so row 5 with columns 3 and 10 gives C5:J5.
    EXPECT_EQ(kx::SP_Range_Text(5, 3, 5, 10), QStringLiteral("C5:J5"));
    EXPECT_EQ(kx::SP_Range_Text(65000, 26, 65000, 26), QStringLiteral("Z65000:Z65000"));
    QString text;
    kx::SP_Range_Text(12, 3, 12, 3, text);
    EXPECT_EQ(text, QStringLiteral("C12:C12"));
}

// The office layer's 0-based rows and columns; one cell keeps one corner.
TEST(CellAddress, CellAndRangeNamesFromZeroBasedNumbers) {
    EXPECT_EQ(kx::cellName(0, 0), QStringLiteral("A1"));
    EXPECT_EQ(kx::cellName(11, 2), QStringLiteral("C12"));
    EXPECT_EQ(kx::cellName(65535, 255), QStringLiteral("IV65536"));
    EXPECT_EQ(kx::rangeName(11, 2, 11, 2), QStringLiteral("C12"));
    EXPECT_EQ(kx::rangeName(11, 2, 11, 4), QStringLiteral("C12:E12"));
}

}  // namespace
