// The real RKASRCF, offscreen, in a temporary program and data folder: F12
// with both sample books reads their sheets through the engine the program
// launched and leaves no engine behind.

#include "support/ProgramFolder.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include "analysis/params/ParamFile.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace kx;

namespace {

// Runs the built RKASRCF binary from a temporary program folder, so F12 goes through the real
// startup, the engine the program launches and the hand-over.
class RkasrcfProgram : public ::testing::Test, protected test::ProgramFolder {};

TEST_F(RkasrcfProgram, ReadsTheSheetsOfBothBooksAndHandsOnToTheSheetStep) {
    // RKASRCF goes in as the program under test, with RKASHET as the next one; the ASSERT_FALSE
    // stops the test when placing failed inside the helper, since an ASSERT there only leaves the
    // helper.
    placeProgram(QStringLiteral("RKASRCF"), {}, {QStringLiteral("RKASHET")});
    ASSERT_FALSE(HasFatalFailure());
    QDir().mkpath(appData.analysis());
    // SysCm is reset and pointed at the analysis folder so the menu file and the record below are
    // written where the program looks for them.
    test::resetSysCm();
    SysCm::strDataFolder = appData.analysis();
    SP_MenuDat_Write(QStringLiteral("RKAMENU"));

    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprFormatS = QStringLiteral("1");
    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprGaiFnam[1] = QStringLiteral(SUITE_PROGRAM_DIR "/サンプル_顧客情報.exl");
    p.strSprGaiFnam[2] = QStringLiteral(SUITE_PROGRAM_DIR "/サンプル_購買情報.exl");
    QString path = appData.analysis() + QStringLiteral("RKAV000.RKA"), result;
    SP_FileIo_Syori(QStringLiteral("WRT"), path, result, p);
    ASSERT_EQ(result, QStringLiteral("OK"));

    // An empty list means F12 ran to its end without showing any message.
    EXPECT_EQ(runProgram(QStringLiteral("F12")), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKASHET")});
    typAnalysisParam read;
    SP_Param_Init(read);
    SP_FileIo_Syori(QStringLiteral("RED"), path, result, read);
    ASSERT_EQ(result, QStringLiteral("OK"));
    // The sheet counts and names come from the file as the program rewrote it, so a positive count
    // on both sides shows each sample book was read.
    EXPECT_GT(read.intSprGaiSheS[1], 0);
    EXPECT_GT(read.intSprGaiSheS[2], 0);
    EXPECT_FALSE(read.strSprGaiSheN[1][1].isEmpty());
}

}  // namespace
