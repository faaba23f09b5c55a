/*
 * Tests the SP_Shell_* calls that start suite programs by id. Each test gets its own program
 * folder, set with setSuiteProgramFolder and cleared afterwards, into which installStub copies a
 * stub program under an id, and startedPrograms reads back from appData which stubs ran. Only a
 * suite id whose program is in the folder is started, and an absolute path only with
 * SuiteIdOrAbsolutePath. A missing program shows error 53, and SP_Shell_End, or SP_Shell_Keep on a
 * missing program, ends the calling process with code 0.
 */
#include "shared/launch/Launcher.h"
#include "shared/launch/Shell.h"
#include "shared/launch/SuitePrograms.h"
#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;

namespace {

// A program folder of its own, holding copies of the stub under suite ids.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { launch::setSuiteProgramFolder(programs.path()); }
    void TearDown() override { launch::setSuiteProgramFolder(QString()); }

    QString installStub(const QString& id) {
        const QString path = test::installStub(programs.path(), id);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    QTemporaryDir programs;
    test::TempAppData appData;
};

TEST_F(ShellTest, KeepAlwaysStartsTheSuiteProgramFromTheProgramFolder) {
    installStub(QStringLiteral("RKADFMT"));
    ui::ScriptedMessages messages;
    EXPECT_TRUE(SP_Shell_KeepAlways(QStringLiteral("RKADFMT")));
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{"RKADFMT"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ShellTest, OnlySuiteIdsInTheProgramFolderAreStarted) {
    installStub(QStringLiteral("RKADFMT"));
    const QString outside = programs.path() + "/NOPROG";
    test::installStub(programs.path(), QStringLiteral("NOPROG"));  // there, but not of the suite
    // Refused forms are unknown ids, a non-suite id whose file exists, lower case, relative and
    // absolute paths, and text with separators or shell commands. Each one shows error 53 naming
    // the id as given and starts nothing.
    for (const QString& id :
         {QStringLiteral("NOPROG"), QStringLiteral("XASMRGE"), QStringLiteral("rkadfmt"),
          QStringLiteral("../RKADFMT"), QStringLiteral("./RKADFMT"), outside, programs.path() + "/RKADFMT",
          QStringLiteral("RKADFMT\\x"), QStringLiteral("RKADFMT; touch x"), QStringLiteral("/bin/sh")}) {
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
    // A blank id returns false with neither a start nor a message.
    EXPECT_FALSE(SP_Shell_KeepAlways(QStringLiteral("  ")));
    EXPECT_TRUE(launcher.calls().isEmpty());
    // With the launcher failing, SP_Shell_End returns instead of exiting and SP_Shell_Keep returns
    // false, both without a message. Each started the folder path plus the id with no arguments.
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
    // ANYNAME is not a suite id. As an absolute path it starts only with SuiteIdOrAbsolutePath,
    // and by bare name or as a missing path it fails, giving three messages for the three
    // failures.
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
    // EXPECT_EXIT runs the block in a child process, so its exit does not end the test run.
    // Sending messages to stderr lets the death test match their text.
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SP_Shell_End(QStringLiteral("RKAMENU"));
        },
        ::testing::ExitedWithCode(0), "");
    // The child's start was recorded in appData, which the parent reads after the child has
    // exited.
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{"RKAMENU"});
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
    // SP_Shell_Keep returns true after exactly one start and does not end the caller.
    EXPECT_TRUE(SP_Shell_Keep(QStringLiteral("XASLIST")));
    ASSERT_EQ(launcher.calls().size(), 1);
}

}  // namespace
