// The real RKARRUN and RKADRUN executables, run offscreen with a temporary
// APPDATA: they score, save their report workbook, hand back to a stub
// RKADFMT and hand the workbook to a stand-in spreadsheet program.

#include "support/Engines.h"
#include "support/RunFixture.h"

#include "platform/office/UserOffice.h"
#include "support/OfficeTestEnv.h"
#include "support/stubs/StubPrograms.h"

#include "analysis/params/AnalysisParam.h"
#include "analysis/run/frame/RunFrame.h"
#include "analysis/scoring/RunWarnings.h"
#include "platform/codec/Cp932.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <sys/inotify.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#include <memory>

using namespace kx;

namespace {

class RunProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        for (const char* id : {"RKARRUN", "RKADRUN", "RKARRUNX.EXL", "RKADRUNX.EXL"}) {
            const QString to = programs.filePath(QString::fromLatin1(id));
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromLatin1(id), to));
        }
        ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKADFMT")).isEmpty());
        spreadsheet = test::installStub(stubs.path(), QStringLiteral("soffice"));
        ASSERT_FALSE(spreadsheet.isEmpty());
    }
    // The twelve-customer analysis with every sheet of the report chosen.
    typAnalysisParam params() const {
        typAnalysisParam p = test::twelveCustomerParams();
        for (auto* s :
             {&p.strRfmWrtP100, &p.strRfmWrtP200, &p.strRfmWrtP250, &p.strRfmWrtP300, &p.strRfmWrtP310,
              &p.strRfmWrtP400, &p.strRfmWrtP410, &p.strRfmWrtP500, &p.strRfmWrtP510, &p.strRfmOutGrA0,
              &p.strRfmOutGrB0, &p.strRfmOutGrC0, &p.strRfmOutGrD0, &p.strRfmOutGrE0, &p.strRfmOutGrX0,
              &p.strSprDeslBun, &p.strSprDeslKit})
            *s = QStringLiteral("1");
        p.strRfmWrtG200 = QStringLiteral("2");
        p.strRfmWrtG300 = QStringLiteral("4");
        p.strSprDeslGrf = QStringLiteral("1");
        p.strSprDeslSrt = QStringLiteral("2");
        for (int i = 1; i <= 10; ++i)
            p.strSprDecRotP[i] = QStringLiteral("1");
        p.strSprOutBokN = result();
        return p;
    }
    QString result() const { return appData.root() + QStringLiteral("/結果.xls"); }
    // Sheet names and cells of the saved workbook, read by an independent reader.
    QJsonObject readResult(const QStringList& cells) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(READ_XLS), result(), QStringLiteral("表紙")} + cells);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    QString messageLog() const { return appData.root() + QStringLiteral("/messages.log"); }
    // Starts the program with its own temporary folder.
    std::unique_ptr<QProcess> start(const QString& id, const QString& answers = QString()) {
        QFile::remove(messageLog());
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), appData.root());
        env.insert(QStringLiteral("KX_MESSAGE_LOG"), messageLog());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KX_SPREADSHEET_PROGRAM"), spreadsheet);
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        if (!answers.isEmpty()) env.insert(QStringLiteral("KX_MESSAGE_ANSWERS"), answers);
        p->setProcessEnvironment(env);
        p->start(programs.filePath(id), {});
        return p;
    }
    // Runs the program to its end, answering its messages with answers (as
    // KX_MESSAGE_ANSWERS takes them); the messages it showed, one per line.
    QStringList run(const QString& id, const QString& answers = QString()) {
        const auto p = start(id, answers);
        if (!p->waitForFinished(60000)) {
            ADD_FAILURE() << id.toStdString() << " did not end";
            // Ended as the desktop would end it, so that its engine goes too
            // and cannot stand for the user's office in the next run.
            p->terminate();
            p->waitForFinished(30000);
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(test::enginesLeft(standInProfile), QList<qint64>{})
            << "an engine outlived " << id.toStdString();
        return QString::fromUtf8(test::readBytes(messageLog())).split(u'\n', Qt::SkipEmptyParts);
    }
    // What the programs made in their temporary folder, also what is gone again.
    class TempCreations {
    public:
        explicit TempCreations(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
        }
        ~TempCreations() { ::close(fd_); }
        QStringList names() {
            alignas(inotify_event) char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (e->len > 0) names_ << QFile::decodeName(e->name);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            return names_;
        }

    private:
        int fd_;
        QStringList names_;
    };
    QStringList tempEntries() const {
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // RKADFMT started and the saved workbook handed to the spreadsheet program
    // (both run on their own, so the order of their records is not fixed).
    void expectHandedBackAndOpened() {
        QStringList calls = test::startedCommandLines(appData.analysis(), 2);
        calls.sort();
        EXPECT_EQ(calls,
                  (QStringList{QStringLiteral("RKADFMT"), QStringLiteral("soffice --calc ") + result()}));
    }
    QString dbPath() const { return appData.analysis() + QStringLiteral("分析WORK.MDB"); }
    QTemporaryDir programs;
    QTemporaryDir stubs;
    QTemporaryDir temp;
    QString spreadsheet;
    QString standInProfile;
    test::TempAppData appData;
};

TEST_F(RunProgramTest, RfmRunLeavesTheGoldenTableSavesItsReportAndHandsBack) {
    test::writeTwelveCustomerRun(appData.analysis(), params());
    const QString cr = QStringLiteral("\\r");  // as the message log writes a carriage return
    EXPECT_EQ(run(QStringLiteral("RKARRUN")),
              (QStringList{scoring::kKeyMissWarning1 + cr + scoring::kKeyMissWarning2 + cr,
                           scoring::kBadDateWarning1 + cr + scoring::kBadDateWarning2}));
    EXPECT_EQ(test::dumpRfmTable(dbPath()), test::twelveCustomerGolden());
    expectHandedBackAndOpened();

    const QJsonObject book = readResult({QStringLiteral("表紙!B1"), QStringLiteral("ＲＦＭ顧客一覧!A1")});
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().toVariantList(),
              (QVariantList{QStringLiteral("表紙"), QStringLiteral("RFM解析パラメータ"),
                            QStringLiteral("グループ値"), QStringLiteral("ＲＦＭ顧客一覧"),
                            QStringLiteral("Ｒ視点人数"), QStringLiteral("Ｒ視点金額"),
                            QStringLiteral("Ｆ視点人数"), QStringLiteral("Ｆ視点金額"),
                            QStringLiteral("Ｍ視点人数"), QStringLiteral("Ｍ視点金額")}));
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    EXPECT_EQ(cells[QStringLiteral("表紙!B1")].toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("RFM分析"));
    EXPECT_EQ(cells[QStringLiteral("ＲＦＭ顧客一覧!A1")].toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("キー１"));
    EXPECT_EQ(book[QStringLiteral("links")].toArray().size(), 9);

    // A second run starts from a new database: only its own customers remain.
    // Its result is a bare name without an extension, for a user who has no
    // documents folder yet.
    test::writeCp932(appData.analysis() + QStringLiteral("RKAWRK1.$$$"),
                     {QStringLiteral("会員番号,氏名,区分,誕生日"), QStringLiteral("C100,新規,A,")});
    typAnalysisParam bare = params();
    bare.strSprOutBokN = QStringLiteral("報告");
    QString to = appData.analysis() + QStringLiteral("RKAV000.RKA"), written;
    SP_FileIo_Syori(QStringLiteral("WRT"), to, written, bare);
    ASSERT_EQ(written, QStringLiteral("OK"));
    {
        const test::TempHome home;
        ASSERT_FALSE(QFileInfo::exists(home.documents()));
        run(QStringLiteral("RKARRUN"));
        const QString saved = home.documents() + QStringLiteral("/報告.xls");
        EXPECT_TRUE(QFileInfo(saved).isFile());
        EXPECT_TRUE(test::startedCommandLines(appData.analysis(), 4)
                        .contains(QStringLiteral("soffice --calc ") + saved));
    }
    EXPECT_EQ(test::dumpRfmTable(dbPath()),
              QStringList{QStringLiteral("C100|A|D|0|0|20010101|111|X|3467|新規|")});
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 4).size(), 4);
}

// Amounts at and beyond the 64-bit limit: the run says it counted some as 0,
// and no amount of the work table or number of the report turns negative.
TEST_F(RunProgramTest, AmountsBeyond64BitsAreReportedAndNoSumTurnsNegative) {
    test::writeTwelveCustomerRun(appData.analysis(), params());
    QStringList purchases = test::twelveCustomerPurchases();
    purchases << QStringLiteral("C001,A,9223372036854775807,1,2010/06/29")   // fills group A's sums
              << QStringLiteral("C005,B,9223372036854775807,1,2010/06/29")   // group A too
              << QStringLiteral("C002,A,9223372036854775807,2,2010/06/29")   // a product beyond
              << QStringLiteral("C003,,12345678901234567890,1,2010/06/29");  // 20 digits
    test::writeCp932(appData.analysis() + QStringLiteral("RKAWRK2.$$$"), purchases);
    const QString cr = QStringLiteral("\\r");
    EXPECT_EQ(run(QStringLiteral("RKARRUN")),
              (QStringList{scoring::kKeyMissWarning1 + cr + scoring::kKeyMissWarning2 + cr,
                           scoring::kBadDateWarning1 + cr + scoring::kBadDateWarning2,
                           scoring::kBadAmountWarning}));
    expectHandedBackAndOpened();
    {
        workdb::WorkDatabase db;
        ASSERT_TRUE(db.open(dbPath()));
        EXPECT_EQ(test::queryRows(db, QStringLiteral("SELECT T1KeyData1, T1SakRgk FROM WrkInDat1 WHERE "
                                                     "T1KeyData1 IN ('C001', 'C002', 'C003') OR T1SakRgk < 0 "
                                                     "ORDER BY T1KeyData1")),
                  (QStringList{QStringLiteral("C001|9223372036854775807"), QStringLiteral("C002|4294967294"),
                               QStringLiteral("C003|800")}));
    }
    const QString groupA = QStringLiteral("グループ値!D3");
    const QJsonObject book = readResult({groupA});
    const QJsonObject cell = book[QStringLiteral("cells")].toObject()[groupA].toObject();
    EXPECT_EQ(cell[QStringLiteral("value")].toDouble(), 9223372036854775807.0);
    EXPECT_GE(book[QStringLiteral("smallest")].toDouble(-1), 0.0);
}

TEST_F(RunProgramTest, DecileRunSavesItsReportAndHandsBack) {
    test::writeTwelveCustomerRun(appData.analysis(), params());
    run(QStringLiteral("RKADRUN"));
    expectHandedBackAndOpened();
    const QJsonObject book = readResult({QStringLiteral("デシル顧客一覧!A1")});
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().toVariantList(),
              (QVariantList{QStringLiteral("デシル値"), QStringLiteral("デシル顧客一覧")}));
}

TEST_F(RunProgramTest, AWorkDatabaseThatCannotBeCreatedIsReportedAndHandedBack) {
    test::writeTwelveCustomerRun(appData.analysis(), test::twelveCustomerParams());
    // The old database cannot be removed: a folder stands in its place
    // (a read-only folder would not stop a test run as root).
    QDir().mkpath(dbPath() + QStringLiteral("/held"));
    EXPECT_EQ(run(QStringLiteral("RKADRUN")),
              QStringList{QStringLiteral("ワークファイルの作成ができませんでした")});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKADFMT")});
}

// The engine is launched as the run begins; a run that ends before its
// report takes it along, and hands back.
TEST_F(RunProgramTest, ARunEndingBeforeItsReportLeavesNoEngine) {
    const QString cr = QStringLiteral("\\r");  // as the message log writes a carriage return
    const struct {
        const char* name;
        const char* program;
        bool badBaseDate;
        const char* purchases;  // nullptr: no purchase file; empty: the fixture's
        QString message;
    } cases[] = {
        {"purchases missing", "RKADRUN", false, nullptr, run::kImportFailedMessage},
        {"base date no date", "RKARRUN", true, "", run::kBadBaseDateMessage},
        {"quote left open", "RKARRUN", false,
         "会員番号,区分,単価,数量,購買日\nC001,A,\"1000,2,2010/06/29\nC002,A,1,1,2010/06/01\n",
         run::kImportFailedMessage + cr + QStringLiteral("外部データ２の2行目で始まる") +
             QStringLiteral("引用符（\"）が閉じられていません")},
    };
    int handedBack = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typAnalysisParam p = params();
        if (c.badBaseDate) p.strRfmKijyunB = QStringLiteral("20230230");
        test::writeTwelveCustomerRun(appData.analysis(), p);
        const QString purchases = appData.analysis() + QStringLiteral("RKAWRK2.$$$");
        if (!c.purchases)
            QFile::remove(purchases);
        else if (*c.purchases)
            test::writeBytes(purchases, codec::cp932::encodeLossy(QString::fromUtf8(c.purchases)));
        const QStringList shown = run(QString::fromLatin1(c.program));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(c.message)) << shown.first().toStdString();
        EXPECT_FALSE(QFile::exists(result()));
        ++handedBack;
        EXPECT_EQ(test::startedPrograms(appData.analysis(), handedBack),
                  QStringList(handedBack, QStringLiteral("RKADFMT")));
    }
}

// An unattended run that meets the user's office is answered through the
// message seam: the guard's screen is logged and takes its turn in the answers.
// The cases share one stand-in office; the last one lets the run close it.
TEST_F(RunProgramTest, TheOfficeGuardsScreenIsAnsweredLikeAMessage) {
    if (office::userOfficeRunning()) GTEST_SKIP() << "an office of this user is running";
    test::UserOfficeStandIn user;
    ASSERT_GT(user.pid(), 0);
    standInProfile = user.profilePath();
    const QString screen = QStringLiteral(
        "ＥＸＣＥＬ２重起動\\rExcelが起動しています。\\rこの処理はExcelが起動している場合は行えません。"
        "\\rExcelを終了させてください。");
    const QString cr = QStringLiteral("\\r");
    const QString keyMissWarning = scoring::kKeyMissWarning1 + cr + scoring::kKeyMissWarning2 + cr;
    const struct {
        const char* answers;
        QStringList shown;
        bool saved;
    } cases[] = {
        {"Tyudan", {screen}, false},
        {"Zokkou,Ok,Tyudan", {screen, QStringLiteral("Excel はまだ起動しています"), screen}, false},
        {"AutoQuit", {screen, keyMissWarning}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        QDir(appData.analysis()).removeRecursively();
        test::writeTwelveCustomerRun(appData.analysis(), params());
        EXPECT_EQ(run(QStringLiteral("RKADRUN"), QString::fromLatin1(c.answers)), c.shown);
        EXPECT_EQ(QFile::exists(result()), c.saved);
        EXPECT_EQ(user.pid() == 0, c.saved) << "the user's office is closed only when the screen says so";
        if (c.saved)
            expectHandedBackAndOpened();
        else
            EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKADFMT")});
    }
}

// A parameter record from a template or edited by hand may name one of the
// run's own inputs as its result: the run refuses it before anything is
// done, starts no engine and hands back.
TEST_F(RunProgramTest, AResultNamingAnInputIsRefusedBeforeTheImport) {
    const QString customers = appData.root() + QStringLiteral("/顧客.csv");
    const QString purchases = appData.root() + QStringLiteral("/購買.csv");
    const QString link = appData.root() + QStringLiteral("/結果へのリンク.xls");
    test::writeBytes(customers, "customers");
    test::writeBytes(purchases, "purchases");
    ASSERT_TRUE(QFile::link(customers, link));
    const QString param = appData.analysis() + QStringLiteral("RKAV000.RKA");
    const struct {
        const char* what;
        const char* program;
        QString result;
    } cases[] = {
        {"customer file", "RKARRUN", customers},
        {"purchase file", "RKADRUN", purchases},
        {"RFM template", "RKARRUN", programs.filePath(QStringLiteral("RKARRUNX.EXL"))},
        {"decile template", "RKADRUN", programs.filePath(QStringLiteral("RKADRUNX.EXL"))},
        {"parameter file", "RKARRUN", param},
        {"link to the source", "RKADRUN", link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        typAnalysisParam p = params();
        p.strSprGaiFnam[1] = customers;
        p.strSprGaiFnam[2] = purchases;
        p.strSprOutBokN = c.result;
        test::writeTwelveCustomerRun(appData.analysis(), p);
        QFile::remove(appData.analysis() + QStringLiteral("STARTED.LOG"));
        QFile::remove(dbPath());
        const QStringList inputs{customers, purchases, programs.filePath(QStringLiteral("RKARRUNX.EXL")),
                                 programs.filePath(QStringLiteral("RKADRUNX.EXL")), param};
        QList<QByteArray> before;
        for (const QString& f : inputs)
            before << test::readBytes(f);
        TempCreations created(temp.path());

        EXPECT_EQ(run(QString::fromLatin1(c.program)), QStringList{kResultIsSourceMessage});
        for (qsizetype i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(test::readBytes(inputs[i]), before[i]) << inputs[i].toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(QFile::exists(dbPath()));
        EXPECT_EQ(created.names().filter(QStringLiteral("kx-office-")).join(u'|').toStdString(), "")
            << "an engine was started";
        EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKADFMT")});
    }
}

// A parameter file that does not read whole stops the run with the reader's
// message alone: nothing is imported and the run hands back.
TEST_F(RunProgramTest, AParameterFileWithoutItsEndStopsTheRun) {
    test::writeTwelveCustomerRun(appData.analysis(), params());
    const QString param = appData.analysis() + QStringLiteral("RKAV000.RKA");
    QByteArray bytes = test::readBytes(param);
    bytes.truncate(bytes.lastIndexOf("[END]"));
    test::writeBytes(param, bytes);
    TempCreations created(temp.path());
    EXPECT_EQ(run(QStringLiteral("RKADRUN")),
              QStringList{QStringLiteral("パラメータファイルの終わりを示す[END]がありません")});
    EXPECT_FALSE(QFile::exists(dbPath()));
    EXPECT_FALSE(QFile::exists(result()));
    EXPECT_EQ(created.names().filter(QStringLiteral("kx-office-")).join(u'|').toStdString(), "")
        << "an engine was started";
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKADFMT")});
}

// Ended by SIGTERM while it builds its report, the run takes its engine and
// its temporary folders along.
TEST_F(RunProgramTest, TerminatedMidReportLeavesNoEngineAndNoTemporaryFolder) {
    test::writeTwelveCustomerRun(appData.analysis(), params());
    const auto p = start(QStringLiteral("RKARRUN"));
    // The report's copy of its template lies in a folder of its own.
    QDeadlineTimer deadline(60000);
    while (tempEntries().filter(QStringLiteral("kx-work-RKARRUN-")).isEmpty() && !deadline.hasExpired() &&
           p->state() != QProcess::NotRunning) {
        p->waitForFinished(5);
    }
    ASSERT_FALSE(tempEntries().filter(QStringLiteral("kx-work-RKARRUN-")).isEmpty())
        << "the report never began";
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(test::enginesLeft(standInProfile), QList<qint64>{});
    EXPECT_EQ(tempEntries()
                  .filter(QRegularExpression(QStringLiteral("^(kx-work-RKARRUN-|kx-office-)")))
                  .join(u'|')
                  .toStdString(),
              "");
}

// Killed outright while it saves its report, the run leaves nothing running:
// its engine ends with it. The next run removes the folders it left, in the
// result folder and in the temporary folder.
TEST_F(RunProgramTest, KilledMidSaveItsEngineEndsAndTheNextRunRemovesWhatItLeft) {
    test::writeTwelveCustomerRun(appData.analysis(), params());
    const auto saveFolders = [this] {
        return QDir(appData.root())
            .entryList({QStringLiteral(".~kx-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const auto p = start(QStringLiteral("RKARRUN"));
    QDeadlineTimer deadline(60000);
    while (saveFolders().isEmpty() && !deadline.hasExpired() && p->state() != QProcess::NotRunning)
        p->waitForFinished(2);
    ASSERT_FALSE(saveFolders().isEmpty()) << "the report was never saved";
    ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    ASSERT_TRUE(p->waitForFinished(30000));
    QDeadlineTimer gone(15000);
    while (!test::enginesLeft(standInProfile).isEmpty() && !gone.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(test::enginesLeft(standInProfile), QList<qint64>{}) << "the engine outlived its program";
    EXPECT_FALSE(saveFolders().isEmpty());
    EXPECT_FALSE(tempEntries().filter(QStringLiteral("kx-office-")).isEmpty());

    test::writeTwelveCustomerRun(appData.analysis(), params());
    run(QStringLiteral("RKARRUN"));
    EXPECT_TRUE(QFileInfo::exists(result()));
    EXPECT_EQ(saveFolders(), QStringList{});
    EXPECT_EQ(tempEntries()
                  .filter(QRegularExpression(QStringLiteral("^(kx-work-RKARRUN-|kx-office-)")))
                  .join(u'|')
                  .toStdString(),
              "");
}

}  // namespace
