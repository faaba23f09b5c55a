/*
 * Checks the text helpers against tables of inputs and expected results: trimming, 32- and 16-bit
 * number reading, 64-bit money reading, a descending sort that carries a companion list,
 * case-blind search and cutting at a NUL. The money reader returns an optional, and the tests tell
 * two cases apart: an empty optional means the number lies beyond 64 bits, while 0 means the text
 * is no number. Every money form is checked twice, once from raw bytes and once from the same text
 * as a QString, and both readings must agree.
 */
#include "shared/text/TextHelpers.h"

#include <gtest/gtest.h>

using namespace kx;

// The tests expect ASCII blanks, U+3000 full-width blanks and NULs to be stripped from the ends,
// but tabs and blanks inside the text to stay.
TEST(Trim, BlanksFullWidthBlanksAndNuls) {
    const QChar fw(0x3000), nul(0);
    EXPECT_EQ(SP_Trim(QString(fw) + "ABC" + fw + " "), "ABC");
    EXPECT_EQ(SP_Trim(QString(3, nul)), "");
    EXPECT_EQ(SP_Trim(QStringLiteral("A B")), "A B");
    EXPECT_EQ(SP_Trim(QStringLiteral("\tA\t")), "\tA\t");
    EXPECT_EQ(SP_LTrim(QStringLiteral("  A  ")), "A  ");
    EXPECT_EQ(SP_RTrim(QStringLiteral("  A  ")), "  A");
}

// CLng gives a 32-bit result and CInt a 16-bit one; a value out of range gives 0, never a clamped
// value, so "40000" is 40000 for CLng but 0 for CInt (limit 32767). Halves round to even: 2.5→2,
// 3.5→4, -2.5→-2, while 2.51→3.
TEST(Numbers, CLngAndCInt) {
    struct Case {
        const char* text;
        std::int32_t lng;
        std::int16_t integer;
    } cases[] = {
        {"1,234", 1234, 1234},
        {" 42 ", 42, 42},
        {"abc", 0, 0},
        {"", 0, 0},
        {"3000000000", 0, 0},
        {"40000", 40000, 0},
        {"-7", -7, -7},
        {"2.5", 2, 2},
        {"3.5", 4, 4},
        {"2.51", 3, 3},
        {"-2.5", -2, -2},
        {"1e3", 1000, 1000},
        {"12円", 0, 0},
        {"+5", 5, 5},
        {"2147483647", 2147483647, 0},
    };
    for (const auto& c : cases) {
        // The case text is streamed after each check so that a failing row names itself.
        EXPECT_EQ(SP_CLng(QString::fromUtf8(c.text)), c.lng) << c.text;
        EXPECT_EQ(SP_CInt(QString::fromUtf8(c.text)), c.integer) << c.text;
    }
}

TEST(Numbers, MoneyTexts) {
    // A leading backslash or dollar sign is taken as a currency mark, but a trailing suffix makes
    // the whole text 0.
    EXPECT_EQ(SP_Money_CLng(QStringLiteral("\\1,980")), 1980);
    EXPECT_EQ(SP_Money_CLng(QStringLiteral("$12")), 12);
    EXPECT_EQ(SP_Money_CLng(QStringLiteral("12円")), 0);
    EXPECT_EQ(SP_Money_CLng(QStringLiteral("¥1,980")), 0);  // not the code page's yen sign
    // 5,000,000,000 is past the 32-bit range, so only the 64-bit reader can return it.
    EXPECT_EQ(moneyToInt64(QStringLiteral("\\5,000,000,000")), 5000000000LL);
}

// Amounts use the whole 64-bit range; beyond it a number is no amount the suite
// can hold, which the caller must be able to tell from a text that is no number.
TEST(Numbers, MoneyAtThe64BitLimits) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // An empty optional means overflow; 0 means the text is no number ("abc", "").
    // 9223372036854775806.5 rounds to even and stays in range, but 9223372036854775807.5 would
    // round up to 2^63 and so overflows.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"9223372036854775807", max},
        {"\\9,223,372,036,854,775,807", max},
        {"-9223372036854775808", min},
        {"1000000000000000001", 1000000000000000001},
        {"9223372036854775806.5", 9223372036854775806},  // half to even
        {"9223372036854775807.5", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {"1e19", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e18", -1000000000000000000},
        {"abc", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moneyToInt64(QString::fromUtf8(c.text)), c.value) << c.text;
    // The 32-bit CLng gives 0 for any value past its range, the same as it does for non-numbers.
    EXPECT_EQ(SP_CLng(QStringLiteral("9223372036854775807")), 0);
    EXPECT_EQ(SP_CLng(QStringLiteral("12345678901234567890")), 0);
}

// An import reads amounts from the bytes of its fields; every form reads as
// the money rule reads the same text.
TEST(Numbers, MoneyFromBytesReadsAsTheText) {
    // Currency marks may stand anywhere ("1\2$3"→123) and repeated commas are skipped ("1,,2"→12),
    // but a leading comma, an inner blank, "--" or a trailing letter gives 0. ".5" rounds to even
    // as 0, while "0.5000001" is past the half and rounds to 1. Leading zeros never overflow.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1980", 1980},
        {"\\1,980", 1980},
        {"$12", 12},
        {"1,234,567", 1234567},
        {" \\ 1,980 ", 1980},
        {"\t-500", -500},
        {"+7", 7},
        {"1\\2$3", 123},
        {",5", 0},
        {"1,,2", 12},
        {"12.5", 12},
        {"13.5", 14},
        {"0.5000001", 1},
        {".5", 0},
        {"1e3", 1000},
        {"1,5e2", 1500},
        {"1 2", 0},
        {"12x", 0},
        {"--1", 0},
        {"", 0},
        {"\\", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"\\9,223,372,036,854,775,808", std::nullopt},
        {"0000000000000000000000000000000000000000000000000000000000000000000000001", 1},
        {"\xa5"
         "100",
         0},  // a byte above 0x7F is no part of a number
    };
    for (const auto& c : cases) {
        // Latin-1 maps each byte to exactly one character, so the 0xA5 byte reaches both readers
        // as the same single unit.
        EXPECT_EQ(moneyToInt64Ascii(c.text), c.value) << c.text;
        EXPECT_EQ(moneyToInt64(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

// The keys are sorted in descending string order, and each companion entry moves with its key; the
// third argument is the count of entries.
TEST(SortPair, DescendingWithCompanions) {
    QStringList keys{"B", "C", "A"}, comp{"b", "c", "a"};
    SP_Sort_Pair(keys, comp, 3);
    EXPECT_EQ(keys, (QStringList{"C", "B", "A"}));
    EXPECT_EQ(comp, (QStringList{"c", "b", "a"}));

    // Date-times written as yyyy/mm/dd hh:mm:ss sort by string in time order, so the later "b"
    // comes first.
    QStringList k2{"2010/05/01 10:00:00", "2010/05/03 09:00:00"}, c2{"a", "b"};
    SP_Sort_Pair(k2, c2, 2);
    EXPECT_EQ(c2, (QStringList{"b", "a"}));

    QStringList one{"x"}, oc{"y"};
    SP_Sort_Pair(one, oc, 1);
    EXPECT_EQ(one, QStringList{"x"});
}

// Positions are 1-based and 0 means not found; with a start of 2 the first match at 1 is skipped,
// so "abc" is found at 4.
TEST(Search, InStrAndCutNul) {
    EXPECT_EQ(SP_InStr_Ci(QStringLiteral("abcABC"), QStringLiteral("ABC")), 1);
    EXPECT_EQ(SP_InStr_Ci(1, QStringLiteral("abcABC"), QStringLiteral("ABC"), 0), 4);
    EXPECT_EQ(SP_InStr_Ci(2, QStringLiteral("abcABC"), QStringLiteral("abc")), 4);
    EXPECT_EQ(SP_InStr_Ci(QStringLiteral("abc"), QStringLiteral("x")), 0);
    // The text is cut at its first NUL.
    EXPECT_EQ(SP_Str_CutNul(QStringLiteral("ab") + QChar(0) + "cd"), "ab");
    EXPECT_EQ(SP_Str_CutNul(QStringLiteral("abcd")), "abcd");
}

// Offers the two setters the number-setting helper is tested with: setNumberText stores a value
// only when toLongLong parses the whole text, and reports whether it did. number starts at -1 so
// that a write of 0 can be seen.
struct FakeDateBox {
    qint64 number = -1;
    bool setNumberText(const QString& t) {
        bool ok = false;
        qint64 v = t.toLongLong(&ok);
        if (ok) number = v;
        return ok;
    }
    void setNumber(qint64 v) { number = v; }
};

TEST(NumberSet, RefusedTextGivesZero) {
    FakeDateBox box;
    SP_Number_Set(box, QStringLiteral("20100331"));
    EXPECT_EQ(box.number, 20100331);
    // An empty QString fails toLongLong and so is refused by setNumberText; the test expects the
    // stored number to become 0, not to keep 20100331.
    SP_Number_Set(box, QString());
    EXPECT_EQ(box.number, 0);
}
