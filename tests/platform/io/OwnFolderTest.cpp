#include "platform/io/OwnFolder.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace kx;

namespace {

QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Another program that holds the folder locked for as long as it runs, as a
// living maker holds its own. It holds the lock itself, with no child that
// could share it for a moment after its end.
std::unique_ptr<QProcess> holdLocked(const QString& folder) {
    auto holder = std::make_unique<QProcess>();
    holder->start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                              QStringLiteral("import fcntl, os, sys, time\n"
                                                             "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
                                                             "fcntl.flock(fd, fcntl.LOCK_EX)\n"
                                                             "time.sleep(600)\n"),
                                              folder});
    if (!holder->waitForStarted()) return nullptr;
    QDeadlineTimer deadline(10000);
    while (!io::heldByItsMaker(folder) && !deadline.hasExpired())
        QThread::msleep(10);
    return holder;
}

TEST(OwnFolder, OnlyFoldersOfThePatternThatNoLivingProgramHoldsAreTakenForLeft) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString pattern = base.filePath(QStringLiteral("w-XXXXXX"));
    for (const char* name : {"w-left01", "w-held01", "w-toolong1", "w-short", "x-left01", "linked"})
        ASSERT_TRUE(QDir(base.path()).mkdir(QString::fromLatin1(name)));
    QFile file(base.filePath(QStringLiteral("w-file01")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(
        QFile::link(base.filePath(QStringLiteral("linked")), base.filePath(QStringLiteral("w-link01"))));
    QFile inside(base.filePath(QStringLiteral("w-left01/part")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    const auto holder = holdLocked(base.filePath(QStringLiteral("w-held01")));
    ASSERT_TRUE(holder);
    ASSERT_TRUE(io::heldByItsMaker(base.filePath(QStringLiteral("w-held01"))));

    QStringList told;
    {
        const io::OwnFolder made(pattern, [&](const QString& path) { told << path; });
        ASSERT_TRUE(made.isValid()) << made.errorString().toStdString();
        EXPECT_TRUE(io::heldByItsMaker(made.path()));
        EXPECT_EQ(told, QStringList{base.filePath(QStringLiteral("w-left01"))});
        QStringList left = entries(base.path());
        left.removeOne(QFileInfo(made.path()).fileName());
        EXPECT_EQ(left, (QStringList{QStringLiteral("linked"), QStringLiteral("w-file01"),
                                     QStringLiteral("w-held01"), QStringLiteral("w-link01"),
                                     QStringLiteral("w-short"), QStringLiteral("w-toolong1"),
                                     QStringLiteral("x-left01")}));
        // A second folder of the pattern leaves the first alone while its maker lives.
        const io::OwnFolder second(pattern);
        ASSERT_TRUE(second.isValid());
        EXPECT_TRUE(QDir(made.path()).exists());
    }
    // Gone with its maker, who no longer holds anything.
    EXPECT_EQ(
        entries(base.path()).filter(QRegularExpression(QStringLiteral("^w-......$"))),
        (QStringList{QStringLiteral("w-file01"), QStringLiteral("w-held01"), QStringLiteral("w-link01")}));
    EXPECT_FALSE(io::heldByItsMaker(base.filePath(QStringLiteral("w-left01"))));

    // Once the other program has ended, its folder is one left behind.
    holder->kill();
    holder->waitForFinished();
    EXPECT_FALSE(io::heldByItsMaker(base.filePath(QStringLiteral("w-held01"))));
    io::removeLeftFolders(pattern);
    EXPECT_FALSE(QFileInfo::exists(base.filePath(QStringLiteral("w-held01"))));
    EXPECT_TRUE(QFileInfo(base.filePath(QStringLiteral("linked"))).isDir());
}

TEST(OwnFolder, AWorkFolderLeavesTheProgramsOtherTemporaryFoldersAlone) {
    // Qt names a temporary folder after the program, as a work folder is.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QString first;
    {
        const io::OwnFolder work = io::OwnFolder::work();
        ASSERT_TRUE(work.isValid()) << work.errorString().toStdString();
        first = work.path();
        EXPECT_TRUE(QDir(first).exists());
        // A second one leaves the first alone while its maker lives.
        const io::OwnFolder second = io::OwnFolder::work();
        ASSERT_TRUE(second.isValid());
        EXPECT_TRUE(QDir(first).exists());
    }
    EXPECT_FALSE(QDir(first).exists());
    EXPECT_TRUE(QDir(other.path()).exists());
}

}  // namespace
