/*
 * Tests SP_SysCm_Start, which finds or creates the per-user data folders, loads the settings
 * record F0SysCmRKA.KXS or F0SysCmXAS.KXS into the SysCm globals, and refuses a program that was
 * not started from the menu. It also covers SP_SysCm_SetKind and the MENU.DAT token helpers. In
 * these tests a program starts when its kind is MN, when the menu's token MENU.DAT is in its data
 * folder, or when the record's start check is 2. Failures show a message and end the process with
 * code 0, which the death tests read from stderr. Each test resets the SysCm globals before and
 * after.
 */
#include "shared/records/RecordFile.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"
#include "shared/startup/SysRecord.h"
#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace kx;
using kx::test::readBytes;

namespace {

class SysCmTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetSysCm(); }
    void TearDown() override { test::resetSysCm(); }

    // The hand-made fixture with the folder the record was written for.
    static QByteArray expectedRecord(const QString& fixture, const QString& folder) {
        QByteArray rec = readBytes(QStringLiteral(SUITE_TEST_DATA_DIR "/") + fixture);
        // The folder is kept in a 128-byte text field at byte 341.
        records::setFixedText(rec, 341, 128, folder);
        return rec;
    }

    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The type and rights as ls -l shows them.
    static std::string rights(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
        std::string r = S_ISDIR(st.st_mode) ? "d" : "-";
        const char* letters = "rwxrwxrwx";
        // 0400 >> bit walks from the owner's read bit down to the others' execute bit, one letter
        // per bit.
        for (int bit = 0; bit < 9; ++bit)
            r += (st.st_mode & (0400 >> bit)) ? letters[bit] : '-';
        return r;
    }

    test::TempAppData appData;
};

TEST_F(SysCmTest, FirstLauncherStartCreatesBothFoldersWithDefaultRecords) {
    SysCm::strPgmKind = QStringLiteral("MN");
    // MN with the default family starts an analysis program. Both folders are made, each with its
    // default record, and the globals are loaded from the new analysis record.
    ASSERT_TRUE(SP_SysCm_Start());

    const QByteArray rka = readBytes(appData.analysis() + "F0SysCmRKA.KXS");
    const QByteArray xas = readBytes(appData.tools() + "F0SysCmXAS.KXS");
    EXPECT_EQ(rka, expectedRecord("sysrecord_new_analysis.KXS", appData.analysis()));
    EXPECT_EQ(xas, expectedRecord("sysrecord_new_tools.KXS", appData.tools()));
    EXPECT_EQ(SysCm::strDataFolder, appData.analysis());
    EXPECT_EQ(SysCm::strXasFolder, appData.tools());
    EXPECT_EQ(SysCm::intDebugMode, 2);
    EXPECT_EQ(SysCm::intStartChk, 1);
    EXPECT_EQ(SysCm::strOutDev, "LPT");
    EXPECT_EQ(SysCm::strAnaKind, "");
    EXPECT_EQ(SysCm::strExitProg, "");
    // The folders hold the customers' data: no one but the user may look in.
    EXPECT_EQ(rights(appData.analysis()), "drwx------");
    EXPECT_EQ(rights(appData.tools()), "drwx------");
}

TEST_F(SysCmTest, FirstToolStartCreatesOnlyTheToolsFolder) {
    SysCm::strPgmKind = QStringLiteral("MN");
    // A tools start makes only the tools folder and uses it as the data folder, leaving
    // strXasFolder empty.
    ASSERT_TRUE(SP_SysCm_Start(ProgramFamily::Tools));
    EXPECT_EQ(readBytes(appData.tools() + "F0SysCmXAS.KXS"),
              expectedRecord("sysrecord_new_tools.KXS", appData.tools()));
    EXPECT_FALSE(QFile::exists(appData.analysis()));
    EXPECT_EQ(SysCm::strDataFolder, appData.tools());
    EXPECT_EQ(SysCm::strXasFolder, "");
}

TEST_F(SysCmTest, ExistingFolderWithoutRecordGetsNoDefaultAndStartsWithEmptySettings) {
    QDir().mkpath(appData.analysis());
    SysCm::strPgmKind = QStringLiteral("MN");
    // A folder that exists without a record gets an empty record file, so the settings load as
    // zero or empty.
    ASSERT_TRUE(SP_SysCm_Start());
    EXPECT_EQ(readBytes(appData.analysis() + "F0SysCmRKA.KXS"), QByteArray());  // created empty
    EXPECT_EQ(SysCm::intStartChk, 0);
    EXPECT_EQ(SysCm::strOutDev, "");
}

TEST_F(SysCmTest, StoredValuesAreTrimmedAndTheStoredFolderIsIgnored) {
    QDir().mkpath(appData.analysis());
    // The record stores /somewhere/else/, yet the loaded data folder is the real one.
    QByteArray rec =
        startup::sysrecord::defaultRecord(ProgramFamily::Analysis, QStringLiteral("/somewhere/else/"));
    // The start check is at byte 2, the output device a 3-byte field at 4, and the exit program a
    // 64-byte field at 853 with a full-width space before it and a blank after. The screen side is
    // 5 bytes at 917 and the analysis kind one byte at 939.
    records::setInt16(rec, 2, 2);
    records::setFixedText(rec, 4, 3, u"SCR");
    records::setFixedText(rec, 853, 64, u"　RKAMENU ");
    records::setFixedText(rec, 917, 5, u"MIGI");
    rec[939] = '2';
    rec.truncate(940);  // a record cut short after strAnaKind
    test::writeBytes(appData.analysis() + "F0SysCmRKA.KXS", rec);

    ASSERT_TRUE(SP_SysCm_Start());  // start check 2: no token needed
    EXPECT_EQ(SysCm::strOutDev, "SCR");
    // Both the full-width space and the plain blank are trimmed.
    EXPECT_EQ(SysCm::strExitProg, "RKAMENU");
    EXPECT_EQ(SysCm::strScreenSide, "MIGI");
    EXPECT_EQ(SysCm::strAnaKind, "2");
    EXPECT_EQ(SysCm::strDataFolder, appData.analysis());
}

TEST_F(SysCmTest, GarbageRecordLoadsWithoutHarm) {
    QDir().mkpath(appData.analysis());
    // Only the start check is set, to 2, so the start needs no token; the 0xFF bytes elsewhere
    // must load without failing.
    QByteArray junk(700, '\xFF');
    junk[2] = 2;
    junk[3] = 0;
    test::writeBytes(appData.analysis() + "F0SysCmRKA.KXS", junk);
    ASSERT_TRUE(SP_SysCm_Start());
    EXPECT_EQ(SysCm::intStartChk, 2);
    EXPECT_EQ(SysCm::strExitProg, "");  // beyond the end of the short file
}

TEST_F(SysCmTest, StartsWhenTheTokenIsPresentOrNotNeeded) {
    struct Case {
        const char* kind;
        bool token;
        std::int16_t startChk;
    };
    // MN without a token, an empty kind with the token, and an empty kind with start check 2 all
    // start.
    for (const Case c : {Case{"MN", false, 1}, Case{"", true, 1}, Case{"", false, 2}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.token ? " token" : "") + " chk " + std::to_string(c.startChk));
        // Each case starts from an empty root so that a token or record from an earlier case
        // cannot help.
        QDir(appData.root()).removeRecursively();
        QDir().mkpath(appData.analysis());
        test::writeBytes(appData.analysis() + "F0SysCmRKA.KXS", [&] {
            QByteArray r = startup::sysrecord::defaultRecord(ProgramFamily::Analysis, appData.analysis());
            records::setInt16(r, 2, c.startChk);
            return r;
        }());
        // The token is the menu's name followed by CR LF.
        if (c.token) test::writeBytes(appData.analysis() + "MENU.DAT", "RKAMENU\r\n");
        SysCm::strPgmKind = QString::fromLatin1(c.kind);
        EXPECT_TRUE(SP_SysCm_Start());
    }
}

TEST_F(SysCmTest, ProgramStartedWithoutTokenIsRefusedAndEnds) {
    // Both families, each from a first start.
    for (ProgramFamily family : {ProgramFamily::Analysis, ProgramFamily::Tools}) {
        // EXPECT_EXIT runs the start in a child process, which must show the refusal and exit with
        // code 0.
        EXPECT_EXIT(
            {
                test::messagesToStderr();
                SP_SysCm_Start(family);
            },
            ::testing::ExitedWithCode(0), "MESSAGE\\[メニューからしか起動できません\\]");
    }
    // Only the folders and their records exist: nothing else was touched.
    EXPECT_EQ(entries(appData.analysis()), QStringList{"F0SysCmRKA.KXS"});
    EXPECT_EQ(entries(appData.tools()), QStringList{"F0SysCmXAS.KXS"});
}

TEST_F(SysCmTest, UnopenableRecordNamesTheFileAndEnds) {
    QDir().mkpath(appData.analysis() + "F0SysCmRKA.KXS");  // a folder where the file should be
    // The message names the record's full path. The backslashes make the brackets literal in the
    // death test's pattern, and \r is the line break inside the message.
    const std::string expected = "MESSAGE\\[実行に必要な " + appData.analysis().toStdString() +
                                 "F0SysCmRKA.KXS が見つかりません\r処理続行不可能\\]";
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SysCm::strPgmKind = QStringLiteral("MN");
            SP_SysCm_Start();
        },
        ::testing::ExitedWithCode(0), expected);
}

TEST_F(SysCmTest, DataFolderThatCannotBeCreatedIsRefusedNotCrashed) {
    const QString notAFolder = appData.root() + "/plainfile";
    test::writeBytes(notAFolder, "x");
    // APPDATA names a plain file, so the analysis folder cannot be made beneath it and the record
    // path under it is reported as missing.
    qputenv("APPDATA", QFile::encodeName(notAFolder));
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SysCm::strPgmKind = QStringLiteral("MN");
            SP_SysCm_Start();
        },
        ::testing::ExitedWithCode(0),
        "MESSAGE\\[実行に必要な .*plainfile/KxsystemRKA/F0SysCmRKA.KXS が見つかりません");
}

TEST_F(SysCmTest, SetKindChangesOnlyTheKindByte) {
    SysCm::strPgmKind = QStringLiteral("MN");
    ASSERT_TRUE(SP_SysCm_Start());
    const QString path = appData.analysis() + "F0SysCmRKA.KXS";
    QByteArray before = readBytes(path);
    before.append(QByteArray(63, 'x'));  // bytes beyond the record are kept
    test::writeBytes(path, before);

    // Only byte 939, the analysis kind, changes. The file keeps its size, including the 63 extra
    // bytes, and the global follows.
    ASSERT_TRUE(SP_SysCm_SetKind(QStringLiteral("2")));
    QByteArray after = readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[939], '2');
    // The default record holds a zero there, so clearing the byte must give back the file as it
    // was.
    after[939] = '\0';
    EXPECT_EQ(after, before);
    EXPECT_EQ(SysCm::strAnaKind, "2");
}

TEST_F(SysCmTest, MenuTokenIsWrittenIntoBothFoldersAndDeletedFromOwn) {
    SysCm::strPgmKind = QStringLiteral("MN");
    ASSERT_TRUE(SP_SysCm_Start());
    // SP_MenuDat_Write writes into strDataFolder and SP_MenuDat_WriteXas into strXasFolder.
    SP_MenuDat_Write(QStringLiteral("RKAMENU"));
    SP_MenuDat_WriteXas(QStringLiteral("RKAMENU"));
    EXPECT_EQ(readBytes(appData.analysis() + "MENU.DAT"), QByteArray("RKAMENU\r\n"));
    EXPECT_EQ(readBytes(appData.tools() + "MENU.DAT"), QByteArray("RKAMENU\r\n"));

    // Kill deletes only the token in strDataFolder, the analysis folder here.
    SP_MenuDat_Kill();
    SP_MenuDat_Kill();  // a missing token is no error
    EXPECT_FALSE(QFile::exists(appData.analysis() + "MENU.DAT"));
    EXPECT_TRUE(QFile::exists(appData.tools() + "MENU.DAT"));
}

TEST_F(SysCmTest, TokenThatCannotBeWrittenNamesTheFolderAndEnds) {
    // A data folder that does not exist makes the write fail; the message names the folder and the
    // process ends with code 0.
    SysCm::strDataFolder = appData.root() + "/missing/";
    const std::string expected = "MESSAGE\\[実行に必要なフォルダ\\(" + SysCm::strDataFolder.toStdString() +
                                 "\\) が見つかりません\r処理続行不可能\\]";
    EXPECT_EXIT(
        {
            test::messagesToStderr();
            SP_MenuDat_Write(QStringLiteral("RKAMENU"));
        },
        ::testing::ExitedWithCode(0), expected);
}

// The menu goes back to its caller after such a failure: the same message,
// and the program goes on.
TEST_F(SysCmTest, TokenThatCannotBeWrittenCanBeHandedBack) {
    SysCm::strDataFolder = appData.root() + "/missing/";
    SysCm::strXasFolder = appData.root() + "/";
    ui::ScriptedMessages messages;
    // The Try forms show the same message and return false instead of ending the process, so the
    // caller can go on.
    EXPECT_FALSE(SP_MenuDat_TryWrite(QStringLiteral("RKAMENU")));
    EXPECT_EQ(messages.texts(), QStringList{"実行に必要なフォルダ(" + SysCm::strDataFolder +
                                            ") が見つかりません\r処理続行不可能"});
    messages.clear();
    // The tools folder exists, so this write succeeds without a message.
    EXPECT_TRUE(SP_MenuDat_TryWriteXas(QStringLiteral("RKAMENU")));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(readBytes(SysCm::strXasFolder + "MENU.DAT"), QByteArray("RKAMENU\r\n"));
}

}  // namespace
