/*
 * Tests how program paths are found and how documents and web addresses are handed to those
 * programs. SP_AppPath_Get maps the spreadsheet and browser names, in any letter case, to fixed
 * install paths, and maps unknown or empty names to an empty string. SP_ShellExecute, openWorkbook
 * and SP_Url_Disp pass only existing documents of accepted types, or accepted web addresses, to
 * the launcher. RecordingLauncher records each start instead of running it and has a settable
 * result. ScriptedMessages captures the texts shown.
 */
#include "platform/ui/MessageBox.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Launcher.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kx;

namespace {

TEST(Documents, AppPathKnowsTheSpreadsheetProgramAndTheBrowser) {
    const QString calc = SP_AppPath_Get(QStringLiteral("EXCEL.EXE"));
    EXPECT_TRUE(QFileInfo(calc).isExecutable()) << calc.toStdString();
    EXPECT_EQ(QFileInfo(calc).fileName(), "soffice");
    EXPECT_EQ(QFileInfo(SP_AppPath_Get(QStringLiteral("iexplore.exe"))).fileName(), "xdg-open");
    EXPECT_EQ(SP_AppPath_Get(QStringLiteral("NOTEPAD.EXE")), "");
    EXPECT_EQ(SP_AppPath_Get(QString()), "");
}

// A program of the same name earlier on PATH, or a PATH without the programs,
// changes nothing: they are taken from where their packages install them.
TEST(Documents, ProgramsAreNeverLookedUpThroughPath) {
    const QString calc = SP_AppPath_Get(QStringLiteral("EXCEL.EXE"));
    EXPECT_EQ(SP_AppPath_Get(QStringLiteral("IEXPLORE.EXE")), "/usr/bin/xdg-open");
    QTemporaryDir decoys;
    for (const char* name : {"soffice", "xdg-open"}) {
        // Executable scripts named like both programs. They are put ahead of PATH, then PATH
        // points at a folder that does not exist, and both lookups must still give the same fixed
        // paths.
        const QString path = decoys.path() + "/" + name;
        test::writeBytes(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray saved = qgetenv("PATH");
    for (const QString& path :
         {decoys.path() + ":" + QString::fromLocal8Bit(saved), decoys.path() + "/none"}) {
        SCOPED_TRACE(path.toStdString());
        qputenv("PATH", path.toLocal8Bit());
        EXPECT_EQ(SP_AppPath_Get(QStringLiteral("EXCEL.EXE")), calc);
        EXPECT_EQ(SP_AppPath_Get(QStringLiteral("IEXPLORE.EXE")), "/usr/bin/xdg-open");
    }
    qputenv("PATH", saved);
}

TEST(Documents, ShellExecuteHandsOverOnlyExistingDocumentsAndWebAddresses) {
    QTemporaryDir dir;
    for (const char* name : {"book.XLS", "manual.pdf", "notes.txt", "run.sh"})
        test::writeBytes(dir.path() + "/" + name, "x");
    const QString opener = SP_AppPath_Get(QStringLiteral("IEXPLORE.EXE"));
    struct Case {
        QString file;
        // The value SP_ShellExecute returns. In this table it is 33 when the file is handed over,
        // 31 for existing files whose type has no opener, and 2 for missing files, a folder, a
        // script address or empty text.
        int answer;
        QString handedOver;
    };
    const Case cases[] = {
        {"\"" + dir.path() + "/book.XLS\"", 33, dir.path() + "/book.XLS"},
        {dir.path() + "/manual.pdf", 33, dir.path() + "/manual.pdf"},
        {"https://example.com/support", 33, "https://example.com/support"},
        {dir.path() + "/missing.xls", 2, ""},
        {dir.path(), 2, ""},  // a folder is no document
        {dir.path() + "/notes.txt", 31, ""},
        {dir.path() + "/run.sh", 31, ""},
        {"javascript:alert(1)", 2, ""},
        {"", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // A fresh launcher for each case, so calls() lists only that case's starts.
        launch::RecordingLauncher launcher;
        EXPECT_EQ(SP_ShellExecute(nullptr, c.file, QString(), QString()), c.answer);
        if (c.handedOver.isEmpty()) {
            EXPECT_TRUE(launcher.calls().isEmpty());
        } else {
            ASSERT_EQ(launcher.calls().size(), 1);
            EXPECT_EQ(launcher.calls()[0].program, opener);
            EXPECT_EQ(launcher.calls()[0].args, QStringList{c.handedOver});
        }
    }
}

TEST(Documents, WorkbookOpensInTheSpreadsheetProgram) {
    QTemporaryDir dir;
    const QString book = dir.path() + "/結果.xls";
    test::writeBytes(book, "x");
    test::writeBytes(dir.path() + "/data.csv", "x");
    launch::RecordingLauncher launcher;
    // Only the existing .xls file opens. It opens with --calc followed by the unquoted path, while
    // the csv file and the missing workbook start nothing.
    EXPECT_TRUE(launch::openWorkbook("\"" + book + "\""));
    EXPECT_FALSE(launch::openWorkbook(dir.path() + "/data.csv"));
    EXPECT_FALSE(launch::openWorkbook(dir.path() + "/none.xls"));
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(launcher.calls()[0].program, SP_AppPath_Get(QStringLiteral("EXCEL.EXE")));
    EXPECT_EQ(launcher.calls()[0].args, (QStringList{"--calc", book}));
}

TEST(Documents, UrlDispOpensWebAddressesAndReportsFailures) {
    const QString browser = SP_AppPath_Get(QStringLiteral("IEXPLORE.EXE"));
    {
        launch::RecordingLauncher launcher;
        ui::ScriptedMessages messages;
        EXPECT_TRUE(SP_Url_Disp(QStringLiteral("http://www.example.jp/")));
        ASSERT_EQ(launcher.calls().size(), 1);
        EXPECT_EQ(launcher.calls()[0].program, browser);
        EXPECT_EQ(launcher.calls()[0].args, QStringList{"http://www.example.jp/"});
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    // A refused address starts nothing. The message names the browser path and the address,
    // separated by a space.
    for (const QString& address :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("--help"), QString()}) {
        launch::RecordingLauncher launcher;
        ui::ScriptedMessages messages;
        EXPECT_FALSE(SP_Url_Disp(address));
        EXPECT_TRUE(launcher.calls().isEmpty());
        EXPECT_EQ(messages.texts(),
                  QStringList{"インターネットエクスプローラが起動できません\r" + browser + " " + address});
    }
    launch::RecordingLauncher failing;
    // When the launcher reports failure, an accepted address still makes SP_Url_Disp return false
    // and show one message.
    failing.result = false;
    ui::ScriptedMessages messages;
    EXPECT_FALSE(SP_Url_Disp(QStringLiteral("https://example.com/")));
    EXPECT_EQ(messages.texts().size(), 1);
}

}  // namespace
