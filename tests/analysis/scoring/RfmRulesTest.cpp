/*
 * Checks the scoring rules. The rules covered are the 125 RFM cell indexes and their three-digit
 * codes in three grid orders, group lookup by code, the R, F and M rank thresholds and how their
 * text is read as numbers, decile size rounding, and the progress count that is shown only every n
 * calls. Most checks are plain calls with expected values. The only state kept between calls is
 * the count display, which resetCountDisp clears first.
 */
#include "support/RunTestSupport.h"

#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/RfmCells.h"
#include "analysis/scoring/RfmRanks.h"
#include "analysis/scoring/RunProgress.h"

#include <gtest/gtest.h>

using namespace kx::scoring;

TEST(RfmCells, IndexAndCodeBothWays) {
    // In the default order the second digit changes fastest, the third every 5 indexes and the
    // first every 25. For 63: (63-1) % 5 = 2, 62 / 5 % 5 = 2 and 62 / 25 = 2, so each digit is 5 -
    // 2 = 3, giving "333".
    const std::pair<int, const char*> table[] = {{1, "555"},  {2, "545"},  {3, "535"},   {5, "515"},
                                                 {6, "554"},  {10, "514"}, {25, "511"},  {26, "455"},
                                                 {51, "355"}, {63, "333"}, {101, "155"}, {125, "111"}};
    for (auto [index, code] : table) {
        EXPECT_EQ(SP_Rfm_IdxToCode(index), QString::fromLatin1(code)) << index;
        EXPECT_EQ(SP_Rfm_CodeToIdx(QString::fromLatin1(code)), index) << code;
    }
    QSet<QString> seen;
    for (int i = 1; i <= 125; ++i) {
        const QString code = SP_Rfm_IdxToCode(i);
        seen.insert(code);
        EXPECT_EQ(SP_Rfm_CodeToIdx(code), i);
    }
    EXPECT_EQ(seen.size(), 125);
    // Indexes outside 1 to 125 give "000". The codes below give 0: digit 0 or 6, wrong length,
    // letters, empty text or full-width digits.
    for (int bad : {0, -1, 126})
        EXPECT_EQ(SP_Rfm_IdxToCode(bad), QStringLiteral("000"));
    for (const char* bad : {"000", "556", "55", "5555", "abc", "", "５５５"})
        EXPECT_EQ(SP_Rfm_CodeToIdx(QString::fromUtf8(bad)), 0) << bad;

    // Groups are indexed by cell index minus one, so [0] is "555" and [124] is "111". A cell
    // without a group gives empty text, and "000" gives "X".
    std::array<QString, kCellCount> groups;
    groups[0] = QStringLiteral("A");
    groups[124] = QStringLiteral("a");
    EXPECT_EQ(SP_Rfm_GroupOf(groups, QStringLiteral("555")), QStringLiteral("A"));
    EXPECT_EQ(SP_Rfm_GroupOf(groups, QStringLiteral("111")), QStringLiteral("a"));
    EXPECT_EQ(SP_Rfm_GroupOf(groups, QStringLiteral("545")), QString());
    EXPECT_EQ(SP_Rfm_GroupOf(groups, QStringLiteral("000")), QStringLiteral("X"));
}

TEST(RfmCells, ThreeGridOrders) {
    const struct {
        QString (*toCode)(int);
        std::vector<std::pair<int, const char*>> table;
    } orders[] = {
        {SP_Rfm_IdxToCode,
         {{1, "555"},
          {2, "545"},
          {5, "515"},
          {6, "554"},
          {25, "511"},
          {26, "455"},
          {100, "211"},
          {101, "155"},
          {119, "122"},
          {125, "111"},
          {0, "000"},
          {126, "000"}}},
        {SP_Rfm_IdxToCodeF,
         {{1, "555"}, {2, "455"}, {5, "155"}, {26, "545"}, {119, "212"}, {125, "111"}, {0, "000"}}},
        {SP_Rfm_IdxToCodeM,
         {{1, "555"}, {2, "545"}, {6, "455"}, {26, "554"}, {119, "221"}, {125, "111"}, {126, "000"}}},
    };
    // The F order changes the first digit fastest, then the third every 5 and the second every 25:
    // 119 gives "212". The M order changes the second digit fastest, then the first every 5 and
    // the third every 25: 119 gives "221". Every order yields all 125 codes once, and each code is
    // accepted by SP_Rfm_CodeToIdx.
    for (const auto& order : orders) {
        for (auto [index, code] : order.table)
            EXPECT_EQ(order.toCode(index), QString::fromLatin1(code)) << index;
        QSet<QString> seen;
        for (int i = 1; i <= kCellCount; ++i) {
            const QString code = order.toCode(i);
            EXPECT_NE(SP_Rfm_CodeToIdx(code), 0) << code.toStdString();
            seen.insert(code);
        }
        EXPECT_EQ(seen.size(), kCellCount);
    }
}

TEST(RfmRanks, RankRulesAtTheirBoundaries) {
    // Thresholds by rank; rank 1's threshold is never compared.
    const Thresholds r{QStringLiteral("999"), QStringLiteral("365"), QStringLiteral("180"),
                       QStringLiteral("90"), QStringLiteral("30")};
    struct RCase {
        const char* last;
        const char* rank;
        const char* days;
    } rc[] = {{"2010/05/01", "5", "30"}, {"2010/04/30", "4", "31"},  {"2010/03/02", "4", "90"},
              {"2010/03/01", "3", "91"}, {"2009/05/31", "2", "365"}, {"2009/05/30", "1", "366"},
              {"2010/06/03", "5", "-3"}};
    // Days run from the last purchase to the base date 2010/05/31. Rank k from 5 down to 2 applies
    // while the days do not exceed its threshold: 90 days gives 4, 91 gives 3, 366 gives 1. Future
    // dates, with negative days, give rank 5.
    for (const auto& c : rc) {
        QString rank, days;
        SP_Rank_R(QStringLiteral("2010/05/31"), QString::fromLatin1(c.last), r, rank, days);
        EXPECT_EQ(rank, QString::fromLatin1(c.rank)) << c.last;
        EXPECT_EQ(days, QString::fromLatin1(c.days)) << c.last;
    }

    const Thresholds f{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                       QStringLiteral("10")};
    const std::pair<const char*, const char*> fc[] = {{"10", "5"}, {"9", "4"}, {"5", "4"}, {"3", "3"},
                                                      {"2", "2"},  {"1", "1"}, {"0", "1"}};
    // F gives the highest rank whose threshold the count reaches: 9 reaches 5 and gives 4, and 1
    // is below 2 and gives 1.
    for (auto [count, rank] : fc) {
        QString got;
        SP_Rank_F(QString::fromLatin1(count), f, got);
        EXPECT_EQ(got, QString::fromLatin1(rank)) << count;
    }

    // M thresholds in thousands of yen; the amount is rounded half to even first.
    const Thresholds m{QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("50")};
    const std::pair<const char*, const char*> mc[] = {{"1499", "2"},
                                                      {"1500", "3"},
                                                      {"2500", "3"},
                                                      {"2501", "4"},
                                                      {"49499", "4"},
                                                      {"49500", "5"},
                                                      {"499", "1"},
                                                      {"-1500", "1"},
                                                      {"9223372036854775807", "5"},
                                                      {"99999999999999999999", "5"}};
    // 1499 rounds to 1 thousand, which gives rank 2. 2500 rounds half to even to 2, which gives 3.
    // 49500 becomes 50 and gives 5. -1500 becomes -2 and gives 1. An amount beyond 64 bits still
    // gives 5.
    for (auto [amount, rank] : mc) {
        QString got;
        SP_Rank_M(QString::fromLatin1(amount), m, got);
        EXPECT_EQ(got, QString::fromLatin1(rank)) << amount;
    }
    const std::pair<std::int64_t, double> th[] = {{1499, 1}, {1500, 2},   {2500, 2},
                                                  {2501, 3}, {-1500, -2}, {500, 0}};
    for (auto [yen, k] : th)
        EXPECT_EQ(thousandsHalfEven(yen), k) << yen;
}

TEST(RfmRanks, EmptyOrTextThresholdsCountAsZero) {
    const Thresholds empty{};
    QString rank, days;
    // With every threshold at zero, one day gives 1 and the same day gives 5. Counts and amounts
    // of 0 also give 5.
    SP_Rank_R(QStringLiteral("2010/05/31"), QStringLiteral("2010/05/30"), empty, rank, days);
    EXPECT_EQ(rank, QStringLiteral("1"));
    SP_Rank_R(QStringLiteral("2010/05/31"), QStringLiteral("2010/05/31"), empty, rank, days);
    EXPECT_EQ(rank, QStringLiteral("5"));
    SP_Rank_F(QStringLiteral("0"), empty, rank);
    EXPECT_EQ(rank, QStringLiteral("5"));
    SP_Rank_M(QStringLiteral("0"), empty, rank);
    EXPECT_EQ(rank, QStringLiteral("5"));

    const std::pair<const char*, double> lead[] = {{"  12abc", 12}, {"3.5日", 3.5}, {"-7", -7}, {"", 0},
                                                   {"abc", 0},      {"1e2x", 100},  {".", 0},   {"1,000", 1}};
    // Leading spaces are skipped, and the longest numeric prefix is read, decimals and exponent
    // included: "1e2x" gives 100 and "1,000" stops at the comma, giving 1.
    for (auto [text, value] : lead)
        EXPECT_EQ(leadingNumber(QString::fromUtf8(text)), value) << text;
}

TEST(DecileSize, HalfToEvenAndAtLeastOne) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 1},  {3, 1},    {5, 1},    {15, 2},    {25, 2},
                                                           {35, 4}, {100, 10}, {105, 10}, {1006, 101}};
    // The size is n/10 rounded half to even, and at least 1: 15 → 2, 25 → 2, 35 → 4, 105 → 10,
    // 1006 → 101, and 0 or 3 → 1.
    for (auto [n, size] : cases)
        EXPECT_EQ(kx::scoring::decileSize(n), size) << n;
}

TEST(CountDisp, ShowsEveryNthCallAndAtOnceWithZero) {
    // The display keeps state between calls, so it is reset first.
    kx::scoring::resetCountDisp();
    kx::test::RecordedLines lines;
    const int line = lines.openLine(QStringLiteral("phase"));
    const auto shownText = [&] { return lines.count(0); };
    QStringList shown;
    for (int i = 1; i <= 25; ++i) {
        kx::scoring::SP_Count_Disp(lines, line, i, 10);
        if (!shownText().isEmpty() && (shown.isEmpty() || shown.last() != shownText())) shown << shownText();
    }
    // With interval 10, only the 10th and 20th of 25 calls change the shown count.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
    // Interval 0 shows the count at once, with thousands separators.
    kx::scoring::SP_Count_Disp(lines, line, 300000, 0);
    EXPECT_EQ(shownText(), QStringLiteral("300,000"));
    for (int i = 1; i <= 9; ++i)
        kx::scoring::SP_Count_Disp(lines, line, i, 10);
    // Nine calls below the interval leave "300,000" shown.
    EXPECT_EQ(shownText(), QStringLiteral("300,000"));
    // A count of 0 is shown at once even with interval 10.
    kx::scoring::SP_Count_Disp(lines, line, 0, 10);
    EXPECT_EQ(shownText(), QStringLiteral("0"));
}
