/*
 * Checks that parseRangeText reads plain A1 texts with uppercase columns, optional dollar signs
 * and at most one colon into zero-based bounds, and returns nothing for every other text.
 */
#include "platform/office/RangeText.h"

#include <gtest/gtest.h>

using kx::office::parseRangeText;
using kx::office::RangePos;

namespace {

// One row of the table: a text and the result expected for it, where nullopt means the parser
// declines the text.
struct Case {
    const char* text;
    std::optional<RangePos> want;
};

bool same(const std::optional<RangePos>& a, const std::optional<RangePos>& b) {
    // If either side is empty, the two match only when both are empty.
    if (!a || !b) return !a && !b;
    return a->firstRow == b->firstRow && a->firstCol == b->firstCol && a->lastRow == b->lastRow &&
           a->lastCol == b->lastCol;
}

}  // namespace

// Texts the engine would read differently, or not at all, are left to it.
TEST(RangeText, PlainA1TextsAreReadAndTheRestIsLeftToTheEngine) {
    // "C12" expects {11, 2, 11, 2}, with row and column each counted from zero. "E14:C12" expects
    // the same as "C12:E14", so the corners come back in order. "AMJ1048576" is the largest cell
    // accepted, and one past it on either axis is refused.
    const Case cases[] = {
        {"A1", RangePos{0, 0, 0, 0}},
        {"C12", RangePos{11, 2, 11, 2}},
        {"$C$12", RangePos{11, 2, 11, 2}},
        {"C12:E14", RangePos{11, 2, 13, 4}},
        {"E14:C12", RangePos{11, 2, 13, 4}},
        {"AA100:AB101", RangePos{99, 26, 100, 27}},
        {"AMJ1048576", RangePos{1048575, 1023, 1048575, 1023}},
        {"AMK1", std::nullopt},
        {"A1048577", std::nullopt},
        {"A0", std::nullopt},
        {"A01", std::nullopt},
        {"c12", std::nullopt},
        {"C", std::nullopt},
        {"12", std::nullopt},
        {"C12:", std::nullopt},
        {"C12:E14:F15", std::nullopt},
        {"Sheet1.C12", std::nullopt},
        {"A:A", std::nullopt},
        {"", std::nullopt},
        {"no range", std::nullopt},
    };
    // The text is streamed after the check so that a failure names its case.
    for (const Case& c : cases)
        EXPECT_TRUE(same(parseRangeText(QString::fromLatin1(c.text)), c.want)) << c.text;
}
