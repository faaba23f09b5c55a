// The real RKADFMT, offscreen, in a temporary program and data folder, driven
// by the key script: the refused start, the sample trial and ESC.

#include "support/Fixtures.h"
#include "support/ProgramRun.h"
#include "support/stubs/StubPrograms.h"

#include "support/StartupTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/prctl.h>

using namespace kx;

namespace {

class RkadfmtProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        for (const char* file : {"RKADFMT", "サンプル_顧客情報.exl", "サンプル_購買情報.exl",
                                 "サンプルパラメータ1.EXL", "サンプルパラメータ2.EXL"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromUtf8(file),
                                    programs.filePath(QString::fromUtf8(file))));
        for (const char* id : {"RKASRCF", "RKAMENU"})
            ASSERT_FALSE(test::installStub(programs.path(), QString::fromLatin1(id)).isEmpty());
        QDir().mkpath(appData.analysis());
    }
    // Runs RKADFMT with the key line to its end; the messages it showed.
    QStringList run(const QString& keys) {
        const QString script = appData.root() + QStringLiteral("/keys.txt");
        test::writeBytes(script, (QStringLiteral("RKADFMT: ") + keys + QChar('\n')).toUtf8());
        QList<std::pair<QString, QString>> env = home.environment();
        env << std::pair{QStringLiteral("APPDATA"), appData.root()}
            << std::pair{QStringLiteral("KX_KEY_SCRIPT"), script};
        return test::runProgramToEnd(programs.filePath(QStringLiteral("RKADFMT")),
                                     appData.root() + QStringLiteral("/messages.log"), env, 120000);
    }
    // What the menu leaves behind when it starts the step.
    void startedFromTheMenu(const QString& kind) {
        test::resetSysCm();
        SysCm::strDataFolder = appData.analysis();
        ASSERT_TRUE(SP_SysCm_SetKind(kind));
        ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
        SP_MenuDat_Write(QStringLiteral("RKAMENU"));
    }
    QTemporaryDir programs;
    test::TempAppData appData;
    test::TempHome home;
};

TEST_F(RkadfmtProgram, StartsOnlyFromTheMenu) {
    EXPECT_EQ(run(QStringLiteral("F12")), QStringList{QStringLiteral("メニューからしか起動できません")});
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 1, 500), QStringList{});
}

// The sample trial by keys alone: to "サンプルデータにて試用", Space opens the
// sample window, and F12 there runs the trial with the real engine check.
TEST_F(RkadfmtProgram, TheSampleTrialByKeysHandsOnToTheNextStep) {
    startedFromTheMenu(QStringLiteral("2"));
    EXPECT_EQ(run(QStringLiteral("Tab*2 Space F12")), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKASRCF")});
    typAnalysisParam p;
    SP_Param_Init(p);
    QString path = appData.analysis() + QStringLiteral("RKAV000.RKA"), result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result, p);
    ASSERT_EQ(result, QStringLiteral("OK"));
    const QString docs = home.documents() + QChar('/');
    EXPECT_EQ(p.strSprParmNam, QStringLiteral("サンプル"));
    EXPECT_EQ(p.strSprGaiFnam[1], docs + QStringLiteral("サンプル_顧客情報.XLS"));
    EXPECT_EQ(p.strSprGaiFnam[2], docs + QStringLiteral("サンプル_購買情報.XLS"));
    EXPECT_EQ(p.strSprOutBokN, docs + QStringLiteral("サンプル_分析結果.xls"));
    EXPECT_EQ(p.strRfmKijyunB, QStringLiteral("20240331"));
    EXPECT_EQ(test::readBytes(docs + QStringLiteral("サンプル_購買情報.XLS")),
              test::readBytes(programs.filePath(QStringLiteral("サンプル_購買情報.exl"))));
}

TEST_F(RkadfmtProgram, EscapeGoesBackToTheMenu) {
    startedFromTheMenu(QStringLiteral("1"));
    EXPECT_EQ(run(QStringLiteral("Escape")), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
    EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("MENU.DAT")));
    EXPECT_TRUE(QFile::exists(appData.analysis() + QStringLiteral("RKADFMT.PRM")));
    EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("RKAV000.RKA")));
}

}  // namespace
