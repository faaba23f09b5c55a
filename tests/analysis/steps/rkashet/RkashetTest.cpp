// The sheet step in-process with real workbooks: the start previews, the
// previews by keys, keys pressed before the books arrived, F12's work files
// and record, and a book that has gone.

#include "support/OfficeTestEnv.h"
#include "support/SourceBooks.h"
#include "support/StepTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/frame/SourceWorkbook.h"
#include "analysis/steps/rkashet/FRM_RKASHET1.h"
#include "platform/codec/Cp932.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace kx;
using kx::office::Block;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

class Rkashet : public test::StepTest {
protected:
    // Builds the books once for the whole suite in a temporary directory and then shuts the
    // session down, so each test's SetUp launches a fresh engine the way the program does.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        auto& session = office::Session::instance();
        const QStringList sheets{QStringLiteral("顧客"), QStringLiteral("購買データ"),
                                 QStringLiteral("改行"), QStringLiteral("Sheet 2"),
                                 QStringLiteral("広い"), QStringLiteral("長い")};
        // An ASSERT inside the lambda only leaves the lambda, so this wrapper is what makes a
        // failed book write stop the suite's setup.
        ASSERT_NO_FATAL_FAILURE(test::writeSourceBooks(dir_->path(), sheets, [](office::Workbook& book) {
            ASSERT_TRUE(book.setValues(QStringLiteral("顧客"), QStringLiteral("A1"),
                                       Block{{QStringLiteral("会員番号"), QStringLiteral("氏名")},
                                             {QStringLiteral("1"), QStringLiteral("山田")}})
                            .ok);
            // The line break inside the first title shows up twice later: as a space in the stored
            // titles ("会員 番号") and kept inside quotes in the work file.
            ASSERT_TRUE(book.setValues(QStringLiteral("改行"), QStringLiteral("A1"),
                                       Block{{QStringLiteral("会員\n番号"), QStringLiteral("金額"),
                                              QStringLiteral("日付")},
                                             {QStringLiteral("7"), 10.0, QStringLiteral("x")}})
                            .ok);
            // Written from B3, so the sheet's data starts away from A1; the work file keeps the
            // two empty rows and the empty first column as ",,\r\n,,\r\n,a,b\r\n".
            ASSERT_TRUE(book.setValues(QStringLiteral("Sheet 2"), QStringLiteral("B3"),
                                       Block{{QStringLiteral("a"), QStringLiteral("b")}})
                            .ok);
            // As wide as the workbook format goes: one column more than the titles hold.
            Block wide(2);
            // Each of the two rows gets kXlsMaxCols cells: titles "c1".."cN" and the numbers 1..N.
            // The two-book test expects the last row to end in ",256", which puts N at 256 and one
            // past the 255 titles kept.
            for (int c = 1; c <= office::kXlsMaxCols; ++c) {
                wide[0].push_back(QStringLiteral("c%1").arg(c));
                wide[1].push_back(static_cast<double>(c));
            }
            ASSERT_TRUE(book.setValues(QStringLiteral("広い"), QStringLiteral("A1"), wide).ok);
            // Long enough to be read in part, with texts the CSV quotes and a date as shown.
            Block tall;
            // The rows run past any preview length. Column B holds a comma and quotes so the CSV
            // must quote it, and column D is blank except on every third row. For example, r=1
            // gives "" and r=3 gives " x ".
            for (int r = 1; r <= 10050; ++r)
                tall.push_back({QStringLiteral("k%1").arg(r), QStringLiteral("a,\"b\"%1").arg(r), 40000.0 + r,
                                r % 3 ? QStringLiteral("") : QStringLiteral(" x ")});
            ASSERT_TRUE(book.setValues(QStringLiteral("長い"), QStringLiteral("A1"), tall).ok);
            // Formats every date cell so the export shows dates rather than serial numbers; the
            // preview test compares against the engine's own export, so no date text is written
            // here.
            ASSERT_TRUE(book.setNumberFormat(QStringLiteral("長い"), QStringLiteral("C1:C10050"),
                                             QStringLiteral("YYYY/MM/DD"))
                            .ok);
        }));
        test::OfficeEnvironment::noteEngine();
        // Called after noteEngine, in the same order as TearDown.
        session.shutdown();
    }
    static void TearDownTestSuite() { delete dir_; }
    static QString path(const char* name) { return dir_->filePath(QString::fromUtf8(name)); }

    // Each test gets its own copy of the book in the app data root, so tests that damage, lock or
    // remove it leave the suite's source files as they are.
    void SetUp() override {
        StepTest::SetUp();
        book = appData.root() + QStringLiteral("/顧客.xls");
        ASSERT_TRUE(QFile::copy(path("three.xls"), book));
        ASSERT_TRUE(office::Session::instance().launch().ok);  // as the program does at start
    }
    void TearDown() override {
        test::OfficeEnvironment::noteEngine();
        office::Session::instance().shutdown();
        StepTest::TearDown();
    }
    // One book with its six sheets, the stored sheet and title flag.
    typAnalysisParam record(const QString& sheet, const char* titled) const {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QStringLiteral("1");
        p.strSprKobSyKb = QStringLiteral("1");
        p.strSprGaiFnam[1] = book;
        p.strSprSentoTt[1] = QString::fromUtf8(titled);
        p.strSprGaiShet[1] = sheet;
        p.intSprGaiSheS[1] = 6;
        const char* names[] = {"顧客", "購買データ", "改行", "Sheet 2", "広い", "長い"};
        for (int j = 1; j <= 6; ++j)
            p.strSprGaiSheN[1][j] = QString::fromUtf8(names[j - 1]);
        return p;
    }
    // The step with its start previews shown.
    std::unique_ptr<rkashet::FRM_RKASHET1> open(const typAnalysisParam& p) {
        auto step = openStep<rkashet::FRM_RKASHET1>(p);
        step->waitForPreviews();
        return step;
    }
    // Keys, and the previews they asked for shown.
    static bool keys(rkashet::FRM_RKASHET1& step, const char* line) {
        const bool played = ui::playKeys(QString::fromUtf8(line));
        step.waitForPreviews();
        return played;
    }
    // Gives an empty list when the view has no columns, which is how a missing preview is checked.
    static QStringList headers(const QTreeWidget* view) {
        QStringList h;
        for (int c = 0; c < view->columnCount(); ++c)
            h << view->headerItem()->text(c);
        return h;
    }
    // Reads the in-memory record, not the file, so it shows the titles of the sheet previewed last
    // even before F12 writes anything. Slots run from 1 to intSprGaiRetS[side].
    static QStringList titles(int side) {
        const typAnalysisParam& p = analysisParam();
        QStringList t;
        for (int j = 1; j <= p.intSprGaiRetS[side]; ++j)
            t << p.strSprGaiRetN[side][j];
        return t;
    }
    // The record file is CP932 text with CRLF lines, so checks look for whole entries such as
    // "[strSprGaiShet]:0001:購買データ".
    QStringList paramLines() const {
        return codec::cp932::decodeLossy(test::readBytes(data("RKAV000.RKA"))).split(QStringLiteral("\r\n"));
    }
    // Expected file contents are encoded in CP932, matching the bytes the step writes, so the
    // comparisons are byte for byte.
    static QByteArray cp(const char* text) { return *codec::cp932::encode(QString::fromUtf8(text)); }

    QString book;
    static QTemporaryDir* dir_;
};
QTemporaryDir* Rkashet::dir_ = nullptr;

TEST_F(Rkashet, PreviewsAtStartAndOnEveryChangeThroughOneEngine) {
    auto step = open(record(QStringLiteral("購買データ"), "1"));
    // The engine's pid is taken after the start previews; it is compared again after every key, to
    // show that all the reading went through this one process.
    const qint64 pid = office::Session::instance().enginePid();
    auto& a = step->area[1];
    EXPECT_EQ(a.List1->currentItem()->text(), QStringLiteral("購買データ"));
    // DUMMY.$$$ is the preview file of the sheet shown, and here it is the stored sheet's.
    EXPECT_EQ(test::readBytes(data("DUMMY.$$$")), cp("会員番号,金額\r\n00123,1500\r\n"));
    EXPECT_EQ(headers(a.ListView1), (QStringList{QStringLiteral("会員番号"), QStringLiteral("金額")}));
    // A single book: its area 2 is empty and greyed.
    auto& b = step->area[2];
    EXPECT_TRUE(b.lblFname->text().isEmpty());
    EXPECT_FALSE(b.chkSprSentoTt->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(b.List1), static_cast<QWidget*>(b.ListView1)}) {
        EXPECT_FALSE(w->isEnabled());
        // A greyed area is shown by its disabled Base colour being the palette's tool-tip base.
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Base),
                  QApplication::palette().color(QPalette::ToolTipBase));
    }

    a.chkSprSentoTt->setFocus();
    // Space on the check box clears the title flag: the headers fall back to column numbers, and
    // the stored titles become 列1 and 列2.
    EXPECT_TRUE(keys(*step, "Space"));
    EXPECT_EQ(headers(a.ListView1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(titles(1), (QStringList{QStringLiteral("列1"), QStringLiteral("列2")}));
    // The second Space puts the flag back on before the list moves, so the next titles come from
    // the first row.
    EXPECT_TRUE(keys(*step, "Space"));
    a.List1->setFocus();
    EXPECT_TRUE(keys(*step, "Down"));
    EXPECT_EQ(a.List1->currentItem()->text(), QStringLiteral("改行"));
    // The line break in the title cell becomes a space in the stored title.
    EXPECT_EQ(titles(1),
              (QStringList{QStringLiteral("会員 番号"), QStringLiteral("金額"), QStringLiteral("日付")}));
    EXPECT_TRUE(keys(*step, "Up"));
    // Going back to the narrower sheet replaces all three titles with its two; the F12 check below
    // depends on this.
    EXPECT_EQ(titles(1), (QStringList{QStringLiteral("会員番号"), QStringLiteral("金額")}));
    EXPECT_EQ(office::Session::instance().enginePid(), pid);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();

    // F12 after the wider sheet: its third title is not in the file.
    test::writeBytes(data("RKAWRK2.$$$"), "older purchases\r\n");
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
    EXPECT_EQ(test::readBytes(data("RKAWRK1.$$$")), cp("会員番号,金額\r\n00123,1500\r\n"));
    EXPECT_EQ(test::readBytes(data("RKAWRK2.$$$")), QByteArray("older purchases\r\n"));
    const QStringList lines = paramLines();
    for (const char* line :
         {"[strSprGaiShet]:0001:購買データ", "[strSprGaiShet]:0002:", "[strSprSentoTt]:0001:1",
          "[strSprSentoTt]:0002:0", "[strSprGaiRet1]:0001:会員番号", "[strSprGaiRet1]:0002:金額"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    // The 改行 preview once held three titles; after Up the record must hold only two, so no third
    // entry is written.
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("[strSprGaiRet1]:0003"))) << line.toStdString();
}

TEST_F(Rkashet, TheFirstListHasTheFocusAndItsPreviewFollowsTheKeyboard) {
    // An empty stored sheet means no sheet is chosen at start, so there are no headers until a key
    // chooses one.
    auto step = open(record(QString(), "1"));
    auto& a = step->area[1];
    EXPECT_EQ(QApplication::focusWidget(), a.List1);
    EXPECT_EQ(headers(a.ListView1), QStringList{});
    // Space takes the item the focus put the cursor on, with its preview.
    EXPECT_TRUE(keys(*step, "Space"));
    ASSERT_EQ(a.List1->selectedItems().size(), 1);
    EXPECT_EQ(a.List1->selectedItems().first()->text(), QStringLiteral("顧客"));
    EXPECT_EQ(headers(a.ListView1), (QStringList{QStringLiteral("会員番号"), QStringLiteral("氏名")}));
    EXPECT_TRUE(keys(*step, "Down"));
    EXPECT_EQ(headers(a.ListView1), (QStringList{QStringLiteral("会員番号"), QStringLiteral("金額")}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
}

// The screen answers keys before the books have arrived: a sheet chosen then
// is the one read, F12 waits for the books and goes on with that choice, and
// ESC goes back without a preview. The keys go straight to the list, with
// no event let run since the screen was filled, so no reading can have
// arrived before them.
TEST_F(Rkashet, KeysPressedBeforeTheBooksArrive) {
    // Runs once with Down and F12 and once with Escape; the state reset below keeps the second
    // pass from seeing the first pass's files, handovers and messages.
    for (const bool f12 : {true, false}) {
        SCOPED_TRACE(f12 ? "Down F12" : "Escape");
        handedTo.clear();
        messages.clear();
        // Removed so that an F12 work file can only be this pass's, and so the Escape pass can
        // show that none is written.
        QFile::remove(data("RKAWRK1.$$$"));
        writeParams(record(QStringLiteral("顧客"), "1"));
        const QByteArray before = test::readBytes(paramPath());
        // Loaded without waiting, so the start reading is still pending when the keys arrive.
        auto step = test::loadStep<rkashet::FRM_RKASHET1>();
        QListWidget* list = step->area[1].List1;
        EXPECT_TRUE(step->isEnabled());
        ASSERT_TRUE(step->previewsPending());
        if (f12) {
            QTest::keyClick(list, Qt::Key_Down);
            // Still pending after Down, which proves the choice was made before any reading
            // arrived.
            ASSERT_TRUE(step->previewsPending());
            EXPECT_EQ(list->currentItem()->text(), QStringLiteral("購買データ"));
            QTest::keyClick(list, Qt::Key_F12);
        } else {
            QTest::keyClick(list, Qt::Key_Escape);
        }
        // F12 and Escape both leave nothing pending: F12 has waited for the books and Escape has
        // dropped the reading.
        EXPECT_FALSE(step->previewsPending());
        EXPECT_FALSE(step->isVisible());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
        if (!f12) {
            EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
            EXPECT_EQ(test::readBytes(paramPath()), before);
            EXPECT_FALSE(QFile::exists(data("RKAWRK1.$$$")));
            continue;
        }
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
        EXPECT_EQ(headers(step->area[1].ListView1),
                  (QStringList{QStringLiteral("会員番号"), QStringLiteral("金額")}));
        EXPECT_EQ(test::readBytes(data("RKAWRK1.$$$")), cp("会員番号,金額\r\n00123,1500\r\n"));
        // F12 goes on with the sheet chosen before the books arrived, not the stored 顧客.
        EXPECT_EQ(written().strSprGaiShet[1], QStringLiteral("購買データ"));
    }

    // A book that cannot be read, found while F12 waited: said once, and F12 stops there.
    messages.clear();
    handedTo.clear();
    // The copy is overwritten with text, so reading fails while F12 waits.
    test::writeBytes(book, "no longer a workbook\r\n");
    writeParams(record(QStringLiteral("顧客"), "1"));
    const QByteArray before = test::readBytes(paramPath());
    auto step = test::loadStep<rkashet::FRM_RKASHET1>();
    ASSERT_TRUE(step->previewsPending());
    QTest::keyClick(step->area[1].List1, Qt::Key_F12);
    // Exactly one message, with the book path and the stored sheet in brackets, even though both
    // the start reading and F12 run into the bad book.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("シートを読み込めません。\r") + book + QStringLiteral(" (顧客)")});
    EXPECT_TRUE(handedTo.isEmpty());
    EXPECT_EQ(test::readBytes(paramPath()), before);
    EXPECT_TRUE(step->isVisible());
    EXPECT_TRUE(step->isEnabled());
    // After the failure the screen stays open, enabled and not busy, so the user can go on.
    EXPECT_FALSE(step->busy());
}

// A preview of a long sheet reads its first lines only, and they are the
// lines the engine's export of the whole sheet begins with.
TEST_F(Rkashet, PreviewsHoldTheFirstLinesOfTheWholeSheet) {
    for (const char* name : {"購買データ", "改行", "Sheet 2", "広い", "長い"}) {
        SCOPED_TRACE(name);
        const QString sheet = QString::fromUtf8(name);
        // The title flag is off, so the preview keeps the sheet's first row as data.
        auto step = open(record(sheet, "0"));
        const QByteArray preview = test::readBytes(data("DUMMY.$$$"));
        QString result;
        // The engine's export of the whole sheet is the reference, so the expected bytes follow
        // whatever the engine writes for quotes and dates.
        steps::SP_Sheet_SaveCsv(book, sheet, data("whole.csv"), result);
        ASSERT_EQ(result, QStringLiteral("OK"));
        const QByteArray whole = test::readBytes(data("whole.csv"));
        qsizetype end = 0;
        // Finds the end of the first kPreviewLines CRLF-ended lines. A lone "\n" inside a quoted
        // cell does not end a line. If the export has fewer lines, end becomes -1 and the whole
        // export is expected. For example, a three-line export with a larger limit returns -1 on
        // the fourth search.
        for (int line = 0; line < steps::kPreviewLines && end >= 0; ++line) {
            end = whole.indexOf("\r\n", end);
            if (end >= 0) end += 2;
        }
        EXPECT_EQ(preview, end < 0 ? whole : whole.left(end));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
}

TEST_F(Rkashet, WorkFilesKeepTheSheetAsItStands) {
    const struct {
        const char* sheet;
        QByteArray work;
    } cases[] = {
        {"改行", cp("\"会員\n番号\",金額,日付\r\n7,10,x\r\n")},
        {"Sheet 2", QByteArray(",,\r\n,,\r\n,a,b\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        handedTo.clear();
        auto step = open(record(QString::fromUtf8(c.sheet), "0"));
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
        EXPECT_EQ(test::readBytes(data("RKAWRK1.$$$")), c.work);
    }
}

TEST_F(Rkashet, NoSheetAndAGoneBookWriteNothing) {
    {
        SCOPED_TRACE("a stored sheet the book does not have in that case");
        // "sheet 2" differs in case from the book's "Sheet 2", so no sheet matches and none is
        // chosen.
        auto step = open(record(QStringLiteral("sheet 2"), "1"));
        // The list has the focus, its cursor on the first sheet, none chosen.
        EXPECT_TRUE(step->area[1].List1->selectedItems().isEmpty());
        // With no sheet chosen no preview is read, so no preview file exists.
        EXPECT_FALSE(QFile::exists(data("DUMMY.$$$")));
        const QByteArray before = test::readBytes(data("RKAV000.RKA"));
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        // F12 without a sheet only asks for one: the focus goes back to the list, the record is
        // unchanged and nothing is handed on.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("シートを選択してください")});
        EXPECT_EQ(QApplication::focusWidget(), step->area[1].List1);
        EXPECT_EQ(test::readBytes(data("RKAV000.RKA")), before);
        EXPECT_TRUE(handedTo.isEmpty());
    }
    // The book as the source step left it, changed before the sheet step reads it.
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
    } changes[] = {
        {"the book removed", [](const QString& b) { ASSERT_TRUE(QFile::remove(b)); }},
        {"a password put on it",
         [](const QString& b) {
             ASSERT_TRUE(QFile::remove(b));
             ASSERT_TRUE(QFile::copy(path("locked.xls"), b));
         }},
        {"the book damaged", [](const QString& b) { test::writeBytes(b, "no longer a workbook\r\n"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        messages.clear();
        handedTo.clear();
        // Brings the book back for each pass, because every pass removes it at its end.
        if (!QFile::exists(book)) {
            ASSERT_TRUE(QFile::copy(path("three.xls"), book));
        }
        auto step = open(record(QStringLiteral("購買データ"), "1"));
        // Changed after the start preview has succeeded, so only the reading triggered below meets
        // the changed book.
        c.change(book);
        // A work file left from earlier, to show that a failed F12 removes it rather than leaving
        // stale data.
        test::writeBytes(data("RKAWRK1.$$$"), "earlier analysis\r\n");
        const QByteArray before = test::readBytes(data("RKAV000.RKA"));
        // Clicking the title flag asks for a new preview of the same sheet, which now cannot be
        // read.
        step->area[1].chkSprSentoTt->click();
        step->waitForPreviews();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("シートを読み込めません。\r") + book +
                                                QStringLiteral(" (購買データ)")});
        // A failed reading clears the earlier preview instead of keeping the old columns.
        EXPECT_EQ(step->area[1].ListView1->columnCount(), 0);
        EXPECT_EQ(step->area[1].ListView1->topLevelItemCount(), 0);
        messages.clear();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        // F12 then fails with the work-file message for the same book and sheet; the record stays
        // as it was and the screen stays enabled.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ワークファイルの作成ができませんでした\r") +
                                                book + QStringLiteral(" (購買データ)")});
        EXPECT_FALSE(QFile::exists(data("RKAWRK1.$$$")));
        EXPECT_EQ(test::readBytes(data("RKAV000.RKA")), before);
        EXPECT_TRUE(handedTo.isEmpty());
        EXPECT_TRUE(step->isEnabled());
        QFile::remove(book);
    }
}

TEST_F(Rkashet, TwoBooksThroughOneEngineAndASheetWiderThanTheTitles) {
    const QString purchases = appData.root() + QStringLiteral("/購買.xls");
    ASSERT_TRUE(QFile::copy(path("three.xls"), purchases));
    typAnalysisParam p = record(QStringLiteral("顧客"), "1");
    p.strSprKobSyKb = QStringLiteral("2");
    p.strSprGaiFnam[2] = purchases;
    p.strSprSentoTt[2] = QStringLiteral("1");
    p.strSprGaiShet[2] = QStringLiteral("広い");
    // Book 2 is a copy of the same file, so it gets book 1's sheet count and names.
    p.intSprGaiSheS[2] = p.intSprGaiSheS[1];
    p.strSprGaiSheN[2] = p.strSprGaiSheN[1];
    auto step = open(p);
    const qint64 pid = office::Session::instance().enginePid();
    EXPECT_EQ(headers(step->area[1].ListView1),
              (QStringList{QStringLiteral("会員番号"), QStringLiteral("氏名")}));
    // The wide sheet has 256 columns, but its preview stops at 255.
    EXPECT_EQ(step->area[2].ListView1->columnCount(), 255);
    EXPECT_EQ(step->area[2].lblFname->text(), purchases);
    EXPECT_TRUE(step->area[2].chkSprSentoTt->isEnabled());

    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
    // The same pid after F12 shows that both books were read by one engine.
    EXPECT_EQ(office::Session::instance().enginePid(), pid);
    EXPECT_EQ(test::readBytes(data("RKAWRK1.$$$")), cp("会員番号,氏名\r\n1,山田\r\n"));
    // The work file keeps every column; the titles stop at 255.
    const QList<QByteArray> rows = test::readBytes(data("RKAWRK2.$$$")).split('\n');
    ASSERT_GE(rows.size(), 2);
    // Commas plus one is the column count: all 256 columns reach the work file.
    EXPECT_EQ(rows[0].count(',') + 1, office::kXlsMaxCols);
    EXPECT_TRUE(rows[1].endsWith(",256\r"));
    const typAnalysisParam w = written();
    EXPECT_EQ(w.strSprGaiShet[2], QStringLiteral("広い"));
    EXPECT_EQ(w.strSprSentoTt[2], QStringLiteral("1"));
    EXPECT_EQ(titles(1), (QStringList{QStringLiteral("会員番号"), QStringLiteral("氏名")}));
    // The titles stop at 255, so slot 255 holds "c255" and no slot holds c256.
    EXPECT_EQ(w.intSprGaiRetS[2], 255);
    EXPECT_EQ(w.strSprGaiRetN[2][255], QStringLiteral("c255"));
}

TEST_F(Rkashet, WithoutAnEngineTheScreenOpensWithoutPreviewsAndF12WritesNothing) {
    excel::guard::Probes probes;
    // The probe reports no installed engine; setProbes returns the earlier probes, which are put
    // back at the end.
    probes.isInstalled = [] { return false; };
    const excel::guard::Probes previous = excel::guard::setProbes(probes);
    auto step = open(record(QStringLiteral("購買データ"), "1"));
    // The screen still opens, and shows one critical message about the missing engine.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, excelMissingMessage());
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(step->isVisible());
    // The stored sheet is still chosen even though there is no preview.
    EXPECT_EQ(step->area[1].List1->currentItem()->text(), QStringLiteral("購買データ"));
    EXPECT_EQ(step->area[1].ListView1->columnCount(), 0);
    EXPECT_FALSE(QFile::exists(data("DUMMY.$$$")));

    messages.clear();
    const QByteArray before = test::readBytes(data("RKAV000.RKA"));
    // F12 without an engine shows one critical message, writes no work file, leaves the record as
    // it was and hands nothing on.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(QFile::exists(data("RKAWRK1.$$$")));
    EXPECT_EQ(test::readBytes(data("RKAV000.RKA")), before);
    EXPECT_TRUE(handedTo.isEmpty());
    excel::guard::setProbes(previous);
}

}  // namespace
