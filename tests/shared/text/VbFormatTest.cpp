/*
 * Checks the VB-style Format: a 0 placeholder pads with zeros, a # placeholder prints nothing for
 * leading zeros, commas group thousands, and other characters are copied as they stand. Whole
 * numbers have their own overloads that must stay exact over the full 64-bit range. SP_Format_Pad
 * right-aligns the result to the width of the pattern. Date patterns and the Str form, which puts
 * a blank where a sign would go, are covered last.
 */
#include "shared/text/TextHelpers.h"
#include "shared/text/VbFormat.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <limits>

using namespace kx;

// With only # placeholders, 0 prints as an empty string. Halves round away from zero here
// (2.5→"3", 1.25→"1.3"), unlike the half-to-even rule used by CLng.
TEST(VbFormat, NumberFormats) {
    struct Case {
        double v;
        const char* fmt;
        const char* out;
    } cases[] = {
        {7, "0000", "0007"},  {12345, "0000", "12345"},   {7, "##,###", "7"},
        {0, "##,###", ""},    {1234, "##,###", "1,234"},  {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},    {-1234, "#,##0", "-1,234"}, {2.5, "0", "3"},
        {1.25, "0.0", "1.3"}, {0.5, "0.00", "0.50"},      {1500, "#,##0円", "1,500円"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vbFormat(c.v, QString::fromUtf8(c.fmt)), QString::fromUtf8(c.out)) << c.fmt;
}

// 9007199254740993 is 2^53+1, which a double cannot hold, so the exact result shows that the int64
// overload never passes through a double.
TEST(VbFormat, WholeNumbersAreExact) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t v;
        const char* fmt;
        const char* out;
    } cases[] = {
        {7, "0000", "0007"},
        {0, "##,###", ""},
        {0, "#,##0", "0"},
        {-1234, "#,##0", "-1,234"},
        {5, "0.00", "5.00"},
        {1500, "#,##0円", "1,500円"},
        {9007199254740993, "##,###,###,##0", "9,007,199,254,740,993"},
        {max, "#,##0", "9,223,372,036,854,775,807"},
        {min, "#,##0", "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vbFormat(c.v, QString::fromUtf8(c.fmt)), QString::fromUtf8(c.out)) << c.v;
    // The pattern is 14 characters long, so 0 is padded to 14; the 18-character result for
    // 99999999999999 is longer than the pattern and is not cut.
    const QString stats = QStringLiteral("##,###,###,##0");
    EXPECT_EQ(SP_Format_Pad(std::int64_t{0}, stats), QStringLiteral("             0"));
    EXPECT_EQ(SP_Format_Pad(std::int64_t{99999999999999}, stats), QStringLiteral("99,999,999,999,999"));
}

TEST(VbFormat, PadIsRightAligned) {
    EXPECT_EQ(SP_Format_Pad(7, QStringLiteral("0000")), "0007");
    // "##,###" is 6 characters wide, so "7" is given 5 leading blanks.
    EXPECT_EQ(SP_Format_Pad(7, QStringLiteral("##,###")), "     7");
    EXPECT_EQ(SP_Format_Pad(1234, QStringLiteral("##,###")), " 1,234");
    EXPECT_EQ(SP_Format_Pad(12345, QStringLiteral("0000")), "12345");
}

TEST(VbFormat, DateFormats) {
    const QDateTime t(QDate(2010, 5, 3), QTime(9, 7, 5));
    EXPECT_EQ(vbFormatDate(t, QStringLiteral("YYYY/MM/DD")), "2010/05/03");
    EXPECT_EQ(vbFormatDate(t, QStringLiteral("YYYYMMDD")), "20100503");
    // MM placed after HH means minutes; the lower-case pattern uses nn for minutes, so both cases
    // give the same result.
    EXPECT_EQ(vbFormatDate(t, QStringLiteral("HH:MM:SS")), "09:07:05");
    EXPECT_EQ(vbFormatDate(t, QStringLiteral("yyyy/mm/dd hh:nn:ss")), "2010/05/03 09:07:05");
}

TEST(VbFormat, StrForm) {
    EXPECT_EQ(vbStr(std::int64_t{5}), " 5");
    EXPECT_EQ(vbStr(std::int64_t{-5}), "-5");
    EXPECT_EQ(vbStr(std::int64_t{0}), " 0");
    // A fraction below 1 drops its leading zero, and the blank still stands in for the sign: 0.5 →
    // " .5".
    EXPECT_EQ(vbStr(0.5), " .5");
    EXPECT_EQ(vbStr(-1.25), "-1.25");
}
