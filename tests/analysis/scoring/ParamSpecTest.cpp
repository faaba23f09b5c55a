#include "analysis/params/AnalysisParam.h"
#include "analysis/scoring/ParamSpec.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::scoring;

// The stored positions decide which column is read; a title is looked up only
// where no usable position was stored.
TEST(ParamSpec, StoredPositionsDecideAndTitlesFillIn) {
    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprKobSyKb = QStringLiteral("1");
    p.intSprGaiRetS[1] = 5;
    const char* titles[] = {"番号", "金額", "氏名", "金額", "日付"};
    for (int i = 1; i <= 5; ++i)
        p.strSprGaiRetN[1][i] = QString::fromUtf8(titles[i - 1]);
    p.strSprKtKeyD1[1] = QStringLiteral("番号");
    p.intSprKtKeyD1[1] = QStringLiteral("0");  // no position: found by title
    p.strSprRetSi20 = QStringLiteral("金額");
    p.intSprRetSi20 = QStringLiteral("4");  // the second column of that title
    p.strRfmRfmHizk = QStringLiteral("日付");
    p.intRfmRfmHizk = 300;  // beyond the field array: by title
    p.intRtaM1TitSu = 4;
    const std::pair<const char*, const char*> outputs[] = {
        {"氏名", "3"}, {"金額", "2"}, {"氏名", "3"}, {"無い", "0"}};
    for (int n = 1; n <= 4; ++n) {
        p.strRtaM1Sitei[n] = QString::fromUtf8(outputs[n - 1].first);
        p.intRtaM1Sitei[n] = QString::fromLatin1(outputs[n - 1].second);
    }
    SourceStrings files;
    files[1] = QStringLiteral("/w/1");
    files[2] = QStringLiteral("/w/2");

    const scoring::ImportSpec s = scoring::importSpecFrom(p, scoring::RunKind::Rfm, files);
    EXPECT_FALSE(s.twoFiles);
    EXPECT_EQ(s.workFile[0], QStringLiteral("/w/1"));
    EXPECT_TRUE(s.keys[0][0].used);
    EXPECT_EQ(s.keys[0][0].position, 1);
    EXPECT_FALSE(s.keys[0][1].used);
    EXPECT_EQ(s.amountPosition, 4);
    EXPECT_FALSE(s.hasQuantity);
    EXPECT_EQ(s.datePosition, 5);
    EXPECT_EQ(s.outputPositions, (std::vector<int>{3, 2, 0}));

    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprRetSi30 = QStringLiteral("数量");
    p.intSprRetSi30 = QStringLiteral("7");
    const scoring::ImportSpec two = scoring::importSpecFrom(p, scoring::RunKind::Decile, files);
    EXPECT_TRUE(two.twoFiles);
    EXPECT_TRUE(two.hasQuantity);
    EXPECT_EQ(two.quantityPosition, 7);
    EXPECT_EQ(two.datePosition, 0);  // the decile run reads no date
}
