/*
 * Tests the path helpers: splitting a path into folder, name, base and extension, the checks that
 * turn a file or folder name into a status code, environment lookup, the per-user data folders,
 * the program folder override, and how a typed result book name is completed and compared with a
 * source file. Each test sets up its own temporary folders or environment variables and unsets the
 * variables it set. The result book test switches QStandardPaths into test mode so the documents
 * folder is a scratch location, and it removes what it made there because that folder outlives the
 * test.
 */
#include "shared/launch/SuitePrograms.h"
#include "shared/paths/Paths.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kx;

// The folder keeps its trailing slash and the extension is what follows the last dot, so
// "/a/b.c.xls" splits into base "b.c" and extension "xls". A path ending in a slash has an empty
// name, and a name without a dot has an empty extension.
TEST(Paths, Split) {
    struct Case {
        const char *path, *folder, *name, *base, *ext;
    } cases[] = {
        {"/a/b.xls", "/a/", "b.xls", "b", "xls"},
        {"b.xls", "", "b.xls", "b", "xls"},
        {"/a/", "/a/", "", "", ""},
        {"/a/b.c.xls", "/a/", "b.c.xls", "b.c", "xls"},
        {"/a/b", "/a/", "b", "b", ""},
    };
    for (const auto& c : cases) {
        QString folder, name, base, ext;
        SP_Path_Split(QString::fromUtf8(c.path), folder, name);
        EXPECT_EQ(folder, QString::fromUtf8(c.folder));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        SP_Path_SplitExt(QString::fromUtf8(c.path), folder, base, ext);
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.path;
        EXPECT_EQ(ext, QString::fromUtf8(c.ext)) << c.path;
    }
}

// Names with a colon, comma, question mark or backslash are refused, as is a device name such as
// LPT1 or aux whatever its case or extension; CONSOLE is not among them. The path must also lead
// through an existing folder and must not itself be a folder or a special file, while an existing
// regular file passes.
TEST(Paths, FileNameCheck) {
    QTemporaryDir dir;
    const QString d = dir.path() + QChar('/');
    test::writeBytes(d + "exists.xls", "x");
    // The folder and the FIFO made below give two existing entries that are not regular files.
    QDir().mkdir(d + "sub");
    ::mkfifo(QFile::encodeName(d + "fifo").constData(), 0600);
    struct Case {
        QString path;
        const char* result;
    } cases[] = {
        {d + "new.xls", "OK"},      {d + "exists.xls", "OK"},  {d + "a:b:c.xls", "NG"},
        {d + "a,b.xls", "NG"},      {d + "a?.xls", "NG"},      {d + "LPT1.XLS", "NG"},
        {d + "aux.data.xls", "NG"}, {d + "CONSOLE.XLS", "OK"}, {d + "missing/x.xls", "NG"},
        {d + "sub", "NG"},          {d + "fifo", "NG"},        {d + "a\\b.xls", "NG"},
        {QString(), "NG"},
    };
    for (const auto& c : cases) {
        QString r;
        SP_FileName_Chk(c.path, r);
        EXPECT_EQ(r, QString::fromLatin1(c.result)) << qPrintable(c.path);
    }
}

// CHK only reports, while GEN creates the folder, answering GN the first time and OK once it
// exists. GEN makes one level only, so a missing parent gives NG. SP_File_Chk answers ARI for a
// regular file and NAS for a folder or an empty name.
TEST(Paths, FolderAndFileChecks) {
    QTemporaryDir dir;
    const QString f = dir.path() + "/new";
    QString r;
    SP_Folder_Chk(QStringLiteral("CHK"), f, r);
    EXPECT_EQ(r, "NG");
    SP_Folder_Chk(QStringLiteral("GEN"), f, r);
    EXPECT_EQ(r, "GN");
    SP_Folder_Chk(QStringLiteral("GEN"), f, r);
    EXPECT_EQ(r, "OK");
    SP_Folder_Chk(QStringLiteral("GEN"), dir.path() + "/no/such", r);
    EXPECT_EQ(r, "NG");

    SP_File_Chk(f, r);
    EXPECT_EQ(r, "NAS");
    SP_File_Chk(QString(), r);
    EXPECT_EQ(r, "NAS");
    test::writeBytes(f + "/a.txt", "x");
    SP_File_Chk(f + "/a.txt", r);
    EXPECT_EQ(r, "ARI");
}

// The name is looked up without regard to case but must match whole, so KXTESTVARLONG, whose name
// starts with KXTESTVAR, is not taken once KXTESTVAR is unset.
TEST(Paths, EnvironmentMatchesWholeName) {
    qputenv("KXTESTVARLONG", "long");
    qputenv("KXTESTVAR", "exact");
    EXPECT_EQ(SP_Environ_Get(QStringLiteral("kxtestvar")), "exact");
    qunsetenv("KXTESTVAR");
    EXPECT_EQ(SP_Environ_Get(QStringLiteral("KXTESTVAR")), "");
    qunsetenv("KXTESTVARLONG");
}

// With APPDATA set by the fixture the data folders live under it; without APPDATA they fall back
// to XDG_DATA_HOME. Both answers end in a slash.
TEST(Paths, DataFolders) {
    test::TempAppData app;
    EXPECT_EQ(analysisDataFolder(), app.root() + "/KxsystemRKA/");
    EXPECT_EQ(toolsDataFolder(), app.root() + "/KxsystemPolkam/");
    qunsetenv("APPDATA");
    qputenv("XDG_DATA_HOME", QFile::encodeName(app.root() + "/xdg"));
    EXPECT_EQ(analysisDataFolder(), app.root() + "/xdg/KxsystemRKA/");
    qunsetenv("XDG_DATA_HOME");
}

// The override is given without a trailing slash and comes back with one from both getters; an
// empty override goes back to the executable's folder.
TEST(ProgramFolder, OneOverrideServesTheProgramsAndTheFilesBesideThem) {
    kx::launch::setSuiteProgramFolder(QStringLiteral("/tmp/kx-programs"));
    EXPECT_EQ(kx::programFolder(), QStringLiteral("/tmp/kx-programs/"));
    EXPECT_EQ(kx::launch::suiteProgramFolder(), QStringLiteral("/tmp/kx-programs/"));
    kx::launch::setSuiteProgramFolder(QString());
    EXPECT_EQ(kx::programFolder(), QCoreApplication::applicationDirPath() + QChar('/'));
}

// The result book's name is completed as the save completes it, and a name
// that reaches a source file through a link still names that file.
TEST(Paths, ResultBookPathAndSameFile) {
    // Test mode keeps documentsFolder away from the user's real documents.
    QStandardPaths::setTestModeEnabled(true);
    const QString docs = documentsFolder();
    QDir().mkpath(docs + "/sub");
    QTemporaryDir elsewhere;
    const QString source = docs + "/顧客.xls";
    test::writeBytes(source, "source");
    const QString other = docs + "/他.xls";
    test::writeBytes(other, "other");
    // A symbolic link to the source file and one to the whole documents folder, both outside it,
    // show that links are followed when comparing files but not when completing the name.
    ASSERT_TRUE(QFile::link(source, elsewhere.filePath("link.xls")));
    ASSERT_TRUE(QFile::link(docs, elsewhere.filePath("docs")));
    // A second name of the same file, on the same file system.
    ASSERT_EQ(
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(docs + "/別名.xls").constData()), 0);

    // typed is what the user enters, completed the path resultBookPath should give, and
    // namesSource whether that path is the source file. A relative name is resolved against the
    // documents folder with .. collapsed and .xls added when no extension is given, so "顧客"
    // becomes docs/顧客.xls; an absolute path is kept as typed, links included.
    const struct {
        QString typed;
        QString completed;
        bool namesSource;
    } cases[] = {
        {"顧客.xls", docs + "/顧客.xls", true},
        {"顧客", docs + "/顧客.xls", true},
        {"sub/../顧客", docs + "/顧客.xls", true},
        {"sub/結果.v1", docs + "/sub/結果.v1", false},
        {source, source, true},
        {elsewhere.filePath("link.xls"), elsewhere.filePath("link.xls"), true},
        {elsewhere.filePath("docs/顧客.xls"), elsewhere.filePath("docs/顧客.xls"), true},
        {elsewhere.filePath("new.xls"), elsewhere.filePath("new.xls"), false},
        {"他.xls", other, false},
        {"別名.xls", docs + "/別名.xls", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resultBookPath(c.typed), c.completed) << c.typed.toStdString();
        EXPECT_EQ(isSameFile(resultBookPath(c.typed), source), c.namesSource) << c.typed.toStdString();
    }
    // Two empty names never count as the same file.
    EXPECT_FALSE(isSameFile(QString(), QString()));
    // The test-mode documents folder is not temporary, so everything made in it is removed by
    // hand.
    QFile::remove(source);
    QFile::remove(docs + "/別名.xls");
    QFile::remove(other);
    QDir(docs + "/sub").removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}
