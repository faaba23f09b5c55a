// The real tool programs started as the menu starts them, and without the menu.

#include "support/FullDisk.h"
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

struct Tool {
    const char* id;
    const char* record;
};

class ToolProgram : public ::testing::TestWithParam<Tool>, protected test::ProgramFolder {
protected:
    void SetUp() override {
        placeProgram(id(), {}, {QStringLiteral("RKAMENU")});
        QDir().mkpath(appData.tools());
        QDir().mkpath(appData.analysis());
    }
    QString id() const { return QString::fromLatin1(GetParam().id); }
    QStringList run(const QString& keys) { return runProgram(keys); }
    // Every file of the tools' data folder with its bytes.
    QMap<QString, QByteArray> dataFiles() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(appData.tools()).entryList(QDir::Files))
            files.insert(name, test::readBytes(appData.tools() + name));
        return files;
    }
};

TEST_P(ToolProgram, StartsOnlyFromTheMenu) {
    EXPECT_EQ(run(QStringLiteral("Escape")), QStringList{QStringLiteral("メニューからしか起動できません")});
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 1, 500), QStringList{});
}

TEST_P(ToolProgram, EscapeSavesAndHandsBackToTheMenu) {
    ASSERT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), id()));
    test::writeBytes(appData.tools() + QStringLiteral("MENU.DAT"), "RKAMENU");
    EXPECT_EQ(run(QStringLiteral("Escape")), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
    EXPECT_FALSE(QFile::exists(appData.tools() + QStringLiteral("MENU.DAT")));
    EXPECT_EQ(test::readBytes(appData.tools() + QLatin1String(GetParam().record)).size(), 32640);
}

TEST_P(ToolProgram, ASecondStartSaysSoAndLeavesTheFirstAlone) {
    ASSERT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), id()));
    test::writeBytes(appData.tools() + QStringLiteral("MENU.DAT"), "RKAMENU");
    const auto first =
        test::startFirstRun(program(), appData.root() + QStringLiteral("/first.log"),
                            programEnvironment(QString()), appData.tools() + id() + QStringLiteral(".LCK"));
    const QMap<QString, QByteArray> before = dataFiles();

    EXPECT_EQ(run(QStringLiteral("Escape")),
              QStringList{QStringLiteral("システムは、すでに起動されています")});
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 1, 500), QStringList{});
    first->kill();
    first->waitForFinished();
}

// A data folder on a full disk cannot take the lock file: that is told with
// the folder and its reason, not as a second start, and the tool goes on as
// it would without the lock: the record it cannot save is told at the
// hand-back, which still goes to the menu.
TEST_P(ToolProgram, AFullDataFolderIsNoSecondStart) {
    test::FullDisk disk(appData.tools());
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), id()));
    test::writeBytes(appData.tools() + QStringLiteral("MENU.DAT"), "RKAMENU");
    disk.fill();

    const QStringList messages = run(QStringLiteral("Escape"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0], QStringLiteral("下記フォルダにファイルを作成できません。\\r") + appData.tools() +
                               QStringLiteral("\\rディスクの空き容量が足りません。"));
    EXPECT_FALSE(messages.contains(QStringLiteral("システムは、すでに起動されています")));
    EXPECT_EQ(messages.mid(1),
              QStringList{QStringLiteral("下記ファイルに画面の内容を保存できませんでした。\\r") +
                          appData.tools() + QLatin1String(GetParam().record)});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolProgram,
                         ::testing::Values(Tool{"XASPCLR", "XASYS20.PRM"}, Tool{"XASPRNT", "XASPRNT.PRM"}),
                         [](const ::testing::TestParamInfo<Tool>& p) { return std::string(p.param.id); });

}  // namespace
