// The real RKADFMT, offscreen, in a temporary program and data folder, driven
// by the key script: the refused start, the sample trial and ESC.

#include "support/ProgramFolder.h"
#include "support/stubs/StubPrograms.h"

#include "support/StartupTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace kx;

namespace {

class RkadfmtProgram : public ::testing::Test, protected test::ProgramFolder {
protected:
    void SetUp() override {
        placeProgram(QStringLiteral("RKADFMT"),
                     {QStringLiteral("サンプル_顧客情報.exl"), QStringLiteral("サンプル_購買情報.exl"),
                      QStringLiteral("サンプルパラメータ1.EXL"), QStringLiteral("サンプルパラメータ2.EXL")},
                     {QStringLiteral("RKASRCF"), QStringLiteral("RKAMENU")});
        QDir().mkpath(appData.analysis());
    }
    // Runs RKADFMT with the key line to its end; the messages it showed.
    QStringList run(const QString& keys, const QList<std::pair<QString, QString>>& more = {}) {
        return runProgram(keys, 120000, nullptr, more);
    }
    // What the menu leaves behind when it starts the step.
    void startedFromTheMenu(const QString& kind) {
        test::resetSysCm();
        SysCm::strDataFolder = appData.analysis();
        ASSERT_TRUE(SP_SysCm_SetKind(kind));
        ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
        SP_MenuDat_Write(QStringLiteral("RKAMENU"));
    }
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

// F12 with the Excel format when the engine cannot be had: a program that is
// not there is not installed; one that is there but ends at once is a start
// that failed, and the message names the engine's log of it.
TEST_F(RkadfmtProgram, AnEngineMissingOrNotStartingIsReportedAsSuch) {
    const QString endsAtOnce = programs.filePath(QStringLiteral("ends-at-once"));
    test::writeBytes(endsAtOnce, "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(endsAtOnce, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString cache = home.home() + QStringLiteral("/cache");
    const struct {
        const char* name;
        QString program;
        bool installed;
    } cases[] = {
        {"not installed", programs.filePath(QStringLiteral("no-office/soffice")), false},
        {"ends at once", endsAtOnce, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startedFromTheMenu(QStringLiteral("1"));
        const QStringList shown = run(
            QStringLiteral("F12 Escape"),
            {{QStringLiteral("KX_ENGINE_PROGRAM"), c.program}, {QStringLiteral("XDG_CACHE_HOME"), cache}});
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        if (!c.installed) {
            EXPECT_EQ(shown[0],
                      QStringLiteral("Excelがインスツールされていない、または\\rExcelのバージョンを認識で"
                                     "きません。\\rこの処理は実行できません。"));
        } else {
            const QStringList lines = shown[0].split(QStringLiteral("\\r"));
            EXPECT_EQ(lines.value(0), QStringLiteral("表計算ソフトに接続できません。"));
            const QString prefix = QStringLiteral("表計算ソフトの記録: ");
            ASSERT_TRUE(lines.value(1).startsWith(prefix)) << shown[0].toStdString();
            const QString log = lines.value(1).mid(prefix.size());
            EXPECT_TRUE(log.startsWith(cache)) << log.toStdString();
            // The log tells which program was started and how that ended.
            const QByteArray said = test::readBytes(log);
            EXPECT_TRUE(said.contains(endsAtOnce.toUtf8())) << said.constData();
            EXPECT_TRUE(said.contains("the launcher ended (exit, code 1)")) << said.constData();
        }
        // The screen stayed, wrote nothing, and ESC went back to the menu.
        EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
        EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("RKAV000.RKA")));
        for (const char* left : {"RKADFMT.PRM", "STARTED.LOG"})
            QFile::remove(appData.analysis() + QLatin1String(left));
    }
}

}  // namespace
