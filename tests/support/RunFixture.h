/*
 * Builds a twelve-customer RFM run for the scoring tests. twelveCustomerParams fills the parameter
 * record, and the customer and purchase line lists become CP932 work files. writeTwelveCustomerRun
 * puts all three into one folder beside the MENU.DAT token. After the run, dumpRfmTable reads
 * WrkInDat1 back in the golden table's column order, so a test can compare it row for row with
 * twelveCustomerGolden. The inputs hold edge cases that the golden rows settle: a lowercase
 * duplicate key, a blank key, a full-width key, bad prices and dates, and a customer with no
 * purchases.
 */
#pragma once
// A whole RFM analysis in an analysis data folder: the parameter file written
// by the parameter-file code, the start token and two work files of twelve
// customers, with the table the run must leave, worked out by hand.

#include "support/RunTestSupport.h"

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/ParamFile.h"
#include "platform/workdb/WorkDatabase.h"
#include "support/Fixtures.h"

#include <QDir>

namespace kx::test {

inline typAnalysisParam twelveCustomerParams() {
    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprSentoTt[1] = p.strSprSentoTt[2] = QStringLiteral("1");
    p.strSprKtKeyD1[1] = p.strSprKtKeyD1[2] = QStringLiteral("会員番号");
    p.intSprKtKeyD1[1] = p.intSprKtKeyD1[2] = QStringLiteral("1");
    p.strSprKtKeyD2[1] = p.strSprKtKeyD2[2] = QStringLiteral("区分");
    p.intSprKtKeyD2[1] = QStringLiteral("3");
    p.intSprKtKeyD2[2] = QStringLiteral("2");
    p.strSprRetSi20 = QStringLiteral("単価");
    p.intSprRetSi20 = QStringLiteral("3");
    p.strSprRetSi30 = QStringLiteral("数量");
    p.intSprRetSi30 = QStringLiteral("4");
    p.strRfmRfmHizk = QStringLiteral("購買日");
    p.intRfmRfmHizk = 5;
    p.intRtaM1TitSu = 3;  // the name twice: one output column
    p.strRtaM1Sitei[1] = p.strRtaM1Sitei[3] = QStringLiteral("氏名");
    p.intRtaM1Sitei[1] = p.intRtaM1Sitei[3] = QStringLiteral("2");
    p.strRtaM1Sitei[2] = QStringLiteral("誕生日");
    p.intRtaM1Sitei[2] = QStringLiteral("4");
    p.strRfmKijyunB = QStringLiteral("20100630");
    // Slot i takes entry i-1 of each list, so slot 1 of every rank list is empty and slot 5 gets
    // 30, 5 and 10.
    const char* r[] = {"", "365", "180", "90", "30"};
    const char* f[] = {"", "2", "3", "4", "5"};
    const char* m[] = {"", "1", "3", "5", "10"};
    for (int i = 1; i <= 5; ++i) {
        p.strRfmRanktiR[i] = QString::fromLatin1(r[i - 1]);
        p.strRfmRanktiF[i] = QString::fromLatin1(f[i - 1]);
        p.strRfmRanktiM[i] = QString::fromLatin1(m[i - 1]);
    }
    // Group by the R digit: R 5 is A ... R 1 is E; cell 111 is X.
    for (int i = 1; i <= 125; ++i)
        p.strRfmGrpAtiG[i] = QString(QChar(u'A' + (i - 1) / 25));
    // The loop gives slot i the letter A + (i-1)/25, so slots 1-25 are A and slots 101-125 are E.
    // Slot 125 then becomes X, which the golden row of C005, code 111, shows.
    p.strRfmGrpAtiG[125] = QStringLiteral("X");
    return p;
}

// The first line is the header. The lowercase c001 duplicate and the keyless row have no golden
// row, and C003's blank 区分 comes out as D.
inline QStringList twelveCustomers() {
    return {
        QStringLiteral("会員番号,氏名,区分,誕生日"),
        QStringLiteral("C001,青木,A,1970/1/5"),
        QStringLiteral("C002,伊藤,A,1980-02-29"),
        QStringLiteral("c001,青木重複,A,x"),
        QStringLiteral("C003,上野,,1990/12/31"),
        QStringLiteral("C004,江藤,B,"),
        QStringLiteral(",名無し,,"),
        QStringLiteral("C005,太田,B,"),
        QStringLiteral("Ｃ００６,加藤,B,"),
        QStringLiteral("C007,木村,A,"),
        QStringLiteral("C008,工藤,A,"),
        QStringLiteral("C009,佐藤,B,"),
        QStringLiteral("C010,清水,A,"),
        QStringLiteral("C011,鈴木,A,"),
        QStringLiteral("C012,高橋,A,"),
    };
}

// C001 sums to 1000×2 + 500×1 + 1000×3 = 5500 over three rows, with "\1,000" read as 1000. C002
// gives 2147483647×2 = 4294967294, which does not fit in 32 bits. C004's abc price adds nothing
// but is still counted, and its month-13 date leaves the last date at 20100615.
inline QStringList twelveCustomerPurchases() {
    QStringList p{
        QStringLiteral("会員番号,区分,単価,数量,購買日"), QStringLiteral("C001,A,1000,2,2010/06/29"),
        QStringLiteral("c001,a,500,1,2010/06/01"),        QStringLiteral("C001,A,\"\\1,000\",3,2010/5/1"),
        QStringLiteral("C002,A,2147483647,2,2009/12/31"), QStringLiteral("C003,,800,1,1999/03/01"),
        QStringLiteral("C004,B,abc,1,2010/06/15"),        QStringLiteral("C004,B,1500,1,2010/13/01"),
        QStringLiteral("c006,b,2500,1,2010/04/01"),       QStringLiteral("C008,A,10000,1,2010/05/31"),
        QStringLiteral("C009,B,3500,1,2010/03/01"),       QStringLiteral("C009,B,,1,2010/03/02"),
        QStringLiteral("C010,A,999,1,2009/07/01"),        QStringLiteral("C012,A,30000,1,2010年6月20日"),
        QStringLiteral("C999,A,100,1,2010/01/01")};
    // Five purchases on the base date: C007 gets 5000 over 5, with 0 days.
    for (int i = 0; i < 5; ++i)
        p << QStringLiteral("C007,A,1000,1,2010/06/30");
    // C011 buys on the 1st to the 4th: 1000 over 4, last 20100604, 26 days before 20100630.
    for (int i = 1; i <= 4; ++i)
        p << QStringLiteral("C011,A,250,1,2010/06/0%1").arg(i);
    return p;
}

// key1|key2|key3|amount|purchases|last date|code|group|days|name|birthday
inline QStringList twelveCustomerGolden() {
    // C005 has no purchases, so its row shows amount 0, count 0 and date 20010101. The full-width
    // Ｃ００６ takes the lowercase c006 purchase.
    return {
        QStringLiteral("C001|A|D|5500|3|20100629|534|A|1|青木|1970/01/05"),
        QStringLiteral("C002|A|D|4294967294|1|20091231|215|D|181|伊藤|1980/02/29"),
        QStringLiteral("C003|D|D|800|1|19990301|112|E|4139|上野|1990/12/31"),
        QStringLiteral("C004|B|D|1500|2|20100615|522|A|15|江藤|"),
        QStringLiteral("C005|B|D|0|0|20010101|111|X|3467|太田|"),
        QStringLiteral("Ｃ００６|B|D|2500|1|20100401|412|B|90|加藤|"),
        QStringLiteral("C007|A|D|5000|5|20100630|554|A|0|木村|"),
        QStringLiteral("C008|A|D|10000|1|20100531|515|A|30|工藤|"),
        QStringLiteral("C009|B|D|3500|2|20100302|323|C|120|佐藤|"),
        QStringLiteral("C010|A|D|999|1|20090701|212|D|364|清水|"),
        QStringLiteral("C011|A|D|1000|4|20100604|542|A|26|鈴木|"),
        QStringLiteral("C012|A|D|30000|1|20100620|515|A|10|高橋|"),
    };
}

// Writes the token, the parameter file and the work files into the folder.
inline void writeTwelveCustomerRun(const QString& analysisFolder, const typAnalysisParam& params) {
    // File names are appended to analysisFolder directly, so the folder must end with a separator.
    QDir().mkpath(analysisFolder);
    writeBytes(analysisFolder + QStringLiteral("MENU.DAT"), "RKAMENU\r\n");
    // params is const, so the writer is handed a copy.
    typAnalysisParam p = params;
    QString path = analysisFolder + QStringLiteral("RKAV000.RKA");
    QString result;
    SP_FileIo_Syori(QStringLiteral("WRT"), path, result, p);
    writeCp932(analysisFolder + QStringLiteral("RKAWRK1.$$$"), twelveCustomers());
    writeCp932(analysisFolder + QStringLiteral("RKAWRK2.$$$"), twelveCustomerPurchases());
}

// The RFM table of a work database, in the golden table's form.
inline QStringList dumpRfmTable(const QString& dbPath) {
    workdb::WorkDatabase db;
    // A failed open yields the single row "no database", which matches no golden table.
    if (!db.open(dbPath)) return {QStringLiteral("no database")};
    return queryRows(
        db, QStringLiteral("SELECT T1KeyData1, T1KeyData2, T1KeyData3, T1SakRgk, T1SakRik, T1SakHby, "
                           "RFM値, グループ, 日数, 列002, 列004 "
                           "FROM WrkInDat1 ORDER BY T1KeyData1, T1KeyData2, T1KeyData3"));
}

}  // namespace kx::test
