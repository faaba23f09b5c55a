// What the run programs hand to the report from their parameter record.
#include "analysis/run/frame/RunReport.h"

#include <gtest/gtest.h>

namespace kx::run {
namespace {

// reportSettingsFrom copies the report switches, key names, extra columns and output book from the
// parameter record.
TEST(RunReport, SettingsFromTheParameterRecord) {
    typAnalysisParam p;
    SP_Param_Init(p);
    p.strRfmWrtP100 = QStringLiteral("1");
    p.strRfmWrtP510 = QStringLiteral("1");
    p.strRfmWrtG300 = QStringLiteral("4");
    p.strRfmOutGrX0 = QStringLiteral("1");
    // Index 10 of the parameter array lands at index 9 of decileSwitches.
    p.strSprDecRotP[10] = QStringLiteral("1");
    p.strSprKtKeyD1[1] = QStringLiteral("会員番号");
    p.strSprKtKeyD3[1] = QStringLiteral("店舗");
    // Key 2 has no title, so the middle entry of keyNamed is false.
    p.strSprKtKeyD2[1].clear();
    // The title count of 2 limits extraColumns to two entries. Their positions are parsed from the
    // strings "5" and "7".
    p.intRtaM1TitSu = 2;
    p.strRtaM1Sitei[1] = QStringLiteral("氏名");
    p.intRtaM1Sitei[1] = QStringLiteral("5");
    p.strRtaM1Sitei[2] = QStringLiteral("地区");
    p.intRtaM1Sitei[2] = QStringLiteral("7");
    p.strSprOutBokN = QStringLiteral("結果.xls");
    const report::ReportSettings s = reportSettingsFrom(p);
    EXPECT_TRUE(s.rfmOn(report::RfmSheet::Param));
    EXPECT_TRUE(s.rfmOn(report::RfmSheet::ViewMAmount));
    EXPECT_EQ(s.chartRight, QStringLiteral("4"));
    EXPECT_EQ(s.groupSwitches[5], QStringLiteral("1"));
    EXPECT_EQ(s.decileSwitches[9], QStringLiteral("1"));
    // Entry i is true where the key title is not empty.
    EXPECT_EQ(s.keyNamed, (std::array<bool, 3>{true, false, true}));
    ASSERT_EQ(s.extraColumns.size(), 2u);
    EXPECT_EQ(s.extraColumns[0].title, QStringLiteral("氏名"));
    EXPECT_EQ(s.extraColumns[0].position, 5);
    EXPECT_EQ(s.extraColumns[1].position, 7);
    EXPECT_EQ(s.outBook, QStringLiteral("結果.xls"));
}

}  // namespace
}  // namespace kx::run
