// The real RKAMENU, offscreen, as the start screen starts it.

#include "support/ProgramFolder.h"
#include "support/stubs/StubPrograms.h"

#include "shared/startup/ReturnTable.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

using namespace kx;

namespace {

// Fixture that places the RKAMENU program with RKAGATE beside it and records in the analysis
// folder's return table that RKAMENU returns to RKAGATE, so each test can run the real program
// offscreen.
class MenuProgram : public ::testing::Test, protected test::ProgramFolder {
protected:
    void SetUp() override {
        placeProgram(QStringLiteral("RKAMENU"), {}, {QStringLiteral("RKAGATE")});
        QDir().mkpath(appData.analysis());
        // ASSERT stops the test here if the return table cannot be written, since every check
        // depends on where the menu hands back.
        ASSERT_TRUE(
            startup::modori::set(appData.analysis(), QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU")));
    }
    // The code starts at -1, so a run that never reports an exit code fails the check just as a
    // nonzero one does.
    QStringList run(const QString& keys, int waitMs) {
        int code = -1;
        const QStringList messages = runProgram(keys, waitMs, &code);
        EXPECT_EQ(code, 0);
        return messages;
    }
    // Every file of the data folders with its bytes.
    QMap<QString, QByteArray> dataFiles() const {
        QMap<QString, QByteArray> files;
        for (const QString& folder : {appData.analysis(), appData.tools()})
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                files.insert(folder + name, test::readBytes(folder + name));
        return files;
    }
};

TEST_F(MenuProgram, EscapeHandsBackToTheStartScreenAndKeepsThePicture) {
    EXPECT_EQ(run(QStringLiteral("Escape"), 60000), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});
    // The state file holds the default picture number, 6, right-aligned in four characters.
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("RKAMENU.PRM")), QByteArray("   6"));
}

TEST_F(MenuProgram, ASecondMenuSaysSoAndLeavesTheFirstAlone) {
    const auto first = test::startFirstRun(program(), appData.root() + QStringLiteral("/first.log"),
                                           programEnvironment(QString()),
                                           appData.analysis() + QStringLiteral("RKAMENU.LCK"));
    // Taken before the second run, so the later comparison shows that the refused start wrote
    // nothing.
    const QMap<QString, QByteArray> before = dataFiles();

    EXPECT_EQ(run(QStringLiteral("Escape"), 10000),
              QStringList{QStringLiteral("システムは、すでに起動されています")});
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 1, 500), QStringList{});
    // Killed and waited for, so the first instance does not outlive the test.
    first->kill();
    first->waitForFinished();
}

}  // namespace
