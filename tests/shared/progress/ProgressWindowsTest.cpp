/*
 * Tests the progress windows: the window that shows a count, a total and a bar while a job runs,
 * its stop button, and the wait window shown while a job is being prepared. The fixture takes the
 * shared progress window, shows it before each test and unloads it after. Unloading it means label
 * text set by one test does not carry into the next.
 */
#include "platform/ui/MessageBox.h"
#include "shared/progress/ProgressWindows.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

struct ExcelRun : ::testing::Test {
    kx::Frm_excelRun& w = kx::excelRunWindow();
    void SetUp() override { w.show(); }
    void TearDown() override { kx::unloadExcelRunWindow(); }
};

TEST_F(ExcelRun, OmatiShowsCountsAndMovesTheBar) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("経過表示"));
    // A zero count shows as empty and counts get thousands separators. The bar is the count as a
    // whole percentage of the total, so 617 of 1,234 gives 50.
    kx::SP_Omati_Disp(0, 1234, 1);
    EXPECT_EQ(w.lblKen1->text(), "/1,234");
    EXPECT_EQ(w.proBAR->value(), 0);
    kx::SP_Omati_Disp(617, 1234, 1);
    EXPECT_EQ(w.lblKen1->text(), "617/1,234");
    EXPECT_EQ(w.proBAR->value(), 50);
    // Past the total, no total, below zero: the counts show, the bar stays.
    kx::SP_Omati_Disp(1300, 1234, 1);
    // The bar keeps its last value when the count passes the total, when the total is zero and
    // when the count is negative; only the label changes.
    EXPECT_EQ(w.lblKen1->text(), "1,300/1,234");
    kx::SP_Omati_Disp(5, 0, 1);
    EXPECT_EQ(w.lblKen1->text(), "5/");
    kx::SP_Omati_Disp(-5, 10, 1);
    EXPECT_EQ(w.proBAR->value(), 50);
    kx::SP_Omati_Disp(1234, 1234, 1);
    EXPECT_EQ(w.proBAR->value(), 100);
}

TEST_F(ExcelRun, OmatiShowsOnlyEveryNthCall) {
    // With every-nth set to 3, the first two calls leave the label alone and the third shows; 0
    // shows on every call.
    kx::SP_Omati_Disp(1, 10, 3);
    kx::SP_Omati_Disp(2, 10, 3);
    EXPECT_EQ(w.lblKen1->text(), "2/2");  // the design text, untouched
    kx::SP_Omati_Disp(3, 10, 3);
    EXPECT_EQ(w.lblKen1->text(), "3/10");
    kx::SP_Omati_Disp(4, 10, 0);
    EXPECT_EQ(w.lblKen1->text(), "4/10");
}

TEST_F(ExcelRun, SyorityuKeepsTheHeightAndClearsTheSecondCounter) {
    // extra is the frame's height above the client height, so the frame becomes 153 pixels, the
    // 2295 twips at 15 twips to a pixel. At that exact height the window is cut to 136 pixels,
    // while at 152 it keeps its height.
    const int extra = w.frameGeometry().height() - w.height();
    w.setFixedHeight(153 - extra);  // 2295 twips outside
    kx::SP_Syorityu_Disp(3, 4);
    EXPECT_EQ(w.frameGeometry().height(), 136);  // 2040 twips
    EXPECT_EQ(w.lblKen1->text(), "3/4");
    EXPECT_EQ(w.lblKen2->text(), "");
    // 3 of 4 gives 75 percent; a count above the total or a zero total below leave the bar at 75.
    EXPECT_EQ(w.proBAR->value(), 75);
    w.setFixedHeight(152 - extra);
    kx::SP_Syorityu_Disp(5, 4);
    EXPECT_EQ(w.frameGeometry().height(), 152);
    EXPECT_EQ(w.proBAR->value(), 75);
    kx::SP_Syorityu_Disp(1, 0);
    EXPECT_EQ(w.lblKen1->text(), "1/");
    EXPECT_EQ(w.proBAR->value(), 75);
}

TEST_F(ExcelRun, StopButtonAsksFirst) {
    kx::ui::ScriptedMessages messages;
    // strTyudan is global, so it is cleared before the test relies on it staying empty.
    kx::strTyudan.clear();
    // Answering No leaves the job running; only Yes sets the stop flag to CAN.
    messages.answer(kx::ui::Answer::No);
    w.Command1->click();
    EXPECT_EQ(kx::strTyudan, "");
    messages.answer(kx::ui::Answer::Yes);
    w.Command1->click();
    EXPECT_EQ(kx::strTyudan, "CAN");
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("処理を中断してもよろしいですか？"));
    EXPECT_EQ(messages.shown()[0].buttons, kx::ui::Buttons::YesNo);
    EXPECT_EQ(messages.shown()[0].icon, kx::ui::Icon::Question);
    // Escape does not close it: only the job does.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

TEST(WaitWindow, ShowsItsTextAndStaysLoaded) {
    kx::OMATIINI& w = kx::waitWindow();
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("処理の準備中"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("しばらくお待ち下さい"));
    w.hide();
    // Hiding the wait window keeps it loaded, so waitWindow returns the same object again.
    EXPECT_EQ(&kx::waitWindow(), &w);
}

}  // namespace
