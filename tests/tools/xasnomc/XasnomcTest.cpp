// XASNOMC's screen, record XASNOMC.PRM with its recent-list rule, and the
// checks before an opening, without the engine.

#include "support/ToolTestSupport.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/FileDialogSeam.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/records/RecordFile.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xasnomc/FRM_XASNOMC1.h"
#include "tools/xasnomc/MacroOffPrm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace kx;
using namespace kx::xasnomc;

namespace {

// The fixture swaps the office probes for test ones, so a test can change the install answer
// through installed. TearDown puts the real probes back so that later tests do not see these.
class Xasnomc : public test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        excel::guard::Probes probes;
        // The flag is read at each call, so changing installed in the middle of a test changes the
        // next check's answer.
        probes.isInstalled = [this] {
            ++installChecks;
            return installed;
        };
        // The office is always reported as not running in these tests.
        probes.isRunning = [] { return false; };
        excel::guard::setProbes(probes);
    }
    void TearDown() override {
        excel::guard::setProbes(excel::guard::realProbes());
        ToolTest::TearDown();
    }
    QString recordPath() const { return appData.tools() + QStringLiteral("XASNOMC.PRM"); }
    // Field 0 is the name box and fields 1 to kRecentSlots are the recent list, each kFieldWidth
    // bytes wide.
    QByteArray slot(const QByteArray& rec, int i) const { return rec.mid(kFieldWidth * i, kFieldWidth); }
    // Pads with blanks to a full field, so it expects a text no longer than one field.
    static QByteArray padded(const QByteArray& text) {
        return text + QByteArray(kFieldWidth - text.size(), ' ');
    }
    bool installed = true;
    int installChecks = 0;
};

TEST_F(Xasnomc, TheScreenHasANameBoxAndTheRecentList) {
    FRM_XASNOMC1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASNOMC1) "));
    EXPECT_EQ(screen.Frame1->title(), QStringLiteral("Excelブック名"));
    EXPECT_EQ(screen.txtTiFname->objectName(), QStringLiteral("txtTiFname"));
    EXPECT_EQ(screen.txtTiFname->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.cmdF9->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.Frame3->title(), QStringLiteral("最近使ったファイル(ダブルクリックで開く）"));
    EXPECT_EQ(screen.List1->parentWidget(), screen.Frame3);
    EXPECT_FALSE(screen.List1->isSortingEnabled());
    EXPECT_EQ(screen.Command1->text(), QStringLiteral("全クリア"));
    EXPECT_EQ(screen.Command2->text(), QStringLiteral("リストから外す"));
    EXPECT_EQ(screen.Command1->parentWidget(), screen.Frame3);
    // A first start: an empty box and an empty list.
    EXPECT_TRUE(screen.txtTiFname->text().isEmpty());
    EXPECT_EQ(screen.List1->count(), 0);
}

// On save the trimmed box goes into slot 1 and every list line moves down one slot. A line equal
// to the box is blanked in place, not removed, and reload skips blank slots. For example, list A,
// B, C with box B is stored as B, A, blank, C and reloads as B, A, C.
TEST_F(Xasnomc, TheRecentListRule) {
    QStringList ninetySix;
    for (int i = 1; i <= 96; ++i)
        ninetySix << QStringLiteral("/b/%1.xls").arg(i);
    // With 96 lines and a new name, the new name plus the first 95 lines fill the slots and the
    // 96th line is dropped.
    QStringList slotsOf96{QStringLiteral("X")};
    slotsOf96 += ninetySix.mid(0, 95);
    const struct {
        const char* what;
        QStringList list;
        QString box;
        QStringList stored;  // slot 1 onwards; the rest blank
        QStringList after;   // the list after reload
        QString boxAfter;
    } cases[] = {
        {"B opened", {"A", "B", "C"}, "B", {"B", "A", "", "C"}, {"B", "A", "C"}, "B"},
        {"96 and a new one", ninetySix, "X", slotsOf96, slotsOf96, "X"},
        {"letter case counts",
         {"C:/A.xls"},
         "c:/a.xls",
         {"c:/a.xls", "C:/A.xls"},
         {"c:/a.xls", "C:/A.xls"},
         "c:/a.xls"},
        {"blanks around the box", {"A", "B"}, "  B", {"B", "A"}, {"B", "A"}, "B"},
        {"empty box", {"A", "B"}, "", {"", "A", "B"}, {"A", "B"}, ""},
        {"a path CP932 cannot hold",
         {"A", "/x/\U0001F600.xls", "C"},
         "/y/\U0001F600.xls",
         {"", "A", "", "C"},
         {"A", "C"},
         ""},
    };
    for (const auto& c : cases) {
        FRM_XASNOMC1 screen;
        tools::SP_Screen_Start(&screen);
        // Each loop saves a record that the next start loads, so the list is reset before the
        // case's lines go in.
        screen.List1->clear();
        screen.List1->addItems(c.list);
        screen.txtTiFname->setText(c.box);
        screen.SP_Prm_Save();
        const QByteArray rec = test::readBytes(recordPath());
        ASSERT_EQ(rec.size(), tools::kToolRecordLength) << c.what;
        // A box that CP932 cannot encode is expected to be stored blank, and so is a list line it
        // cannot encode.
        const QByteArray box = codec::cp932::encode(c.box).value_or(QByteArray());
        EXPECT_EQ(rec.left(kFieldWidth), padded(box)) << c.what;
        for (int i = 1; i <= kRecentSlots; ++i) {
            const QString want = c.stored.value(i - 1);
            EXPECT_EQ(slot(rec, i), padded(*codec::cp932::encode(want))) << c.what << " slot " << i;
        }
        // Reloading the same screen shows what a later start would see. In the blanks case the box
        // comes back trimmed.
        screen.SP_Prm_Load();
        EXPECT_EQ(screen.recentLines(), c.after) << c.what;
        EXPECT_EQ(screen.txtTiFname->text(), c.boxAfter) << c.what;
    }
}

TEST_F(Xasnomc, TheRecordKeepsItsFillerAndTail) {
    // The record is 100 bytes longer than the tool record length, and the save must keep that tail
    // as well as the filler.
    QByteArray fixture(tools::kToolRecordLength + 100, '\x5A');
    // The box field has blanks around the name, and the name loads trimmed.
    records::setFixedText(fixture, 0, kFieldWidth, QStringLiteral(" /d/帳簿.xls "));
    for (int i = 1; i <= kRecentSlots; ++i)
        records::setFixedText(fixture, kFieldWidth * i, kFieldWidth, QString());
    records::setFixedText(fixture, 255, kFieldWidth, QStringLiteral("/d/帳簿.xls"));
    records::setFixedText(fixture, 24480, kFieldWidth, QStringLiteral("/d/last.xls"));
    test::writeBytes(recordPath(), fixture);

    FRM_XASNOMC1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.txtTiFname->text(), QStringLiteral("/d/帳簿.xls"));
    EXPECT_EQ(screen.fileFolder(), QStringLiteral("/d/"));
    EXPECT_EQ(screen.recentLines(),
              (QStringList{QStringLiteral("/d/帳簿.xls"), QStringLiteral("/d/last.xls")}));

    screen.txtTiFname->setText(QStringLiteral("/e/new.xls"));
    screen.SP_Prm_Save();
    const QByteArray saved = test::readBytes(recordPath());
    ASSERT_EQ(saved.size(), fixture.size());
    // The saved list is packed: the new name goes in slot 1 and the two loaded lines follow in
    // slots 2 and 3, with no gap.
    EXPECT_EQ(slot(saved, 1), padded("/e/new.xls"));
    EXPECT_EQ(slot(saved, 2), padded(*codec::cp932::encode(QStringLiteral("/d/帳簿.xls"))));
    EXPECT_EQ(slot(saved, 3), padded("/d/last.xls"));
    EXPECT_EQ(saved.mid(kFillerOffset), fixture.mid(kFillerOffset));
    // With 255-byte fields, the box plus 96 slots end at 97 × 255 = 24735, where the filler
    // begins.
    EXPECT_EQ(kFillerOffset, 24735);
}

// Escape saves before ending. The box field keeps the typed blanks while slot 1 gets the trimmed
// name, and the old "/b.xls" line, moved to slot 3, is blanked by the recent-list rule.
TEST_F(Xasnomc, EscapeSavesTheBoxAsTyped) {
    FRM_XASNOMC1 screen;
    tools::SP_Screen_Start(&screen);
    screen.List1->addItems({QStringLiteral("/a.xls"), QStringLiteral("/b.xls")});
    screen.txtTiFname->setText(QStringLiteral("  /b.xls"));
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape")));
    // Escape hands on exactly one id, which ends the program.
    EXPECT_EQ(handedIds().size(), 1);
    const QByteArray rec = test::readBytes(recordPath());
    EXPECT_EQ(rec.left(kFieldWidth), padded("  /b.xls"));
    EXPECT_EQ(slot(rec, 1), padded("/b.xls"));
    EXPECT_EQ(slot(rec, 2), padded("/a.xls"));
    EXPECT_EQ(slot(rec, 3), padded(""));
}

// The chosen path has no extension. The box takes it as it is, and the dialog is asked with an
// empty default suffix, so none is added.
TEST_F(Xasnomc, F9TakesTheChosenPathUnchanged) {
    ui::ScriptedFileDialogs dialogs;
    dialogs.choose({appData.root() + QStringLiteral("/BOOK")});
    FRM_XASNOMC1 screen;
    tools::SP_Screen_Start(&screen);
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F9")));
    EXPECT_EQ(screen.txtTiFname->text(), appData.root() + QStringLiteral("/BOOK"));
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_TRUE(dialogs.requests().first().defaultSuffix.isEmpty());
}

TEST_F(Xasnomc, NothingIsOpenedWithoutAnOfficeOrANameOrASelection) {
    FRM_XASNOMC1 screen;
    tools::SP_Screen_Start(&screen);
    // No office: the critical message, and no check after it.
    installed = false;
    screen.txtTiFname->setText(QStringLiteral("   "));
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{excelMissingMessage()});
    installed = true;
    messages.clear();

    // The box is checked for a name, not for a file.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("指定してください。")});
    // The failed name check puts focus back on the name box and leaves the screen enabled for
    // another try.
    EXPECT_EQ(QApplication::focusWidget(), screen.txtTiFname);
    EXPECT_TRUE(screen.isEnabled());
    messages.clear();

    screen.List1->addItems({QStringLiteral("/a.xls"), QStringLiteral("/b.xls")});
    // Both the selection and the current row are cleared, so リストから外す has nothing to remove and the
    // list keeps its two lines.
    screen.List1->clearSelection();
    screen.List1->setCurrentRow(-1);
    ASSERT_TRUE(ui::playKeys(QStringLiteral("@Command2")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("選択されていません")});
    EXPECT_EQ(screen.List1->count(), 2);
    // With row 1 current, the button removes "/b.xls".
    screen.List1->setCurrentRow(1);
    ASSERT_TRUE(ui::playKeys(QStringLiteral("@Command2")));
    EXPECT_EQ(screen.recentLines(), QStringList{QStringLiteral("/a.xls")});
    messages.clear();
    // 全クリア empties the list without a message.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("@Command1")));
    EXPECT_EQ(screen.List1->count(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
    // None of these refusals or list edits hands anything on.
    EXPECT_TRUE(handedTo.isEmpty());
}

}  // namespace
