// Headers and footers as workbook codes, printing every sheet, passwords and
// the reasons an open fails, on the real engine.
#include "platform/office/OfficeTest.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "support/Fixtures.h"
#include "support/FlatBook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace kx::office;

namespace {

using kx::test::officeSession;

// A book of the named sheets, each with one cell, saved as .xls.
QString makeBook(const QString& path, const QStringList& sheets, const QString& password = QString()) {
    // Renames the first sheet to the first name and adds the rest at positions 1 onward. It writes
    // "中身 " plus the sheet's name into each A1 and saves as .xls with the password, if one is
    // given. Failed steps are recorded with EXPECT and the path is still returned; it is empty
    // only when no book could be made.
    Status st;
    auto book = officeSession().newWorkbook(&st);
    EXPECT_TRUE(book) << st.error.toStdString();
    if (!book) return {};
    EXPECT_TRUE(book->renameSheet(book->sheetNames().value(0), sheets.value(0)).ok);
    for (int i = 1; i < sheets.size(); ++i)
        EXPECT_TRUE(book->addSheet(sheets[i], i).ok);
    for (const QString& s : sheets)
        EXPECT_TRUE(book->setValues(s, QStringLiteral("A1"), Block{{QStringLiteral("中身 ") + s}}).ok);
    EXPECT_TRUE(book->saveAs(path, SaveFormat::Xls, password).ok);
    return path;
}

// The text of each page of a PDF, as pdftotext lays it out.
QStringList pdfPages(const QString& pdf) {
    // pdftotext writes to standard output ("-") and ends each page with a form feed. The piece
    // after the last one holds only whitespace and is dropped, so the list has one entry per page.
    // The wait is capped at 30 seconds.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

TEST(Print, HeaderCodesBecomeFieldsAndEverySheetOfAReadOnlyBookIsPrinted) {
    QTemporaryDir dir;
    const QStringList sheets{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    const QString path = makeBook(dir.filePath(QStringLiteral("book.xls")), sheets);
    // The file's bytes before opening, compared after close to show that a read-only book is never
    // written, even after header edits and printing.
    const QByteArray before = kx::test::readBytes(path);
    Status st;
    auto book = officeSession().open(path, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    const auto pageBefore = book->pageSetup(sheets[0]);
    ASSERT_TRUE(pageBefore);

    // Code strings as written and as read back: formatting codes are dropped,
    // the text round them kept, and a literal "&" reads back doubled.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"&F", "&F"},       {"&A", "&A"},           {"&P/&N", "&P/&N"},
        {"&D &T", "&D &T"}, {"&Z", "&Z"},           {"a&&b", "a&&b"},
        {"&p", "&P"},       {"&B太字&I&U", "太字"}, {"&\"ＭＳ 明朝,Bold\"x&12y&G", "xy"},
    };
    // Each code string goes into the second sheet's centre footer alone and is read back at once.
    // "&p" comes back upper-cased as "&P", and the bold, italic, underline, font, size and picture
    // codes are dropped.
    for (const auto& c : cases) {
        HeaderFooterCodes codes;
        codes.footerCenter = QString::fromUtf8(c.written);
        ASSERT_TRUE(book->setHeaderFooterCodes(sheets[1], codes).ok) << c.written;
        EXPECT_EQ(book->headerFooterCodes(sheets[1])->footerCenter, QString::fromUtf8(c.read)) << c.written;
    }

    // The page checks below show what these three codes print: &F the file name book.xls, &A the
    // sheet's name, and &P/&N the page out of the total, such as "2/3".
    HeaderFooterCodes codes;
    codes.headerLeft = QStringLiteral("&F");
    codes.headerCenter = QStringLiteral("&A");
    codes.headerRight = QStringLiteral("&P/&N");
    for (const QString& s : sheets)
        ASSERT_TRUE(book->setHeaderFooterCodes(s, codes).ok);
    const auto got = book->headerFooterCodes(sheets[2]);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->headerRight, QStringLiteral("&P/&N"));
    // Every other property of the page setup stays.
    auto pageAfter = book->pageSetup(sheets[0]);
    ASSERT_TRUE(pageAfter);
    // Only the six header and footer texts are blanked, on both the before and the after copy.
    // Landscape, top margin and scale must then match what the sheet had before the codes were
    // set.
    pageAfter->headerLeft = pageAfter->headerCenter = pageAfter->headerRight = QString();
    pageAfter->footerLeft = pageAfter->footerCenter = pageAfter->footerRight = QString();
    auto expected = *pageBefore;
    expected.headerLeft = expected.headerCenter = expected.headerRight = QString();
    expected.footerLeft = expected.footerCenter = expected.footerRight = QString();
    EXPECT_EQ(pageAfter->landscape, expected.landscape);
    EXPECT_EQ(pageAfter->topMargin, expected.topMargin);
    EXPECT_EQ(pageAfter->scalePercent, expected.scalePercent);

    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // No sheet names, no queue and a PDF path print every sheet to that file. Each sheet holds one
    // cell, so three pages are expected, one per sheet, in sheet order.
    st = book->print({}, QString(), pdf);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    EXPECT_TRUE(kx::test::readBytes(pdf).startsWith("%PDF-"));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("book.xls"))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(sheets[i])) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/3").arg(i + 1))) << pages[i].toStdString();
    }
    // Asked for one sheet, one page comes out.
    st = book->print({sheets[1]}, QString(), pdf);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    // The same PDF path is written again, and now only the one asked-for sheet is in it.
    EXPECT_EQ(pdfPages(pdf).size(), 1);
    book->close();
    EXPECT_EQ(kx::test::readBytes(path), before);
    // Hidden files are listed too, so no lock file, temporary file or other leftover may remain
    // beside the book and the PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("book.xls"), QStringLiteral("out.pdf")}));
}

TEST(Print, WithoutAPrintSystemThereIsNoPrinter) {
    // A print system that is not there: the engine's own "Generic Printer"
    // must not count.
    QTemporaryDir dir;
    // CUPS_SERVER points at a socket path inside the temporary folder that does not exist. The
    // variable is process-wide, so it is cleared at the end for the tests that follow.
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("no-such-socket")).toLocal8Bit());
    EXPECT_EQ(Session::printers(), QStringList());
    EXPECT_EQ(Session::defaultPrinter(), QString());
    const QString path = makeBook(dir.filePath(QStringLiteral("p.xls")), {QStringLiteral("S")});
    auto book = officeSession().open(path, OpenMode::ReadOnly);
    ASSERT_TRUE(book);
    // Both the empty queue (the default printer) and a named queue must fail with the same
    // message.
    for (const QString& queue : {QString(), QStringLiteral("PDF")}) {
        const Status st = book->print({}, queue);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.error, QStringLiteral("プリンタがありません。"));
    }
    qunsetenv("CUPS_SERVER");
}

TEST(Print, PasswordsPermissionsAndBooksInUseHaveTheirOwnReasons) {
    QTemporaryDir dir;
    const QString locked =
        makeBook(dir.filePath(QStringLiteral("locked.xls")), {QStringLiteral("S")}, QStringLiteral("secret"));
    const struct {
        const char* password;
        bool opens;
    } cases[] = {{"", false}, {"wrong", false}, {"secret", true}};
    // An empty password and a wrong one both fail, with passwordAsked set, and only the right one
    // opens. Each attempt must return within 15 seconds, since elapsed counts milliseconds.
    for (const auto& c : cases) {
        QElapsedTimer t;
        t.start();
        Status st;
        auto book =
            officeSession().open(locked, OpenMode::Editable, &st, QString(), QString::fromUtf8(c.password));
        EXPECT_EQ(bool(book), c.opens) << c.password;
        EXPECT_EQ(st.passwordAsked, !c.opens) << c.password;
        EXPECT_LT(t.elapsed(), 15000);
        // Only the case that opened edits B1 and saves the book over itself.
        if (!book) continue;
        // Saved in place, the book keeps its password.
        ASSERT_TRUE(
            book->setValues(QStringLiteral("S"), QStringLiteral("B1"), Block{{QStringLiteral("追記")}}).ok);
        ASSERT_TRUE(book->save().ok);
    }
    Status st;
    // A read-only open without a password is also refused as a password case. With the password,
    // B1 shows the value saved above, so the in-place save kept both the password and the edit.
    EXPECT_FALSE(officeSession().open(locked, OpenMode::ReadOnly, &st));
    EXPECT_TRUE(st.passwordAsked);
    auto again = officeSession().open(locked, OpenMode::ReadOnly, &st, QString(), QStringLiteral("secret"));
    ASSERT_TRUE(again) << st.error.toStdString();
    EXPECT_EQ(again->displayText(QStringLiteral("S"), QStringLiteral("B1")), QStringLiteral("追記"));
    again.reset();

    // Write-protected: no editable open, even for the superuser; read-only works.
    const QString plain = makeBook(dir.filePath(QStringLiteral("plain.xls")), {QStringLiteral("S")});
    ASSERT_TRUE(QFile::setPermissions(
        plain, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_FALSE(officeSession().open(plain, OpenMode::Editable, &st));
    // The reason is the fixed message with the book's path appended, and it must not be taken as a
    // password case.
    EXPECT_EQ(st.error, QStringLiteral("ブックに書き込む権限がありません。") + plain);
    EXPECT_FALSE(st.passwordAsked);
    EXPECT_TRUE(officeSession().open(plain, OpenMode::ReadOnly, &st)) << st.error.toStdString();

    // Open in another office (its lock file lies beside it): in use for
    // editing, readable for printing.
    const QString shared = makeBook(dir.filePath(QStringLiteral("shared.xls")), {QStringLiteral("S")});
    // A lock file named after the book is written beside it, with comma-separated fields, so an
    // editable open sees the book as in use.
    kx::test::writeBytes(dir.filePath(QStringLiteral(".~lock.shared.xls#")),
                         "someone,otherhost,otherhost,12.12.2026 10:00,file:///home/someone/.config;");
    EXPECT_FALSE(officeSession().open(shared, OpenMode::Editable, &st));
    EXPECT_EQ(st.error, QStringLiteral("ブックは使用中です。") + shared);
    EXPECT_TRUE(officeSession().open(shared, OpenMode::ReadOnly, &st)) << st.error.toStdString();
}

// What a book without anything to print is, told from its sheets as the
// engine tells it: a book without would come out as one blank page without
// its header. A hidden sheet is not printed; a value, lines round cells, a
// chart or other drawing are, on a sheet that holds nothing else too; a fill
// alone is not.
TEST(Print, ABookPrintsAnythingOnlyWithContentLinesOrDrawingsOnAShownSheet) {
    const QString one = QStringLiteral("一"), two = QStringLiteral("二");
    // A chart on the second sheet whose cells are empty again.
    const auto chartAlone = [&](Workbook& b) {
        ASSERT_TRUE(b.setValues(two, QStringLiteral("A1"), Block{{1.0}, {2.0}}).ok);
        ASSERT_TRUE(
            b.addChart(two, QStringLiteral("グラフ"), QStringLiteral("A1:A2"), 0, 3000, 5000, 4000).ok);
        ASSERT_TRUE(b.setValues(two, QStringLiteral("A1"), Block{{QString()}, {QString()}}).ok);
        ASSERT_EQ(b.chartNames(two), QStringList{QStringLiteral("グラフ")});
    };
    const struct {
        const char* what;
        std::function<void(Workbook&)> make;
        bool prints;
    } cases[] = {
        {"empty sheets", [](Workbook&) {}, false},
        {"a number format only",
         [&](Workbook& b) {
             ASSERT_TRUE(b.setNumberFormat(two, QStringLiteral("B2"), QStringLiteral("0.00")).ok);
         },
         false},
        {"a fill on an empty cell",
         [&](Workbook& b) { ASSERT_TRUE(b.setFillRgb(two, QStringLiteral("B2"), 0xFFFF00).ok); }, false},
        {"a value on a hidden sheet",
         [&](Workbook& b) {
             ASSERT_TRUE(b.setValues(two, QStringLiteral("C3"), Block{{QStringLiteral("値")}}).ok);
             ASSERT_TRUE(b.setSheetVisible(two, false).ok);
         },
         false},
        {"a chart on a hidden sheet",
         [&](Workbook& b) {
             chartAlone(b);
             ASSERT_TRUE(b.setSheetVisible(two, false).ok);
         },
         false},
        {"a value",
         [&](Workbook& b) {
             ASSERT_TRUE(b.setValues(two, QStringLiteral("C3"), Block{{QStringLiteral("値")}}).ok);
         },
         true},
        {"lines round empty cells",
         [&](Workbook& b) { ASSERT_TRUE(b.setGridLines(two, {QStringLiteral("B2:C3")}).ok); }, true},
        {"a chart alone", chartAlone, true},
    };
    // Each case gets a fresh book with sheets 一 and 二, and 一 stays empty in every case, so the
    // answer depends only on what make put on 二. The expected value is wrapped in an optional, so
    // an empty answer from printsAnything also fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Status st;
        auto book = officeSession().newWorkbook(&st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->renameSheet(book->sheetNames().value(0), one).ok);
        ASSERT_TRUE(book->addSheet(two, 1).ok);
        c.make(*book);
        EXPECT_EQ(book->printsAnything(), std::optional<bool>(c.prints));
        book->close();
    }
}

// A sheet prints only what lies in its print ranges; a note only when it is
// shown beside its cell or the sheet prints its notes.
TEST(Print, PrintRangesAndNotesCountAsTheSheetPrintsThem) {
    // rows gives each row's cell texts. 外 lies in the fourth row and fourth column, outside A1:C3,
    // while 内 lies in the third row, second column, inside it.
    const struct {
        const char* what;
        std::vector<QStringList> rows;
        QString printRanges;
        std::vector<kx::test::FlatNote> notes;
        std::optional<int> printComments;
        bool prints;
    } cases[] = {
        {"a value outside the print range",
         {{}, {}, {}, {{}, {}, {}, QStringLiteral("外")}},
         "$A$1:.$C$3",
         {},
         {},
         false},
        {"a value inside it", {{}, {}, {{}, QStringLiteral("内")}}, "$A$1:.$C$3", {}, {}, true},
        {"a hidden note", {}, {}, {{3, 3, QStringLiteral("メモ"), false}}, {}, false},
        {"a shown note", {}, {}, {{3, 3, QStringLiteral("メモ"), true}}, {}, true},
        {"a hidden note printed at the end",
         {},
         {},
         {{3, 3, QStringLiteral("メモ"), false}},
         page_code::CommentsAtEnd,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is made anew for each case and removed when that case ends.
        QTemporaryDir dir;
        const QString flat = dir.filePath(QStringLiteral("book.fods"));
        kx::test::FlatBook flatBook;
        flatBook.sheets.push_back({QStringLiteral("一"), c.rows});
        flatBook.sheets[0].notes = c.notes;
        // The sheet's name is put in front of the range, giving "$一.$A$1:.$C$3". An empty range
        // string leaves the sheet without print ranges.
        flatBook.sheets[0].printRanges =
            c.printRanges.isEmpty() ? QString() : QStringLiteral("$一.") + c.printRanges;
        kx::test::writeFlatBook(flat, flatBook);
        Status st;
        auto book = officeSession().open(flat, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        // Only the last case sets how notes print. The others leave the setting the flat file gave
        // the sheet.
        if (c.printComments) {
            PageSettings settings;
            settings.printComments = c.printComments;
            ASSERT_TRUE(book->setPageSettings(QStringLiteral("一"), settings).ok);
        }
        EXPECT_EQ(book->printsAnything(), std::optional<bool>(c.prints));
    }
}

}  // namespace
