/*
 * Tests the analysis parameter record: the defaults set by SP_Param_Init, the work file paths, and
 * SP_FileIo_Syori writing and reading the line-based parameter file. Writing is checked against a
 * golden file under a fixed clock and by round trips of a fully filled record. Reading is checked
 * with hand-built CP932 files covering line ends, comments, duplicate keys, bad indexes, number
 * forms and the limit on where [END] may appear. The failure tests check for the NG result, the
 * message captured by ScriptedMessages, and a record or file left unchanged. One of them writes
 * into a read-only folder from a child process, and another expects an unknown code to end the
 * program.
 */
#include "analysis/params/ParamFile.h"
#include "platform/app/Clock.h"
#include "platform/codec/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;

namespace {

// Returns a record with the defaults applied, so each write test differs from the defaults only in
// the fields it sets.
typAnalysisParam freshRecord() {
    typAnalysisParam p;
    SP_Param_Init(p);
    return p;
}

// Each line is encoded to CP932, dropping what cannot be encoded, and followed by lineEnd. lineEnd
// defaults to CR LF and is varied by the reader cases.
QByteArray cp932File(const QStringList& lines, const char* lineEnd = "\r\n") {
    QByteArray out;
    for (const QString& l : lines)
        out += codec::cp932::encodeLossy(l) + lineEnd;
    return out;
}

struct FixedClock {
    // Pins the application clock to 2010-05-03 09:08:07 for as long as the object lives; the
    // destructor clears it so later tests see the real time.
    FixedClock() { app::setFixedNow(QDateTime(QDate(2010, 5, 3), QTime(9, 8, 7))); }
    ~FixedClock() { app::setFixedNow(std::nullopt); }
};

}  // namespace

// Init resets some fields and leaves others alone. The counts and names set before the call must
// survive, while strRfmGrpAtiG, the key fields and intRfmRfmHizk go back to their defaults.
TEST(ParamRecord, InitSetsDefaultsAndKeepsSourceLayout) {
    typAnalysisParam p;
    p.strSprKobSyKb = "2";
    p.intSprGaiSheS[1] = 3;
    p.strSprGaiSheN[1][3] = "Sheet3";
    p.intSprGaiRetS[2] = 7;
    p.strSprGaiRetN[2][7] = "金額";
    p.strRfmGrpAtiG[125] = "A";
    p.intSprKtKeyD2[2] = "9";
    p.intRfmRfmHizk = 4;
    SP_Param_Init(p);
    EXPECT_EQ(p.strSprVerSion, "V1.0");
    EXPECT_EQ(p.strSprKobSyKb, "2");
    EXPECT_EQ(p.intSprGaiSheS[1], 3);
    EXPECT_EQ(p.strSprGaiSheN[1][3], "Sheet3");
    EXPECT_EQ(p.intSprGaiRetS[2], 7);
    EXPECT_EQ(p.strSprGaiRetN[2][7], "金額");
    EXPECT_TRUE(p.strRfmGrpAtiG[125].isEmpty());
    EXPECT_EQ(p.intSprKtKeyD2[2], "0");
    EXPECT_EQ(p.intRtaM1Sitei[100], "0");
    EXPECT_EQ(p.intSprRetSi30, "0");
    EXPECT_EQ(p.intRfmRfmHizk, 0);
    // The program's own record starts from the defaults, so it can be written unread.
    EXPECT_EQ(analysisParam().intSprKtKeyD1[1], "0");
}

TEST(ParamRecord, WorkFilesLieInTheDataFolder) {
    test::TempAppData appData;
    SP_WorkFile_Set();
    // SP_WorkFile_Set only builds the paths; it does not create the files.
    EXPECT_EQ(strWrkFile()[1], appData.analysis() + "RKAWRK1.$$$");
    EXPECT_EQ(strWrkFile()[2], appData.analysis() + "RKAWRK2.$$$");
    EXPECT_FALSE(QFile::exists(strWrkFile()[1]));
}

TEST(ParamFile, FreshRecordMatchesTheGoldenFileAndReadsBack) {
    test::TempAppData appData;
    QDir().mkpath(appData.analysis());
    FixedClock fixed;
    typAnalysisParam p = freshRecord();
    QString path, result;
    // path is passed in empty; for "WRT" it comes back holding the default name RKAV000.RKA in the
    // analysis folder.
    SP_FileIo_Syori("WRT", path, result, p);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(path, appData.analysis() + "RKAV000.RKA");

    QByteArray golden = test::readBytes(QStringLiteral(SUITE_TEST_DATA_DIR "/param_fresh_record_masked.RKA"));
    ASSERT_FALSE(golden.isEmpty());
    // The golden file masks the date and time with # signs. Filling in the FixedClock values
    // (20100503, 090807) makes the comparison exact down to the byte.
    golden.replace("DATE:########", "DATE:20100503").replace("TIME:######", "TIME:090807");
    EXPECT_EQ(test::readBytes(path), golden);

    typAnalysisParam back;
    // back starts with a name that differs from p, so the equality check shows the read replaced
    // it rather than leaving it as it was.
    back.strSprParmNam = "before";
    QString samePath = path;
    SP_FileIo_Syori("RED", samePath, result, back);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(back, p);
}

TEST(ParamFile, FullRecordRoundTrips) {
    QTemporaryDir dir;
    typAnalysisParam p = freshRecord();
    p.strSprParmNam = QStringLiteral("テンプレ～①　");  // ends in a full-width blank
    p.strSprFormatS = "2";
    p.strSprKobSyKb = "2";
    p.strSprGaiFnam[1] = QStringLiteral("/home/u/顧客\\データ.csv");
    // Leading blanks survive a round trip, because the reader strips only trailing blanks.
    p.strSprGaiFnam[2] = QStringLiteral("  lead blanks");
    p.intSprKtKeyD1[1] = "12";
    p.intSprKtKeyD3[2] = "255";
    p.intSprRetSi20 = "3";
    for (int s = 1; s <= 2; ++s) {
        // 255 is the highest count the reader keeps without clamping: the reader test turns 300
        // into 255.
        p.intSprGaiSheS[s] = 255;
        p.intSprGaiRetS[s] = 255;
        for (int j = 1; j <= 255; ++j) {
            p.strSprGaiSheN[s][j] = QStringLiteral("シート%1_%2").arg(s).arg(j);
            p.strSprGaiRetN[s][j] =
                QStringLiteral("列　%1～").arg(s) + QString::number(j) + QStringLiteral("①\\");
        }
    }
    // 100 is the cap for intRtaM1TitSu; the reader turns 500 into 100.
    p.intRtaM1TitSu = 100;
    for (int i = 1; i <= 100; ++i) {
        p.strRtaM1Sitei[i] = QStringLiteral("項目%1").arg(i);
        p.intRtaM1Sitei[i] = QString::number(i);
        p.strSprDecRotP[i] = "1";
    }
    p.intRfmRfmHizk = 17;
    p.strRfmKijyunB = "20100501";
    for (int i = 1; i <= 5; ++i)
        p.strRfmRanktiM[i] = QString::number(i * 10);
    for (int i = 1; i <= 125; ++i)
        p.strRfmGrpAtiG[i] = QString(QChar('A' + i % 5));
    p.strRfmOutGrX0 = "1";
    p.strSprOutBokN = QStringLiteral("結果.xls");

    QString path = dir.filePath("full.T01"), result;
    SP_FileIo_Syori("WRT", path, result, p);
    ASSERT_EQ(result, "OK");
    typAnalysisParam back;
    SP_FileIo_Syori("RED", path, result, back);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(back, p);
}

TEST(ParamFile, WriterNumberForms) {
    typAnalysisParam p = freshRecord();
    // Numbers are written with one leading blank when they are not negative: "07" becomes " 7",
    // while -2 puts its sign in that column. The index field has four digits, and single values
    // use 0000.
    p.intSprKtKeyD1[1] = "07";
    p.intSprKtKeyD2[1] = "abc";  // never set properly: taken as 0, not a failed write
    p.intRfmRfmHizk = -2;
    p.strRtaM1Sitei[4] = "x";
    p.intRtaM1Sitei[4] = "4";
    p.strRtaM1Title[2] = "";
    const QStringList lines = paramValueLines(p);
    EXPECT_TRUE(lines.contains("[intSprKtKeyD1]:0001: 7"));
    EXPECT_TRUE(lines.contains("[intSprKtKeyD2]:0001: 0"));
    EXPECT_TRUE(lines.contains("[intRfmRfmHizk]:0000:-2"));
    EXPECT_TRUE(lines.contains("[strRtaM1Sitei]:0004:x"));
    EXPECT_TRUE(lines.contains("[intRtaM1Sitei]:0004: 4"));
    EXPECT_EQ(lines.filter("[strRtaM1Title]").size(), 0);
    EXPECT_EQ(lines.size(), 197 + 2);
}

// Each case holds the bytes of a file, whether it should read as OK, and a check of the record
// that runs only for cases that read as OK.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    bool ok;
    std::function<void(const typAnalysisParam&)> check;
};

TEST(ParamFile, ReaderRules) {
    auto lines = [](QStringList l) { return cp932File(l); };
    QStringList tooLong;
    for (int i = 0; i < 30000; ++i)
        tooLong << "!";
    tooLong << "[END]";
    QStringList endAtLimit = tooLong;
    endAtLimit.removeFirst();

    // Each failing case ends with the same missing-[END] message, even when the real problem is
    // the line ends or an empty file.
    const std::vector<ReadCase> cases = {
        {"end line with blanks around it", lines({"[strSprParmNam]:0000:a", "  [END]  "}), true,
         [](const auto& p) { EXPECT_EQ(p.strSprParmNam, "a"); }},
        {"lone CR ends a line", cp932File({"[strSprParmNam]:0000:cr", "[END]"}, "\r"), true,
         [](const auto& p) { EXPECT_EQ(p.strSprParmNam, "cr"); }},
        {"LF alone stays inside the line", cp932File({"[strSprParmNam]:0000:lf", "[END]"}, "\n"), false, {}},
        {"blank then ! is no comment, and is ignored",
         lines({" ![strSprParmNam]:0000:x", "!comment", "", "   ", "[END]"}), true,
         [](const auto& p) { EXPECT_EQ(p.strSprParmNam, ""); }},
        {"later of two equal keys wins, trailing blanks go, leading stay",
         lines({"[strSprParmNam]:0000:first", "  [strSprParmNam]:0000:  second  ", "[END]"}), true,
         [](const auto& p) { EXPECT_EQ(p.strSprParmNam, "  second"); }},
        {"lines after the end are not read", lines({"[END]", "[strSprParmNam]:0000:late"}), true,
         [](const auto& p) { EXPECT_EQ(p.strSprParmNam, ""); }},
        {"unknown keys, other case and short lines are ignored",
         lines({"[strSprParmNAM]:0000:x", "[nothing]:0000:y", "[strSprParm", "[strSprFormatS]", "[END]"}),
         true,
         [](const auto& p) {
             EXPECT_EQ(p.strSprParmNam, "");
             EXPECT_EQ(p.strSprFormatS, "");
         }},
        {"indexes outside an array are ignored, blanks in the index skipped",
         lines({"[strSprGaiFnam]:0003:x", "[strSprGaiFnam]:0000:y", "[strSprGaiShe1]:0256:z",
                "[strRfmGrpAtiG]:  12:B", "[strSprGaiRet2]:-001:w", "[strSprDecRotP]:abcd:v", "[END]"}),
         true,
         [](const auto& p) {
             EXPECT_EQ(p.strSprGaiFnam[1], "");
             EXPECT_EQ(p.strSprGaiFnam[2], "");
             EXPECT_EQ(p.strRfmGrpAtiG[12], "B");
         }},
        {"numbers: digits in shortest form, counts clamped, no number gives 0",
         lines({"[intSprKtKeyD1]:0001: 3", "[intSprKtKeyD2]:0002:abc", "[intSprRetSi20]:0000:07x",
                "[intSprGaiRetS]:0001:300", "[intSprGaiSheS]:0002:-4", "[intRtaM1TitSu]:0000:500",
                "[intRfmRfmHizk]:0000: 2.5", "[intRtaM1Sitei]:0100:99999999999", "[END]"}),
         true,
         [](const auto& p) {
             // " 3" reads as 3 and "07x" as 7, while "abc" gives 0. Counts are clamped: 300 to
             // 255, -4 to 0, 500 to 100. intRtaM1Sitei holds text, so its eleven digits are kept
             // whole.
             EXPECT_EQ(p.intSprKtKeyD1[1], "3");
             EXPECT_EQ(p.intSprKtKeyD2[2], "0");
             EXPECT_EQ(p.intSprRetSi20, "7");
             EXPECT_EQ(p.intSprGaiRetS[1], 255);
             EXPECT_EQ(p.intSprGaiSheS[2], 0);
             EXPECT_EQ(p.intRtaM1TitSu, 100);
             EXPECT_EQ(p.intRfmRfmHizk, 2);  // half to even
             EXPECT_EQ(p.intRtaM1Sitei[100], "99999999999");
         }},
        {"missing keys give defaults, the source layout is kept", lines({"[END]"}), true,
         [](const auto& p) {
             // The version gets its default, the two preset fields are kept, and strRfmKijyunB
             // loses its preset "20000101".
             EXPECT_EQ(p.strSprVerSion, "V1.0");
             EXPECT_EQ(p.strSprKobSyKb, "2");
             EXPECT_EQ(p.strSprGaiRetN[1][1], "kept");
             EXPECT_EQ(p.strRfmKijyunB, "");
         }},
        {"end line within the first 30000 lines", cp932File(endAtLimit), true, {}},
        {"end line after 30000 lines", cp932File(tooLong), false, {}},
        {"no end line", lines({"[strSprParmNam]:0000:x"}), false, {}},
        {"empty file", QByteArray(), false, {}},
    };

    // Every case writes to the same file, replacing the bytes of the case before it.
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("case.RKA");
        test::writeBytes(path, c.bytes);
        typAnalysisParam p;
        // The preset fields let the missing-keys case tell kept fields from defaulted ones, and
        // they give the failing cases a record to compare against.
        p.strSprKobSyKb = "2";
        p.strSprGaiRetN[1][1] = "kept";
        p.strRfmKijyunB = "20000101";
        const typAnalysisParam before = p;
        // ScriptedMessages captures any message instead of showing a dialog, so the test can
        // assert on what would have been shown.
        ui::ScriptedMessages messages;
        QString pathArg = path, result;
        SP_FileIo_Syori("RED", pathArg, result, p);
        EXPECT_EQ(result, c.ok ? "OK" : "NG");
        if (c.ok) {
            EXPECT_TRUE(messages.shown().isEmpty());
            if (c.check) c.check(p);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{"パラメータファイルの終わりを示す[END]がありません"});
            EXPECT_EQ(p, before);
        }
    }
}

TEST(ParamFile, MissingFileLeavesTheRecordAsItWas) {
    QTemporaryDir dir;
    typAnalysisParam p;
    p.strSprParmNam = "x";
    const typAnalysisParam before = p;
    ui::ScriptedMessages messages;
    QString path = dir.filePath("none.RKA"), result;
    SP_FileIo_Syori("RED", path, result, p);
    // A missing file gives NG and one exclamation message, and the record is left as it was.
    EXPECT_EQ(result, "NG");
    EXPECT_EQ(p, before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Exclamation);
}

TEST(ParamFile, TextTheCodePageCannotHoldIsNotWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("RKAV000.RKA");
    test::writeBytes(path, "old");
    typAnalysisParam p = freshRecord();
    // The é cannot be encoded in CP932, so the whole write is refused and the message quotes the
    // value that caused it.
    p.strSprGaiFnam[1] = QStringLiteral("/home/u/café.csv");
    ui::ScriptedMessages messages;
    QString pathArg = path, result;
    SP_FileIo_Syori("WRT", pathArg, result, p);
    EXPECT_EQ(result, "NG");
    EXPECT_EQ(messages.texts(),
              QStringList{"パラメータファイルに保存できない文字が含まれています: /home/u/café.csv"});
    // The file keeps its old bytes, which shows the refusal happens before anything is written.
    EXPECT_EQ(test::readBytes(path), QByteArray("old"));
}

// Root ignores folder permissions, so the write runs in a child that has
// given up root, as a user's program would be.
TEST(ParamFile, FailedWriteLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString folder = dir.filePath("ro");
    QDir().mkdir(folder);
    const QString path = folder + "/RKAV000.RKA";
    const QByteArray old = "old contents\r\n";
    test::writeBytes(path, old);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ::chmod(QFile::encodeName(folder).constData(), 0555);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed before the user, because once root is dropped the group can no
        // longer be changed. Exit code 3 marks a failed drop.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ui::ScriptedMessages messages;
        typAnalysisParam p;
        SP_Param_Init(p);
        QString pathArg = path, result;
        SP_FileIo_Syori("WRT", pathArg, result, p);
        const bool shown = messages.shown().size() == 1 && messages.shown()[0].icon == ui::Icon::Exclamation;
        ::_exit(result == "NG" && shown ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::readBytes(path), old);
    // The folder must still hold only the original file, with no partial or temporary file left
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void writeWithUnknownCode() {
    // The handler prints each message to stderr, where EXPECT_EXIT matches it against the pattern.
    ui::setMessageHandler([](const ui::Message& m) {
        fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return ui::Answer::Ok;
    });
    QString path, result;
    // The lowercase "wrt" is not one of the codes, so the call must end the process with exit code
    // 1.
    SP_FileIo_Syori("wrt", path, result);
}

TEST(ParamFileDeathTest, UnknownCodeEndsTheProgram) {
    // The threadsafe style runs the death test in a fresh copy of the test binary rather than
    // forking the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeWithUnknownCode(), testing::ExitedWithCode(1), "SP_FileIo_Syori .* strFcd .*wrt");
}
