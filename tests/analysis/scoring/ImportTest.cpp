/*
 * Covers SP_Import_Main, which reads one or two CP932 work files described by an ImportSpec into
 * table WrkInDat1 of a new WorkDatabase, with one row per customer key. SetUp creates the database
 * in a temporary directory and points both work file paths into it. Each test then writes the
 * files, fills the spec and imports. dump() reads the table back in key order, using the columns
 * of the run kind plus one column per output position, so expected rows can be written as
 * "|"-joined strings. RecordedLines collects the progress rows the import opens and the counts it
 * shows.
 */
#include "support/RunTestSupport.h"

#include "analysis/scoring/Import.h"
#include "platform/workdb/WorkDatabase.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <limits>

using namespace kx;
using namespace kx::scoring;

namespace {

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("w.db"))));
        spec.workFile = {dir.filePath(QStringLiteral("RKAWRK1.$$$")),
                         dir.filePath(QStringLiteral("RKAWRK2.$$$"))};
    }
    // Rows as "k1|k2|k3|amount|count|date|outputs..." ordered by key.
    QStringList dump() {
        // RFM tables keep the amount, purchase count and last date. Decile tables keep only the
        // amount.
        const bool rfm = spec.kind == scoring::RunKind::Rfm;
        QString cols = rfm ? QStringLiteral("T1KeyData1,T1KeyData2,T1KeyData3,T1SakRgk,T1SakRik,T1SakHby")
                           : QStringLiteral("T1KeyData1,T1KeyData2,T1KeyData3,T1KinGaku");
        for (int p : spec.outputPositions)
            cols += QStringLiteral(",\"") + scoring::outputColumnName(p) + u'"';
        return test::queryRows(
            db, QStringLiteral("SELECT ") + cols +
                    QStringLiteral(" FROM WrkInDat1 ORDER BY T1KeyData1, T1KeyData2, T1KeyData3"));
    }

    QTemporaryDir dir;
    workdb::WorkDatabase db;
    scoring::ImportSpec spec;
    test::RecordedLines lines;
};

// c1, C1 and ｃ１ merge into one customer: 1980 + 100 + 12 = 2092 over 3 lines, and the latest date
// is 20100620. Empty keys 2 and 3 are stored as "D". The amount "abc" counts as 0. The dates "5/1"
// and "2010-02-30" are bad and store 20000101 while their output columns keep the raw text. A line
// without a key is skipped and does not set keyMiss.
TEST_F(ImportTest, OneFileSumsCountsAndKeepsTheLatestDate) {
    // id, name, amount, date, qty ; keys: id only; output columns name(2) and date(4)
    test::writeCp932(spec.workFile[0],
                     {
                         QStringLiteral("ID,氏名,金額,日付"),
                         QStringLiteral("c1,田中,\"\\1,980\",2010/5/3"),  // yen sign (backslash in CP932)
                         QStringLiteral("C1,他,100,2010/04/01"),          // same customer, other case
                         QStringLiteral("ｃ１,他,$12,20100620"),          // same customer, full width
                         QStringLiteral("c2,\"鈴木,\"\"花子\"\"\",abc,5/1"),
                         QStringLiteral(",空,500,2010/01/01"),  // no key at all: skipped
                         QStringLiteral("c3,\"改行\n入り\",\"1,000\",2010-02-30"),
                     });
    spec.titleLine[0] = true;
    spec.keys[0][0] = {true, 1};
    spec.amountPosition = 3;
    spec.datePosition = 4;
    spec.outputPositions = {2, 4};
    const scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.customers, 3);
    EXPECT_TRUE(r.badDate);
    EXPECT_FALSE(r.keyMiss);
    EXPECT_EQ(dump(), (QStringList{
                          QStringLiteral("c1|D|D|2092|3|20100620|田中|2010/05/03"),
                          QStringLiteral("c2|D|D|0|1|20000101|鈴木,\"花子\"|5/1"),
                          QStringLiteral("c3|D|D|1000|1|20000101|改行\n入り|2010-02-30"),
                      }));
    EXPECT_EQ(lines.texts, QStringList{QStringLiteral("外部データ１取込中")});
    // The shown count is 3, the number of customers, not the six data lines.
    EXPECT_EQ(lines.count(0), QStringLiteral("3"));
}

// k1|a: 100 × quantity 3 = 300 over one line. k1 with an empty key 2 adds 50 to the k1|D row.
// k2|b: 2147483647 × 2 + 1 × 1 = 4294967295, and "notadate" sets badDate. k3 matches no customer,
// which sets keyMiss. k9 has no purchases and keeps 0, 0 and 20010101. The output column comes
// from file 1.
TEST_F(ImportTest, TwoFilesMatchEmptyKeysAsDAndFlagMisses) {
    // LF-only line ends, no title lines; keys 1 and 2 used in both files.
    test::writeBytes(spec.workFile[0], "k1,a,x\nk1,,y\nk2,b,z\nk9,z,w\n");
    test::writeBytes(spec.workFile[1],
                     "K1,A,100,3,1999/12/31\n"  // key in other case; before 2001
                     "k1,,50,1,1998/01/01\n"    // empty key 2 finds the customer stored with "D"
                     "k2,b,2147483647,2,2010/01/05\n"
                     "k2,b,1,1,notadate\n"
                     "k3,c,999,1,2010/01/01\n");  // no such customer
    spec.twoFiles = true;
    spec.keys[0] = {scoring::KeyColumn{true, 1}, scoring::KeyColumn{true, 2}, scoring::KeyColumn{}};
    spec.keys[1] = {scoring::KeyColumn{true, 1}, scoring::KeyColumn{true, 2}, scoring::KeyColumn{}};
    spec.amountPosition = 3;
    spec.hasQuantity = true;
    spec.quantityPosition = 4;
    spec.datePosition = 5;
    spec.outputPositions = {3};
    const scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.customers, 4);
    EXPECT_TRUE(r.keyMiss);
    EXPECT_TRUE(r.badDate);
    EXPECT_EQ(dump(), (QStringList{
                          QStringLiteral("k1|a|D|300|1|19991231|x"),
                          QStringLiteral("k1|D|D|50|1|19980101|y"),
                          QStringLiteral("k2|b|D|4294967295|2|20100105|z"),
                          QStringLiteral("k9|z|D|0|0|20010101|w"),
                      }));
    EXPECT_EQ(lines.texts,
              (QStringList{QStringLiteral("外部データ１取込中"), QStringLiteral("外部データ２取込中")}));
    // All five purchase lines are counted, the unmatched one included.
    EXPECT_EQ(lines.count(1), QStringLiteral("5"));
}

TEST_F(ImportTest, DecileSumsOnlyTheAmount) {
    spec.kind = scoring::RunKind::Decile;
    test::writeCp932(spec.workFile[0],
                     {QStringLiteral("a,10"), QStringLiteral("A,5"), QStringLiteral("b,7")});
    spec.keys[0][0] = {true, 1};
    spec.amountPosition = 2;
    const scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
    ASSERT_TRUE(r.ok);
    // "a" and "A" merge: 10 + 5 = 15.
    EXPECT_EQ(dump(), (QStringList{QStringLiteral("a|D|D|15"), QStringLiteral("b|D|D|7")}));
}

TEST_F(ImportTest, OddFilesNeverFailHalfway) {
    spec.keys[0][0] = {true, 1};
    // With the wide line below, amount field 255 is read as "255" and the date field "2" is bad,
    // which gives 20000101.
    spec.amountPosition = 255;
    spec.datePosition = 2;

    // A title line only: no customer, an empty table.
    test::writeCp932(spec.workFile[0], {QStringLiteral("ID,金額")});
    spec.titleLine[0] = true;
    scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.customers, 0);
    EXPECT_TRUE(dump().isEmpty());

    // More than 255 fields: field 255 is read, the rest dropped.
    QStringList wide;
    for (int i = 1; i <= 300; ++i)
        wide << QString::number(i);
    test::writeCp932(spec.workFile[0], {wide.join(u',')});
    spec.titleLine[0] = false;
    r = scoring::SP_Import_Main(db, spec, lines);
    ASSERT_TRUE(r.ok);
    // The amount comes from field 255 and the date from field 2.
    EXPECT_EQ(dump(), QStringList{QStringLiteral("1|D|D|255|1|20000101")});

    // Two-file mode without work file 2: the import fails and leaves no table.
    spec.twoFiles = true;
    // The spec now requires work file 2, which was never written.
    r = scoring::SP_Import_Main(db, spec, lines);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(dump().value(0).startsWith(QStringLiteral("no table")));
}

// An amount (or a product of price and quantity) beyond 64 bits counts as 0
// and is reported; sums stop at the limits instead of changing sign.
TEST_F(ImportTest, AmountsAtThe64BitLimits) {
    // Sums saturate. max + max stays max, and -9223372036854775807 × 2 added stops at min.
    // Products: 4611686018427387903 × 2 = 9223372036854775806 fits, but -4611686018427387905 × 2 =
    // -9223372036854775810 is below min, so it counts as 0 and sets badAmount. In the bad-line
    // case, 100 + 0 + 5 = 105.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* name;
        QByteArray lines;  // key, amount[, quantity]
        bool quantity;
        std::int64_t sum;
        bool bad;
    } cases[] = {
        {"19 digits that fit", "a,9223372036854775807\n", false, max, false},
        {"the most negative", "a,-9223372036854775808\n", false, min, false},
        {"19 digits beyond", "a,9223372036854775808\n", false, 0, true},
        {"20 digits", "a,12345678901234567890\n", false, 0, true},
        {"one bad line among good ones", "a,100\na,99999999999999999999\na,5\n", false, 105, true},
        {"the sum stops at the top", "a,9223372036854775807\na,9223372036854775807\n", false, max, false},
        {"the sum stops at the bottom", "a,-9223372036854775807\na,-9223372036854775807\n", false, min,
         false},
        {"a product beyond", "a,9223372036854775807,2\n", true, 0, true},
        {"a product beyond, negative", "a,-4611686018427387905,2\n", true, 0, true},
        {"a product at the limit", "a,4611686018427387903,2\n", true, 9223372036854775806, false},
        {"a quantity beyond", "a,1,99999999999999999999\n", true, 0, true},
    };
    spec.kind = scoring::RunKind::Decile;
    spec.keys[0][0] = {true, 1};
    spec.amountPosition = 2;
    spec.quantityPosition = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spec.hasQuantity = c.quantity;
        test::writeBytes(spec.workFile[0], c.lines);
        const scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.badAmount, c.bad);
        EXPECT_EQ(dump(), QStringList{QStringLiteral("a|D|D|%1").arg(c.sum)});
    }
}

TEST_F(ImportTest, StopsAfter300000LinesAndSaysSo) {
    // Writes a title line and then n data lines of amount 1, spread over seven keys k0 to k6.
    auto lines300k = [](int n) {
        QByteArray data = "ID,AMT\r\n";
        for (int i = 0; i < n; ++i)
            data += "k" + QByteArray::number(i % 7) + ",1\r\n";
        return data;
    };
    spec.titleLine[0] = true;
    spec.keys[0][0] = {true, 1};
    spec.amountPosition = 2;
    spec.kind = scoring::RunKind::Decile;
    // At exactly kMaxImportLines nothing is cut. Two more lines set cut[0], but the sum still
    // equals kMaxImportLines because the extra lines are dropped. The title line is not counted.
    for (int n : {scoring::kMaxImportLines, scoring::kMaxImportLines + 2}) {
        test::writeBytes(spec.workFile[0], lines300k(n));
        const scoring::ImportResult r = scoring::SP_Import_Main(db, spec, lines);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.cut[0], n > scoring::kMaxImportLines);
        auto q = db.prepare(QStringLiteral("SELECT sum(T1KinGaku) FROM WrkInDat1"));
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->integer(0), scoring::kMaxImportLines);
    }
}

}  // namespace
