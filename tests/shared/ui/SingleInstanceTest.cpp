#include "shared/ui/SingleInstance.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kLockName = QStringLiteral("RKAMENU.LCK");

// Run in a child copy of this binary: holds the lock until it is killed.
TEST(SingleInstanceHelper, HoldLock) {
    const QString folder = qEnvironmentVariable("KX_TEST_LOCK_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "only run as the other process";
    kx::ui::SingleInstance lock(folder, kLockName);
    ASSERT_TRUE(lock.acquire());
    fputs("locked\n", stdout);
    fflush(stdout);
    if (qEnvironmentVariableIsSet("KX_TEST_LOCK_END")) {
        // The program's end begins; its process lives on a while.
        kx::app::runCleanups();
        fputs("ending\n", stdout);
        fflush(stdout);
    }
    QThread::sleep(60);
}

// Holds the lock in a child copy of this binary; with `ending`, the child
// has begun its end when this returns.
void startHolder(QProcess& other, const QString& folder, bool ending) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KX_TEST_LOCK_FOLDER"), folder);
    if (ending) env.insert(QStringLiteral("KX_TEST_LOCK_END"), QStringLiteral("1"));
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SingleInstanceHelper.*")});
    ASSERT_TRUE(other.waitForStarted());
    const QByteArray wanted = ending ? "ending" : "locked";
    QByteArray seen;
    while (!seen.contains(wanted)) {
        ASSERT_TRUE(other.waitForReadyRead(10000));
        seen += other.readAllStandardOutput();
    }
}

TEST(SingleInstance, SecondRunIsRefusedAndACrashedRunsLockIsTakenOver) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    {
        kx::ui::SingleInstance first(folder, kLockName);
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(first.acquire());
    }

    QProcess other;
    startHolder(other, folder, false);
    if (HasFatalFailure()) return;

    kx::ui::SingleInstance second(folder, kLockName);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.held());

    // The other run crashes: its process is gone, its lock file remains.
    other.kill();
    other.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(folder + kLockName));
    EXPECT_TRUE(second.acquire());
}

// A program that hands over and ends may be started again by the program it
// handed over to before its own process is gone (a slow exit): the lock is
// free from the moment its end begins.
TEST(SingleInstance, TheLockIsFreeOnceTheHoldersEndHasBegun) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    QProcess other;
    startHolder(other, folder, true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(other.state(), QProcess::Running);
    kx::ui::SingleInstance next(folder, kLockName);
    EXPECT_TRUE(next.acquire());
    other.kill();
    other.waitForFinished();
}

// A lock file that cannot be made is no other run: the program is told
// the folder and the reason, and goes on.
TEST(SingleInstance, AFullDiskIsNoOtherRun) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/data/");
    kx::test::FullDisk disk(folder);
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    disk.fill();

    QStringList shown;
    const auto previous = kx::ui::setMessageHandler([&shown](const kx::ui::Message& m) {
        shown << m.text;
        return kx::ui::Answer::Ok;
    });
    const auto instance = kx::ui::claimSingleInstance(folder, kLockName, kx::ui::kAlreadyRunning);
    kx::ui::setMessageHandler(previous);

    const QString expected = QStringLiteral("下記フォルダにファイルを作成できません。\r") + folder +
                             QStringLiteral("\rディスクの空き容量が足りません。");
    EXPECT_EQ(shown, QStringList{expected});
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->held());
    EXPECT_EQ(instance->failure(), expected);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
}

}  // namespace
