/*
 * Checks how imported purchase rows are scored. CSV lines are written as CP932 work files,
 * imported into a SQLite work database, and then scored either as RFM cells and groups or as
 * deciles. Each test compares the written columns, the tallies and the progress lines with
 * expected values. The fixture keys customers on column 1 and takes the amount from column 2 and
 * the date from column 3. load() must run before any scoring, because it fills the table and sets
 * the customer count that the decile scoring takes. The last test runs every case twice, once
 * through the table and once through rows held in memory, and requires identical results.
 */
#include "support/RunTestSupport.h"

#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "platform/workdb/WorkDatabase.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <limits>

using namespace kx;
using namespace kx::scoring;

namespace {

class ScoringTest : public ::testing::Test {
protected:
    // Each test gets a fresh database inside its own temporary folder. The second work file path
    // stays empty, since the fixture's imports read a single file.
    void SetUp() override {
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("w.db"))));
        spec.workFile = {dir.filePath(QStringLiteral("RKAWRK1.$$$")), QString()};
        // Key 1 of file 1 is switched on and read from column 1; positions are 1-based, so the
        // amount is the second field and the date the third.
        spec.keys[0][0] = {true, 1};
        spec.amountPosition = 2;
        spec.datePosition = 3;
    }
    // Replaces the work file with the given lines and imports it. An assertion failure here
    // returns only from this helper, so the calling test goes on with the previous customer count.
    void load(const QStringList& csv) {
        test::writeCp932(spec.workFile[0], csv);
        const scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        customers = r.customers;
    }
    // Rows come back with their columns joined by '|', as the expected strings below show.
    QStringList column(const QString& sql) { return test::queryRows(db, sql); }

    QTemporaryDir dir;
    workdb::WorkDatabase db;
    scoring::ImportSpec spec;
    test::RecordedLines lines;
    // Customer count from the most recent import; SP_Decile_Score takes it as an argument.
    std::int64_t customers = 0;
};

// Base date 2010/05/31, and days are the base date minus the last purchase: a last bought on 05/30
// (1), b after it (-3), c on 2009/01/01 (515) and d on 04/01 (60). R is 1 plus the number of day
// thresholds (365, 180, 90, 30) the days do not exceed: 515 gives 1, 60 gives 4, and 1 and -3 give
// 5. F is 1 plus the purchase thresholds reached: a's two buys give 3, and one buy gives 2.
TEST_F(ScoringTest, RfmWritesCodesGroupsDaysAndTallies) {
    load({
        QStringLiteral("a,50000,2010/05/30"),
        QStringLiteral("a,1500,2010/05/01"),  // 2 buys, 51500 yen, 1 day
        QStringLiteral("b,2500,2010/06/03"),  // after the base date
        QStringLiteral("c,999,2009/01/01"),
        QStringLiteral("d,1500,2010/04/01"),
    });
    scoring::RfmSettings s;
    s.baseDate = QStringLiteral("20100531");
    s.rankR = {QString(), QStringLiteral("365"), QStringLiteral("180"), QStringLiteral("90"),
               QStringLiteral("30")};
    s.rankF = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    s.rankM = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
               QStringLiteral("50")};
    // Every cell defaults to group C. Cell 535 (customer a) becomes A, and cell 523 (customer b)
    // becomes lowercase a, which the group tallies do not count.
    for (int i = 0; i < scoring::kCellCount; ++i)
        s.groups[static_cast<std::size_t>(i)] = QStringLiteral("C");
    // SP_Rfm_CodeToIdx gives a 1-based cell number, hence the minus 1 for the array index.
    s.groups[static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(QStringLiteral("535")) - 1)] =
        QStringLiteral("A");
    s.groups[static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(QStringLiteral("523")) - 1)] =
        QStringLiteral("a");

    scoring::RfmTallies t;
    // kWorkTable selects scoring of the table the import wrote, as opposed to rows held in memory.
    ASSERT_TRUE(scoring::SP_Rfm_Score(db, scoring::kWorkTable, s, lines, t));
    EXPECT_EQ(
        column(QStringLiteral("SELECT T1KeyData1, RFM値, グループ, 日数 FROM WrkInDat1 ORDER BY T1KeyData1")),
        (QStringList{QStringLiteral("a|535|A|1"), QStringLiteral("b|523|a|-3"), QStringLiteral("c|122|C|515"),
                     QStringLiteral("d|423|C|60")}));
    const auto cell = [](const char* code) {
        return static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(QString::fromLatin1(code)) - 1);
    };
    // Cell tallies are indexed from 0. celKingaku takes the 1-based cell number and reports
    // thousands of yen, so c's 999 yen reads 0.999.
    EXPECT_EQ(t.celNinzu[cell("535")], 1);
    EXPECT_EQ(t.celAmountYen[cell("535")], 51500);
    EXPECT_DOUBLE_EQ(t.celKingaku(scoring::SP_Rfm_CodeToIdx(QStringLiteral("122"))), 0.999);
    // The maxima run over all cells: no cell holds more than one customer here, and a's 51,500 yen
    // is the largest cell amount.
    EXPECT_EQ(t.celNinzuMax, 1);
    EXPECT_EQ(t.celAmountYenMax, 51500);
    // Group "a" is none of the six: counted in its cell only.
    EXPECT_EQ(t.grpNinzu, (std::array<std::int64_t, 6>{1, 0, 2, 0, 0, 0}));
    // Index 2 is group C: c's 999 plus d's 1,500 yen.
    EXPECT_EQ(t.grpKingaku[2], 2499);
    // Group A's visits are a's two purchases.
    EXPECT_EQ(t.grpRaiten[0], 2);
    EXPECT_EQ(t.kaiKijyun, QStringLiteral("2010/05/31"));
    // The last progress text is the RFM stage's, and count slot 1 holds the four customers.
    EXPECT_EQ(lines.texts.last(), QStringLiteral("ＲＦＭ値計算中"));
    EXPECT_EQ(lines.count(1), QStringLiteral("4"));

    // A valid base date is eight digits that form a real date; an empty string, month 13, seven
    // digits and letters all fail.
    EXPECT_TRUE(scoring::baseDateValid(QStringLiteral("20100531")));
    for (const char* bad : {"", "20101301", "2010053", "abcdefgh"})
        EXPECT_FALSE(scoring::baseDateValid(QString::fromLatin1(bad)));
}

TEST_F(ScoringTest, RfmOnAnEmptyTableLeavesEveryTallyAtZero) {
    // An empty import leaves an empty work table.
    load({});
    scoring::RfmTallies t;
    // Preset to 9 so the test shows the scoring clears the maximum instead of keeping it.
    t.celNinzuMax = 9;
    // Only the base date is set; every threshold and group list is empty.
    ASSERT_TRUE(scoring::SP_Rfm_Score(
        db, scoring::kWorkTable, scoring::RfmSettings{QStringLiteral("20100531"), {}, {}, {}, {}}, lines, t));
    EXPECT_EQ(t.celNinzuMax, 0);
    EXPECT_EQ(t.celAmountYenMax, 0);
    EXPECT_EQ(lines.count(1), QStringLiteral("0"));
}

// Customers whose amounts reach the 64-bit limit: every sum of the scoring
// stops there, so no amount of the table or the tallies turns negative.
TEST_F(ScoringTest, SumsAtThe64BitLimitStayThere) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // a and b each hold the largest 64-bit amount. c's two purchases of 2^62 add up to 2^63, one
    // past that limit, and d's 20-digit amount does not fit 64 bits at all.
    const QStringList csv{
        QStringLiteral("a,9223372036854775807,2010/05/30"),
        QStringLiteral("b,9223372036854775807,2010/05/30"),
        QStringLiteral("c,4611686018427387904,2010/05/30"),
        QStringLiteral("c,4611686018427387904,2010/05/30"),
        QStringLiteral("d,12345678901234567890,2010/05/30"),
    };
    load(csv);
    scoring::RfmTallies t;
    ASSERT_TRUE(scoring::SP_Rfm_Score(
        db, scoring::kWorkTable, scoring::RfmSettings{QStringLiteral("20100531"), {}, {}, {}, {}}, lines, t));
    // c's sum stops at the limit, and d's amount ends up as 0.
    EXPECT_EQ(column(QStringLiteral("SELECT T1KeyData1, T1SakRgk FROM WrkInDat1 ORDER BY T1KeyData1")),
              (QStringList{QStringLiteral("a|%1").arg(max), QStringLiteral("b|%1").arg(max),
                           QStringLiteral("c|%1").arg(max), QStringLiteral("d|0")}));
    const QStringList codes = column(QStringLiteral("SELECT DISTINCT RFM値 FROM WrkInDat1"));
    ASSERT_EQ(codes.size(), 1);  // empty thresholds: one cell, no group
    const auto cell = static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(codes.first()) - 1);
    // With three limit amounts in the one cell, the cell sum and the maximum both stay at the
    // limit instead of wrapping.
    EXPECT_EQ(t.celAmountYen[cell], max);
    EXPECT_EQ(t.celAmountYenMax, max);
    // Converted to thousands of yen, the limit amount is still positive.
    EXPECT_GT(t.celKingaku(static_cast<int>(cell) + 1), 0.0);

    // With every cell in group A, group A sums the same three customers and must also stop at the
    // limit.
    scoring::RfmSettings grouped{QStringLiteral("20100531"), {}, {}, {}, {}};
    grouped.groups.fill(QStringLiteral("A"));
    ASSERT_TRUE(scoring::SP_Rfm_Score(db, scoring::kWorkTable, grouped, lines, t));
    EXPECT_EQ(t.grpKingaku[0], max);

    // Twenty such customers: two in each decile.
    spec.kind = scoring::RunKind::Decile;
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("k%1,9223372036854775807").arg(i);
    // This second load imports in decile mode, and its customer count is what SP_Decile_Score
    // receives.
    load(twenty);
    scoring::DecileTallies d;
    ASSERT_TRUE(scoring::SP_Decile_Score(db, scoring::kWorkTable, customers, lines, d));
    std::array<std::int64_t, 10> all;
    all.fill(max);
    // Each decile sums two limit amounts and so stays at the limit.
    EXPECT_EQ(d.decKingaku, all);
}

TEST_F(ScoringTest, DecilesTakeTheSizesTheRuleImplies) {
    spec.kind = scoring::RunKind::Decile;
    // Customer i has amount i*10. The expected sizes fill deciles from the top with one common
    // size, and decile 10 takes what is left. For 25, nine deciles of 2 take 18 and decile 10 the
    // last 7. For 35, eight deciles of 4 take 32, decile 9 the last 3 and decile 10 none. For 5,
    // the first five deciles hold one each.
    const std::pair<int, std::array<std::int64_t, 10>> cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {5, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {15, {2, 2, 2, 2, 2, 2, 2, 1, 0, 0}},
        {25, {2, 2, 2, 2, 2, 2, 2, 2, 2, 7}},
        {35, {4, 4, 4, 4, 4, 4, 4, 4, 3, 0}},
        {105, {10, 10, 10, 10, 10, 10, 10, 10, 10, 15}},
        {1006, {101, 101, 101, 101, 101, 101, 101, 101, 101, 97}},
    };
    for (const auto& [n, expected] : cases) {
        QStringList csv;
        for (int i = 1; i <= n; ++i)
            csv << QStringLiteral("k%1,%2").arg(i).arg(i * 10);
        // Each case imports its own n customers into the same fixture database before scoring.
        load(csv);
        scoring::DecileTallies t;
        ASSERT_TRUE(scoring::SP_Decile_Score(db, scoring::kWorkTable, customers, lines, t));
        EXPECT_EQ(t.decNinzu, expected) << n;
        // The last count shown is n with thousands separators, so 1006 appears as 1,006.
        EXPECT_EQ(lines.counts.last(),
                  QString::number(n).replace(QStringLiteral("1006"), QStringLiteral("1,006")));
        std::int64_t total = 0;
        for (auto a : t.decKingaku)
            total += a;
        // Every customer lands in exactly one decile, so the decile sums add back to 10*n(n+1)/2,
        // which is 3,250 for n = 25.
        EXPECT_EQ(total, static_cast<std::int64_t>(n) * (n + 1) * 5) << n;
        if (n == 25) {
            // The highest amount is decile 1; customers 19..25 in amount order are decile 10.
            EXPECT_EQ(column(QStringLiteral("SELECT DesiruTi FROM WrkInDat1 WHERE T1KeyData1 = 'K25'")),
                      QStringList{QStringLiteral("01")});
            EXPECT_EQ(column(QStringLiteral(
                          "SELECT count(*) FROM WrkInDat1 WHERE DesiruTi = '10' AND T1KinGaku <= 70")),
                      QStringList{QStringLiteral("7")});
        }
    }
}

}  // namespace

// The run scores the rows the import left in memory and writes each row once;
// the table it leaves, its tallies and its progress lines are those of the
// import followed by the scoring of the table.
TEST(ScoringInMemory, GivesWhatTheScoringOfTheTableGives) {
    // Joins a list into one string so a mismatch prints both sides whole.
    const auto text = [](const QStringList& l) { return l.join(u'\n').toStdString(); };
    // More rows than one insert statement takes, and some left over.
    QStringList many;
    // Keys cycle through 140 values, so m0 to m9 each get two rows. Amounts, months and days vary
    // with i, and a fourth column gives an output value.
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("m%1,%2,2010/%3/%4,x%1")
                    .arg(i % 140)
                    .arg(i * 37 % 1000)
                    .arg(i % 12 + 1)
                    .arg(i % 28 + 1);
    // The one-file RFM case mixes letter cases, a full-width key, quoted and yen-marked amounts,
    // non-numeric and oversized amounts, several date spellings and an empty key, so both paths
    // must agree on every miss counter. The two-file cases include keys found in only one file.
    // The decile tie case puts equal amounts on decile boundaries and leaves one amount empty.
    const struct {
        const char* name;
        scoring::RunKind kind;
        bool twoFiles;
        QStringList file1;
        QStringList file2;
    } cases[] = {
        {"RFM, one file",
         scoring::RunKind::Rfm,
         false,
         {QStringLiteral("a,50000,2010/05/30,東京"), QStringLiteral("A,\"\\1,500\",2010/05/01,大阪"),
          QStringLiteral("ｂ,2500,2010-06-03,京都"), QStringLiteral("c,abc,0999/12/31,札幌"),
          QStringLiteral("d,99999999999999999999,not a date,福岡"), QStringLiteral(",1,2010/01/01,x"),
          QStringLiteral("e,1500,20100401,2010/4/1")}},
        {"RFM, two files",
         scoring::RunKind::Rfm,
         true,
         {QStringLiteral("a,,東京"), QStringLiteral("b,,大阪"), QStringLiteral("c,,京都")},
         {QStringLiteral("A,100,1999/12/31,"), QStringLiteral("a,\"1,000\",1998/01/01,"),
          QStringLiteral("b,$5,2010年5月3日,"), QStringLiteral("z,7,2010/01/01,")}},
        {"decile, ties on the boundaries",
         scoring::RunKind::Decile,
         false,
         {QStringLiteral("k1,10"), QStringLiteral("k2,30"), QStringLiteral("k3,10"), QStringLiteral("k4,20"),
          QStringLiteral("k5,30"), QStringLiteral("k6,10"), QStringLiteral("K1,5"), QStringLiteral("k7,")}},
        {"decile, two files",
         scoring::RunKind::Decile,
         true,
         {QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r")},
         {QStringLiteral("q,5"), QStringLiteral("p,9"), QStringLiteral("Q,4"), QStringLiteral("x,1")}},
        {"RFM, many rows", scoring::RunKind::Rfm, false, many, {}},
        {"decile, many rows", scoring::RunKind::Decile, false, many, {}},
    };
    scoring::RfmSettings settings;
    settings.baseDate = QStringLiteral("20100531");
    settings.rankR = {QString(), QStringLiteral("365"), QStringLiteral("180"), QStringLiteral("90"),
                      QStringLiteral("30")};
    settings.rankF = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("4")};
    settings.rankM = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("50")};
    for (int i = 0; i < scoring::kCellCount; ++i)
        settings.groups[static_cast<std::size_t>(i)] = QString(QChar(u'A' + i % 7));  // "G": no group
    // Each case gets a fresh folder and two databases, one for each path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        scoring::ImportSpec spec;
        spec.kind = c.kind;
        spec.twoFiles = c.twoFiles;
        // Both paths are set and both files written every time; the second stays empty unless the
        // case supplies lines for it.
        spec.workFile = {dir.filePath(QStringLiteral("RKAWRK1.$$$")),
                         dir.filePath(QStringLiteral("RKAWRK2.$$$"))};
        test::writeCp932(spec.workFile[0], c.file1);
        test::writeCp932(spec.workFile[1], c.file2);
        spec.keys[0][0] = {true, 1};
        spec.keys[1][0] = {true, 1};
        spec.amountPosition = 2;
        spec.datePosition = 3;
        // The output columns are the place name and column 1. The place name is column 4 of a
        // single file, or column 3 of the first file when there are two.
        spec.outputPositions = {c.twoFiles ? 3 : 4, 1};

        workdb::WorkDatabase tableDb, rowsDb;
        ASSERT_TRUE(tableDb.create(dir.filePath(QStringLiteral("table.db"))));
        ASSERT_TRUE(rowsDb.create(dir.filePath(QStringLiteral("rows.db"))));
        test::RecordedLines tableLines, rowsLines;
        // Progress counting is reset before each of the two imports, so the two sets of progress
        // lines can be compared.
        scoring::resetCountDisp();
        const scoring::ImportResult a = scoring::SP_Import_Main(tableDb, spec, tableLines);
        ASSERT_TRUE(a.ok);
        scoring::WorkRows rows;
        scoring::resetCountDisp();
        // SP_Import_Read takes no database and fills rows in memory; its counters must match those
        // of the table import.
        const scoring::ImportResult b = scoring::SP_Import_Read(spec, rowsLines, rows);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(a.customers, b.customers);
        EXPECT_EQ(a.keyMiss, b.keyMiss);
        EXPECT_EQ(a.badDate, b.badDate);
        EXPECT_EQ(a.badAmount, b.badAmount);
        if (c.kind == scoring::RunKind::Rfm) {
            scoring::RfmTallies ta, tb;
            ASSERT_TRUE(scoring::SP_Rfm_Score(tableDb, scoring::kWorkTable, settings, tableLines, ta));
            // Scoring the in-memory rows writes them into rowsDb, which is what lets the whole
            // tables be compared afterwards.
            ASSERT_TRUE(scoring::SP_Rfm_Score(rowsDb, rows, settings, rowsLines, tb));
            EXPECT_EQ(ta.celNinzu, tb.celNinzu);
            EXPECT_EQ(ta.celAmountYen, tb.celAmountYen);
            EXPECT_EQ(ta.grpNinzu, tb.grpNinzu);
            EXPECT_EQ(ta.grpKingaku, tb.grpKingaku);
            EXPECT_EQ(ta.grpRaiten, tb.grpRaiten);
            EXPECT_EQ(ta.celNinzuMax, tb.celNinzuMax);
            EXPECT_EQ(ta.celAmountYenMax, tb.celAmountYenMax);
            EXPECT_EQ(ta.rows, tb.rows);
            EXPECT_EQ(ta.kaiKijyun, tb.kaiKijyun);
        } else {
            scoring::DecileTallies ta, tb;
            ASSERT_TRUE(scoring::SP_Decile_Score(tableDb, scoring::kWorkTable, a.customers, tableLines, ta));
            // The in-memory overload takes no customer count, unlike the table version, which
            // receives a.customers.
            ASSERT_TRUE(scoring::SP_Decile_Score(rowsDb, rows, rowsLines, tb));
            EXPECT_EQ(ta.decSize, tb.decSize);
            EXPECT_EQ(ta.decNinzu, tb.decNinzu);
            EXPECT_EQ(ta.decKingaku, tb.decKingaku);
            EXPECT_EQ(ta.rows, tb.rows);
        }
        EXPECT_EQ(text(tableLines.texts), text(rowsLines.texts));
        EXPECT_EQ(text(tableLines.counts), text(rowsLines.counts));
        // Every column of every row, in table order, with its type.
        const QString sql = QStringLiteral("SELECT * FROM WrkInDat1 ORDER BY rowid");
        const QStringList tableRows = test::queryRows(tableDb, sql);
        EXPECT_EQ(text(tableRows), text(test::queryRows(rowsDb, sql)));
        EXPECT_EQ(tableRows.size(), a.customers);
        // typeof compares SQLite storage classes, so a key stored as a number on one side and as
        // text on the other shows up even when the printed text matches.
        const QString types = QStringLiteral(
            "SELECT group_concat(typeof(T1KeyData1) || typeof(T1KeyData3) || typeof(\"列001\"), ',') "
            "FROM WrkInDat1");
        EXPECT_EQ(text(test::queryRows(tableDb, types)), text(test::queryRows(rowsDb, types)));
        // The index definitions each path leaves on the table must be identical as well.
        const QString index = QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index'");
        EXPECT_EQ(text(test::queryRows(tableDb, index)), text(test::queryRows(rowsDb, index)));
    }
}
