// The data-source road walked with the real programs, offscreen, one at a
// time: each is started as its predecessor starts it, with a stub standing
// for the next one, and driven by keys alone; after it has ended the test
// looks at whom it started, the parameter file, the work files, its messages
// and the engines left, then puts the real next program in place.

#include "support/Fixtures.h"
#include "support/ProgramRun.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include "analysis/params/ParamFile.h"
#include "analysis/samples/SampleData.h"
#include "platform/codec/Cp932.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include <sys/prctl.h>

using namespace kx;

namespace {

// The program folder, the data folders and the home of one walk.
struct Folders {
    QTemporaryDir programs;
    test::TempAppData appData;
    test::TempHome home;
};

class Road : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        prepare();
    }
    // New folders with the sample files and the stubs, as the menu leaves
    // them when it starts the wizard.
    void prepare() {
        f.reset();
        f = std::make_unique<Folders>();
        started.clear();
        for (const char* file : {"サンプル_顧客情報.exl", "サンプル_購買情報.exl", "サンプルパラメータ1.EXL",
                                 "サンプルパラメータ2.EXL"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromUtf8(file),
                                    f->programs.filePath(QString::fromUtf8(file))));
        for (const char* id : {"RKARFMS", "RKADOUT", "RKAMENU"})
            ASSERT_FALSE(test::installStub(f->programs.path(), QString::fromLatin1(id)).isEmpty());
        QDir().mkpath(f->appData.analysis());
        test::resetSysCm();
        SysCm::strDataFolder = f->appData.analysis();
        ASSERT_TRUE(SP_SysCm_SetKind(kind()));
        ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
        SP_MenuDat_Write(QStringLiteral("RKAMENU"));
    }
    virtual QString kind() const = 0;

    // The real program in the folder, and a stub for the one it starts.
    void place(const char* id, const char* next) {
        const QString to = f->programs.filePath(QString::fromLatin1(id));
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromLatin1(id), to));
        if (next) {
            ASSERT_FALSE(test::installStub(f->programs.path(), QString::fromLatin1(next)).isEmpty());
        }
    }
    // Runs the program with its key line to its end: it shows no message, and
    // the stub of the next one is started.
    void walk(const char* id, const QString& keys, const char* next) {
        SCOPED_TRACE(id);
        const QString script = f->appData.root() + QStringLiteral("/keys.txt");
        test::writeBytes(script,
                         (QString::fromLatin1(id) + QStringLiteral(": ") + keys + QChar('\n')).toUtf8());
        QList<std::pair<QString, QString>> env = f->home.environment();
        env << std::pair{QStringLiteral("APPDATA"), f->appData.root()}
            << std::pair{QStringLiteral("KX_KEY_SCRIPT"), script};
        EXPECT_EQ(test::runProgramToEnd(f->programs.filePath(QString::fromLatin1(id)),
                                        f->appData.root() + QStringLiteral("/messages.log"), env, 60000),
                  QStringList{});
        started << QString::fromLatin1(next);
        EXPECT_EQ(test::startedPrograms(f->appData.analysis(), static_cast<int>(started.size())), started);
    }
    QString data(const char* name) const { return f->appData.analysis() + QString::fromUtf8(name); }
    QStringList paramLines() const {
        return codec::cp932::decodeLossy(test::readBytes(data("RKAV000.RKA"))).split(QStringLiteral("\r\n"));
    }
    void expectLines(const QStringList& want) const {
        const QStringList lines = paramLines();
        for (const QString& line : want)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
    typAnalysisParam record() const {
        typAnalysisParam p;
        SP_Param_Init(p);
        QString path = data("RKAV000.RKA"), result;
        SP_FileIo_Syori(QStringLiteral("RED"), path, result, p);
        EXPECT_EQ(result, QStringLiteral("OK"));
        return p;
    }
    static QStringList titles(const typAnalysisParam& p, int side) {
        QStringList t;
        for (int j = 1; j <= p.intSprGaiRetS[side]; ++j)
            t << p.strSprGaiRetN[side][j];
        return t;
    }

    std::unique_ptr<Folders> f;
    QStringList started;
};

// The key lines of the sample trial, from the format to the fields: to
// "サンプルデータにて試用" and F12 on the sample window; F12 over the sample
// books and their preselected sheets; then "単価×数量指定", the unit price two
// entries above the amount, the quantity seven entries down from none.
const char* const kSampleKeys[] = {"Tab*2 Space F12", "F12", "F12", "Tab*6 Right Tab Up*2 Tab Down*7 F12"};

class RfmSampleRoad : public Road {
protected:
    QString kind() const override { return QStringLiteral("2"); }
    void walkTheSample();
    // The parameter file (its DATE and TIME lines left out, the temporary
    // folders named by placeholders) and the work files.
    QStringList outcome() const {
        QStringList lines;
        for (QString line : paramLines()) {
            if (line.startsWith(QStringLiteral("DATE:")) || line.startsWith(QStringLiteral("TIME:")))
                continue;
            lines << line.replace(f->home.home(), QStringLiteral("<home>"))
                         .replace(f->appData.root(), QStringLiteral("<data>"));
        }
        for (const char* work : {"RKAWRK1.$$$", "RKAWRK2.$$$"})
            lines << QString::fromLatin1(test::readBytes(data(work)).toHex());
        return lines;
    }
};

TEST_F(RfmSampleRoad, TheSampleTrialFromTheFormatToTheFields) { walkTheSample(); }

void RfmSampleRoad::walkTheSample() {
    place("RKADFMT", "RKASRCF");
    walk("RKADFMT", QString::fromLatin1(kSampleKeys[0]), "RKASRCF");
    expectLines({QStringLiteral("[strSprParmNam]:0000:サンプル"), QStringLiteral("[strSprFormatS]:0000:1"),
                 QStringLiteral("[strSprKobSyKb]:0000:2")});
    for (const char* name : {"サンプル_顧客情報", "サンプル_購買情報"})
        EXPECT_EQ(test::readBytes(f->home.documents() + QChar('/') + QString::fromUtf8(name) +
                                  QStringLiteral(".XLS")),
                  test::readBytes(f->programs.filePath(QString::fromUtf8(name) + QStringLiteral(".exl"))));

    place("RKASRCF", "RKASHET");
    walk("RKASRCF", QString::fromLatin1(kSampleKeys[1]), "RKASHET");
    expectLines({QStringLiteral("[strSprGaiShe1]:0001:顧客情報"), QStringLiteral("[strSprGaiShe1]:0002:説明"),
                 QStringLiteral("[strSprGaiShe2]:0001:購買情報")});

    place("RKASHET", "RKAFLDS");
    walk("RKASHET", QString::fromLatin1(kSampleKeys[2]), "RKAFLDS");
    const samples::SampleBooks books = samples::makeSampleBooks();
    const struct {
        const char* work;
        QStringList columns;
        std::size_t rows;
        int key;   // the column of the member number
        int date;  // a column of dates, or 0
    } works[] = {
        {"RKAWRK1.$$$", samples::customerColumns(), books.customers.size(),
         samples::customerColumn(QStringLiteral("会員番号")),
         samples::customerColumn(QStringLiteral("入会日"))},
        {"RKAWRK2.$$$", samples::purchaseColumns(), books.purchases.size(),
         samples::purchaseColumn(QStringLiteral("会員番号")),
         samples::purchaseColumn(QStringLiteral("購入日"))},
    };
    const typAnalysisParam sheets = record();
    for (int side = 1; side <= 2; ++side) {
        const auto& w = works[side - 1];
        SCOPED_TRACE(w.work);
        const QByteArray bytes = test::readBytes(data(w.work));
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const QStringList lines = codec::cp932::decodeLossy(bytes.chopped(2)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(static_cast<std::size_t>(lines.size()), w.rows + 1);
        EXPECT_EQ(lines.value(0), w.columns.join(QChar(',')));
        const QStringList first = lines.value(1).split(QChar(','));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^0\\d{5}$")).match(first.value(w.key - 1)).hasMatch())
            << first.value(w.key - 1).toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"))
                        .match(first.value(w.date - 1))
                        .hasMatch())
            << first.value(w.date - 1).toStdString();
        EXPECT_EQ(titles(sheets, side), w.columns);
    }

    place("RKAFLDS", nullptr);
    walk("RKAFLDS", QString::fromLatin1(kSampleKeys[3]), "RKARFMS");
    const typAnalysisParam fields = record();
    EXPECT_EQ(fields.intSprKtKeyD1[1], QString::number(samples::customerColumn(QStringLiteral("会員番号"))));
    EXPECT_EQ(fields.intSprKtKeyD1[2], QString::number(samples::purchaseColumn(QStringLiteral("会員番号"))));
    EXPECT_EQ(fields.strSprRetSi20, QStringLiteral("単価"));
    EXPECT_EQ(fields.intSprRetSi20, QString::number(samples::purchaseColumn(QStringLiteral("単価"))));
    EXPECT_EQ(fields.strSprRetSi30, QStringLiteral("数量"));
    EXPECT_EQ(fields.intSprRetSi30, QString::number(samples::purchaseColumn(QStringLiteral("数量"))));
    EXPECT_EQ(fields.intRfmRfmHizk, samples::purchaseColumn(QStringLiteral("購入日")));
}

// Programs of the suite still running among this test's descendants.
QList<qint64> programsRunning() {
    return test::descendantsLeft([](const QByteArray& comm, qint64) { return comm.startsWith("RKA"); });
}

// The same keys in one script, every program handing over to the real next
// one, with a detour back from the fields to the sheets: the same record and
// work files as the walk one program at a time.
TEST_F(RfmSampleRoad, OneScriptWithADetourEndsAsTheWalkStepByStep) {
    walkTheSample();
    const QStringList expected = outcome();

    prepare();
    for (const char* id : {"RKADFMT", "RKASRCF", "RKASHET", "RKAHEAD", "RKAFLDS"})
        place(id, nullptr);
    const QString script = f->appData.root() + QStringLiteral("/keys.txt");
    test::writeBytes(script,
                     QStringLiteral("RKADFMT: %1\nRKASRCF: %2\nRKASHET: %3\nRKAFLDS: Escape\n"
                                    "RKASHET: %3\nRKAFLDS: %4\n")
                         .arg(QString::fromLatin1(kSampleKeys[0]), QString::fromLatin1(kSampleKeys[1]),
                              QString::fromLatin1(kSampleKeys[2]), QString::fromLatin1(kSampleKeys[3]))
                         .toUtf8());
    const QString log = f->appData.root() + QStringLiteral("/messages.log");
    QProcess first;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : f->home.environment())
        e.insert(name, value);
    e.insert(QStringLiteral("APPDATA"), f->appData.root());
    e.insert(QStringLiteral("KX_KEY_SCRIPT"), script);
    e.insert(QStringLiteral("KX_MESSAGE_LOG"), log);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(e);
    // The programs it starts inherit its output: it must outlive them all.
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(f->programs.filePath(QStringLiteral("RKADFMT")), {});
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(test::startedPrograms(f->appData.analysis(), 1, 120000),
              QStringList{QStringLiteral("RKARFMS")});
    // The last step ends after it has started the stub.
    QDeadlineTimer deadline(30000);
    while (!programsRunning().isEmpty() && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(programsRunning(), QList<qint64>{});
    EXPECT_EQ(test::enginesLeft(), QList<qint64>{});
    EXPECT_EQ(test::readBytes(log), QByteArray());
    EXPECT_EQ(test::readBytes(script), QByteArray()) << "lines no program took";
    EXPECT_EQ(test::startedPrograms(f->appData.analysis(), 1, 0), QStringList{QStringLiteral("RKARFMS")});
    EXPECT_EQ(outcome().join(QChar('\n')).toStdString(), expected.join(QChar('\n')).toStdString());
}

class DecileCsvRoad : public Road {
protected:
    QString kind() const override { return QStringLiteral("1"); }
};

TEST_F(DecileCsvRoad, NewParametersWithCsvSourcesTypedByTheirPaths) {
    // Customers in CP932 with CR LF and a title broken inside its quotes;
    // purchases in UTF-8 with the byte-order mark and LF line ends.
    const QString customers = f->appData.root() + QStringLiteral("/customers.csv");
    const QString purchases = f->appData.root() + QStringLiteral("/purchases.csv");
    const QByteArray customerBytes =
        *codec::cp932::encode(QStringLiteral("\"会員\n番号\",氏名\r\n000001,山田\r\n000002,佐藤\r\n"));
    const QString purchaseText =
        QStringLiteral("会員番号,購入日,単価,数量\n000001,2024/01/05,100,2\n000002,2024/02/10,250,1\n");
    test::writeBytes(customers, customerBytes);
    test::writeBytes(purchases, QByteArray("\xEF\xBB\xBF") + purchaseText.toUtf8());

    place("RKADFMT", "RKASRCF");
    walk("RKADFMT", QStringLiteral("Tab Down F12"), "RKASRCF");
    expectLines({QStringLiteral("[strSprFormatS]:0000:2")});

    place("RKASRCF", "RKAHEAD");
    walk("RKASRCF", QStringLiteral("\"%1\" Tab*2 \"%2\" F12").arg(customers, purchases), "RKAHEAD");
    expectLines({QStringLiteral("[strSprKobSyKb]:0000:2"),
                 QStringLiteral("[strSprGaiFnam]:0001:") + customers,
                 QStringLiteral("[strSprGaiFnam]:0002:") + purchases});
    for (const QString& line : paramLines())
        for (const QString& sheets : {QStringLiteral("[strSprGaiShe1]"), QStringLiteral("[strSprGaiShe2]")})
            EXPECT_FALSE(line.startsWith(sheets)) << line.toStdString();

    place("RKAHEAD", "RKAFLDS");
    walk("RKAHEAD", QStringLiteral("Space Tab*2 Space F12"), "RKAFLDS");
    EXPECT_EQ(test::readBytes(data("RKAWRK1.$$$")), customerBytes);
    EXPECT_EQ(test::readBytes(data("RKAWRK2.$$$")), *codec::cp932::encode(purchaseText));
    const typAnalysisParam heads = record();
    EXPECT_EQ(titles(heads, 1), (QStringList{QStringLiteral("会員 番号"), QStringLiteral("氏名")}));
    EXPECT_EQ(titles(heads, 2), purchaseText.section(QChar('\n'), 0, 0).split(QChar(',')));

    // Key 1 the first title on both sides, then "単価×数量指定" with the
    // unit price and the quantity, each picked down from no selection.
    place("RKAFLDS", nullptr);
    walk("RKAFLDS", QStringLiteral("Down Tab Down Tab*5 Right Tab Down*3 Tab Down*4 F12"), "RKADOUT");
    const typAnalysisParam fields = record();
    EXPECT_EQ(fields.strSprKtKeyD1[1], QStringLiteral("会員 番号"));
    EXPECT_EQ(fields.intSprKtKeyD1[1], QStringLiteral("1"));
    EXPECT_EQ(fields.strSprKtKeyD1[2], QStringLiteral("会員番号"));
    EXPECT_EQ(fields.intSprKtKeyD1[2], QStringLiteral("1"));
    EXPECT_EQ(fields.strSprRetSi20, QStringLiteral("単価"));
    EXPECT_EQ(fields.intSprRetSi20, QStringLiteral("3"));
    EXPECT_EQ(fields.strSprRetSi30, QStringLiteral("数量"));
    EXPECT_EQ(fields.intSprRetSi30, QStringLiteral("4"));
    EXPECT_EQ(fields.strRfmRfmHizk, heads.strRfmRfmHizk);
    EXPECT_EQ(fields.intRfmRfmHizk, heads.intRfmRfmHizk);
}

}  // namespace
