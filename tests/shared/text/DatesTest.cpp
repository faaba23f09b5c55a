/*
 * Tests the date helpers. parseDate accepts a year, month and day in a few separated forms with an
 * optional time, and SP_Hizk_Chk also accepts eight bare digits. The slash and format helpers lay
 * dates out, and SP_Hizk_Period counts whole months back from today. The period test pins the
 * application clock and releases it at the end.
 */
#include "platform/app/Clock.h"
#include "shared/text/Dates.h"

#include <gtest/gtest.h>

using namespace kx;

// The year must have four digits and one separator must be used throughout. Eight bare digits, a
// missing year, an impossible day such as 2010/2/29 and an hour of 25 are not dates.
TEST(Dates, WhatCountsAsADate) {
    struct Case {
        const char* text;
        const char* ymd;  // nullptr: not a date
    } cases[] = {
        {"2010/5/1", "20100501"},
        {"2010-05-01", "20100501"},
        {"2010.05.01", "20100501"},
        {"2010年5月1日", "20100501"},
        {"2010/05/01 10:30", "20100501"},
        {"2010/05/01 10:30:15", "20100501"},
        {"2012/2/29", "20120229"},
        {"2010/2/29", nullptr},
        {"5/1", nullptr},
        {"10:30", nullptr},
        {"A-123", nullptr},
        {"20100512", nullptr},
        {"2010/05-01", nullptr},
        {"2010/05/01 25:00", nullptr},
        {"2010/13/01", nullptr},
        {"", nullptr},
        {"12010/1/1", nullptr},
    };
    for (const auto& c : cases) {
        auto d = parseDate(QString::fromUtf8(c.text));
        if (c.ymd) {
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(d->toString(QStringLiteral("yyyyMMdd")), QString::fromLatin1(c.ymd)) << c.text;
        } else {
            EXPECT_FALSE(d) << c.text;
        }
    }
}

TEST(Dates, HizkChk) {
    struct Case {
        const char* text;
        const char* result;
        const char* formatted;
    } cases[] = {
        {"", "NG", "keep"},         {"2010/5/1", "OK", "20100501"}, {"20100512", "OK", "20100512"},
        {"20101399", "NG", "keep"}, {"abcdefgh", "NG", "keep"},     {"2010/2/30", "NG", "keep"},
    };
    for (const auto& c : cases) {
        QString formatted = QStringLiteral("keep"), result;
        // formatted is set to yyyyMMdd only on OK; on NG it keeps its old value, here keep.
        SP_Hizk_Chk(QString::fromUtf8(c.text), formatted, result);
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.text;
        EXPECT_EQ(formatted, QString::fromLatin1(c.formatted)) << c.text;
    }
}

TEST(Dates, SlashAndFormat) {
    // Digits are cut into yyyy/MM/dd by position. An all-zero year shows as blanks, a short string
    // leaves the missing part empty, and an empty or non-numeric string gives ten blanks.
    EXPECT_EQ(SP_Hizk_Slash(QStringLiteral("20100512")), "2010/05/12");
    EXPECT_EQ(SP_Hizk_Slash(QStringLiteral("00000512")), "    /05/12");
    EXPECT_EQ(SP_Hizk_Slash(QStringLiteral("201005")), "2010/05/");
    EXPECT_EQ(SP_Hizk_Slash(QString()), QString(10, QChar(' ')));
    EXPECT_EQ(SP_Hizk_Slash(QStringLiteral("A2010")), QString(10, QChar(' ')));
    // A parsed date is written with a two-digit month and day; text that does not parse, including
    // eight bare digits, comes back unchanged.
    EXPECT_EQ(SP_Hizk_Format(QStringLiteral("2010/5/1")), "2010/05/01");
    EXPECT_EQ(SP_Hizk_Format(QStringLiteral("20100512")), "20100512");
    EXPECT_EQ(SP_Hizk_Format(QStringLiteral("abc")), "abc");
}

TEST(Dates, PeriodFromToday) {
    app::setFixedNow(QDateTime(QDate(2010, 5, 17), QTime(12, 0)));
    QString from, to;
    // From is the first day of the month that many months before today, and to is today. With
    // today 2010-05-17, -3 gives 2010-02-01, and -5 crosses the year into 2009-12-01.
    SP_Hizk_Period(-3, from, to);
    EXPECT_EQ(from, "20100201");
    EXPECT_EQ(to, "20100517");
    SP_Hizk_Period(0, from, to);
    EXPECT_EQ(from, "20100501");
    SP_Hizk_Period(-5, from, to);
    EXPECT_EQ(from, "20091201");
    // Releasing the pinned time lets later tests see the real clock.
    app::setFixedNow(std::nullopt);
}
