// The page setup in the workbook's terms through the engine: each value
// applied alone on a new book and read back.
#include "platform/office/PageSettings.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "support/OfficeTestEnv.h"

#include "platform/office/OfficeTest.h"

#include <QTemporaryDir>
#include <functional>

using namespace kx::office;

namespace {

// Asks the shared engine session for a new workbook, after officeSession has checked that the
// session starts. A failure is recorded with the engine's error text, and the null pointer is
// still returned, so each caller stops at its own ASSERT_TRUE.
std::unique_ptr<Workbook> freshBook() {
    Status st;
    auto book = kx::test::officeSession().newWorkbook(&st);
    EXPECT_TRUE(book) << st.error.toStdString();
    return book;
}

// One page-setup value to try. set writes it into an otherwise default PageSettings, check reads
// the same field back from what the workbook reports, and name labels any failure through
// SCOPED_TRACE.
struct Case {
    const char* name;
    std::function<void(PageSettings&)> set;
    std::function<void(const PageSettings&)> check;
};

TEST(PageSettings, EachValueAppliedAloneReadsBackInTheWorkbooksTerms) {
    auto book = freshBook();
    ASSERT_TRUE(book);
    const QString sheet = book->sheetNames().value(0);
    // Margins read back as optionals and can drift by rounding through the engine, so each one
    // must be present and within 0.1 point of the value given. The ASSERT_TRUE inside returns only
    // from this lambda, so a missing margin fails the test while the loop goes on.
    const auto near = [](const std::optional<double>& got, double want) {
        ASSERT_TRUE(got);
        EXPECT_NEAR(*got, want, 0.1);
    };
    std::vector<Case> cases;
    // The margin values include 0 and a fractional 70.866, so both an empty margin and a value
    // that is not a whole point must come back within the tolerance.
    for (const double pt : {0.0, 36.0, 54.0, 70.866}) {
        cases.push_back({"left", [=](PageSettings& s) { s.leftMargin = pt; },
                         [=](const PageSettings& s) { near(s.leftMargin, pt); }});
        cases.push_back({"right", [=](PageSettings& s) { s.rightMargin = pt; },
                         [=](const PageSettings& s) { near(s.rightMargin, pt); }});
    }
    for (const double pt : {36.0, 72.0, 100.0}) {
        cases.push_back({"top", [=](PageSettings& s) { s.topMargin = pt; },
                         [=](const PageSettings& s) { near(s.topMargin, pt); }});
        cases.push_back({"bottom", [=](PageSettings& s) { s.bottomMargin = pt; },
                         [=](const PageSettings& s) { near(s.bottomMargin, pt); }});
    }
    for (const double pt : {10.0, 22.68}) {
        cases.push_back({"header margin", [=](PageSettings& s) { s.headerMargin = pt; },
                         [=](const PageSettings& s) { near(s.headerMargin, pt); }});
        cases.push_back({"footer margin", [=](PageSettings& s) { s.footerMargin = pt; },
                         [=](const PageSettings& s) { near(s.footerMargin, pt); }});
    }
    // Top and header margins are set together in one PageSettings. The comma operator runs both
    // assignments, and both checks, in order. This check captures near by reference, which is
    // still alive when the loop below runs it.
    cases.push_back({"top and header margin", [](PageSettings& s) { s.topMargin = 72, s.headerMargin = 36; },
                     [&](const PageSettings& s) { near(s.topMargin, 72), near(s.headerMargin, 36); }});
    for (const int code : {1, 5, 8, 9, 11, 12, 13})
        cases.push_back({"paper", [=](PageSettings& s) { s.paperSize = code; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.paperSize, code); }});
    // Landscape comes before Portrait, so the second case shows that the sheet can be turned back
    // after an earlier case changed it.
    for (const int o : {page_code::Landscape, page_code::Portrait})
        cases.push_back({"orientation", [=](PageSettings& s) { s.orientation = o; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.orientation, o); }});
    // FitToPages sits between two percentages, so the 100 that follows shows that a plain
    // percentage replaces fitting again on the same sheet.
    for (const int z : {75, page_code::FitToPages, 100})
        cases.push_back({"zoom", [=](PageSettings& s) { s.zoom = z; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.zoom, z); }});
    for (const int n : {page_code::Automatic, 5})
        cases.push_back({"first page", [=](PageSettings& s) { s.firstPageNumber = n; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.firstPageNumber, n); }});
    for (const int o : {page_code::OverThenDown, page_code::DownThenOver})
        cases.push_back({"order", [=](PageSettings& s) { s.order = o; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.order, o); }});
    for (const bool b : {true, false}) {
        cases.push_back({"center h", [=](PageSettings& s) { s.centerHorizontally = b; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.centerHorizontally, b); }});
        cases.push_back({"center v", [=](PageSettings& s) { s.centerVertically = b; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.centerVertically, b); }});
        cases.push_back({"headings", [=](PageSettings& s) { s.printHeadings = b; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.printHeadings, b); }});
        cases.push_back({"gridlines", [=](PageSettings& s) { s.printGridlines = b; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.printGridlines, b); }});
    }
    // Each pair holds the code given and the code expected back. CommentsAsDisplayed is expected
    // to read back as CommentsAtEnd, while the other two read back unchanged.
    const std::pair<int, int> comments[] = {{page_code::NoComments, page_code::NoComments},
                                            {page_code::CommentsAtEnd, page_code::CommentsAtEnd},
                                            {page_code::CommentsAsDisplayed, page_code::CommentsAtEnd}};
    for (const auto& [given, read] : comments)
        cases.push_back({"comments", [=](PageSettings& s) { s.printComments = given; },
                         [=](const PageSettings& s) { EXPECT_EQ(s.printComments, read); }});
    cases.push_back({"title rows", [](PageSettings& s) { s.printTitleRows = QStringLiteral("$1:$2"); },
                     [](const PageSettings& s) { EXPECT_EQ(s.printTitleRows, QStringLiteral("$1:$2")); }});
    cases.push_back({"title columns", [](PageSettings& s) { s.printTitleColumns = QStringLiteral("$A:$B"); },
                     [](const PageSettings& s) { EXPECT_EQ(s.printTitleColumns, QStringLiteral("$A:$B")); }});
    // "&F" is a header code and is kept as written. "A&&B" is a doubled ampersand, and it must
    // read back still doubled, not collapsed to one.
    cases.push_back(
        {"header codes", [](PageSettings& s) { s.headerFooter.headerLeft = QStringLiteral("&F"); },
         [](const PageSettings& s) { EXPECT_EQ(s.headerFooter.headerLeft, QStringLiteral("&F")); }});
    cases.push_back(
        {"literal ampersand", [](PageSettings& s) { s.headerFooter.footerRight = QStringLiteral("A&&B"); },
         [](const PageSettings& s) { EXPECT_EQ(s.headerFooter.footerRight, QStringLiteral("A&&B")); }});
    // Every case runs on the same sheet, one after another, so each value is written over whatever
    // the earlier cases left. Only the field the case set is checked, and the first case that
    // fails to set or read stops the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageSettings s;
        c.set(s);
        ASSERT_TRUE(book->setPageSettings(sheet, s).ok);
        const auto back = book->pageSettings(sheet);
        ASSERT_TRUE(back);
        c.check(*back);
    }
}

// Fit counts set through the separate PageSetup struct must survive a later setPageSettings that
// only switches zoom to FitToPages. After that, a PageSettings holding only the header and footer
// texts must leave orientation, margins and print titles as they were set before.
TEST(PageSettings, FitToPagesKeepsTheSheetsOwnCountsAndOnePartLeavesTheRest) {
    auto book = freshBook();
    ASSERT_TRUE(book);
    const QString sheet = book->sheetNames().value(0);
    PageSetup fitted;
    fitted.fitPagesWide = 2;
    fitted.fitPagesTall = 3;
    ASSERT_TRUE(book->setPageSetup(sheet, fitted).ok);
    PageSettings fit;
    fit.zoom = page_code::FitToPages;
    ASSERT_TRUE(book->setPageSettings(sheet, fit).ok);
    // The counts are read back through pageSetup, not pageSettings, and must still be 2 wide and 3
    // tall after zoom was switched to fitting.
    const auto counts = book->pageSetup(sheet);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->fitPagesWide, 2);
    EXPECT_EQ(counts->fitPagesTall, 3);

    // A set-up sheet without a header gets only the six texts.
    PageSettings setUp;
    setUp.orientation = page_code::Landscape;
    setUp.leftMargin = 40;
    setUp.rightMargin = 30;
    setUp.topMargin = 80;
    setUp.bottomMargin = 60;
    setUp.printTitleRows = QStringLiteral("$2:$3");
    setUp.printTitleColumns = QStringLiteral("$B:$B");
    ASSERT_TRUE(book->setPageSettings(sheet, setUp).ok);
    // The setup as the workbook reports it after the first write is taken as the baseline. Margins
    // are then compared with it, not with the numbers given.
    const auto before = book->pageSettings(sheet);
    ASSERT_TRUE(before);
    PageSettings texts;
    // Two of the six texts are empty. The whole group must compare equal after reading back, so
    // empty texts must stay empty as well.
    texts.headerFooter = {QStringLiteral("左"),    QStringLiteral("&A"),
                          QStringLiteral("&P/&N"), QString(),
                          QStringLiteral("&D"),    QString()};
    ASSERT_TRUE(book->setPageSettings(sheet, texts).ok);
    const auto after = book->pageSettings(sheet);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->headerFooter, texts.headerFooter);
    EXPECT_EQ(after->orientation, page_code::Landscape);
    EXPECT_EQ(after->printTitleRows, before->printTitleRows);
    EXPECT_EQ(after->printTitleColumns, before->printTitleColumns);
    // Pointers to members let one loop compare the four optional margins. *after.*m names the
    // optional, which must be present, and its value must be within 0.1 point of the baseline.
    for (const auto m : {&PageSettings::leftMargin, &PageSettings::rightMargin, &PageSettings::topMargin,
                         &PageSettings::bottomMargin}) {
        ASSERT_TRUE((*after.*m));
        EXPECT_NEAR(*(*after.*m), *(*before.*m), 0.1);
    }
}

TEST(PageSettings, AHiddenSheetIsToldAndTheOthersKeepTheirSetup) {
    QTemporaryDir dir;
    auto book = freshBook();
    ASSERT_TRUE(book);
    const QString first = book->sheetNames().value(0);
    // Two sheets are added at positions 1 and 2 behind the new book's first sheet. The middle one
    // is then hidden.
    ASSERT_TRUE(book->addSheet(QStringLiteral("隠し"), 1).ok);
    ASSERT_TRUE(book->addSheet(QStringLiteral("表"), 2).ok);
    ASSERT_TRUE(book->setSheetVisible(QStringLiteral("隠し"), false).ok);
    EXPECT_EQ(book->isSheetVisible(first), true);
    EXPECT_EQ(book->isSheetVisible(QStringLiteral("隠し")), false);
    // A sheet that does not exist must not count as visible.
    EXPECT_FALSE(book->isSheetVisible(QStringLiteral("ない")));
    // The sheets share the book's first style: setting one leaves the others.
    PageSettings s;
    s.orientation = page_code::Landscape;
    ASSERT_TRUE(book->setPageSettings(QStringLiteral("表"), s).ok);
    // Setting the third sheet leaves the first at Portrait, the orientation a new book starts with
    // here.
    EXPECT_EQ(book->pageSettings(first)->orientation, page_code::Portrait);
    EXPECT_EQ(book->pageSettings(QStringLiteral("表"))->orientation, page_code::Landscape);
    // Of several sheets, the one that fails is named and the others are set.
    QStringList failed;
    s.orientation = page_code::Portrait;
    // The list form takes several sheet names, the settings, an empty third argument and an out
    // list of failures. It returns false when any sheet fails, yet the existing sheet after the
    // missing one is still set, as the next two lines check.
    EXPECT_FALSE(book->setPageSettings({QStringLiteral("ない"), QStringLiteral("表")}, s, {}, &failed));
    EXPECT_EQ(failed, QStringList{QStringLiteral("ない")});
    EXPECT_EQ(book->pageSettings(QStringLiteral("表"))->orientation, page_code::Portrait);
}

}  // namespace
