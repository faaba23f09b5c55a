// The customer lists read from a real work table.
#include "analysis/report/CustomerList.h"
#include "analysis/scoring/WorkTable.h"
#include "platform/workdb/WorkDatabase.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace kx::report {
namespace {

// Settings that list keys 1 and 3 but not key 2, add the extra columns 5 and 7 after the fixed
// ones, switch every group and decile on, and take list order "1". The tests change single fields
// of this from there.
ReportSettings keys13() {
    ReportSettings s;
    s.keyNamed = {true, false, true};
    s.extraColumns = {{QStringLiteral("顧客名"), 5}, {QStringLiteral("地区"), 7}};
    s.groupSwitches.fill(QStringLiteral("1"));
    s.decileSwitches.fill(QStringLiteral("1"));
    s.listOrder = QStringLiteral("1");
    return s;
}

// A real work database in a temporary folder. Its table is made with extra columns 5 and 7, the
// 列005 and 列007 that the inserts fill. dir is declared before db, so db is destroyed first and the
// database closes before its folder goes.
struct Table {
    QTemporaryDir dir;
    workdb::WorkDatabase db;
    explicit Table(scoring::RunKind kind) {
        EXPECT_TRUE(db.create(dir.filePath(QStringLiteral("w.db"))));
        EXPECT_TRUE(db.exec(scoring::createTableSql(kind, {5, 7})));
    }
    void addRfm(const QString& k1, const QString& k3, const QString& code, const QString& group,
                std::int64_t amount) {
        // Key 2 is always 'D', the days are the text '12', the count is 3 and the date is the text
        // '20240105'. These fixed values are what the RFM test expects back as 12.0, 3.0 and
        // "2024/01/05".
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO WrkInDat1 (T1KeyData1,T1KeyData2,T1KeyData3,RFM値,グループ,日数,T1SakRgk,T1SakRik,T1SakHby,列005,列007) "
            "VALUES (?1,'D',?2,?3,?4,'12',?5,3,'20240105','名前','東')"));
        st->bind(1, k1);
        st->bind(2, k3);
        st->bind(3, code);
        st->bind(4, group);
        st->bind(5, amount);
        EXPECT_TRUE(st->run());
    }
    void addDecile(const QString& k1, const QString& decile, std::int64_t amount) {
        // The placeholders are crossed on purpose: ?2 goes to DesiruTi and ?3 to T1KinGaku, so
        // bind(2) takes the decile and bind(3) the amount.
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO WrkInDat1 (T1KeyData1,T1KeyData2,T1KeyData3,T1KinGaku,DesiruTi,列005,列007) VALUES (?1,'D','D',?3,?2,'',''"
            ")"));
        st->bind(1, k1);
        st->bind(2, decile);
        st->bind(3, amount);
        EXPECT_TRUE(st->run());
    }
    // Reads the whole list through readCustomerList and joins the blocks handed to the sink into
    // one block. It counts the overLimit calls and hands that count back only when the caller asks
    // for it.
    office::Block read(ListKind kind, const ReportSettings& s, int* overLimits = nullptr,
                       int blockRows = 5000) {
        office::Block all;
        int over = 0;
        ListCallbacks cb;
        cb.sink = [&](int first, office::Block&& rows) {
            // Each block must start one row past those already gathered, counted from 1. With
            // blocks of 7000, for example, the second block must start at 7001, so a gap or a
            // repeat fails here.
            EXPECT_EQ(first, static_cast<int>(all.size()) + 1);
            for (auto& r : rows)
                all.push_back(std::move(r));
            return true;
        };
        cb.overLimit = [&] { ++over; };
        QString error;
        EXPECT_TRUE(readCustomerList(db, scoring::kWorkTable, kind, s, cb, nullptr, &error, blockRows))
            << error.toStdString();
        if (overLimits) *overLimits = over;
        return all;
    }
};

// Any non-text value turns into "<number>", so a number where text is expected fails the
// comparison and shows what it got.
QString text(const office::CellValue& v) {
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("<number>");
}

TEST(CustomerList, TitlesColumnsAndOrder) {
    ReportSettings s = keys13();
    EXPECT_EQ(listTitles(ListKind::Rfm, s),
              (QStringList{"キー１", "キー３", "RFM値", "RFMグループ", "基準までの経過日数", "累計購買額",
                           "利用回数", "最終来店日", "顧客名", "地区"}));
    EXPECT_EQ(listTitles(ListKind::Decile, s),
              (QStringList{"キー１", "キー３", "購買額", "デシル値", "顧客名", "地区"}));
    EXPECT_EQ(listColumns(ListKind::Rfm, s).last(), QStringLiteral("列007"));
    // RFM columns 0 to 9 are key1, key3, code, group, days, amount, count, date, name and area.
    // Only days, amount and count (4, 5 and 6) are formatted numbers. In the decile list (key1,
    // key3, amount, decile, name, area) only the amount at 2 is.
    EXPECT_EQ(formattedColumns(ListKind::Rfm, s), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(formattedColumns(ListKind::Decile, s), (std::vector<int>{2}));
    EXPECT_EQ(textColumns(ListKind::Rfm, s), (std::vector<int>{0, 1, 2, 3, 7, 8, 9}));
    EXPECT_EQ(textColumns(ListKind::Decile, s), (std::vector<int>{0, 1, 3, 4, 5}));

    // Order "1" sorts by the named keys, "2" first by the code (DesiruTi in a decile list) and "3"
    // by the group. Any other value, such as "0", falls back to the keys alone.
    const struct {
        const char* order;
        ListKind kind;
        QStringList expected;
    } orders[] = {
        {"1", ListKind::Rfm, {"T1KeyData1", "T1KeyData3"}},
        {"2", ListKind::Rfm, {"RFM値", "T1KeyData1", "T1KeyData3"}},
        {"3", ListKind::Rfm, {"グループ", "T1KeyData1", "T1KeyData3"}},
        {"0", ListKind::Rfm, {"T1KeyData1", "T1KeyData3"}},
        {"2", ListKind::Decile, {"DesiruTi", "T1KeyData1", "T1KeyData3"}},
    };
    for (const auto& o : orders) {
        s.listOrder = QString::fromLatin1(o.order);
        EXPECT_EQ(listOrder(o.kind, s), o.expected) << o.order;
    }
    ReportSettings none;  // no key named, order "1": no ORDER BY at all
    none.listOrder = QStringLiteral("1");
    EXPECT_FALSE(listQuery(ListKind::Rfm, none, scoring::kWorkTable).contains(QStringLiteral("ORDER BY")));
}

TEST(CustomerList, RfmRowsInOrderWithTypedValues) {
    Table t(scoring::RunKind::Rfm);
    t.addRfm(QStringLiteral("00123"), QStringLiteral("b"), QStringLiteral("555"), QStringLiteral("A"), 12345);
    t.addRfm(QStringLiteral("00045"), QStringLiteral("a"), QStringLiteral("111"), QStringLiteral("E"), 10);
    t.addRfm(QStringLiteral("00099"), QStringLiteral("c"), QStringLiteral("333"), QStringLiteral("C"), 50);
    ReportSettings s = keys13();
    s.groupSwitches[2] = QStringLiteral("0");  // group C not listed
    office::Block rows = t.read(ListKind::Rfm, s);
    // Group C's row 00099 is left out. The keys sort as text, so "00045" comes before "00123".
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0][0]), QStringLiteral("00045"));
    EXPECT_EQ(text(rows[1][0]), QStringLiteral("00123"));  // key stays text
    EXPECT_EQ(text(rows[1][1]), QStringLiteral("b"));
    EXPECT_EQ(text(rows[1][2]), QStringLiteral("555"));
    EXPECT_EQ(text(rows[1][3]), QStringLiteral("A"));
    // The days, stored as the text '12', come back as a number, as do the amount and the count.
    EXPECT_EQ(std::get<double>(rows[1][4]), 12.0);
    EXPECT_EQ(std::get<double>(rows[1][5]), 12345.0);
    EXPECT_EQ(std::get<double>(rows[1][6]), 3.0);
    EXPECT_EQ(text(rows[1][7]), QStringLiteral("2024/01/05"));
    EXPECT_EQ(text(rows[1][8]), QStringLiteral("名前"));
    EXPECT_EQ(text(rows[1][9]), QStringLiteral("東"));

    s.listOrder = QStringLiteral("2");  // by code: 111, 555
    rows = t.read(ListKind::Rfm, s);
    EXPECT_EQ(text(rows[0][2]), QStringLiteral("111"));

    // With every group switched off, the list is empty.
    s.groupSwitches.fill(QStringLiteral("0"));
    EXPECT_TRUE(t.read(ListKind::Rfm, s).empty());
}

TEST(CustomerList, DecileListSkipsUnchosenDecilesAndKeepsDecileOrder) {
    Table t(scoring::RunKind::Decile);
    t.addDecile(QStringLiteral("k1"), QStringLiteral("10"), 1);
    t.addDecile(QStringLiteral("k2"), QStringLiteral("01"), 900);
    t.addDecile(QStringLiteral("k3"), QStringLiteral("02"), 500);
    t.addDecile(QStringLiteral("k4"), QStringLiteral("xx"), 5);
    ReportSettings s = keys13();
    s.keyNamed = {true, false, false};
    // Switching off index 1 drops decile "02", the row of k3. k4's "xx" matches no decile and is
    // dropped as well.
    s.decileSwitches[1] = QStringLiteral("0");
    const office::Block rows = t.read(ListKind::Decile, s);
    ASSERT_EQ(rows.size(), 2u);
    // The rows come in decile order, "01" (k2) before "10" (k1), not in key order. With only key 1
    // named, column 1 is the amount and column 2 the decile.
    EXPECT_EQ(text(rows[0][0]), QStringLiteral("k2"));
    EXPECT_EQ(std::get<double>(rows[0][1]), 900.0);
    EXPECT_EQ(text(rows[0][2]), QStringLiteral("01"));
    EXPECT_EQ(text(rows[1][2]), QStringLiteral("10"));
}

TEST(CustomerList, LimitOf65000ListedCustomers) {
    for (const int extra : {0, 1}) {
        Table t(scoring::RunKind::Decile);
        ASSERT_TRUE(t.db.begin());
        // All rows are inserted in one transaction, so there is a single commit. The keys are
        // padded to six digits, so text order is insertion order.
        auto st = t.db.prepare(QStringLiteral(
            "INSERT INTO WrkInDat1 (T1KeyData1,T1KeyData2,T1KeyData3,T1KinGaku,DesiruTi,列005,列007) VALUES (?1,'D','D',1,?2,'','')"));
        for (int i = 0; i < kListLimit + extra; ++i) {
            st->reset();
            st->bind(1, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')));
            // The record after the limit is of an unchosen decile: it still brings the message.
            st->bind(2, i < kListLimit ? QStringLiteral("01") : QStringLiteral("05"));
            ASSERT_TRUE(st->run());
        }
        ASSERT_TRUE(t.db.commit());
        ReportSettings s = keys13();
        // Decile "05" is switched off, so the one row past the limit is never listed.
        s.decileSwitches[4] = QStringLiteral("0");
        int over = -1;
        // Blocks of 7000 split the rows into several blocks, which exercises the sink's check that
        // each block continues the last.
        const office::Block rows = t.read(ListKind::Decile, s, &over, 7000);
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(kListLimit));
        // The list stops at kListLimit rows. overLimit fires once when any record follows the
        // limit, even an unlisted one, and never when there is none.
        EXPECT_EQ(over, extra);
    }
}

}  // namespace
}  // namespace kx::report
