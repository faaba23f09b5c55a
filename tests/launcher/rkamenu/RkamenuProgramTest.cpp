// The real RKAMENU, offscreen, as the start screen starts it.

#include "support/ProgramRun.h"
#include "support/stubs/StubPrograms.h"

#include "shared/startup/ReturnTable.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

using namespace kx;

namespace {

class MenuProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/RKAMENU"), programs.filePath("RKAMENU")));
        ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKAGATE")).isEmpty());
        QDir().mkpath(appData.analysis());
        ASSERT_TRUE(
            startup::modori::set(appData.analysis(), QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU")));
    }
    QList<std::pair<QString, QString>> environment(const QString& keys) const {
        const QString script = appData.root() + QStringLiteral("/keys.txt");
        test::writeBytes(script, (QStringLiteral("RKAMENU: ") + keys + QChar('\n')).toUtf8());
        QList<std::pair<QString, QString>> env = home.environment();
        env << std::pair{QStringLiteral("APPDATA"), appData.root()}
            << std::pair{QStringLiteral("KX_KEY_SCRIPT"), script};
        return env;
    }
    QStringList run(const QString& keys, int waitMs) {
        int code = -1;
        const QStringList messages = test::runProgramToEnd(programs.filePath(QStringLiteral("RKAMENU")),
                                                           appData.root() + QStringLiteral("/messages.log"),
                                                           environment(keys), waitMs, &code);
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
    QTemporaryDir programs;
    test::TempAppData appData;
    test::TempHome home;
};

TEST_F(MenuProgram, EscapeHandsBackToTheStartScreenAndKeepsThePicture) {
    EXPECT_EQ(run(QStringLiteral("Escape"), 60000), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("RKAMENU.PRM")), QByteArray("   6"));
}

TEST_F(MenuProgram, ASecondMenuSaysSoAndLeavesTheFirstAlone) {
    const auto first = test::startFirstRun(
        programs.filePath(QStringLiteral("RKAMENU")), appData.root() + QStringLiteral("/first.log"),
        environment(QString()), appData.analysis() + QStringLiteral("RKAMENU.LCK"));
    const QMap<QString, QByteArray> before = dataFiles();

    EXPECT_EQ(run(QStringLiteral("Escape"), 10000),
              QStringList{QStringLiteral("システムは、すでに起動されています")});
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 1, 500), QStringList{});
    first->kill();
    first->waitForFinished();
}

}  // namespace
