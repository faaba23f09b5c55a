// Every tool's screen: its title line, its run button and the frame pieces it
// takes, with their captions; every caption whole and every control inside its frame.

#include "support/CaptionFit.h"
#include "support/ToolTestSupport.h"

#include "tools/xascsvb/FRM_XASCSVB1.h"
#include "tools/xaslist/FRM_XASLIST1.h"
#include "tools/xasmrge/FRM_XASMRGE1.h"
#include "tools/xasnomc/FRM_XASNOMC1.h"
#include "tools/xaspage/FRM_XASPAGE1.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"
#include "tools/xasprnt/FRM_XASPRNT1.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>

using namespace kx;

namespace {

// Checks every real tool screen against one table of what it must show: the title label inside
// Picture4, the F12 caption and whether that button sits in picRUN, the ESC caption, and which
// optional frame pieces exist (printer picture, F9 name-box button, book-list frame with its three
// buttons). A second test builds each screen, the XASMRGE help screen among them, and hands it to
// expectCaptionsFit. Screens are built directly on the ToolTest fixture, so no start-up or
// hand-back runs, and each is owned by a unique_ptr and destroyed at the end of its loop pass.
class ToolCaptions : public test::ToolTest {};

TEST_F(ToolCaptions, EveryToolHasItsTitleItsRunButtonAndItsFramePieces) {
    // One row per tool. The four flags say which pieces that tool must have; for example, XASPCLR
    // has the book list but no printer picture and no name box, and its run button is outside
    // picRUN.
    const struct {
        const char* tool;
        std::function<tools::ToolScreen*()> make;
        const char16_t* title;
        const char16_t* run;
        bool runInPicRun, bookList, nameBox, hardCopy;
    } tools[] = {
        {"XASMRGE", [] { return new xasmrge::FRM_XASMRGE1; },
         u"エクセルポルカム(複数ブックのシートを１つにまとめる)", u"F12:Excel出力", true, true, true, true},
        {"XASLIST", [] { return new xaslist::FRM_XASLIST1; }, u"エクセルポルカム(シート一覧の作成）",
         u"F12:Excel出力", true, false, true, true},
        {"XASPAGE", [] { return new xaspage::FRM_XASPAGE1; }, u"エクセルポルカム(複数ブックのページ設定)",
         u"F12:実　行", true, true, false, true},
        {"XASPRNT", [] { return new xasprnt::FRM_XASPRNT1; }, u"エクセルポルカム(複数ブックを連続印刷する)",
         u"F12:Excel印刷", true, true, false, true},
        {"XASPCLR", [] { return new xaspclr::FRM_XASPCLR1; },
         u"エクセルポルカム(記憶されたプリンタ設定を消す)", u"F12:実行", false, true, false, false},
        {"XASNOMC", [] { return new xasnomc::FRM_XASNOMC1; }, u"エクセルポルカム(マクロ無効でブックを開く）",
         u"F12:開　く", true, false, true, true},
        {"XASCSVB", [] { return new xascsvb::FRM_XASCSVB1; },
         u"エクセルポルカム(汎用CSV形式エクセルブック作成）", u"F12:実　行", true, false, true, true},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        std::unique_ptr<tools::ToolScreen> screen(t.make());
        EXPECT_EQ(screen->Label6_1->text(), QString::fromUtf16(t.title));
        EXPECT_EQ(screen->Label6_1->parentWidget(), screen->Picture4);
        EXPECT_EQ(screen->cmdF12->text(), QString::fromUtf16(t.run));
        // The comparison is to the flag, so a tool whose run button must not sit in picRUN fails
        // if it does.
        EXPECT_EQ(screen->cmdF12->parentWidget() == screen->picRUN, t.runInPicRun);
        EXPECT_EQ(screen->cmdEsc->text(), QStringLiteral("ESC:前画面"));
        // The printer picture is looked up by object name rather than through a member, so a tool
        // built without it gives a null pointer and false.
        EXPECT_EQ(bool(screen->findChild<QWidget*>(QStringLiteral("imgHDCopy"))), t.hardCopy);
        // cmdF9 and cmdF6 are null members on tools without a name box or a book list, so their
        // truth value stands for that piece being built.
        EXPECT_EQ(bool(screen->cmdF9), t.nameBox);
        if (screen->cmdF9) {
            EXPECT_EQ(screen->cmdF9->text(), QStringLiteral("F9:参照"));
        }
        EXPECT_EQ(bool(screen->cmdF6), t.bookList);
        // A tool without the book list has no List1 or list buttons to check, so the rest of the
        // pass is skipped.
        if (!t.bookList) continue;
        auto* frame = qobject_cast<QGroupBox*>(screen->List1->parentWidget());
        // ASSERT ends the whole test here, before the title call could go through a null frame.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->title(), QStringLiteral("対象ブック"));
        const std::pair<QPushButton*, const char16_t*> buttons[] = {{screen->Command1, u"全クリア"},
                                                                    {screen->Command2, u"対象から外す"},
                                                                    {screen->cmdF6, u"F6:参照"}};
        for (const auto& [button, caption] : buttons) {
            EXPECT_EQ(button->text(), QString::fromUtf16(caption));
            EXPECT_EQ(button->parentWidget(), frame);
        }
    }
}

// Unlike the first test, this one covers the help screen too, which is no ToolScreen, so the
// factories return a plain QWidget.
TEST_F(ToolCaptions, EveryCaptionFitsItsControl) {
    const struct {
        const char* screen;
        std::function<QWidget*()> make;
    } screens[] = {
        {"XASCSVB", [] { return new xascsvb::FRM_XASCSVB1; }},
        {"XASLIST", [] { return new xaslist::FRM_XASLIST1; }},
        {"XASMRGE", [] { return new xasmrge::FRM_XASMRGE1; }},
        {"XASMRGE help", [] { return new xasmrge::FRM_XASMRGE1_HELP; }},
        {"XASNOMC", [] { return new xasnomc::FRM_XASNOMC1; }},
        {"XASPAGE", [] { return new xaspage::FRM_XASPAGE1; }},
        {"XASPCLR", [] { return new xaspclr::FRM_XASPCLR1; }},
        {"XASPRNT", [] { return new xasprnt::FRM_XASPRNT1; }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        std::unique_ptr<QWidget> screen(s.make());
        test::expectCaptionsFit(screen.get());
    }
}

}  // namespace
