/*
 * Supports the walk tests. SetUp copies the suite's programs and their sample files into a
 * temporary program folder, and installs stubs for the menu and the spreadsheet program.
 * prepareAsTheMenu writes the data folder as the menu would, and environment and startTheWalk
 * launch RKADFMT with its output forwarded. awaitTheEnd waits for what the walk leaves and
 * expectTheEnd checks it. Each walk is the shared sample-trial windows followed by its own tail,
 * and keyScriptLines folds neighbouring windows of one program into one script line. The checks
 * compare the record left in the data folder with the sample file, read through the same reader,
 * and read the produced workbook through an outside python script.
 */
#include "analysis/steps/walk/WalkSupport.h"

#include "support/ProgramRun.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include "analysis/params/ParamFile.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <initializer_list>
#include <iterator>

#include <sys/prctl.h>

namespace kx::test {
namespace {

// The suite's programs that SetUp copies from SUITE_PROGRAM_DIR; RKAMENU is not among them, since
// a stub is installed in its place.
const char* const kWalkPrograms[] = {"RKADFMT", "RKASRCF", "RKASHET", "RKAHEAD", "RKAFLDS",
                                     "RKARFMS", "RKADOUT", "RKABOOK", "RKARRUN", "RKADRUN"};
// Sample data and parameter files copied next to the programs; several names are not Latin-1, so
// they are converted with fromUtf8.
const char* const kBesideThePrograms[] = {
    "サンプル_顧客情報.exl",   "サンプル_購買情報.exl", "サンプルパラメータ1.EXL",
    "サンプルパラメータ2.EXL", "RKARRUNX.EXL",          "RKADRUNX.EXL"};

// The settings the steps after the fields own: what the sample trial brings
// must come back from the walk unchanged.
QStringList settings(const typAnalysisParam& p) {
    // Twenty-three string settings plus the title count as text, so that a single QStringList
    // comparison covers them all.
    QStringList s{p.strRfmKijyunB, p.strRfmRanOptG, p.strRfmWrtP100, p.strRfmWrtP200,
                  p.strRfmWrtP250, p.strRfmWrtP300, p.strRfmWrtP310, p.strRfmWrtP400,
                  p.strRfmWrtP410, p.strRfmWrtP500, p.strRfmWrtP510, p.strRfmWrtG200,
                  p.strRfmWrtG300, p.strRfmOutGrA0, p.strRfmOutGrB0, p.strRfmOutGrC0,
                  p.strRfmOutGrD0, p.strRfmOutGrE0, p.strRfmOutGrX0, p.strSprDeslBun,
                  p.strSprDeslGrf, p.strSprDeslKit, p.strSprDeslSrt, QString::number(p.intRtaM1TitSu)};
    // Only indexes 1 to 5 are compared; element 0 of these arrays takes no part.
    for (int i = 1; i <= 5; ++i)
        s << p.strRfmRanktiR[i] << p.strRfmRanktiF[i] << p.strRfmRanktiM[i];
    QString letters;
    // The group letters from index 1 on are joined into one entry, so a change in any letter shows
    // as one differing entry.
    for (std::size_t i = 1; i < p.strRfmGrpAtiG.size(); ++i)
        letters += p.strRfmGrpAtiG[i];
    s << letters;
    for (std::size_t i = 1; i < p.strSprDecRotP.size(); ++i)
        s << p.strSprDecRotP[i];
    // Only the first intRtaM1TitSu entries are taken, so entries past the title count are not
    // compared.
    for (int i = 1; i <= p.intRtaM1TitSu; ++i)
        s << p.strRtaM1Sitei[i] + QChar('@') + p.intRtaM1Sitei[i];
    return s;
}

// Reads a parameter file with "RED" after SP_Param_Init. A result other than "OK" records a
// non-fatal failure naming the file, and the record is still returned.
typAnalysisParam readRecord(const QString& file) {
    typAnalysisParam p;
    SP_Param_Init(p);
    QString path = file, result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result, p);
    EXPECT_EQ(result, QStringLiteral("OK")) << file.toStdString();
    return p;
}

// Programs of the suite still running among this test's descendants.
QList<qint64> programsRunning() {
    // Keeps the descendants whose process name begins with "RKA"; the pid argument is ignored.
    return descendantsLeft([](const QByteArray& comm, qint64) { return comm.startsWith("RKA"); });
}

}  // namespace

namespace {

// To "サンプルデータにて試用" and F12 on the sample window, then F12 over the
// sample books, their sheets and the fields the sample brings.
const WalkWindow kSampleTrial[] = {{"(RKADFMT1) ", "Tab*2 Space"},
                                   {"(RKADFMT2) ", "F12"},
                                   {"(RKASRCF1) ", "F12"},
                                   {"(RKASHET1) ", "F12"},
                                   {"(RKAFLDS1) ", "F12"}};

// A full walk: the sample-trial windows first, then the given tail in the given order.
std::vector<WalkWindow> afterTheSampleTrial(std::initializer_list<WalkWindow> rest) {
    std::vector<WalkWindow> walk(std::begin(kSampleTrial), std::end(kSampleTrial));
    walk.insert(walk.end(), rest);
    return walk;
}

}  // namespace

// Two detours back, Escape from RKARFMSA and then Escape from RKABOOK1, come before the third pass
// goes on through the book and back to the format step.
const std::vector<WalkWindow> kRfmWalk = afterTheSampleTrial({{"(RKARFMS1) ", "F12"},
                                                              {"(RKARFMSA) ", "Escape"},
                                                              {"(RKARFMS1) ", "F12"},
                                                              {"(RKARFMSA) ", "F12"},
                                                              {"(RKABOOK1) ", "Escape"},
                                                              {"(RKARFMS1) ", "F12"},
                                                              {"(RKARFMSA) ", "F12"},
                                                              {"(RKABOOK1) ", "F12"},
                                                              {"(RKADFMT1) ", "Escape"}});

// One Escape from RKADOUT1 back to the fields comes before the second pass reaches the book and
// returns to the format step.
const std::vector<WalkWindow> kDecileWalk = afterTheSampleTrial({{"(RKADOUT1) ", "Escape"},
                                                                 {"(RKAFLDS1) ", "F12"},
                                                                 {"(RKADOUT1) ", "F12"},
                                                                 {"(RKABOOK1) ", "F12"},
                                                                 {"(RKADFMT1) ", "Escape"}});

// Takes the seven characters after the opening parenthesis, so "(RKARFMS1) " and "(RKARFMSA) "
// both give "RKARFMS".
QString programOf(const WalkWindow& window) { return QString::fromLatin1(window.caption).mid(1, 7); }

QStringList keyScriptLines(const std::vector<WalkWindow>& walk) {
    QStringList lines;
    QString current;
    for (const WalkWindow& w : walk) {
        const QString id = programOf(w);
        // A window of the same program as the one before joins that line. For example, the trial's
        // RKADFMT1 "Tab*2 Space" and RKADFMT2 "F12" become the single line "RKADFMT: Tab*2 Space
        // F12".
        if (id == current) {
            lines.last() += QChar(' ') + QString::fromLatin1(w.keys);
            continue;
        }
        // current starts empty and every id here has seven characters, so the first window always
        // opens a line before lines.last() is used.
        current = id;
        lines << id + QStringLiteral(": ") + QString::fromLatin1(w.keys);
    }
    return lines;
}

// Being a child subreaper makes orphaned descendants re-parent to this process. Programs whose
// starter has already ended can then still be found among its descendants.
void Walk::SetUp() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const char* id : kWalkPrograms)
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromLatin1(id),
                                programs.filePath(QString::fromLatin1(id))));
    for (const char* file : kBesideThePrograms)
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromUtf8(file),
                                programs.filePath(QString::fromUtf8(file))));
    // The menu stub goes into the program folder. The spreadsheet stub goes into a separate
    // folder, and its path reaches the programs through KX_SPREADSHEET_PROGRAM.
    ASSERT_FALSE(installStub(programs.path(), QStringLiteral("RKAMENU")).isEmpty());
    spreadsheet = installStub(stubs.path(), QStringLiteral("soffice"));
    ASSERT_FALSE(spreadsheet.isEmpty());
    // The result book is expected in this documents folder.
    ASSERT_TRUE(QDir().mkpath(home.documents()));
}

// Clears the in-process system record and points it at the analysis folder. It then sets the kind,
// records RKAMENU as the caller of RKADFMT in the return table, and writes MENU.DAT, which
// expectTheEnd later requires to be gone.
void Walk::prepareAsTheMenu(const QString& kind) {
    QDir().mkpath(appData.analysis());
    resetSysCm();
    SysCm::strDataFolder = appData.analysis();
    ASSERT_TRUE(SP_SysCm_SetKind(kind));
    ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
    SP_MenuDat_Write(QStringLiteral("RKAMENU"));
}

// Overlays the temporary home's variables on the test's own environment and points APPDATA, the
// message log and the spreadsheet program at this test's folders. KX_KEY_SCRIPT is removed, so
// only a script that the caller inserts is passed on.
QProcessEnvironment Walk::environment() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : home.environment())
        e.insert(name, value);
    e.insert(QStringLiteral("APPDATA"), appData.root());
    e.insert(QStringLiteral("KX_MESSAGE_LOG"), log());
    e.insert(QStringLiteral("KX_SPREADSHEET_PROGRAM"), spreadsheet);
    e.remove(QStringLiteral("KX_KEY_SCRIPT"));
    return e;
}

// Starts RKADFMT with no arguments; the assertion fails the test if it does not start.
void Walk::startTheWalk(QProcess& first, const QProcessEnvironment& e) {
    first.setProcessEnvironment(e);
    // The programs it starts inherit its output: it must outlive them all.
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(programs.filePath(QStringLiteral("RKADFMT")), {});
    ASSERT_TRUE(first.waitForStarted());
}

// Gives the first process up to 30 s, then polls every 50 ms for up to 30 s more until no "RKA"
// descendant remains. Neither timeout fails the test here; the later checks report whatever is
// left.
void Walk::awaitTheEnd(QProcess& first) {
    first.waitForFinished(30000);
    QDeadlineTimer ending(30000);
    while (!programsRunning().isEmpty() && !ending.hasExpired())
        QThread::msleep(50);
}

// Reads each pid's name from /proc. A process that has ended since it was listed is skipped,
// because its comm file no longer opens.
QStringList Walk::runningPrograms() {
    QStringList names;
    for (const qint64 pid : programsRunning()) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromLatin1(comm.readAll().trimmed());
    }
    return names;
}

void Walk::expectTheEnd(const char* sampleFile) {
    const QString result = home.documents() + QStringLiteral("/サンプル_分析結果.xls");
    // Both run on their own, so the order of their records is not fixed.
    QStringList started = startedCommandLines(appData.analysis(), 2, 0);
    started.sort();
    // After sorting, "RKAMENU" comes before "soffice …", because uppercase letters sort ahead of
    // lowercase.
    EXPECT_EQ(started, (QStringList{QStringLiteral("RKAMENU"), QStringLiteral("soffice --calc ") + result}));
    EXPECT_EQ(messages(), QString());
    // The menu's hand-over file must have been used up by the walk.
    EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("MENU.DAT")));
    EXPECT_EQ(programsRunning(), QList<qint64>{});
    EXPECT_EQ(enginesLeft(), QList<qint64>{});
    // The record left in the data folder must keep the sample file's later-step settings
    // unchanged, and must name the result book as its output.
    const typAnalysisParam after = readRecord(appData.analysis() + QStringLiteral("RKAV000.RKA"));
    EXPECT_EQ(settings(after), settings(readRecord(programs.filePath(QString::fromUtf8(sampleFile)))));
    EXPECT_EQ(after.strSprOutBokN, result);
}

void Walk::expectTheRfmReport() {
    const typAnalysisParam sample = readRecord(programs.filePath(QStringLiteral("サンプルパラメータ2.EXL")));
    const QJsonObject report = readReport({QStringLiteral("表紙!B1"), QStringLiteral("RFM解析パラメータ!C5"),
                                           QStringLiteral("RFM解析パラメータ!R4")});
    EXPECT_EQ(sheets(report), (QStringList{QStringLiteral("表紙"), QStringLiteral("RFM解析パラメータ"),
                                           QStringLiteral("グループ値"), QStringLiteral("ＲＦＭ顧客一覧"),
                                           QStringLiteral("Ｒ視点人数"), QStringLiteral("Ｒ視点金額"),
                                           QStringLiteral("Ｆ視点人数"), QStringLiteral("Ｆ視点金額"),
                                           QStringLiteral("Ｍ視点人数"), QStringLiteral("Ｍ視点金額")}));
    const QJsonObject cells = report.value(QStringLiteral("cells")).toObject();
    // Numeric cells come back as JSON doubles and are formatted with QString::number, so a whole
    // number has no fraction. Any other value is read as a string, and a missing cell gives an
    // empty string.
    const auto text = [&cells](const char* cell) {
        const QJsonValue v = cells.value(QString::fromUtf8(cell)).toObject().value(QStringLiteral("value"));
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    EXPECT_EQ(text("表紙!B1"), QStringLiteral("RFM分析"));
    EXPECT_EQ(text("RFM解析パラメータ!C5"), sample.strRfmRanktiR[5]);
    const QString& b = sample.strRfmKijyunB;
    // The date cell is the base split 4/2/2 with slashes: a base of "12345678" is expected as
    // "1234/56/78".
    EXPECT_EQ(text("RFM解析パラメータ!R4"), b.left(4) + QChar('/') + b.mid(4, 2) + QChar('/') + b.mid(6, 2));
}

// Runs READ_XLS under python3 with the result book, the sheet "表紙" and the requested cells. A
// timeout or a non-zero exit records a failure together with the script's stderr; output that is
// not a JSON object gives an empty object.
QJsonObject Walk::readReport(const QStringList& cells) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(READ_XLS), home.documents() + QStringLiteral("/サンプル_分析結果.xls"),
                        QStringLiteral("表紙")} +
                cells);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Gives an empty list when the report has no "sheets" array.
QStringList Walk::sheets(const QJsonObject& report) {
    QStringList names;
    for (const QJsonValue& v : report.value(QStringLiteral("sheets")).toArray())
        names << v.toString();
    return names;
}

}  // namespace kx::test
