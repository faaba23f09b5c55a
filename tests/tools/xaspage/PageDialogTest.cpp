// The page-setup dialog offscreen, and the value model it stands on.

#include "support/ToolTestSupport.h"

#include "platform/ui/MessageBox.h"
#include "tools/xaspage/Dlg_PageSetup.h"
#include "tools/xaspage/PageValues.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace kx;
using namespace kx::xaspage;
using records::TypedValue;

namespace {

// A record's values as the original stores them: margins as doubles, codes
// as 32-bit numbers, texts and flags.
PageValues storedValues() {
    // Each value carries its type as well as its content, so the tests can check that untouched
    // values come back with their stored types.
    PageValues v;
    v[PrintTitleRows] = TypedValue::fromText(u"$1:$2");
    v[PrintTitleColumns] = TypedValue::fromText(u"");
    v[LeftHeader] = TypedValue::fromText(u"&F");
    v[CenterHeader] = TypedValue::fromText(u"&A");
    v[RightHeader] = TypedValue::fromText(u"&P/&N");
    v[LeftFooter] = TypedValue::fromText(u"");
    v[CenterFooter] = TypedValue::fromText(u"A&&B");
    v[RightFooter] = TypedValue::fromText(u"");
    // Each page margin is 54 points, shown as 54 / 72 × 2.54 = 1.905 and rounded to "1.9"
    // centimetres.
    for (const Value m : {LeftMargin, RightMargin, TopMargin, BottomMargin})
        v[m] = TypedValue::fromDouble(54);
    v[HeaderMargin] = TypedValue::fromDouble(22.5);
    // The footer margin is a four-byte real while the header margin is a double, so a value the
    // dialog leaves alone must keep its R4 type.
    v[FooterMargin] = TypedValue{TypedValue::R4, test::hex("00 00 B4 41")};  // 22.5f
    v[PrintHeadings] = TypedValue::fromBool(false);
    v[PrintGridlines] = TypedValue::fromBool(true);
    v[PrintComments] = TypedValue::fromInt32(-4142);
    // PrintQuality and Order are stored as 16-bit numbers, unlike the other codes, and they too
    // must come back unchanged.
    v[PrintQuality] = TypedValue::fromInt16(600);
    v[CenterHorizontally] = TypedValue::fromBool(true);
    v[CenterVertically] = TypedValue::fromBool(false);
    v[Orientation] = TypedValue::fromInt32(2);
    v[Draft] = TypedValue::fromBool(false);
    v[PaperSize] = TypedValue::fromInt32(13);
    v[FirstPageNumber] = TypedValue::fromInt32(-4105);
    v[Order] = TypedValue::fromInt16(1);
    v[BlackAndWhite] = TypedValue::fromBool(false);
    v[Zoom] = TypedValue::fromInt32(100);
    return v;
}

// Uses the shared tool fixture for its captured messages.
class PageDialog : public test::ToolTest {};

TEST_F(PageDialog, ShowsTheValuesInTheirUnitsAndGivesUntouchedOnesBackAsTheyCame) {
    const PageValues given = storedValues();
    Dlg_PageSetup dlg(given);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ページ設定"));
    ASSERT_EQ(dlg.tabSetup->count(), 4);
    EXPECT_EQ(dlg.tabSetup->tabText(3), QStringLiteral("シート"));
    EXPECT_EQ(dlg.txtTopMargin->text(), QStringLiteral("1.9"));
    // 22.5 points give 22.5 / 72 × 2.54 = 0.79375, shown as "0.8".
    EXPECT_EQ(dlg.txtHeaderMargin->text(), QStringLiteral("0.8"));
    EXPECT_TRUE(dlg.optLandscape->isChecked());
    EXPECT_EQ(dlg.optLandscape->text(), QStringLiteral("横"));
    EXPECT_EQ(dlg.cboPaperSize->currentText(), QStringLiteral("B5 (JIS)"));
    EXPECT_EQ(dlg.txtFirstPageNumber->text(), QStringLiteral("自動"));
    EXPECT_EQ(dlg.txtPrintTitleRows->text(), QStringLiteral("$1:$2"));
    EXPECT_EQ(dlg.txtRightHeader->text(), QStringLiteral("&P/&N"));
    EXPECT_EQ(dlg.txtCenterFooter->text(), QStringLiteral("A&&B"));
    EXPECT_EQ(dlg.txtPrintQuality->text(), QStringLiteral("600"));
    EXPECT_EQ(dlg.cboPrintComments->currentText(), QStringLiteral("(なし)"));
    EXPECT_TRUE(dlg.optDownThenOver->isChecked());
    EXPECT_TRUE(dlg.cmdOK->isDefault());
    // With nothing touched, every value comes back equal to what was given, type included, so the
    // rounded centimetre display does not rewrite the stored points.
    ASSERT_TRUE(dlg.checkInput());
    for (int i = 0; i < kValueCount; ++i)
        EXPECT_EQ(dlg.values()[i], given[i]) << i;

    // Changed values come back as the spreadsheet program gives them.
    dlg.txtLeftMargin->setText(QStringLiteral("2.5"));
    dlg.optFitToPage->setChecked(true);
    dlg.optPortrait->setChecked(true);
    dlg.chkPrintHeadings->setChecked(true);
    // Title columns and rows are written back in absolute form: "a:b" becomes "$A:$B", and the
    // single row "3" becomes "$3:$3".
    dlg.txtPrintTitleColumns->setText(QStringLiteral("a:b"));
    dlg.txtPrintTitleRows->setText(QStringLiteral("3"));
    dlg.txtFirstPageNumber->setText(QStringLiteral("5"));
    dlg.cboPrintComments->setCurrentIndex(2);
    // The dialog is shown and made active so that the focus and cursor position set next are in
    // effect when the code button is pressed.
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.txtCenterHeader->setFocus();
    dlg.txtCenterHeader->setCursorPosition(0);
    // With the cursor at 0 in "&A", the button inserts "&A" there, which gives "&A&A".
    dlg.findChild<QPushButton*>(QStringLiteral("cmdCodeSheet"))->click();
    ASSERT_TRUE(dlg.checkInput());
    const PageValues& v = dlg.values();
    EXPECT_EQ(v[LeftMargin].type, TypedValue::R8);
    EXPECT_NEAR(v[LeftMargin].toDouble(), 70.866, 0.001);
    // Choosing fit-to-page turns Zoom into the boolean false instead of a percentage.
    EXPECT_EQ(v[Zoom], TypedValue::fromBool(false));
    EXPECT_EQ(v[Orientation], TypedValue::fromInt32(1));
    EXPECT_EQ(v[PrintHeadings], TypedValue::fromBool(true));
    EXPECT_EQ(v[PrintTitleColumns], TypedValue::fromText(u"$A:$B"));
    EXPECT_EQ(v[PrintTitleRows], TypedValue::fromText(u"$3:$3"));
    EXPECT_EQ(v[FirstPageNumber], TypedValue::fromInt32(5));
    EXPECT_EQ(v[PrintComments], TypedValue::fromInt32(16));
    EXPECT_EQ(v[CenterHeader], TypedValue::fromText(u"&A&A"));
    // These controls were not changed, so their values, including the R4 footer margin and the
    // 16-bit codes, come back exactly as given.
    for (const Value same : {RightMargin, HeaderMargin, FooterMargin, PaperSize, Order, PrintQuality})
        EXPECT_EQ(v[same], given[same]) << same;
}

// Values the dialog cannot show, such as a paper code missing from its list or a title with a
// sheet prefix, pass through untouched until their control is changed.
TEST_F(PageDialog, WhatTheDialogCannotShowStaysUnlessItsControlChanges) {
    PageValues given;  // all empty
    given[PaperSize] = TypedValue::fromInt32(70);
    given[PrintTitleRows] = TypedValue::fromText(u"Sheet1!$1:$2");
    Dlg_PageSetup dlg(given);
    // An unlisted paper code gets an entry that names the code, so the combo still shows the
    // stored value.
    EXPECT_EQ(dlg.cboPaperSize->currentText(), QStringLiteral("その他 (70)"));
    ASSERT_TRUE(dlg.checkInput());
    for (int i = 0; i < kValueCount; ++i)
        EXPECT_EQ(dlg.values()[i], given[i]) << i;
    // Picking a listed size replaces the stored code with that entry's code.
    dlg.cboPaperSize->setCurrentIndex(1);
    ASSERT_TRUE(dlg.checkInput());
    EXPECT_EQ(dlg.values()[PaperSize], TypedValue::fromInt32(9));
}

// Each case puts one bad text in one box. OK must refuse it with the single message, keep the
// dialog open and put focus on that box.
TEST_F(PageDialog, WrongInputIsRefusedWithTheFocusOnItsControl) {
    const PageValues given = storedValues();
    PageValues a5 = given;
    a5[PaperSize] = TypedValue::fromInt32(11);
    a5[Orientation] = TypedValue::fromInt32(1);
    const QString long300(300, QLatin1Char('x'));
    const struct {
        const char* control;
        QString text;
        bool onA5;
    } cases[] = {
        {"txtLeftMargin", QStringLiteral("-1"), false},
        {"txtTopMargin", QStringLiteral("abc"), false},
        {"txtLeftMargin", QStringLiteral("10"), true},
        {"txtZoom", QStringLiteral("0"), false},
        {"txtZoom", QStringLiteral("999"), false},
        {"txtFirstPageNumber", QStringLiteral("0"), false},
        {"txtFirstPageNumber", QStringLiteral("abc"), false},
        {"txtPrintTitleRows", QStringLiteral("$0:$2"), false},
        {"txtPrintTitleRows", QStringLiteral("ZZ"), false},
        {"txtPrintTitleColumns", QStringLiteral("ZZ"), false},
        {"txtLeftHeader", long300, false},
        {"txtRightFooter", long300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text.left(10).toStdString());
        Dlg_PageSetup dlg(c.onA5 ? a5 : given);
        dlg.show();
        // On the a5 values the right margin is set to 5 first, so the left margin of 10 is judged
        // together with it.
        if (c.onA5) dlg.txtRightMargin->setText(QStringLiteral("5"));
        auto* box = dlg.findChild<QLineEdit*>(QString::fromLatin1(c.control));
        ASSERT_TRUE(box);
        box->setText(c.text);
        messages.clear();
        dlg.cmdOK->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("入力された値が正しくありません。")});
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), box);
    }
    // Zero margins are margins.
    Dlg_PageSetup zero(given);
    for (QLineEdit* b : {zero.txtTopMargin, zero.txtBottomMargin, zero.txtLeftMargin, zero.txtRightMargin,
                         zero.txtHeaderMargin, zero.txtFooterMargin})
        b->setText(QStringLiteral("0"));
    messages.clear();
    EXPECT_TRUE(zero.checkInput());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(zero.values()[LeftMargin], TypedValue::fromDouble(0));
}

TEST_F(PageDialog, EscapeAndTheWindowFrameCancel) {
    for (const bool escape : {true, false}) {
        Dlg_PageSetup dlg(storedValues());
        dlg.show();
        dlg.txtLeftMargin->setText(QStringLiteral("3"));
        if (escape)
            QTest::keyClick(dlg.txtLeftMargin, Qt::Key_Escape);
        else
            dlg.close();
        // Escape and closing the frame both reject the dialog and hide it.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    // The seam answers for the dialog.
    int asked = 0;
    // The handler answers in place of the dialog, and returning nullopt counts as a cancel. The
    // previous handler is restored at the end so other tests keep it.
    const auto previous = setPageDialogHandler([&](const PageValues&) -> std::optional<PageValues> {
        ++asked;
        return std::nullopt;
    });
    // A cancelled dialog makes SP_Page_Dialog return false, and the handler is asked exactly once.
    EXPECT_FALSE(SP_Page_Dialog(storedValues()));
    EXPECT_EQ(asked, 1);
    setPageDialogHandler(previous);
}

// Each of the four flags selects one group: page, margins, header and footer texts, and sheet.
// Fields of groups that are not flagged stay unset.
TEST(PageValuesModel, TheFlaggedPartsGiveTheLayerWhatItCanHold) {
    const PageValues v = storedValues();
    const auto page = settingsOf(v, {true, false, false, false});
    EXPECT_EQ(page.orientation, 2);
    EXPECT_EQ(page.paperSize, 13);
    EXPECT_EQ(page.firstPageNumber, -4105);
    EXPECT_EQ(page.order, 1);
    EXPECT_EQ(page.zoom, 100);
    // Margins and header texts are not part of the page group.
    EXPECT_FALSE(page.leftMargin);
    EXPECT_FALSE(page.headerFooter.headerLeft);
    const auto margins = settingsOf(v, {false, true, false, false});
    EXPECT_EQ(margins.leftMargin, 54.0);
    // The R4 footer margin reaches the page settings as 22.5.
    EXPECT_EQ(margins.footerMargin, 22.5);
    EXPECT_EQ(margins.centerHorizontally, true);
    EXPECT_FALSE(margins.orientation);
    const auto texts = settingsOf(v, {false, false, true, false});
    EXPECT_EQ(texts.headerFooter.headerRight, QStringLiteral("&P/&N"));
    const auto sheet = settingsOf(v, {false, false, false, true});
    EXPECT_EQ(sheet.printTitleRows, QStringLiteral("$1:$2"));
    EXPECT_EQ(sheet.printGridlines, true);
    EXPECT_EQ(sheet.printComments, -4142);
    // Empty values and values of no use are left unset.
    PageValues odd;
    odd[Zoom] = TypedValue::fromBool(true);
    odd[Orientation] = TypedValue::fromInt32(7);
    odd[LeftMargin] = TypedValue::fromText(u"abc");
    EXPECT_EQ(settingsOf(odd, {true, true, true, true}), office::PageSettings{});
    PageValues fit;
    fit[Zoom] = TypedValue::fromBool(false);
    // Zoom false maps to the fit-to-pages code instead of a percentage.
    EXPECT_EQ(settingsOf(fit, {true, false, false, false}).zoom, office::page_code::FitToPages);
}

}  // namespace
