// The real RKARRUN and RKADRUN executables, run offscreen with a temporary
// APPDATA, handing back to a stub RKADFMT.

#include "RunFixture.h"

#include "stubs/StubPrograms.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace kx;

namespace {

class RunProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* id : {"RKARRUN", "RKADRUN"}) {
            const QString to = programs.filePath(QString::fromLatin1(id));
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromLatin1(id), to));
        }
        ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKADFMT")).isEmpty());
    }
    // Runs the program to its end; the messages it showed, one per line.
    QStringList run(const QString& id) {
        const QString log = appData.root() + QStringLiteral("/messages.log");
        QFile::remove(log);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), appData.root());
        env.insert(QStringLiteral("KX_MESSAGE_LOG"), log);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(programs.filePath(id), {});
        EXPECT_TRUE(p.waitForFinished(60000)) << id.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return QString::fromUtf8(test::readBytes(log)).split(u'\n', Qt::SkipEmptyParts);
    }
    QString dbPath() const { return appData.analysis() + QStringLiteral("分析WORK.MDB"); }

    QTemporaryDir programs;
    test::TempAppData appData;
};

TEST_F(RunProgramTest, RfmRunLeavesTheGoldenTableAndHandsBack) {
    test::writeTwelveCustomerRun(appData.analysis(), test::twelveCustomerParams());
    EXPECT_TRUE(run(QStringLiteral("RKARRUN")).isEmpty());
    EXPECT_EQ(test::dumpRfmTable(dbPath()), test::twelveCustomerGolden());
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKADFMT")});

    // A second run starts from a new database: only its own customers remain.
    test::writeCp932(appData.analysis() + QStringLiteral("RKAWRK1.$$$"),
                     {QStringLiteral("会員番号,氏名,区分,誕生日"), QStringLiteral("C100,新規,A,")});
    EXPECT_TRUE(run(QStringLiteral("RKARRUN")).isEmpty());
    EXPECT_EQ(test::dumpRfmTable(dbPath()),
              QStringList{QStringLiteral("C100|A|D|0|0|20010101|111|X|3467|新規|")});
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 2).size(), 2);
}

TEST_F(RunProgramTest, AWorkDatabaseThatCannotBeCreatedIsReportedAndHandedBack) {
    test::writeTwelveCustomerRun(appData.analysis(), test::twelveCustomerParams());
    // The old database cannot be removed: a folder stands in its place
    // (a read-only folder would not stop a test run as root).
    QDir().mkpath(dbPath() + QStringLiteral("/held"));
    EXPECT_EQ(run(QStringLiteral("RKADRUN")),
              QStringList{QStringLiteral("ワークファイルの作成ができませんでした")});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKADFMT")});
}

}  // namespace
