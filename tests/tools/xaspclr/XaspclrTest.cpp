// XASPCLR's screen and record XASYS20.PRM, without the engine.

#include "support/ToolTestSupport.h"

#include "platform/ui/MessageBox.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kx;
using namespace kx::xaspclr;

namespace {

class Xaspclr : public test::ToolTest {
protected:
    // appData.tools() is joined straight to the file name, so the record sits directly in the
    // tools folder.
    QString recordPath() const { return appData.tools() + QStringLiteral("XASYS20.PRM"); }
};

TEST_F(Xaspclr, TheScreenHasNoPanels) {
    // Output device "SCR" and debug mode 1 are set before the screen starts, so the checks below
    // show that pnlOUT and pnlDEBUG stay hidden even with these settings.
    SysCm::strOutDev = QStringLiteral("SCR");
    SysCm::intDebugMode = 1;
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASPCLR1) "));
    EXPECT_EQ(screen.Frame2->title(), QStringLiteral("説明"));
    EXPECT_EQ(screen.Label1->text(),
              QStringLiteral("office付属の仮想プリンタ（Microsoft Office Document Image Writer)に出力して、"
                             "その後保存することによって消しています。"));
    EXPECT_EQ(screen.cmdF12->parentWidget(), screen.Frame2);
    EXPECT_EQ(screen.List1->parentWidget(), screen.Frame3);
    EXPECT_FALSE(screen.pnlOUT->isVisible());
    EXPECT_FALSE(screen.pnlDEBUG->isVisible());
    // A left click in the lower part of the window, at (400, 560), must not bring either panel up.
    QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(400, 560));
    EXPECT_FALSE(screen.pnlOUT->isVisible());
    EXPECT_FALSE(screen.pnlDEBUG->isVisible());
}

TEST_F(Xaspclr, TheRecordKeepsItsPlacesAndTheBytesNoFieldCovers) {
    // The file is 100 bytes longer than kToolRecordLength and filled with one byte value; then the
    // first 64 slots of 255 bytes are blanked, so everything from 64 × 255 = 16320 on keeps the
    // fill and shows whether the save touched it.
    QByteArray fixture(tools::kToolRecordLength + 100, '\x5A');
    for (int i = 0; i < 64; ++i)
        fixture.replace(i * 255, 255, QByteArray(255, ' '));
    // Paths go into slots 0, 1 and 2 out of order, and the second is padded with spaces that the
    // screen must trim.
    fixture.replace(0, 4, "/d/C");
    fixture.replace(255, 8, "/d/A    ");
    fixture.replace(510, 4, "/d/b");
    test::writeBytes(recordPath(), fixture);
    {
        FRM_XASPCLR1 screen;
        tools::SP_Screen_Start(&screen);
        // The order A, b, C is case-insensitive; plain byte order would put "/d/b" after "/d/C".
        EXPECT_EQ(screen.books().lines(), (QStringList{"/d/A", "/d/b", "/d/C"}));
        EXPECT_EQ(screen.booksFolder(), QStringLiteral("/d/"));
        screen.SP_Tool_Exit();
    }
    const QByteArray saved = test::readBytes(recordPath());
    // The save keeps the 100 bytes past the record length, so the file size does not change.
    ASSERT_EQ(saved.size(), fixture.size());
    // Slots are rewritten in the listed order, each padded to 255 bytes with spaces; slot 3, blank
    // before, stays blank.
    EXPECT_EQ(saved.left(4), QByteArray("/d/A"));
    EXPECT_EQ(saved.mid(255, 255), QByteArray("/d/b").leftJustified(255, ' '));
    EXPECT_EQ(saved.mid(510, 255), QByteArray("/d/C").leftJustified(255, ' '));
    EXPECT_EQ(saved.mid(765, 255), QByteArray(255, ' '));
    // Everything after the 64 slots is left as it was read.
    EXPECT_EQ(saved.mid(64 * 255), fixture.mid(64 * 255));
    // Exiting hands off exactly once, with an empty id.
    EXPECT_EQ(handedIds(), QStringList{QString()});
}

TEST_F(Xaspclr, RecordsThatAreNotWhatTheyShouldBe) {
    // Each case writes a record that is not well formed: no bytes, one path shorter than a slot,
    // or a full record of 0xFF or of zero bytes. Only the short one yields a book, and F12 stays
    // enabled in every case.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList books;
    } cases[] = {
        {"empty", QByteArray(), {}},
        {"short", QByteArray("/d/x.xls"), {"/d/x.xls"}},
        {"0xFF", QByteArray(tools::kToolRecordLength, '\xFF'), {}},
        {"zero", QByteArray(tools::kToolRecordLength, '\0'), {}},
    };
    for (const auto& c : cases) {
        test::writeBytes(recordPath(), c.bytes);
        FRM_XASPCLR1 screen;
        tools::SP_Screen_Start(&screen);
        EXPECT_EQ(screen.books().lines(), c.books) << c.name;
        EXPECT_TRUE(screen.cmdF12->isEnabled());
    }
    // A folder in the record's place: the screen keeps its design state.
    QFile::remove(recordPath());
    // The record's path becomes a folder with a child, so it cannot be read as a file; the screen
    // shows no books and posts no message.
    QDir().mkpath(recordPath() + QStringLiteral("/inside"));
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.books().count(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(Xaspclr, F12ChecksFirst) {
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    // With an empty list, F12 only shows the message that no book is chosen; the screen stays open
    // and nothing is handed on.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("対象ブックが１つも指定されていません。")});
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(handedTo.isEmpty());
}

}  // namespace
