#include "platform/io/WholeFile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
