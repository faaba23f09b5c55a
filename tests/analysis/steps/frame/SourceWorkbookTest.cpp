/*
 * Exercises reading a spreadsheet book's sheet names and saving one sheet as a CSV work file
 * through the office engine session. The suite writes its books once with the engine and then
 * shuts it down, so each reading here must start an engine of its own and end it before returning.
 * The exception is a test that launched the engine ahead; its readings reuse that engine and leave
 * it running. Failures report "NG", clear the outputs and leave an existing CSV as it was.
 * expectNoEngineLeft runs after every call to confirm that no engine process is left.
 */
#include "analysis/steps/frame/SourceWorkbook.h"
#include "platform/codec/Cp932.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "support/Fixtures.h"
#include "support/OfficeTestEnv.h"
#include "support/SourceBooks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;
using kx::office::Block;

namespace {

// Registered during static initialisation so the office environment is in place before any test
// runs; gtest takes ownership of the object.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

class SourceWorkbook : public ::testing::Test {
protected:
    // The source books are made once through the engine, which is then ended:
    // every reading must start and end its own.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        auto& session = office::Session::instance();
        ASSERT_NO_FATAL_FAILURE(kx::test::writeSourceBooks(dir_->path()));
        // A plain text file with a book's extension, for the readings that must fail.
        kx::test::writeBytes(path("text.xls"), "this is only text\r\n");
        kx::test::OfficeEnvironment::noteEngine();
        // The engine that wrote the books is ended here, so the first test starts with none
        // running.
        session.shutdown();
    }
    static void TearDownTestSuite() { delete dir_; }
    static QString path(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }

    // The engine of the last call has ended.
    static void expectNoEngineLeft() {
        auto& session = office::Session::instance();
        EXPECT_FALSE(session.isRunning());
        const qint64 pid = session.lastEnginePid();
        // A pid of 0 or less means no engine was recorded, leaving nothing to check.
        if (pid <= 0) return;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // On Linux a finished process has no /proc entry, and one not yet reaped has an empty
        // cmdline; either case counts as ended.
        EXPECT_TRUE(!cmd.open(QIODevice::ReadOnly) || cmd.readAll().isEmpty()) << "engine " << pid << " left";
    }
    static QTemporaryDir* dir_;
};
QTemporaryDir* SourceWorkbook::dir_ = nullptr;

TEST_F(SourceWorkbook, SheetNamesInOrder) {
    // Preset to -1 to show that the count gets written.
    qint16 count = -1;
    QStringList names;
    QString result;
    steps::SP_Book_SheetNames(path("three.xls"), count, names, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    EXPECT_EQ(count, 3);
    // The names list is padded to kMaxSourceSheets entries, with empty strings past the last
    // sheet.
    ASSERT_EQ(names.size(), steps::kMaxSourceSheets);
    EXPECT_EQ(names.mid(0, 4), (QStringList{QStringLiteral("顧客"), QStringLiteral("Sheet 2"),
                                            QStringLiteral("購買データ"), QString()}));
    expectNoEngineLeft();
}

TEST_F(SourceWorkbook, BooksThatDoNotOpenGiveNgQuickly) {
    for (const char* name : {"missing.xls", "text.xls", "locked.xls"}) {
        SCOPED_TRACE(name);
        // Stale values go in to show that a failure clears both the count and every name.
        qint16 count = 9;
        QStringList names{QStringLiteral("stale")};
        QString result;
        QElapsedTimer t;
        t.start();
        steps::SP_Book_SheetNames(path(name), count, names, result);
        // Each book that does not open must answer within 15 seconds.
        EXPECT_LT(t.elapsed(), 15000);
        EXPECT_EQ(result, QStringLiteral("NG"));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(names.size(), steps::kMaxSourceSheets);
        EXPECT_TRUE(names.join(QString()).isEmpty());
        expectNoEngineLeft();
    }
}

TEST_F(SourceWorkbook, SheetSavedAsCsvReplacesTheFileOnlyWhenAllWent) {
    const QString csv = path("RKAWRK1.$$$");
    // An existing work file that a failed save must leave unchanged.
    kx::test::writeBytes(csv, "previous work file\r\n");
    QString result;
    // Excel's own lookup ignores letter case.
    steps::SP_Sheet_SaveCsv(path("three.xls"), QStringLiteral("sheet 2"), csv, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    // Sheet 2 saves as a single CRLF.
    EXPECT_EQ(kx::test::readBytes(csv), QByteArray("\r\n"));
    expectNoEngineLeft();

    steps::SP_Sheet_SaveCsv(path("three.xls"), QStringLiteral("購買データ"), csv, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    // The CSV is CP932 with CRLF line ends, and the member number keeps its leading zeros.
    EXPECT_EQ(kx::test::readBytes(csv),
              *kx::codec::cp932::encode(QStringLiteral("会員番号,金額\r\n00123,1500\r\n")));
    const QByteArray good = kx::test::readBytes(csv);

    // The four failures are a sheet that does not exist, a missing book, a locked book and a
    // target in a folder that does not exist. The work file must keep the good content after each
    // one.
    const struct {
        const char* book;
        QString sheet;
        QString target;
    } failures[] = {{"three.xls", QStringLiteral("ない"), csv},
                    {"missing.xls", QStringLiteral("購買データ"), csv},
                    {"locked.xls", QStringLiteral("購買データ"), csv},
                    {"three.xls", QStringLiteral("購買データ"), path("no-such-folder/out.csv")}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.book);
        steps::SP_Sheet_SaveCsv(path(f.book), f.sheet, f.target, result);
        EXPECT_EQ(result, QStringLiteral("NG"));
        EXPECT_EQ(kx::test::readBytes(csv), good);
        expectNoEngineLeft();
    }
}

TEST_F(SourceWorkbook, AnEngineLaunchedAheadServesEveryReadingAndStays) {
    auto& session = office::Session::instance();
    // With the engine launched first, the readings below use it and must leave it running.
    ASSERT_TRUE(session.launch().ok);
    qint16 count = 0;
    QStringList names;
    QString result;
    // A book that does not open leaves the engine as much as one that does.
    steps::SP_Book_SheetNames(path("text.xls"), count, names, result);
    EXPECT_EQ(result, QStringLiteral("NG"));
    const qint64 pid = session.enginePid();
    EXPECT_GT(pid, 0);
    steps::SP_Book_SheetNames(path("three.xls"), count, names, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    steps::SP_Sheet_SaveCsv(path("three.xls"), QStringLiteral("購買データ"), path("ahead.csv"), result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    EXPECT_TRUE(session.isRunning());
    // The same pid throughout shows the engine was not restarted in between.
    EXPECT_EQ(session.enginePid(), pid);
    // The test ends this engine itself, then checks for leftovers the same way the other tests do.
    kx::test::OfficeEnvironment::noteEngine();
    session.shutdown();
    expectNoEngineLeft();
}

}  // namespace
