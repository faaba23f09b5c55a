#include "platform/io/WholeFile.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using namespace kx;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

}  // namespace

TEST(WholeFile, TemporaryNameIsAHiddenSiblingWithTheSuffix) {
    const QString a = io::siblingTempName(QStringLiteral("/data/out/RKA.xls"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("/data/out/.~kx"))) << a.toStdString();
    EXPECT_TRUE(a.endsWith(QStringLiteral(".xls"))) << a.toStdString();
    EXPECT_NE(a, io::siblingTempName(QStringLiteral("/data/out/RKA.xls")));
}

TEST(WholeFile, ReplacesKeepingPermissionsAndLinksAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(io::writeWholeFile(path, "old"));
    ASSERT_TRUE(QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(path, link));

    QString error;
    ASSERT_TRUE(io::writeWholeFile(link, "new", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const auto notUser = ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(QFile::permissions(path) & notUser,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// A file with a second name (a hard link) is written through: both names
// show the new content, as both name one file.
TEST(WholeFile, AFileWithASecondNameIsWrittenThrough) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    const QString other = dir.filePath(QStringLiteral("other name.xls"));
    ASSERT_TRUE(io::writeWholeFile(path, "old"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    QString error;
    ASSERT_TRUE(io::writeWholeFile(path, "new content", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("new content"));
    EXPECT_EQ(readAll(other), QByteArray("new content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(WholeFile, AFailedReplaceRemovesTheTemporaryFile) {
    QTemporaryDir dir;
    const QString temp = io::siblingTempName(dir.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(io::writeWholeFile(temp, "part"));
    QString error;
    EXPECT_FALSE(io::replaceWithTemp(temp, dir.filePath(QStringLiteral("missing/x.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(temp));
}

namespace {

QStringList throughFolders(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".~kx-w-*")}, QDir::Dirs | QDir::Hidden);
}

}  // namespace

// A disk without room for the longer new content leaves a file with two
// names as it was under both, and keeps nothing beside it.
TEST(WholeFile, AWriteThroughWithoutRoomLeavesTheFileWholeUnderBothNames) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disk"));
    test::FullDisk disk(folder);
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = folder + QStringLiteral("/book.xls");
    const QString other = folder + QStringLiteral("/other name.xls");
    const QByteArray old(16 * 1024, 'o');
    ASSERT_TRUE(io::writeWholeFile(path, old));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QString temp = io::siblingTempName(path);
    ASSERT_TRUE(io::writeWholeFile(temp, QByteArray(48 * 1024, 'n')));
    disk.fill();

    QString error;
    EXPECT_FALSE(io::replaceWithTemp(temp, path, &error));
    EXPECT_EQ(error, QStringLiteral("ディスクの空き容量が足りません。"));
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(readAll(other), old);
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(throughFolders(folder), QStringList());
}

// A write through two names stopped part-way (its program killed by the
// system for a file grown past its limit: while it writes the note of its
// copy, before the file is touched, and while it writes the file itself)
// leaves each name the whole old file, or the complete copy, which the next
// look at the folder writes in; nothing else is left.
TEST(WholeFile, AWriteThroughKilledPartWayIsFinishedByTheNextLook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    const QString other = dir.filePath(QStringLiteral("other name.xls"));
    QByteArray old(6 << 20, '\0'), now(7 << 20, '\0');
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = char('a' + i % 23);
    for (qsizetype i = 0; i < now.size(); ++i)
        now[i] = char('A' + i % 19);
    struct Moment {
        const char* what;
        rlim_t limit;  // the largest file the writer may make
        bool finished;
    };
    for (const Moment& m :
         {Moment{"writing the note", 0, false}, Moment{"writing the file", 6600 << 10, true}}) {
        SCOPED_TRACE(m.what);
        QFile::remove(path);
        QFile::remove(other);
        ASSERT_TRUE(io::writeWholeFile(path, old));
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        const QString temp = io::siblingTempName(path);
        ASSERT_TRUE(io::writeWholeFile(temp, now));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{m.limit, m.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
            io::replaceWithTemp(temp, path);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not stopped";
        EXPECT_EQ(readAll(other), readAll(path));
        EXPECT_EQ(throughFolders(dir.path()).size(), 1);

        const QStringList finished = io::finishInterruptedWrites(dir.path());
        EXPECT_EQ(finished, m.finished ? QStringList{path} : QStringList{});
        EXPECT_EQ(readAll(path), m.finished ? now : old);
        EXPECT_EQ(readAll(other), readAll(path));
        EXPECT_EQ(throughFolders(dir.path()), QStringList());
        EXPECT_EQ(io::finishInterruptedWrites(dir.path()), QStringList());
    }
}
