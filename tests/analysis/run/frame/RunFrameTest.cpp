/*
 * Runs the whole run frame on a prepared twelve-customer analysis. start() writes the run data
 * into a temporary app-data folder, calls SP_FileIo_Syori with "RED" and requires "OK", resets the
 * shared RunState and attaches a new RunWindow. SP_Run_Main then imports and scores against that
 * shared state. The tests check the results in four places: the work database table, the counters
 * in runState(), the texts recorded by ScriptedMessages, and the visible progress rows collected
 * by lines(). TearDown closes the work database and clears the window pointer, so RunState never
 * keeps a window that the fixture has destroyed.
 */
#include "support/RunFixture.h"

#include "analysis/run/frame/DaoRoutines.h"
#include "analysis/run/frame/RunFrame.h"
#include "platform/codec/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Launcher.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kx;
using namespace kx::run;

namespace {

class RunFrameTest : public ::testing::Test {
protected:
    // The data folder must be set before SP_FileIo_Syori runs. RunState outlives each test, and
    // some tests call start twice, so every field the run fills is reset here.
    void start(scoring::RunKind kind, const typAnalysisParam& params) {
        test::writeTwelveCustomerRun(appData.analysis(), params);
        SysCm::strDataFolder = appData.analysis();
        QString path;
        QString result;
        SP_FileIo_Syori(QStringLiteral("RED"), path, result);
        ASSERT_EQ(result, QStringLiteral("OK"));
        RunState& s = runState();
        // Closes a work database left open by an earlier run before its file is written again.
        s.dbWork.close();
        s.kind = kind;
        s.table.clear();
        s.customers = 0;
        s.warnings = {};
        s.rfm = {};
        s.decile = {};
        // Only RunKind::Rfm gets the RFM layout; any other kind gets the decile layout.
        window = std::make_unique<RunWindow>(kind == scoring::RunKind::Rfm ? rfmWindowLayout()
                                                                           : decileWindowLayout());
        // The fixture owns the window through the unique_ptr, and RunState holds only a raw
        // pointer to it.
        s.window = window.get();
    }
    QStringList lines() const {
        QStringList out;
        // Row 0 is never read. Each shown row i gives "phase|count", for example "外部データ１取込中|12".
        for (int i = 1; i < window->lblPas.size(); ++i)
            if (!window->lblPas[i]->isHidden())
                out << window->lblPas[i]->text() + u'|' + window->lblKen[i]->text();
        return out;
    }
    void TearDown() override {
        runState().dbWork.close();
        runState().window = nullptr;
    }

    test::TempAppData appData;
    ui::ScriptedMessages messages;
    launch::RecordingLauncher launcher;
    // Declared last, so the window is destroyed before the app data, messages and launcher.
    std::unique_ptr<RunWindow> window;
};

TEST_F(RunFrameTest, RfmRunFillsTheTableTalliesFlagsAndLines) {
    start(scoring::RunKind::Rfm, test::twelveCustomerParams());
    QString reported;
    // The report step gets ready once, before the import shows its first line.
    int prepared = 0;
    // The sentinel text proves the callback ran once its value has changed to an empty list.
    QStringList linesWhenPrepared{QStringLiteral("not prepared")};
    // The first callback gets the name of the result table. The second one counts calls, records
    // the rows visible at that moment and returns true.
    SP_Run_Main([&](const QString& table) { reported = table; },
                [&] {
                    ++prepared;
                    linesWhenPrepared = lines();
                    return true;
                });
    EXPECT_EQ(prepared, 1);
    // No progress row is visible yet when the report step is prepared.
    EXPECT_EQ(linesWhenPrepared, QStringList{});
    EXPECT_EQ(reported, QStringLiteral("WrkInDat1"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    runState().dbWork.close();
    // The work database is closed before its table is dumped from the file.
    EXPECT_EQ(test::dumpRfmTable(appData.analysis() + kWorkDbName), test::twelveCustomerGolden());
    const RunState& s = runState();
    EXPECT_EQ(s.customers, 12);
    EXPECT_EQ(s.warnings,
              (ImportWarnings{.keyMissing = true, .badDate = true, .badAmount = false, .linesCut = false}));
    // Six groups that add up to 6+1+1+2+1+1 = 12, the customer count.
    EXPECT_EQ(s.rfm.grpNinzu, (std::array<std::int64_t, 6>{6, 1, 1, 2, 1, 1}));
    EXPECT_EQ(s.rfm.celNinzuMax, 2);  // 515 twice
    EXPECT_EQ(s.rfm.celAmountYenMax, 4294967294);
    // Two import rows (one per work file) and then the RFM row. The second file's row shows 23 and
    // the others show 12.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("外部データ１取込中|12"), QStringLiteral("外部データ２取込中|23"),
                           QStringLiteral("ＲＦＭ値計算中|12")}));
    EXPECT_FALSE(window->lblTim[1]->isHidden());
    // Only rows 1 to 3 are used, so the timer label of row 4 stays hidden.
    EXPECT_TRUE(window->lblTim[4]->isHidden());
}

TEST_F(RunFrameTest, OneFileDecileRunOpensTwoLines) {
    typAnalysisParam p = test::twelveCustomerParams();
    // "1" selects the one-file mode. The quantity is turned off by position "0" and an empty
    // title.
    p.strSprKobSyKb = QStringLiteral("1");
    p.intSprRetSi30 = QStringLiteral("0");
    p.strSprRetSi30.clear();
    p.intSprRetSi20 = QStringLiteral("1");  // the member number doubles as the amount
    start(scoring::RunKind::Decile, p);
    SP_Run_Main(nullptr);
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("外部データ１取込中|12"), QStringLiteral("デシル値計算中|12")}));
    // The twelve customers fill nine deciles of one each, and the tenth holds the remaining three.
    EXPECT_EQ(runState().decile.decNinzu, (std::array<std::int64_t, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 3}));
}

TEST_F(RunFrameTest, StopsWithAMessageBeforeTheWorkIsDone) {
    typAnalysisParam p = test::twelveCustomerParams();
    // Month 13 makes the base date invalid.
    p.strRfmKijyunB = QStringLiteral("20101301");
    start(scoring::RunKind::Rfm, p);
    bool reported = false;
    SP_Run_Main([&](const QString&) { reported = true; });
    EXPECT_FALSE(reported);
    // The run stops with only the base-date message, opens no progress row and never reports.
    EXPECT_EQ(messages.texts(), QStringList{kBadBaseDateMessage});
    EXPECT_TRUE(lines().isEmpty());

    // Two-file mode without its purchase file.
    messages.clear();
    start(scoring::RunKind::Rfm, test::twelveCustomerParams());
    // The second work file is removed after start has written it.
    QFile::remove(appData.analysis() + QStringLiteral("RKAWRK2.$$$"));
    SP_Run_Main([&](const QString&) { reported = true; });
    EXPECT_FALSE(reported);
    ASSERT_EQ(messages.texts().size(), 1);
    // The failure text is the fixed message, a CR, and then the detail.
    EXPECT_TRUE(messages.last().startsWith(kImportFailedMessage + QChar(u'\r')));
    runState().dbWork.close();
    EXPECT_EQ(test::dumpRfmTable(appData.analysis() + kWorkDbName).value(0).left(8),
              QStringLiteral("no table"));
}

// A quote left open at the end of an LF work file swallowed the purchases
// after it: the import stops, names the line, and nothing stays in the table.
// With CR LF ends the quote holds only its own line, and the run goes on.
TEST_F(RunFrameTest, AQuoteLeftOpenStopsTheImportOfAnLfFileOnly) {
    // The same data is run twice, once with LF line ends and once with CR LF.
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        SCOPED_TRACE(end == u"\n" ? "LF" : "CR LF");
        messages.clear();
        start(scoring::RunKind::Rfm, test::twelveCustomerParams());
        QStringList purchases = test::twelveCustomerPurchases();
        purchases[5] = QStringLiteral("C003,,\"800,1,1999/03/01");  // line 6; no quote after it
        test::writeBytes(appData.analysis() + QStringLiteral("RKAWRK2.$$$"),
                         codec::cp932::encodeLossy(purchases.join(end) + end));
        bool reported = false;
        SP_Run_Main([&](const QString&) { reported = true; });
        runState().dbWork.close();
        const QStringList table = test::dumpRfmTable(appData.analysis() + kWorkDbName);
        if (end == u"\n") {
            EXPECT_FALSE(reported);
            EXPECT_EQ(
                messages.texts(),
                QStringList{kImportFailedMessage + QChar(u'\r') +
                            QStringLiteral("外部データ２の6行目で始まる引用符（\"）が閉じられていません")});
            EXPECT_EQ(table.value(0).left(8), QStringLiteral("no table"));
        } else {
            EXPECT_TRUE(reported);
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
            EXPECT_EQ(table.size(), 12);
        }
    }
}

TEST_F(RunFrameTest, WindowIgnoresKeysAndItsFrame) {
    start(scoring::RunKind::Rfm, test::twelveCustomerParams());
    window->show();
    for (int key : {Qt::Key_F12, Qt::Key_Escape, Qt::Key_Return, Qt::Key_A})
        QTest::keyClick(window.get(), Qt::Key(key));
    // close() is refused until allowClose() is called. The key clicks neither open a row nor close
    // the window.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(window->findChildren<QPushButton*>().size(), 0);
    window->allowClose();
    EXPECT_TRUE(window->close());
}

}  // namespace
