/*
 * Checks SP_Csv_Split, which fills the given list with the fields of one line and returns their
 * count. The table expects a trailing comma to add no field, and a doubled quote to stand for one
 * quote whether inside or outside quotes. It also expects a quote that is never closed to take the
 * rest of the line, commas included.
 */
#include "shared/csv/CsvSplit.h"

#include <gtest/gtest.h>

using namespace kx;

// Q stands for a double quote in the table, as it reads more easily.
static QString q(const char* s) { return QString::fromUtf8(s).replace(QChar('Q'), QChar('"')); }

TEST(CsvSplit, Cases) {
    struct Case {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,c,", {"a", "b", "c"}},
        {"", {""}},
        {",", {""}},
        {",,", {"", ""}},
        {"Qa,bQ,c", {"a,b", "c"}},
        {"QQ,x", {"", "x"}},
        {"a,QQ,b", {"a", "", "b"}},
        {"Qhe said QQhiQQQ,x", {"he said \"hi\"", "x"}},
        {"QQQaQQQ", {"\"a\""}},
        {"x,aQQb", {"x", "a\"b"}},
        {"x,QQQyQ", {"x", "\"y"}},
        {"Qa,QQ,bQ", {"a,\",b"}},
        {"Qa,QQbQQQ", {"a,\"b\""}},
        {"a&$b,c", {"a&$b", "c"}},
        {"a,Qb,c", {"a", "b,c"}},
        {"a,Qb,c,", {"a", "b,c,"}},
        {"日本語,ｶﾅ", {"日本語", "ｶﾅ"}},
    };
    for (const auto& c : cases) {
        // The stale entries show that the call replaces the list rather than appending to it.
        QStringList fields{"stale", "stale", "stale", "stale", "stale"};
        QStringList expected;
        for (const auto& f : c.fields)
            expected << QString(f).replace(QChar('Q'), QChar('"'));
        const int n = SP_Csv_Split(q(c.line), fields);
        EXPECT_EQ(n, expected.size()) << c.line;
        EXPECT_EQ(fields, expected) << c.line;
    }
}

// The third argument caps the count, so the 300 fields of wide give back 255.
TEST(CsvSplit, CallerLimitDropsTheRest) {
    QStringList fields;
    EXPECT_EQ(SP_Csv_Split(QStringLiteral("1,2,3,4,5"), fields, 3), 3);
    EXPECT_EQ(fields, (QStringList{"1", "2", "3"}));
    QString wide;
    for (int i = 0; i < 300; ++i)
        wide += QString::number(i) + QChar(',');
    EXPECT_EQ(SP_Csv_Split(wide, fields, 255), 255);
}
