#include "shared/ui/SingleInstance.h"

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
    QThread::sleep(60);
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
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KX_TEST_LOCK_FOLDER"), folder);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SingleInstanceHelper.*")});
    ASSERT_TRUE(other.waitForStarted());
    while (!other.readAllStandardOutput().contains("locked"))
        ASSERT_TRUE(other.waitForReadyRead(10000));

    kx::ui::SingleInstance second(folder, kLockName);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.held());

    // The other run crashes: its process is gone, its lock file remains.
    other.kill();
    other.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(folder + kLockName));
    EXPECT_TRUE(second.acquire());
}

}  // namespace
