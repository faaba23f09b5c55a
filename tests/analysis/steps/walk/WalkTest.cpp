// The whole wizard with the real programs, from the format to the report and
// back to the menu, driven offscreen by one key script with a line for every
// program start, with detours back that must change nothing.

#include "support/Fixtures.h"
#include "support/ProgramRun.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include "analysis/params/ParamFile.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>

using namespace kx;

namespace {

const char* const kWalkPrograms[] = {"RKADFMT", "RKASRCF", "RKASHET", "RKAHEAD", "RKAFLDS",
                                     "RKARFMS", "RKADOUT", "RKABOOK", "RKARRUN", "RKADRUN"};
const char* const kBesideThePrograms[] = {
    "サンプル_顧客情報.exl",   "サンプル_購買情報.exl", "サンプルパラメータ1.EXL",
    "サンプルパラメータ2.EXL", "RKARRUNX.EXL",          "RKADRUNX.EXL"};

// The settings the steps after the fields own: what the sample trial brings
// must come back from the walk unchanged.
QStringList settings(const typAnalysisParam& p) {
    QStringList s{p.strRfmKijyunB, p.strRfmRanOptG, p.strRfmWrtP100, p.strRfmWrtP200,
                  p.strRfmWrtP250, p.strRfmWrtP300, p.strRfmWrtP310, p.strRfmWrtP400,
                  p.strRfmWrtP410, p.strRfmWrtP500, p.strRfmWrtP510, p.strRfmWrtG200,
                  p.strRfmWrtG300, p.strRfmOutGrA0, p.strRfmOutGrB0, p.strRfmOutGrC0,
                  p.strRfmOutGrD0, p.strRfmOutGrE0, p.strRfmOutGrX0, p.strSprDeslBun,
                  p.strSprDeslGrf, p.strSprDeslKit, p.strSprDeslSrt, QString::number(p.intRtaM1TitSu)};
    for (int i = 1; i <= 5; ++i)
        s << p.strRfmRanktiR[i] << p.strRfmRanktiF[i] << p.strRfmRanktiM[i];
    QString letters;
    for (std::size_t i = 1; i < p.strRfmGrpAtiG.size(); ++i)
        letters += p.strRfmGrpAtiG[i];
    s << letters;
    for (std::size_t i = 1; i < p.strSprDecRotP.size(); ++i)
        s << p.strSprDecRotP[i];
    for (int i = 1; i <= p.intRtaM1TitSu; ++i)
        s << p.strRtaM1Sitei[i] + QChar('@') + p.intRtaM1Sitei[i];
    return s;
}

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
    return test::descendantsLeft([](const QByteArray& comm, qint64) { return comm.startsWith("RKA"); });
}

class Walk : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        for (const char* id : kWalkPrograms)
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromLatin1(id),
                                    programs.filePath(QString::fromLatin1(id))));
        for (const char* file : kBesideThePrograms)
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromUtf8(file),
                                    programs.filePath(QString::fromUtf8(file))));
        ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKAMENU")).isEmpty());
        spreadsheet = test::installStub(stubs.path(), QStringLiteral("soffice"));
        ASSERT_FALSE(spreadsheet.isEmpty());
        ASSERT_TRUE(QDir().mkpath(home.documents()));
    }
    // The data folder as the menu leaves it when it starts the wizard.
    void prepareAsTheMenu(const QString& kind) {
        QDir().mkpath(appData.analysis());
        test::resetSysCm();
        SysCm::strDataFolder = appData.analysis();
        ASSERT_TRUE(SP_SysCm_SetKind(kind));
        ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
        SP_MenuDat_Write(QStringLiteral("RKAMENU"));
    }
    QString log() const { return appData.root() + QStringLiteral("/messages.log"); }
    QString script() const { return appData.root() + QStringLiteral("/keys.txt"); }
    int linesLeft() const {
        return static_cast<int>(
            QString::fromUtf8(test::readBytes(script())).split(QChar('\n'), Qt::SkipEmptyParts).size());
    }
    // Starts the format step with the key lines and waits for the menu's
    // stub, as long as the programs keep taking their lines.
    void walk(const QStringList& lines) {
        test::writeBytes(script(), (lines.join(QChar('\n')) + QChar('\n')).toUtf8());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : home.environment())
            e.insert(name, value);
        e.insert(QStringLiteral("APPDATA"), appData.root());
        e.insert(QStringLiteral("KX_KEY_SCRIPT"), script());
        e.insert(QStringLiteral("KX_MESSAGE_LOG"), log());
        e.insert(QStringLiteral("KX_SPREADSHEET_PROGRAM"), spreadsheet);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess first;
        first.setProcessEnvironment(e);
        // The programs it starts inherit its output: it must outlive them all.
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(programs.filePath(QStringLiteral("RKADFMT")), {});
        ASSERT_TRUE(first.waitForStarted());

        int left = linesLeft();
        QDeadlineTimer deadline(60000);
        while (!test::startedPrograms(appData.analysis(), 1, 0).contains(QStringLiteral("RKAMENU"))) {
            const int now = linesLeft();
            if (now != left) {
                left = now;
                deadline.setRemainingTime(60000);
            }
            ASSERT_FALSE(deadline.hasExpired())
                << "no program took its line within 60 s; " << left << " lines left\nmessages:\n"
                << test::readBytes(log()).toStdString();
            QThread::msleep(50);
        }
        first.waitForFinished(30000);
        QDeadlineTimer ending(30000);
        while (!programsRunning().isEmpty() && !ending.hasExpired())
            QThread::msleep(50);
    }
    // Whom the walk started, where it left its record, and what it left behind.
    void expectTheEnd(const char* sampleFile) {
        const QString result = home.documents() + QStringLiteral("/サンプル_分析結果.xls");
        EXPECT_EQ(test::startedCommandLines(appData.analysis(), 2, 0),
                  (QStringList{QStringLiteral("soffice --calc ") + result, QStringLiteral("RKAMENU")}));
        EXPECT_EQ(test::readBytes(script()), QByteArray()) << "lines no program took";
        EXPECT_EQ(test::readBytes(log()), QByteArray());
        EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("MENU.DAT")));
        EXPECT_EQ(programsRunning(), QList<qint64>{});
        EXPECT_EQ(test::enginesLeft(), QList<qint64>{});
        const typAnalysisParam after = readRecord(appData.analysis() + QStringLiteral("RKAV000.RKA"));
        EXPECT_EQ(settings(after), settings(readRecord(programs.filePath(QString::fromUtf8(sampleFile)))));
        EXPECT_EQ(after.strSprOutBokN, result);
    }
    // Sheet names and cells of the report, read by an independent reader.
    QJsonObject readReport(const QStringList& cells) {
        QProcess p;
        p.start(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(READ_XLS), home.documents() + QStringLiteral("/サンプル_分析結果.xls"),
                        QStringLiteral("表紙")} +
                cells);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    static QStringList sheets(const QJsonObject& report) {
        QStringList names;
        for (const QJsonValue& v : report.value(QStringLiteral("sheets")).toArray())
            names << v.toString();
        return names;
    }

    QTemporaryDir programs;
    QTemporaryDir stubs;
    test::TempAppData appData;
    test::TempHome home;
    QString spreadsheet;
};

// To "サンプルデータにて試用" and F12 on the sample window, then F12 over the
// sample books, their sheets and the fields the sample brings.
const QStringList kSampleTrial{QStringLiteral("RKADFMT: Tab*2 Space F12"), QStringLiteral("RKASRCF: F12"),
                               QStringLiteral("RKASHET: F12"), QStringLiteral("RKAFLDS: F12")};

TEST_F(Walk, RfmFromTheSampleTrialToTheReportAndBackToTheMenu) {
    prepareAsTheMenu(QStringLiteral("2"));
    walk(kSampleTrial + QStringList{QStringLiteral("RKARFMS: F12 Escape F12 F12"),
                                    QStringLiteral("RKABOOK: Escape"), QStringLiteral("RKARFMS: F12 F12"),
                                    QStringLiteral("RKABOOK: F12"), QStringLiteral("RKADFMT: Escape")});
    expectTheEnd("サンプルパラメータ2.EXL");
    const typAnalysisParam sample = readRecord(programs.filePath(QStringLiteral("サンプルパラメータ2.EXL")));
    const QJsonObject report = readReport({QStringLiteral("表紙!B1"), QStringLiteral("RFM解析パラメータ!C5"),
                                           QStringLiteral("RFM解析パラメータ!R4")});
    EXPECT_EQ(sheets(report), (QStringList{QStringLiteral("表紙"), QStringLiteral("RFM解析パラメータ"),
                                           QStringLiteral("グループ値"), QStringLiteral("ＲＦＭ顧客一覧"),
                                           QStringLiteral("Ｒ視点人数"), QStringLiteral("Ｒ視点金額"),
                                           QStringLiteral("Ｆ視点人数"), QStringLiteral("Ｆ視点金額"),
                                           QStringLiteral("Ｍ視点人数"), QStringLiteral("Ｍ視点金額")}));
    const QJsonObject cells = report.value(QStringLiteral("cells")).toObject();
    const auto text = [&cells](const char* cell) {
        const QJsonValue v = cells.value(QString::fromUtf8(cell)).toObject().value(QStringLiteral("value"));
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    EXPECT_EQ(text("表紙!B1"), QStringLiteral("RFM分析"));
    EXPECT_EQ(text("RFM解析パラメータ!C5"), sample.strRfmRanktiR[5]);
    const QString& b = sample.strRfmKijyunB;
    EXPECT_EQ(text("RFM解析パラメータ!R4"), b.left(4) + QChar('/') + b.mid(4, 2) + QChar('/') + b.mid(6, 2));
}

TEST_F(Walk, DecileFromTheSampleTrialToTheReportAndBackToTheMenu) {
    prepareAsTheMenu(QStringLiteral("1"));
    walk(kSampleTrial + QStringList{QStringLiteral("RKADOUT: Escape"), QStringLiteral("RKAFLDS: F12"),
                                    QStringLiteral("RKADOUT: F12"), QStringLiteral("RKABOOK: F12"),
                                    QStringLiteral("RKADFMT: Escape")});
    expectTheEnd("サンプルパラメータ1.EXL");
    EXPECT_EQ(sheets(readReport({})),
              (QStringList{QStringLiteral("デシル値"), QStringLiteral("デシル顧客一覧")}));
}

}  // namespace
