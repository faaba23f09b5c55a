// The work-file statistics without a window: small purchase files written
// here in CP932, read as the run reads them.

#include "support/Fixtures.h"

#include "analysis/steps/rkarfms/WorkStats.h"
#include "platform/codec/Cp932.h"
#include "shared/text/TextHelpers.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

using namespace kx;
using namespace kx::rkarfms;

namespace {

// Purchases in work file 2: key at 1, amount at 2, date at 3, quantity at 4,
// a second key at 5.
typAnalysisParam purchases() {
    // Each field indexed [2] belongs to work file 2, the file chosen by strSprKobSyKb "2". The key
    // and amount positions are given as text and the date position as an int, all counted from 1,
    // so the line "1,100,2010/01/01" has key 1, amount 100 and date 2010/01/01.
    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprKtKeyD1[2] = QStringLiteral("会員");
    p.intSprKtKeyD1[2] = QStringLiteral("1");
    p.strSprRetSi20 = QStringLiteral("金額");
    p.intSprRetSi20 = QStringLiteral("2");
    p.strRfmRfmHizk = QStringLiteral("日付");
    p.intRfmRfmHizk = 3;
    return p;
}

// The lines are joined with CRLF and get no ending after the last one, so each case file also
// covers a final line without a line break.
QByteArray crlf(const QStringList& lines) {
    return codec::cp932::encodeLossy(lines.join(QStringLiteral("\r\n")));
}

QStringList repeated(const QString& line, int times) {
    QStringList l;
    for (int i = 0; i < times; ++i)
        l << line;
    return l;
}

}  // namespace

TEST(RkarfmsStats, FiguresOfTheWorkFile) {
    using Set = std::function<void(typAnalysisParam&)>;
    const Set none = [](typAnalysisParam&) {};
    const struct {
        const char* name;
        QByteArray file;
        Set set;
        // largest, smallest, average, sum, count
        std::array<const char*, 5> figures;
        const char* date;
    } cases[] = {
        {"three amounts",
         crlf({"1,100,2010/01/01", "2,250,2010/01/02", "3,50,2010/01/03"}),
         none,
         {"250", "50", "133", "400", "3"},
         "20100103"},
        {"an empty file", {}, none, {"0", "99,999,999,999,999", "0", "0", "0"}, ""},
        {"the title line skipped",
         crlf({"9,99999,2099/12/31", "1,100,2010/01/01"}),
         [](typAnalysisParam& p) { p.strSprSentoTt[2] = QStringLiteral("1"); },
         {"100", "100", "100", "100", "1"},
         "20100101"},
        {"unit price times quantity",
         crlf({"1,120,20100101,3", "2,100000,20100101,30000"}),
         [](typAnalysisParam& p) {
             // With a quantity column the amount is unit price times quantity: 120×3 = 360 and
             // 100000×30000 = 3,000,000,000. That gives a sum of 3,000,000,360 and an average of
             // 1,500,000,180 over the 2 lines.
             p.strSprRetSi30 = QStringLiteral("数量");
             p.intSprRetSi30 = QStringLiteral("4");
         },
         {"3,000,000,000", "360", "1,500,000,180", "3,000,000,360", "2"},
         "20100101"},
        {"sums beyond 2^53",
         crlf({"1,9007199254740992,", "2,1,"}),
         none,
         {"9,007,199,254,740,992", "1", "4,503,599,627,370,497", "9,007,199,254,740,993", "2"},
         ""},
        {"half an amount rounds away from zero", crlf({"1,2,", "2,3,"}), none, {"3", "2", "3", "5", "2"}, ""},
        {"any used key counts the line",
         crlf({",100,,,7", ",50,,,"}),
         [](typAnalysisParam& p) {
             // A second key in column 5 lets the first line count even though its first key is
             // empty. The second line has neither key, so it is skipped and only the 100 remains.
             p.strSprKtKeyD2[2] = QStringLiteral("枝番");
             p.intSprKtKeyD2[2] = QStringLiteral("5");
         },
         {"100", "100", "100", "100", "1"},
         ""},
        {"only real dates are dates",
         crlf({"1,1,2010/3/5", "2,1,20100412", "3,1,abc", "4,1,20101399", "5,1,"}),
         none,
         {"1", "1", "1", "5", "5"},
         "20100412"},
        {"a bad date is no 2001/01/01",
         crlf({"1,1,1998/06/05", "2,1,abc", "3,1,1998/01/31"}),
         none,
         {"1", "1", "1", "3", "3"},
         "19980605"},
        {"amounts by the money rule",
         crlf({"1,\"\\1,980\",", "2,abc,", "3,-50,"}),
         none,
         {"1,980", "-50", "643", "1,930", "3"},
         ""},
        {"an amount beyond 64 bits counts 0",
         crlf({"1,99999999999999999999,", "2,-5,"}),
         none,
         {"0", "-5", "-3", "-5", "2"},
         ""},
        {"lone CR and LF end lines too",
         codec::cp932::encodeLossy(u"1,100,\r2,200,\n3,300,"),
         none,
         {"300", "100", "200", "600", "3"},
         ""},
        {"a position that is no column goes by the title",
         crlf({"1,100,2010/01/01", "2,200,2010/01/02"}),
         [](typAnalysisParam& p) {
             // The amount position "x" and the date position 300 name no column, so both are found
             // by their titles in work file 2's name list instead: 金額 is the second name and 日付
             // the third.
             p.intSprRetSi20 = QStringLiteral("x");
             p.intSprGaiRetS[2] = 3;
             p.strSprGaiRetN[2][1] = QStringLiteral("会員");
             p.strSprGaiRetN[2][2] = QStringLiteral("金額");
             p.intRfmRfmHizk = 300;
             p.strSprGaiRetN[2][3] = QStringLiteral("日付");
         },
         {"200", "100", "150", "300", "2"},
         "20100102"},
        {"a key without a column counts nothing",
         crlf({"1,100,"}),
         [](typAnalysisParam& p) { p.intSprKtKeyD1[2] = QStringLiteral("0"); },
         {"0", "99,999,999,999,999", "0", "0", "0"},
         ""},
        {"a line of more than 255 fields",
         crlf({QStringLiteral("1,100,") + repeated(QStringLiteral("2"), 300).join(u',')}),
         [](typAnalysisParam& p) {
             // Field 255 lies in the run of "2" that fills fields 3 to 302, so the amount is 100 ×
             // 2 = 200. Fields past 255 on the same line do not disturb the reading.
             p.strSprRetSi30 = QStringLiteral("数量");
             p.intSprRetSi30 = QStringLiteral("255");
         },
         {"200", "200", "200", "200", "1"},
         ""},
        {"300000 lines and no more",
         crlf(repeated(QStringLiteral("1,1,2010/01/01"), 300000) << QStringLiteral("2,1000,2020/12/31")),
         none,
         {"1", "1", "1", "300,000", "300,000"},
         "20100101"},
    };
    // files maps a work-file number to its path. Both numbers are filled, but with mode "2" only
    // the second file is read.
    QTemporaryDir dir;
    SourceStrings files;
    files[1] = dir.filePath(QStringLiteral("RKAWRK1.$$$"));
    files[2] = dir.filePath(QStringLiteral("RKAWRK2.$$$"));
    // The pattern is 14 characters wide, which is why every expected figure is right-justified to
    // 14. An empty file leaves smallest at the start value shown as 99,999,999,999,999.
    const QString format = QStringLiteral("##,###,###,##0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same work file 2 before its scan.
        test::writeBytes(files[2], c.file);
        typAnalysisParam p = purchases();
        c.set(p);
        std::int64_t shownAt500 = 0;
        // The progress callback may only report multiples of 500, and its last report must be
        // count rounded down to 500. With 3 lines it is never called, so shownAt500 stays 0 = 3 −
        // 3 % 3... that is, 3 − 3 = 0 after rounding down to 500. With the 300,001-line case the
        // scan stops at 300,000 lines, and the last report is 300,000.
        const WorkStats s = SP_Work_Stats(p, files, [&](std::int64_t n) {
            EXPECT_EQ(n % 500, 0);
            shownAt500 = n;
        });
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.path, files[2]);
        // The average is rounded half away from zero: 400/3 gives 133, 5/2 gives 3, and (2^53 +
        // 1)/2 gives 4,503,599,627,370,497.
        const std::int64_t values[5] = {s.largest, s.smallest, s.average, s.sum, s.count};
        for (std::size_t k = 0; k < 5; ++k) {
            const QString shown = SP_Format_Pad(values[k], format);
            EXPECT_EQ(shown, QString::fromLatin1(c.figures[k]).rightJustified(14)) << k;
        }
        EXPECT_EQ(s.latestDate, QString::fromLatin1(c.date));
        EXPECT_EQ(shownAt500, s.count - s.count % 500);
    }
}

// Mode "1" reads work file 1 with its own [1] key fields. The 5 written to file 2 must not show
// up, so the sum is 70 and the date 20110203.
TEST(RkarfmsStats, OneFileModeReadsWorkFile1AndAMissingFileIsNoScan) {
    QTemporaryDir dir;
    SourceStrings files;
    files[1] = dir.filePath(QStringLiteral("RKAWRK1.$$$"));
    files[2] = dir.filePath(QStringLiteral("RKAWRK2.$$$"));
    typAnalysisParam p = purchases();
    p.strSprKobSyKb = QStringLiteral("1");
    p.strSprKtKeyD1[1] = QStringLiteral("会員");
    p.intSprKtKeyD1[1] = QStringLiteral("1");
    test::writeBytes(files[1], crlf({"1,70,2011/02/03"}));
    test::writeBytes(files[2], crlf({"1,5,2012/02/03"}));
    WorkStats s = SP_Work_Stats(p, files);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.sum, 70);
    EXPECT_EQ(s.latestDate, QStringLiteral("20110203"));

    // Once work file 1 is gone the scan reports ok false, and path names the file it could not
    // read.
    QFile::remove(files[1]);
    s = SP_Work_Stats(p, files);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.path, files[1]);
}
