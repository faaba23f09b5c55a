// The sample files beside RKADFMT, as the build made them: real 97-2003
// workbooks with believable data, parameter files that name what the books
// hold, the same bytes on every build, and an analysis of each that runs
// through without a single warning.

#include "support/Fixtures.h"
#include "support/OfficeTestEnv.h"
#include "support/ProgramRun.h"
#include "support/RunFixture.h"
#include "support/stubs/StubPrograms.h"

#include "analysis/params/ParamFile.h"
#include "analysis/params/SourcePreview.h"
#include "analysis/steps/frame/SourceWorkbook.h"
#include "analysis/steps/rkadfmt/SampleTrial.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <sys/prctl.h>

using namespace kx;

namespace {

// AddGlobalTestEnvironment hands ownership of the environment to gtest, which runs its SetUp
// before the first test and its TearDown after the last.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new test::OfficeEnvironment);

// SUITE_PROGRAM_DIR comes from the build; the trailing slash lets the file names below be appended
// directly.
const QString kPrograms = QStringLiteral(SUITE_PROGRAM_DIR "/");
const QString kCustomers = kPrograms + QStringLiteral("サンプル_顧客情報.exl");
const QString kPurchases = kPrograms + QStringLiteral("サンプル_購買情報.exl");

TEST(SampleFiles, TheWorkbooksHoldBelievableMembersAndPurchases) {
    auto& session = office::Session::instance();
    office::Status st;
    auto customers = session.open(kCustomers, office::OpenMode::ReadOnly, &st);
    ASSERT_TRUE(customers) << st.error.toStdString();
    test::OfficeEnvironment::noteEngine();
    auto purchases = session.open(kPurchases, office::OpenMode::ReadOnly, &st);
    ASSERT_TRUE(purchases) << st.error.toStdString();
    // 97-2003 workbooks (the ".exl" name makes the engine call them templates).
    EXPECT_TRUE(customers->filterName().startsWith(QStringLiteral("MS Excel 97")))
        << customers->filterName().toStdString();
    EXPECT_TRUE(purchases->filterName().startsWith(QStringLiteral("MS Excel 97")))
        << purchases->filterName().toStdString();
    EXPECT_EQ(customers->sheetNames(), (QStringList{QStringLiteral("顧客情報"), QStringLiteral("説明")}));
    EXPECT_EQ(purchases->sheetNames(), QStringList{QStringLiteral("購買情報")});

    const auto members = customers->usedRange(QStringLiteral("顧客情報"));
    const auto bought = purchases->usedRange(QStringLiteral("購買情報"));
    ASSERT_TRUE(members && bought);
    // Row 0 holds the titles and rows are counted from zero, so the last used row index equals the
    // number of data rows; the ranges below start at row 1 for the same reason.
    const int memberCount = members->lastRow, purchaseCount = bought->lastRow;  // rows below the titles
    EXPECT_GE(memberCount, 300);
    EXPECT_LE(memberCount, 500);
    EXPECT_GE(purchaseCount, 3000);
    EXPECT_LE(purchaseCount, 5000);

    // Reads only the first column of every data row. Each key must be a six-character string, and
    // because a set drops duplicates, its size matching memberCount proves that no key repeats.
    const auto keys = customers->values(QStringLiteral("顧客情報"), office::RangePos{1, 0, memberCount, 0});
    ASSERT_TRUE(keys);
    QSet<QString> known;
    for (const auto& row : *keys) {
        const auto* key = std::get_if<QString>(&row[0]);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->size(), 6);
        known.insert(*key);
    }
    EXPECT_EQ(known.size(), memberCount);

    // Columns 0 to 7 of each purchase row are read. Column 1 is the member key, column 2 the date
    // serial, and column 7 must equal the product of columns 5 and 6, compared exactly with no
    // tolerance.
    const auto rows = purchases->values(QStringLiteral("購買情報"), office::RangePos{1, 0, purchaseCount, 7});
    ASSERT_TRUE(rows);
    // Spreadsheet dates are day serials counted from 1899-12-30, so 2021-04-01 becomes 44287 and
    // 2024-03-31 becomes 45382; every purchase date must fall between them.
    const double first = QDate(1899, 12, 30).daysTo(QDate(2021, 4, 1));
    const double last = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 31));
    QHash<QString, std::pair<int, double>> perMember;
    for (const auto& row : *rows) {
        const QString key = std::get<QString>(row[1]);
        EXPECT_TRUE(known.contains(key)) << key.toStdString();
        const double date = std::get<double>(row[2]);
        EXPECT_TRUE(date >= first && date <= last) << date;
        EXPECT_EQ(std::get<double>(row[7]), std::get<double>(row[5]) * std::get<double>(row[6]));
        // Tallies each member's number of purchases and the total of column 7, which feeds the
        // heavy, one-time and never-bought checks below.
        auto& m = perMember[key];
        ++m.first;
        m.second += std::get<double>(row[7]);
    }
    // C2 is the date of the first data row, so its shown text must be a full ten-character date
    // such as 2021/04/01.
    EXPECT_EQ(purchases->displayText(QStringLiteral("購買情報"), QStringLiteral("C2")).size(),
              10);  // yyyy/mm/dd
    // Each bool adds 0 or 1. A heavy buyer has at least 50 purchases totalling over 1,000,000, and
    // a one-time buyer has exactly one purchase.
    int heavy = 0, once = 0;
    for (const auto& m : perMember) {
        heavy += m.first >= 50 && m.second > 1000000;
        once += m.first == 1;
    }
    EXPECT_GE(heavy, 3);
    EXPECT_GE(once, 20);
    // perMember holds only keys that appear in purchases, so the difference counts members with no
    // purchase at all.
    EXPECT_GE(memberCount - perMember.size(), 3) << "members who never bought";
}

TEST(SampleFiles, TheParameterFilesNameWhatTheBooksHoldAndAreMadeAlike) {
    QTemporaryDir dir;
    const QString work = dir.path() + QChar('/');
    for (const char* kind : {"1", "2"}) {
        SCOPED_TRACE(kind);
        typAnalysisParam p;
        SP_Param_Init(p);
        QString path = kPrograms + params::sampleParamFileName(QString::fromLatin1(kind)), result;
        // "RED" reads the parameter file into p and sets result to "OK" on success.
        SP_FileIo_Syori(QStringLiteral("RED"), path, result, p);
        ASSERT_EQ(result, QStringLiteral("OK"));
        EXPECT_EQ(p.strSprFormatS, QStringLiteral("1"));
        EXPECT_EQ(p.strSprGaiFnam[1], QString());
        EXPECT_EQ(p.strSprOutBokN, QString());
        // Sides are numbered from 1, matching the parameter arrays, so index 0 is an empty
        // placeholder.
        const QString books[] = {QString(), kCustomers, kPurchases};
        for (int side = 1; side <= 2; ++side) {
            const QString csv = work + QStringLiteral("side%1.csv").arg(side);
            // Exports the sheet the parameters name to CSV. SP_Column_Names then reads its title
            // row, and the count and every title must match what the parameter file lists for that
            // side.
            steps::SP_Sheet_SaveCsv(books[side], p.strSprGaiShet[std::size_t(side)], csv, result);
            ASSERT_EQ(result, QStringLiteral("OK"));
            test::OfficeEnvironment::noteEngine();
            int count = 0;
            std::array<QString, kParamNames + 1> titles;
            SP_Column_Names(QStringLiteral("1"), csv, count, titles);
            EXPECT_EQ(count, p.intSprGaiRetS[std::size_t(side)]);
            for (int j = 1; j <= count; ++j)
                EXPECT_EQ(titles[std::size_t(j)], p.strSprGaiRetN[std::size_t(side)][std::size_t(j)]);
            // Parameter positions are stored as text holding a 1-based column number, so "3" picks
            // titles[3]; a non-number converts to 0 and picks the unused empty slot.
            const auto at = [&](const QString& position) { return titles[std::size_t(position.toInt())]; };
            EXPECT_EQ(at(p.intSprKtKeyD1[std::size_t(side)]), p.strSprKtKeyD1[std::size_t(side)]);
            if (side == 1) {
                for (int k = 1; k <= p.intRtaM1TitSu; ++k) {
                    EXPECT_EQ(at(p.intRtaM1Sitei[std::size_t(k)]), p.strRtaM1Sitei[std::size_t(k)]);
                }
            }
            // The purchase side must place its named columns at their stated positions. The
            // optional columns are checked only when the parameter file names them.
            if (side == 2) {
                EXPECT_EQ(at(p.intSprRetSi20), p.strSprRetSi20);
                if (!p.strSprRetSi30.isEmpty()) {
                    EXPECT_EQ(at(p.intSprRetSi30), p.strSprRetSi30);
                }
                if (!p.strRfmRfmHizk.isEmpty()) {
                    // The RFM date position is kept as an int, so it is turned into text to share
                    // the same lookup.
                    EXPECT_EQ(at(QString::number(p.intRfmRfmHizk)), p.strRfmRfmHizk);
                }
            }
        }
    }
    // A second run of the generator writes the same parameter files. What it
    // makes has the mode the user's umask gives a new file, whatever an
    // earlier build left there.
    office::Session::instance().shutdown();
    // These are the four files the generator writes: both parameter files and both workbooks.
    const QStringList made{
        params::sampleParamFileName(QStringLiteral("1")), params::sampleParamFileName(QStringLiteral("2")),
        params::kSampleCustomers + QStringLiteral(".exl"), params::kSamplePurchases + QStringLiteral(".exl")};
    // Seeding each file with foreign bytes and mode 0600 shows whether the generator replaces both
    // the content and the mode.
    for (const QString& name : made) {
        test::writeBytes(work + name, "an earlier build");
        ASSERT_TRUE(QFile::setPermissions(work + name, QFile::ReadOwner | QFile::WriteOwner));
    }
    QProcess gen;
    {
        // A child takes its umask when it is started, so the mask only needs to hold while start
        // runs.
        const test::WithUmask mask(027);
        gen.start(QStringLiteral(MAKE_SAMPLES), {dir.path()});
    }
    // The wait allows up to five minutes.
    ASSERT_TRUE(gen.waitForFinished(300000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    for (const char* kind : {"1", "2"}) {
        const QString name = params::sampleParamFileName(QString::fromLatin1(kind));
        // The regenerated parameter files must match the shipped ones byte for byte.
        EXPECT_EQ(test::readBytes(work + name), test::readBytes(kPrograms + name)) << kind;
    }
    for (const QString& name : made)
        EXPECT_EQ(test::modeOf(work + name), 0640) << name.toStdString();
}

// Each sample, analysed as the wizard leaves it for the run: the work files
// exported from the two sheets, the parameters as the sample trial hands them on.
TEST(SampleFiles, BothSamplesAnalyseWithoutAWarning) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    test::TempAppData appData;
    QTemporaryDir programs, stubs;
    // The run programs and their companion books are copied to a temporary folder so a stub
    // RKADFMT can sit beside them.
    for (const char* file : {"RKARRUN", "RKADRUN", "RKARRUNX.EXL", "RKADRUNX.EXL"})
        ASSERT_TRUE(
            QFile::copy(kPrograms + QString::fromLatin1(file), programs.filePath(QString::fromLatin1(file))));
    // installStub returns the installed path; an empty path means it failed.
    ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKADFMT")).isEmpty());
    const QString spreadsheet = test::installStub(stubs.path(), QStringLiteral("soffice"));
    const QString folder = appData.analysis();
    QDir().mkpath(folder);

    QString result;
    // The two work files the wizard would leave, exported from the customer and purchase sheets.
    steps::SP_Sheet_SaveCsv(kCustomers, QStringLiteral("顧客情報"), folder + QStringLiteral("RKAWRK1.$$$"),
                            result);
    ASSERT_EQ(result, QStringLiteral("OK"));
    steps::SP_Sheet_SaveCsv(kPurchases, QStringLiteral("購買情報"), folder + QStringLiteral("RKAWRK2.$$$"),
                            result);
    ASSERT_EQ(result, QStringLiteral("OK"));
    // Sums column 7 over every purchase row, for comparison with the database total in the kind 1
    // run.
    double amounts = 0;
    {
        // The inner scope closes the book before the session shuts down.
        auto book = office::Session::instance().open(kPurchases, office::OpenMode::ReadOnly);
        ASSERT_TRUE(book);
        const auto used = book->usedRange(QStringLiteral("購買情報"));
        ASSERT_TRUE(used);
        const auto column =
            book->values(QStringLiteral("購買情報"), office::RangePos{1, 7, used->lastRow, 7});
        ASSERT_TRUE(column);
        for (const auto& row : *column)
            amounts += std::get<double>(row[0]);
    }
    test::OfficeEnvironment::noteEngine();
    // The programs' office guard would take this engine for the user's own.
    office::Session::instance().shutdown();

    // Each program is paired with the parameter file it runs on: RKARRUN with kind 2, RKADRUN with
    // kind 1.
    const struct {
        const char* program;
        const char* kind;
    } runs[] = {{"RKARRUN", "2"}, {"RKADRUN", "1"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.program);
        typAnalysisParam p;
        SP_Param_Init(p);
        QString path = kPrograms + params::sampleParamFileName(QString::fromLatin1(r.kind));
        SP_FileIo_Syori(QStringLiteral("RED"), path, result, p);
        ASSERT_EQ(result, QStringLiteral("OK"));
        const QString book = appData.root() + QStringLiteral("/サンプル_分析結果.xls");
        // The book is removed first so that its existence afterwards proves this run wrote it.
        QFile::remove(book);
        p.strSprOutBokN = book;
        test::writeBytes(folder + QStringLiteral("MENU.DAT"), "RKAMENU\r\n");
        QString to = folder + QStringLiteral("RKAV000.RKA");
        // "WRT" writes the edited parameters into the analysis folder as RKAV000.RKA.
        SP_FileIo_Syori(QStringLiteral("WRT"), to, result, p);
        ASSERT_EQ(result, QStringLiteral("OK"));

        // Runs the program to completion with APPDATA and the spreadsheet stub set. It returns the
        // lines logged to messages.log, and any line at all fails the test.
        const QStringList messages =
            test::runProgramToEnd(programs.filePath(QString::fromLatin1(r.program)),
                                  appData.root() + QStringLiteral("/messages.log"),
                                  {{QStringLiteral("APPDATA"), appData.root()},
                                   {QStringLiteral("KX_SPREADSHEET_PROGRAM"), spreadsheet}});
        EXPECT_EQ(messages, QStringList{}) << "no message at all";
        EXPECT_TRUE(QFile::exists(book));

        const QString db = folder + QStringLiteral("分析WORK.MDB");
        workdb::WorkDatabase wdb;
        ASSERT_TRUE(wdb.open(db));
        // Database rows come back as fields joined by '|'. The RFM value's first three characters
        // must each take five distinct values, and every group from A to E must appear.
        if (QString::fromLatin1(r.kind) == QStringLiteral("2")) {
            QSet<QChar> places[3];
            QSet<QString> groups;
            for (const QString& line :
                 test::queryRows(wdb, QStringLiteral("SELECT RFM値, グループ FROM WrkInDat1"))) {
                const QStringList f = line.split(u'|');
                ASSERT_EQ(f.size(), 2) << line.toStdString();
                // The size check keeps values shorter than three characters from indexing past
                // their end.
                for (int i = 0; i < 3 && i < f[0].size(); ++i)
                    places[i].insert(f[0][i]);
                groups.insert(f[1]);
            }
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(places[i].size(), 5) << "place " << i;
            for (const char* g : {"A", "B", "C", "D", "E"})
                EXPECT_TRUE(groups.contains(QString::fromLatin1(g))) << g;
        } else {
            // The cast drops any fraction before formatting, so a total of 12345.0 is compared as
            // "12345".
            EXPECT_EQ(test::queryRows(wdb, QStringLiteral("SELECT SUM(T1KinGaku) FROM WrkInDat1")),
                      QStringList{QString::number(qint64(amounts))});
        }
    }
}

}  // namespace
