// The build steps that make files with the engine, the report sample last
// from the templates and samples made before it, while an office of the
// user's own runs: the build makes every file and leaves that office alone.

#include "support/Engines.h"
#include "support/OfficeTestEnv.h"

#include "platform/office/OfficeProcesses.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/prctl.h>

using namespace kx;

namespace {

TEST(BuildSteps, MakeTheirFilesWhileAnOfficeOfTheUserRuns) {
    // Never take a real office of whoever runs the tests for the stand-in.
    if (office::userOfficeRunning()) GTEST_SKIP() << "an office of this user is running";
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    test::UserOfficeStandIn user;
    const qint64 userPid = user.pid();
    ASSERT_NE(userPid, 0);

    QTemporaryDir programs, scratch;
    const struct {
        const char* tool;
        QStringList files;
        bool scratch = false;  // takes a scratch folder too
    } steps[] = {
        {MAKE_TEMPLATES, {QStringLiteral("RKARRUNX.EXL"), QStringLiteral("RKADRUNX.EXL")}},
        {MAKE_TOOL_TEMPLATES, {QStringLiteral("XASLISTX.EXL"), QStringLiteral("XASPAGEX.EXL")}},
        {MAKE_SAMPLES,
         {QStringLiteral("サンプル_顧客情報.exl"), QStringLiteral("サンプル_購買情報.exl"),
          QStringLiteral("サンプルパラメータ1.EXL"), QStringLiteral("サンプルパラメータ2.EXL")}},
        {MAKE_REPORT_SAMPLE, {QStringLiteral("分析パック見本.xls")}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tool);
        QStringList args{programs.path()};
        if (step.scratch) args << scratch.path();
        QProcess p;
        p.start(QString::fromUtf8(step.tool), args);
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        for (const QString& file : step.files)
            EXPECT_GT(QFileInfo(programs.filePath(file)).size(), 0) << file.toStdString();
    }
    EXPECT_EQ(user.pid(), userPid);
    EXPECT_EQ(test::enginesLeft(user.profilePath()), QList<qint64>{});
}

}  // namespace
