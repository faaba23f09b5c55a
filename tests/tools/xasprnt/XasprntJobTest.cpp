// XASPRNT's job on real books, printed into a folder through the printer seam.

#include "support/OfficeTestEnv.h"
#include "support/ToolJobTestSupport.h"
#include "support/XlwtBook.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "shared/dialogs/PasswordDialog.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/startup/ReturnTable.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolBooks.h"
#include "tools/xasprnt/FRM_XASPRNT1.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>

using namespace kx;
using namespace kx::xasprnt;

namespace {

// Registers the office test environment with gtest during static initialisation; the returned
// pointer is kept only so that the call runs.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

// These texts go into each book's own centre header and footer, so a page shows whether the job
// replaced them or kept them.
const QString kOwnHeader = QStringLiteral("自前ヘッダ");
const QString kOwnFooter = QStringLiteral("自前フッタ");

class XasprntJob : public test::ToolJobTest {
protected:
    XasprntJob() : ToolJobTest("XASPRNT") {}
    void SetUp() override {
        ToolJobTest::SetUp();
        books = appData.root() + QStringLiteral("/books");
        prints = appData.root() + QStringLiteral("/prints");
        QDir().mkpath(books);
        QDir().mkpath(prints);
        // Every print target points at the prints folder, so each print lands there as a PDF; the
        // previous finder is kept so that TearDown can put it back.
        previousFinder = tools::setPrinterFinder([this] { return tools::PrintTarget{{}, prints}; });
    }
    void TearDown() override {
        tools::setPrinterFinder(previousFinder);
        ToolJobTest::TearDown();
    }
    // An .xls of two one-page worksheets with a header and a footer of its own.
    QString makeBook(const QString& name, const QString& password = QString()) {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        // The first sheet is renamed and a second one added after it. Each sheet's A1 holds the
        // book name joined to the sheet name, so a page's text tells which book and sheet it came
        // from.
        EXPECT_TRUE(book->renameSheet(book->sheetNames().value(0), QStringLiteral("表紙")).ok);
        EXPECT_TRUE(book->addSheet(QStringLiteral("明細"), 1).ok);
        office::HeaderFooterCodes own;
        own.headerCenter = kOwnHeader;
        own.footerCenter = kOwnFooter;
        for (const QString& s : book->sheetNames()) {
            EXPECT_TRUE(book->setValues(s, QStringLiteral("A1"), {{name + s}}).ok);
            EXPECT_TRUE(book->setHeaderFooterCodes(s, own).ok);
        }
        const QString path = books + QLatin1Char('/') + name;
        // The book is saved as .xls, with a password when one is given; a failed save is recorded
        // by EXPECT, but the path is still returned.
        EXPECT_TRUE(book->saveAs(path, office::SaveFormat::Xls, password).ok);
        return path;
    }
    // Runs F12 on the screen with the list and the option given.
    void runF12(const QStringList& list, QRadioButton* FRM_XASPRNT1::*option) {
        // makeBook starts the office session, so the session is shut before each run; the tests
        // then check that the job leaves no session running.
        office::Session::instance().shutdown();
        ASSERT_TRUE(
            startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPRNT")));
        FRM_XASPRNT1 screen;
        tools::SP_Screen_Start(&screen);
        screen.setBooks(list);
        (screen.*option)->setChecked(true);
        // The checks after runF12 depend on the job having finished once the replayed F12 returns.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    }
    // Files are returned in name order; because the job prefixes each with a two-digit count, this
    // is also the order of printing.
    QStringList printed() const { return QDir(prints).entryList(QDir::Files, QDir::Name); }
    QStringList pdfPages(const QString& name) const {
        QProcess p;
        // With -layout, pdftotext writes the text to stdout, and a form feed ends each page.
        p.start(QStringLiteral("/usr/bin/pdftotext"),
                {QStringLiteral("-layout"), prints + QLatin1Char('/') + name, QStringLiteral("-")});
        p.waitForFinished(30000);
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        // The text after the last form feed is empty and is dropped, so a two-page PDF gives two
        // entries.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    static QByteArray sha256(const QString& path) {
        return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256);
    }
    QString books, prints;
    tools::PrinterFinder previousFinder;
};

TEST_F(XasprntJob, PrintsFromTheBottomUpWithTheBooksNameSheetAndPageAndChangesNoBook) {
    const QString a = makeBook(QStringLiteral("A.xls"));
    const QString b = makeBook(QStringLiteral("B.xls"));
    const QString c = makeBook(QStringLiteral("C.xls"));
    const QString d = books + QStringLiteral("/D.xls");
    // D is a text file with an .xls name; as the empty message list below shows, it yields no
    // print and no message.
    test::writeBytes(d, "not a workbook\r\n");
    QMap<QString, QByteArray> before;
    for (const QString& p : {a, b, c, d})
        before[p] = sha256(p);

    runF12({a, b, c, d}, &FRM_XASPRNT1::optHF_1);
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});
    // After the job, no office session is running and the progress window is not loaded.
    EXPECT_FALSE(office::Session::instance().isRunning());
    EXPECT_FALSE(excelRunWindowLoaded());
    // Books print from the end of the list upward: C is 01, B is 02, A is 03, and D gets no file.
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("01-C.xls.pdf"), QStringLiteral("02-B.xls.pdf"),
                                      QStringLiteral("03-A.xls.pdf")}));
    const QStringList pages = pdfPages(QStringLiteral("01-C.xls.pdf"));
    ASSERT_EQ(pages.size(), 2);
    const QStringList sheets{QStringLiteral("表紙"), QStringLiteral("明細")};
    for (int i = 0; i < 2; ++i) {
        // top is the page text before the A1 value, for example before "C.xls表紙" on page 1. It
        // must hold the book name, the sheet name and "1/2", while the book's own header is gone
        // and its own footer stays.
        const QString top = pages[i].left(pages[i].indexOf(QStringLiteral("C.xls") + sheets[i]));
        EXPECT_TRUE(top.contains(QStringLiteral("C.xls"))) << pages[i].toStdString();
        EXPECT_TRUE(top.contains(sheets[i])) << pages[i].toStdString();
        EXPECT_TRUE(top.contains(QStringLiteral("%1/2").arg(i + 1))) << pages[i].toStdString();
        EXPECT_FALSE(pages[i].contains(kOwnHeader)) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(kOwnFooter)) << pages[i].toStdString();
    }
    for (const QString& p : {a, b, c, d})
        EXPECT_EQ(sha256(p), before[p]) << p.toStdString();
    // Exactly four files are present, hidden ones included, so the job leaves no extra file beside
    // the books.
    EXPECT_EQ(QDir(books).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);

    // Option 2 puts them into the footer and keeps the book's header; option
    // 3 prints the book's own texts.
    const struct {
        QRadioButton* FRM_XASPRNT1::*option;
        bool ownHeader, ownFooter;
    } cases[] = {{&FRM_XASPRNT1::optHF_2, true, false}, {&FRM_XASPRNT1::optHF_3, true, true}};
    for (const auto& k : cases) {
        // Prints from the previous run are removed, so printed() shows only this run's file.
        for (const QString& f : printed())
            QFile::remove(prints + QLatin1Char('/') + f);
        tools::setPrinterFinder([this] { return tools::PrintTarget{{}, prints}; });
        runF12({c}, k.option);
        ASSERT_EQ(printed(), QStringList{QStringLiteral("01-C.xls.pdf")});
        const QStringList one = pdfPages(printed().first());
        ASSERT_EQ(one.size(), 2);
        // Checked on page 2: "2/2" appears only when the book's own footer was replaced, which is
        // option 2.
        EXPECT_EQ(one[1].contains(kOwnHeader), k.ownHeader) << one[1].toStdString();
        EXPECT_EQ(one[1].contains(kOwnFooter), k.ownFooter) << one[1].toStdString();
        EXPECT_EQ(one[1].contains(QStringLiteral("2/2")), !k.ownFooter) << one[1].toStdString();
    }
}

TEST_F(XasprntJob, PasswordsAndAStopWhileABookIsPrinted) {
    const QString a = makeBook(QStringLiteral("A.xls"));
    const QString b = makeBook(QStringLiteral("B.xls"), QStringLiteral("pw"));
    const QString c = makeBook(QStringLiteral("C.xls"));
    // "中断" is pressed while B is handled (its password is asked) and confirmed.
    QString countAtB;
    // The handler runs when a book's password is asked, and only B has a password.
    setPasswordHandler([&](const QString& fileName) -> std::optional<QString> {
        EXPECT_EQ(fileName, QStringLiteral("B.xls"));
        // The counter is read while B is handled; it shows "2/3" because C went first.
        countAtB = excelRunWindow().lblKen1->text();
        // The confirmation that the click raises is answered Yes, so clicking Command1 confirms a
        // stop.
        messages.answer(ui::Answer::Yes);
        excelRunWindow().Command1->click();
        // The password is still given. B is printed before the stop takes effect, so A is never
        // printed.
        return QStringLiteral("pw");
    });
    runF12({a, b, c}, &FRM_XASPRNT1::optHF_3);
    setPasswordHandler(nullptr);
    EXPECT_EQ(countAtB, QStringLiteral("2/3"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("処理を中断してもよろしいですか？")});
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("01-C.xls.pdf"), QStringLiteral("02-B.xls.pdf")}));
    EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});

    // キャンセル skips the book silently; a wrong password is told, then the book is skipped.
    for (const auto& k : test::passwordFailures()) {
        messages.clear();
        for (const QString& f : printed())
            QFile::remove(prints + QLatin1Char('/') + f);
        tools::setPrinterFinder([this] { return tools::PrintTarget{{}, prints}; });
        ScriptedPasswords passwords;
        passwords.answer(k.answer);
        runF12({b, c}, &FRM_XASPRNT1::optHF_3);
        EXPECT_EQ(passwords.asked(), QStringList{QStringLiteral("B.xls")});
        EXPECT_EQ(messages.texts(), k.messages);
        EXPECT_EQ(printed(), QStringList{QStringLiteral("01-C.xls.pdf")});
    }
}

TEST_F(XasprntJob, NoPrinterOrAFailedPrint) {
    const QString a = makeBook(QStringLiteral("A.xls"));
    // An empty PrintTarget means there is no printer: the job shows one message, still hands back
    // to RKAMENU and leaves no session running.
    tools::setPrinterFinder([] { return tools::PrintTarget{}; });
    runF12({a}, &FRM_XASPRNT1::optHF_1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("プリンタがありません。")});
    EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});
    EXPECT_FALSE(office::Session::instance().isRunning());
    EXPECT_EQ(printed(), QStringList());

    // A print that fails (its folder has gone) is listed after the loop.
    messages.clear();
    // The target folder does not exist, so the print fails; the message after the job lists the
    // path on its own line after a \r.
    tools::setPrinterFinder([this] { return tools::PrintTarget{{}, prints + QStringLiteral("/gone")}; });
    runF12({a}, &FRM_XASPRNT1::optHF_1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("次のブックは印刷できませんでした。\r") + a});
    // handedTo is not cleared between the two runs, so it holds both hand-backs.
    EXPECT_EQ(handedIds(), (QStringList{QStringLiteral("RKAMENU"), QStringLiteral("RKAMENU")}));
}

// A book with nothing to print is not printed as a blank page without the
// header asked for: it is named after the job and stays as it was. Lines
// round empty cells print, with the header; a fill or a diagonal line alone
// is left out by the office, so such a book has nothing to print.
TEST_F(XasprntJob, ABookWithNothingToPrintIsNamedAfterTheJobNotPrinted) {
    const QString a = makeBook(QStringLiteral("A.xls"));
    // In this book the default first sheet is left empty and the second sheet has only a number
    // format in B2, so it has nothing to print.
    const QString formatted = books + QStringLiteral("/書式.xls");
    {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->addSheet(QStringLiteral("二"), 1).ok);
        ASSERT_TRUE(
            book->setNumberFormat(QStringLiteral("二"), QStringLiteral("B2"), QStringLiteral("0.00")).ok);
        ASSERT_TRUE(book->saveAs(formatted, office::SaveFormat::Xls).ok);
    }
    // Each case is written by test::writeXlwtBook from a JSON list of sheets; prints says whether
    // the book has something to print, and only the bordered cell does.
    const struct {
        const char* name;
        const char* sheets;
        bool prints;
    } cases[] = {
        {"空.xls", R"([{"name": "S1", "blank": true}])", false},
        {"隠し.xls", R"([{"name": "S1", "blank": true}, {"name": "S2", "hidden": true}])", false},
        {"塗り.xls",
         R"([{"name": "S1", "blank": true, "formats": [[2, 1, "pattern: pattern solid, fore_colour yellow"]]}])",
         false},
        {"罫線.xls",
         R"([{"name": "S1", "blank": true, "formats": [[2, 1, "borders: left thin, right thin, top thin, bottom thin"]]}])",
         true},
        {"斜線.xls",
         R"([{"name": "S1", "blank": true, "formats": [[2, 1, "borders: diag thin, need_diag1 true"]]}])",
         false},
    };
    // list holds every book, and empty collects those that the message should name, starting with
    // formatted.
    QStringList list{a, formatted}, empty{formatted};
    QMap<QString, QByteArray> before;
    for (const auto& c : cases) {
        const QString path = books + QLatin1Char('/') + QString::fromUtf8(c.name);
        test::writeXlwtBook(path, QString::fromUtf8(c.sheets));
        list << path;
        if (!c.prints) empty << path;
    }
    for (const QString& p : list)
        before[p] = sha256(p);
    runF12(list, &FRM_XASPRNT1::optHF_1);
    // One message after the job names them all.
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString();
    // The message is a heading line followed by one path per line, split on \r; both sides are
    // sorted because the order of the paths is not checked.
    QStringList told = messages.texts()[0].split(QLatin1Char('\r'));
    EXPECT_EQ(told.takeFirst(), QStringLiteral("次のブックは印刷する内容がないため印刷しませんでした。"));
    std::sort(told.begin(), told.end());
    std::sort(empty.begin(), empty.end());
    EXPECT_EQ(told, empty);
    QStringList names;
    for (const QString& f : printed())
        names << f.section(QLatin1Char('-'), 1);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.xls.pdf"), QStringLiteral("罫線.xls.pdf")}));
    for (const QString& f : printed()) {
        const QStringList pages = pdfPages(f);
        // A has two pages and the bordered book has one. Each first page shows the book name
        // (chopped(4) strips ".pdf") and a page number starting with "1/".
        ASSERT_EQ(pages.size(), f.endsWith(QStringLiteral("A.xls.pdf")) ? 2 : 1) << f.toStdString();
        EXPECT_TRUE(pages[0].contains(f.section(QLatin1Char('-'), 1).chopped(4))) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains(QStringLiteral("1/"))) << pages[0].toStdString();
    }
    // No book changes, including those that were not printed.
    for (const QString& p : list)
        EXPECT_EQ(sha256(p), before[p]) << p.toStdString();
}

}  // namespace
