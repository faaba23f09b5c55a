// The source-file step with workbook sources: the sheet names taken at F12
// through the engine the program launched, books that do not open, and no
// engine at all.

#include "RkasrcfFixture.h"

#include "analysis/steps/frame/SourceWorkbook.h"
#include "platform/codec/Cp932.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "shared/progress/ProgressWindows.h"
#include "support/OfficeTestEnv.h"
#include "support/SourceBooks.h"

#include <QTemporaryDir>

using namespace kx;
using kx::test::RkasrcfStep;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

class RkasrcfBooks : public RkasrcfStep {
protected:
    // Besides the shared books, this writes a one-sheet book, a book of kMaxSourceSheets+1 sheets,
    // a text file and an empty file under .xls names. It then shuts the session down, so each test
    // launches its own engine.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        auto& session = office::Session::instance();
        ASSERT_NO_FATAL_FAILURE(test::writeSourceBooks(dir_->path()));
        {
            auto book = session.newWorkbook();
            ASSERT_TRUE(book);
            ASSERT_TRUE(book->renameSheet(book->sheetNames().value(0), QStringLiteral("明細")).ok);
            ASSERT_TRUE(book->saveAs(path("purchases.xls"), office::SaveFormat::Xls).ok);
        }
        {
            auto book = session.newWorkbook();
            ASSERT_TRUE(book);
            ASSERT_TRUE(book->renameSheet(book->sheetNames().value(0), QStringLiteral("S1")).ok);
            // Adds S2.. after the last sheet each time, so the order is S1, S2, and so on. With
            // 255 sheets kept, as the last test expects S255, the book holds S1 to S256.
            for (int j = 2; j <= steps::kMaxSourceSheets + 1; ++j)
                ASSERT_TRUE(book->addSheet(QStringLiteral("S%1").arg(j), j - 1).ok);
            ASSERT_TRUE(book->saveAs(path("many.xls"), office::SaveFormat::Xls).ok);
        }
        test::writeBytes(path("text.xls"), "this is only text\r\n");
        test::writeBytes(path("empty.xls"), QByteArray());
        test::OfficeEnvironment::noteEngine();
        session.shutdown();
    }
    static void TearDownTestSuite() { delete dir_; }
    static QString path(const char* name) { return dir_->filePath(QString::fromUtf8(name)); }

    // A workbook record whose books had five and two sheets.
    static typAnalysisParam earlierBooks() {
        typAnalysisParam p = record("1", "2", path("three.xls"), path("purchases.xls"));
        p.intSprGaiSheS[1] = 5;
        for (int j = 1; j <= 5; ++j)
            p.strSprGaiSheN[1][j] = QStringLiteral("古い%1").arg(j);
        p.intSprGaiSheS[2] = 2;
        p.strSprGaiSheN[2][1] = QStringLiteral("古い購買1");
        p.strSprGaiSheN[2][2] = QStringLiteral("古い購買2");
        return p;
    }
    static QStringList paramLines(const QString& file) {
        return codec::cp932::decodeLossy(test::readBytes(file)).split(QStringLiteral("\r\n"));
    }
    static QTemporaryDir* dir_;
};
QTemporaryDir* RkasrcfBooks::dir_ = nullptr;

// The step with a file taken away once its check has passed, as another
// program may do before the books are read.
class RemovedAfterCheck : public rkasrcf::FRM_RKASRCF1 {
public:
    QString SP_Input_Check() override {
        const QString result = FRM_RKASRCF1::SP_Input_Check();
        if (!removeAfterCheck.isEmpty()) QFile::remove(removeAfterCheck);
        return result;
    }
    // Static, so the file named here is shared by every instance; the test that sets it clears it
    // at its end.
    static inline QString removeAfterCheck;
};

TEST_F(RkasrcfBooks, SheetNamesReplaceThoseOfTheEarlierBooksThroughOneEngine) {
    auto& session = office::Session::instance();
    auto step = open(earlierBooks());
    ASSERT_TRUE(step->wantsEngine());
    // Launched after the screen is filled and before F12, so the sheet names come from this
    // engine.
    ASSERT_TRUE(session.launch().ok);  // as the program does once the screen is filled
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASHET")});
    const QStringList lines = paramLines(paramPath());
    // The counts are written with a leading space (" 3"), and the names are the books' own, in
    // sheet order.
    for (const char* line :
         {"[intSprGaiSheS]:0001: 3", "[intSprGaiSheS]:0002: 1", "[strSprGaiShe1]:0001:顧客",
          "[strSprGaiShe1]:0002:Sheet 2", "[strSprGaiShe1]:0003:購買データ", "[strSprGaiShe2]:0001:明細"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    // Old entries beyond the new counts must be gone, not left behind after the new names.
    for (const QString& line : lines)
        for (const char* gone : {"[strSprGaiShe1]:0004", "[strSprGaiShe1]:0005", "[strSprGaiShe2]:0002"})
            EXPECT_FALSE(line.startsWith(QString::fromUtf8(gone))) << line.toStdString();
    // The launched engine served both books and stays until the program ends.
    EXPECT_TRUE(session.isRunning());
    const qint64 pid = session.enginePid();
    // lastEnginePid equal to the running pid means no second engine was started for book 2.
    EXPECT_EQ(session.lastEnginePid(), pid);
    test::OfficeEnvironment::noteEngine();
    session.shutdown();
}

TEST_F(RkasrcfBooks, BooksThatDoNotOpenAndNoEngineWriteNothing) {
    auto& session = office::Session::instance();
    const QString notABook = QStringLiteral("そのファイルはExcelブックとして開けません。\r");
    const QString gone = path("gone.xls");
    const struct {
        const char* name;
        const char* book1;
        const char* book2;
        bool engine;
        QString message;
        int focus;
    } cases[] = {
        {"a text file as book 1", "text.xls", "purchases.xls", true, notABook + path("text.xls"), 1},
        {"a locked book as book 1", "locked.xls", "purchases.xls", true, notABook + path("locked.xls"), 1},
        {"a text file as book 2", "three.xls", "text.xls", true, notABook + path("text.xls"), 2},
        {"an empty file as book 1", "empty.xls", "purchases.xls", true, notABook + path("empty.xls"), 1},
        {"a locked book as book 2", "three.xls", "locked.xls", true, notABook + path("locked.xls"), 2},
        {"no engine", "three.xls", "purchases.xls", false, test::kNoEngine, 0},
        {"book 2 removed after the check", "three.xls", "gone.xls", true, notABook + gone, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine = c.engine;
        handedTo.clear();
        // Copied on every pass because the RemovedAfterCheck step deletes it during F12 whenever
        // the check passes.
        ASSERT_TRUE(QFile::copy(path("purchases.xls"), gone));
        RemovedAfterCheck::removeAfterCheck = gone;
        writeParams(earlierBooks());
        auto step = test::openStepAsStarted<RemovedAfterCheck>();
        if (c.engine) {
            ASSERT_TRUE(session.launch().ok);
        }
        step->txtGaiFnam_1->setText(path(c.book1));
        step->txtGaiFnam_2->setText(path(c.book2));
        const QByteArray before = test::readBytes(paramPath());
        messages.clear();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, c.message);
        // Book errors come with no icon; only the missing engine is critical.
        EXPECT_EQ(messages.shown()[0].icon, c.engine ? ui::Icon::None : ui::Icon::Critical);
        // A focus of 0 means no field is blamed, so the focus is not checked for that case.
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus == 1 ? step->txtGaiFnam_1 : step->txtGaiFnam_2);
        }
        EXPECT_EQ(test::readBytes(paramPath()), before);
        EXPECT_TRUE(handedTo.isEmpty());
        EXPECT_TRUE(step->isEnabled());
        EXPECT_FALSE(waitWindow().isVisible());
        // Each pass shuts the engine down, so the next case launches its own engine or, for "no
        // engine", none.
        test::OfficeEnvironment::noteEngine();
        session.shutdown();
        QFile::remove(gone);
    }
    RemovedAfterCheck::removeAfterCheck.clear();
}

// A book with more sheets than kMaxSourceSheets keeps only its first ones: S1 up to S255, and S256
// is dropped.
TEST_F(RkasrcfBooks, ABookOfMoreSheetsThanTheRecordHoldsGivesItsFirst) {
    auto& session = office::Session::instance();
    auto step = open(record("1", "1", path("many.xls")));
    ASSERT_TRUE(session.launch().ok);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASHET")});
    const typAnalysisParam p = written();
    EXPECT_EQ(p.intSprGaiSheS[1], steps::kMaxSourceSheets);
    EXPECT_EQ(p.strSprGaiSheN[1][1], QStringLiteral("S1"));
    EXPECT_EQ(p.strSprGaiSheN[1][steps::kMaxSourceSheets], QStringLiteral("S255"));
    test::OfficeEnvironment::noteEngine();
    session.shutdown();
}

}  // namespace
