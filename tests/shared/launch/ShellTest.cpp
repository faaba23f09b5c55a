#include "shared/launch/Launcher.h"
#include "shared/launch/Shell.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/StartupTestSupport.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace kx;

namespace {

// A program folder of its own, holding copies of the stub under suite ids.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { launch::setSuiteProgramFolder(programs.path()); }
    void TearDown() override { launch::setSuiteProgramFolder(QString()); }

    QString installStub(const QString& id) {
        const QString to = programs.path() + QChar('/') + id;
        EXPECT_TRUE(QFile::copy(QStringLiteral(STUB_PROGRAM), to));
        return to;
    }

    // The lines the stub wrote, waiting a while for a started stub to finish.
    QStringList startedLog(int expectedLines) {
        QDeadlineTimer deadline(15000);
        QStringList lines;
        do {
            lines = QString::fromUtf8(test::readBytes(appData.analysis() + "STARTED.LOG"))
                        .split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= expectedLines)
                break;
            QThread::msleep(50);
        } while (!deadline.hasExpired());
        return lines;
    }

    QTemporaryDir programs;
    test::TempAppData appData;
};

TEST_F(ShellTest, KeepAlwaysStartsTheSuiteProgramFromTheProgramFolder) {
    installStub(QStringLiteral("RKADFMT"));
    ui::ScriptedMessages messages;
    EXPECT_TRUE(SP_Shell_KeepAlways(QStringLiteral("RKADFMT")));
    const QStringList lines = startedLog(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("RKADFMT ")) << lines[0].toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ShellTest, OnlySuiteIdsInTheProgramFolderAreStarted) {
    installStub(QStringLiteral("RKADFMT"));
    const QString outside = programs.path() + "/NOPROG";
    QFile::copy(QStringLiteral(STUB_PROGRAM), outside);  // there, but not of the suite
    for (const QString& id :
         {QStringLiteral("NOPROG"), QStringLiteral("XASMRGE"), QStringLiteral("rkadfmt"),
          QStringLiteral("../RKADFMT"), QStringLiteral("./RKADFMT"), outside, programs.path() + "/RKADFMT",
          QStringLiteral("RKADFMT\\x"), QStringLiteral("RKADFMT; touch x")}) {
        SCOPED_TRACE(id.toStdString());
        launch::RecordingLauncher launcher;
        ui::ScriptedMessages messages;
        EXPECT_FALSE(SP_Shell_KeepAlways(id));
        EXPECT_TRUE(launcher.calls().isEmpty());
        EXPECT_EQ(messages.texts(), QStringList{"ｴﾗｰ53:" + id + "がありません"});
    }
}

TEST_F(ShellTest, StartFailureAndEmptyIdReturnSilently) {
    installStub(QStringLiteral("XASCSVB"));
    launch::RecordingLauncher launcher;
    ui::ScriptedMessages messages;
    EXPECT_FALSE(SP_Shell_KeepAlways(QStringLiteral("  ")));
    EXPECT_TRUE(launcher.calls().isEmpty());
    launcher.result = false;
    SP_Shell_End(QStringLiteral("XASCSVB"));  // returns: the caller goes on
    EXPECT_FALSE(SP_Shell_Keep(QStringLiteral("XASCSVB")));
    ASSERT_EQ(launcher.calls().size(), 2);
    EXPECT_EQ(launcher.calls()[0].program, programs.path() + "/XASCSVB");
    EXPECT_TRUE(launcher.calls()[0].args.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ShellTest, AbsolutePathOnlyWhereTheCallerAllowsIt) {
    const QString exe = installStub(QStringLiteral("ANYNAME"));
    launch::RecordingLauncher launcher;
    ui::ScriptedMessages messages;
    EXPECT_FALSE(SP_Shell_KeepAlways(exe));
    EXPECT_TRUE(SP_Shell_KeepAlways(exe, ShellTarget::SuiteIdOrAbsolutePath));
    EXPECT_FALSE(SP_Shell_KeepAlways(QStringLiteral("ANYNAME"), ShellTarget::SuiteIdOrAbsolutePath));
    EXPECT_FALSE(SP_Shell_KeepAlways(programs.path() + "/missing", ShellTarget::SuiteIdOrAbsolutePath));
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(launcher.calls()[0].program, exe);
    EXPECT_EQ(messages.texts().size(), 3);
}

TEST_F(ShellTest, ShellEndStartsThenEndsTheCaller) {
    installStub(QStringLiteral("RKAMENU"));
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SP_Shell_End(QStringLiteral("RKAMENU"));
        },
        ::testing::ExitedWithCode(0), "");
    const QStringList lines = startedLog(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("RKAMENU "));
}

TEST_F(ShellTest, MissingProgramShowsErrorFiftyThreeAndEndsTheCaller) {
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SP_Shell_End(QStringLiteral("NOPROG"));
        },
        ::testing::ExitedWithCode(0), "MESSAGE\\[ｴﾗｰ53:NOPROGがありません\\]");
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SP_Shell_Keep(QStringLiteral("RKADFMT"));  // a suite id whose program is not installed
        },
        ::testing::ExitedWithCode(0), "MESSAGE\\[ｴﾗｰ53:RKADFMTがありません\\]");
}

TEST_F(ShellTest, KeepReturnsAfterStarting) {
    installStub(QStringLiteral("XASLIST"));
    launch::RecordingLauncher launcher;
    EXPECT_TRUE(SP_Shell_Keep(QStringLiteral("XASLIST")));
    ASSERT_EQ(launcher.calls().size(), 1);
}

}  // namespace
