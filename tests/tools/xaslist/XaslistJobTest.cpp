// XASLIST's job and the tools' template, with the engine.

#include "support/ToolJobTestSupport.h"

#include "support/OtherFonts.h"
#include "support/UserBooks.h"
#include "support/XlwtBook.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/launch/Launcher.h"
#include "shared/paths/Paths.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/SheetList.h"
#include "tools/xaslist/FRM_XASLIST1.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace kx;
using namespace kx::xaslist;

namespace {

// Registering at static initialisation makes the office engine environment set up once for the
// whole run. Google Test owns the object, and the pointer is kept only so the call is made.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);
const QString kList = QStringLiteral("シート一覧");

class XaslistJob : public test::ToolJobTest {
protected:
    // The base is told the program name so its record and hand-offs belong to XASLIST.
    XaslistJob() : ToolJobTest("XASLIST") {}
    // Builds a three-sheet book in the order 表紙, 売上, 001, with a 2×2 block on 売上, and saves it
    // under the app-data root. On failure it returns an empty path after the EXPECTs record why.
    QString makeBook(const QString& name, office::SaveFormat format) {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        const QString first = book->sheetNames().first();
        EXPECT_TRUE(book->addSheet(QStringLiteral("売上"), 1).ok);
        EXPECT_TRUE(book->addSheet(QStringLiteral("001"), 2).ok);
        EXPECT_TRUE(book->renameSheet(first, QStringLiteral("表紙")).ok);
        book->setValues(QStringLiteral("売上"), QStringLiteral("A1"),
                        {{QStringLiteral("品目"), 1200.0}, {QStringLiteral("合計"), 1200.0}});
        const QString path = appData.root() + QLatin1Char('/') + name;
        EXPECT_TRUE(book->saveAs(path, format).ok);
        book->close();
        return path;
    }
    void run(const QString& path) {
        // The session is shut down first so the job starts its own engine. Afterwards the test
        // checks that the job shut it down again.
        office::Session::instance().shutdown();
        FRM_XASLIST1 screen;
        tools::SP_Screen_Start(&screen);
        // The book path goes straight into the box, and F12 runs the whole job synchronously.
        screen.txtOtFname->setText(path);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        test::OfficeEnvironment::noteEngine();
        EXPECT_FALSE(office::Session::instance().isRunning());
    }
    // Opened read-only so checking a result can never change the file under test.
    std::unique_ptr<office::Workbook> open(const QString& path) {
        office::Status st;
        auto book = office::Session::instance().open(path, office::OpenMode::ReadOnly, &st);
        EXPECT_TRUE(book) << st.error.toStdString();
        return book;
    }
    // Records launch requests instead of starting programs, so the tests can check what would be
    // opened.
    launch::RecordingLauncher launcher;
};

TEST_F(XaslistJob, TheTemplateHoldsTheSheetListAlone) {
    auto book = open(QStringLiteral(SUITE_PROGRAM_DIR "/") + tools::kSheetListTemplateName);
    ASSERT_TRUE(book);
    // The template must hold the sheet list and nothing else, since that sheet is what gets copied
    // into user books.
    EXPECT_EQ(book->sheetNames(), QStringList{kList});
    EXPECT_EQ(book->isBold(kList, QStringLiteral("A1")), true);
    EXPECT_EQ(book->isBold(kList, QStringLiteral("B2")), true);
    const auto setup = book->pageSetup(kList);
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->landscape);
    EXPECT_NEAR(setup->paperWidth, 21000, 10);
    EXPECT_NEAR(setup->paperHeight, 29700, 10);
    // Rows 0 to 1 are the print titles, so the heading rows repeat on each printed page.
    EXPECT_EQ(setup->titleFirstRow, 0);
    EXPECT_EQ(setup->titleLastRow, 1);
}

TEST_F(XaslistJob, AddsTheListInFrontAndSavesInPlaceTwice) {
    const QString path = makeBook(QStringLiteral("帳簿.xls"), office::SaveFormat::Xls);
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Handed back, then the program ends.
    EXPECT_EQ(handedTo, (QList<std::pair<QString, launch::AfterStart>>{
                            {QStringLiteral("RKAMENU"), launch::AfterStart::GoOn},
                            {QString(), launch::AfterStart::End}}));
    ASSERT_EQ(launcher.calls().size(), 1);
    // The one launch opens the finished book: its path is the second argument.
    EXPECT_EQ(launcher.calls()[0].args.value(1), path);
    // The header shows the book was written back in the binary form it was made in, not converted.
    EXPECT_TRUE(test::readBytes(path).startsWith(test::hex("D0 CF 11 E0")));
    {
        auto book = open(path);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->sheetNames(), (QStringList{kList, QStringLiteral("表紙"), QStringLiteral("売上"),
                                                   QStringLiteral("001")}));
        EXPECT_EQ(book->displayText(kList, QStringLiteral("A1")), QStringLiteral("※※　目　　次　※※"));
        EXPECT_EQ(book->displayText(kList, QStringLiteral("A2")),
                  QStringLiteral("クリックすると該当シートに移動します"));
        // Entries start at row 3: A3 表紙, A4 売上, A5 001. So "001" in A5 checks that a
        // numeric-looking name stays text, as the type 1 read below confirms.
        EXPECT_TRUE(book->displayText(kList, QStringLiteral("B2")).isEmpty());
        EXPECT_TRUE(book->displayText(kList, QStringLiteral("B3")).isEmpty());
        EXPECT_EQ(book->displayText(kList, QStringLiteral("A5")), QStringLiteral("001"));
        EXPECT_EQ(book->values(QStringLiteral("売上"), QStringLiteral("A1:B2")),
                  (office::Block{{QStringLiteral("品目"), 1200.0}, {QStringLiteral("合計"), 1200.0}}));
    }
    // An outside Python reader checks what the engine's own reader cannot report, such as link
    // targets and cell types, and is given up to 60 seconds.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_xls.py"), path, kList, QStringLiteral("売上!B2"),
             QStringLiteral("シート一覧!A5")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QJsonObject x = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonArray links = x[QStringLiteral("links")].toArray();
    ASSERT_EQ(links.size(), 3);
    const QStringList targets{QStringLiteral("表紙!A1"), QStringLiteral("売上!A1"), QStringLiteral("001!A1")};
    // Link rows are zero-based, so rows 2 to 4 are A3 to A5. Quotes are stripped because sheet
    // names may come back quoted.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i].toObject()[QStringLiteral("row")].toInt(), i + 2);
        EXPECT_EQ(links[i].toObject()[QStringLiteral("textmark")].toString().remove(QLatin1Char('\'')),
                  targets[i]);
    }
    const QJsonObject cells = x[QStringLiteral("cells")].toObject();
    EXPECT_EQ(cells[QStringLiteral("売上!B2")].toObject()[QStringLiteral("value")].toDouble(), 1200.0);
    EXPECT_EQ(cells[QStringLiteral("シート一覧!A5")].toObject()[QStringLiteral("type")].toInt(), 1);
    EXPECT_EQ(x[QStringLiteral("selected")].toArray().first().toInt(), 1);

    // Again: the first list becomes an entry of the second.
    handedTo.clear();
    // handedTo is cleared so the second run's hand-offs are checked on their own.
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    auto book = open(path);
    ASSERT_TRUE(book);
    const QStringList sheets = book->sheetNames();
    // The new list takes the front under a new name, since the old list already holds the name,
    // and the old one moves to second place.
    ASSERT_EQ(sheets.size(), 5);
    EXPECT_EQ(sheets.mid(1),
              (QStringList{kList, QStringLiteral("表紙"), QStringLiteral("売上"), QStringLiteral("001")}));
    // The old list becomes the first entry, at A3, with a link to its own A1.
    EXPECT_EQ(book->displayText(sheets[0], QStringLiteral("A3")), kList);
    EXPECT_EQ(book->links(sheets[0], QStringLiteral("A3")).value(0).remove(QLatin1Char('\'')),
              QStringLiteral("#") + kList + QStringLiteral(".A1"));
}

// The list's cells are in the book's own font, whatever font the machine
// that made the template had; its print titles are the workbook program's
// own and the only name the list brings.
TEST_F(XaslistJob, TheListTakesTheBooksFontAndBringsNoNameOfTheUsers) {
    const QString path = appData.root() + QStringLiteral("/arial.xls");
    // The xlwt book has the Arial default font, so any cell of the list not in Arial would show a
    // font carried in from the template.
    test::writeXlwtBook(path, QStringLiteral(R"j([{"name": "Data", "cells": [[1, 0, "x"]]}])j"));
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Prints the book's default font, then the fonts of B1, C1, B2 and C2 on the first sheet,
    // which is now the list.
    const char* fonts =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=open('/dev/null', 'w'))\n"
        "s = b.sheet_by_index(0)\n"
        "print('book', b.font_list[b.xf_list[0].font_index].name)\n"
        "for r, c in ((0, 1), (0, 2), (1, 1), (1, 2)):\n"
        "    print(r, c, b.font_list[b.xf_list[s.cell_xf_index(r, c)].font_index].name)\n";
    EXPECT_EQ(test::pythonOutput(fonts, {path}).toStdString(),
              "book Arial\n0 1 Arial\n0 2 Arial\n1 1 Arial\n1 2 Arial\n");
    // The list brings only its print-titles name, scoped to the list sheet.
    EXPECT_EQ(test::storedNames(path).toStdString(), "Print_Titles シート一覧 1\n");
}

TEST_F(XaslistJob, AnXlsxBookStaysAnXlsx) {
    // The name says .xls but the content is xlsx, and the test expects the content to decide the
    // format kept.
    const QString path = makeBook(QStringLiteral("x.xls"), office::SaveFormat::Xlsx);
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(test::readBytes(path).startsWith("PK"));
    auto book = open(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames().value(0), kList);
}

// Each failure leaves the book byte for byte as it was before the run.
TEST_F(XaslistJob, FailuresLeaveTheBookAsItWas) {
    const QString path = makeBook(QStringLiteral("帳簿.xls"), office::SaveFormat::Xls);
    const QByteArray before = test::readBytes(path);
    const QString programs = appData.root() + QStringLiteral("/bin/");
    QDir().mkpath(programs);

    // No template.
    setProgramFolder(programs);
    run(path);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("必要な下記ファイルがありません。\r") + programs +
                          tools::kSheetListTemplateName + QStringLiteral("\r処理は続行できません。\r")});
    ASSERT_EQ(handedTo.size(), 1);
    EXPECT_EQ(handedTo[0].second, launch::AfterStart::End);
    EXPECT_EQ(test::readBytes(path), before);

    // A template without the sheet list: not the sheet limit, the book named.
    {
        office::Status made;
        auto other = office::Session::instance().newWorkbook(&made);
        ASSERT_TRUE(other) << made.error.toStdString();
        // A blank new book saved under the template's name passes the existence check but lacks
        // the list sheet.
        ASSERT_TRUE(other->saveAs(programs + tools::kSheetListTemplateName, office::SaveFormat::Xls).ok);
    }
    messages.clear();
    handedTo.clear();
    run(path);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(
        QStringLiteral("下記ブックにシート一覧を追加できませんでした。\r") + path + QLatin1Char('\r')));
    EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral("\r処理を終了します。")));
    EXPECT_EQ(test::readBytes(path), before);
    // The failed run must not leave the engine's lock file beside the book.
    EXPECT_FALSE(QFileInfo::exists(appData.root() + QStringLiteral("/.~lock.帳簿.xls#")));

    // Open in another office: its lock file lies beside it.
    setProgramFolder(QStringLiteral(SUITE_PROGRAM_DIR "/"));
    messages.clear();
    handedTo.clear();
    // A lock naming another user and host marks the book as open elsewhere. The job then refuses
    // it, hands back to the menu and launches nothing.
    test::writeBytes(
        appData.root() + QStringLiteral("/.~lock.帳簿.xls#"),
        "someone,otherhost,someone,01.01.2024 09:00,file:///home/someone/.config/libreoffice/4;");
    run(path);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral("\rこのブックは処理しません。\r")));
    EXPECT_TRUE(messages.texts()[0].contains(path));
    EXPECT_EQ(handedTo, (QList<std::pair<QString, launch::AfterStart>>{
                            {QStringLiteral("RKAMENU"), launch::AfterStart::GoOn},
                            {QString(), launch::AfterStart::End}}));
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_TRUE(launcher.calls().isEmpty());
}

TEST_F(XaslistJob, ABookReachedThroughALinkKeepsItsResultsAndNamesAndNoLockStays) {
    // The book lies elsewhere; the name given is a link to it, and an engine
    // of ours that died with it open left its lock file beside it.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("帳簿.xls"));
    test::makeBookWithEngine(real, test::formulaBookSheets(), test::formulaBookNames());
    const QString path = appData.root() + QStringLiteral("/link.xls");
    // The link is the path given to the job, while the stale lock lies beside the real file.
    ASSERT_TRUE(QFile::link(real, path));
    test::writeStaleLock(real);
    const QString before = test::storedContent(real);
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // Everything but the new list is unchanged in the real file, and the list's A3 links to
    // 'Data'.
    EXPECT_EQ(test::storedContent(real, {kList}), before);
    EXPECT_TRUE(test::storedContent(real).contains(kList + QStringLiteral("!A3 1 'Data'")));
    // No lock file may remain beside either the link or its target, the stale one included.
    for (const QString& folder : {appData.root(), elsewhere.path()})
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden),
                  QStringList());
}

TEST_F(XaslistJob, BooksItCannotWriteBackAreRefusedAtTheOpenAndLeftAlone) {
    const QString empty = appData.root() + QStringLiteral("/empty.xls");
    const QString old = appData.root() + QStringLiteral("/old.xls");
    test::writeBytes(empty, QByteArray());
    test::writeExcel95Book(old, QStringLiteral("Old"));
    const QString names = appData.root() + QStringLiteral("/names.xls");
    test::makeBookWithEngine(names, test::sheetNamesBookSheets(), test::sheetNamesBookNames());
    struct Case {
        QString path;
        QString reason;
    };
    // Each case pairs a book with the reason that must lead its message. An empty file, an
    // old-format book and one with refused names are made here; the damaged books are added below.
    std::vector<Case> cases{
        {empty, QStringLiteral("ブックではありません。")},
        {old, QStringLiteral("Excel 95 以前の形式のブックには保存できません。")},
        {names, test::kSheetNamesRefusal},
    };
    // Damaged books, of which the engine would read a part only.
    for (const QString& damaged : test::writeDamagedBooks(appData.root() + QStringLiteral("/damaged.xls")))
        cases.push_back({damaged, QStringLiteral("ブックが壊れています。")});
    // Each book is refused when it is opened, so its bytes stay the same and nothing is launched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        handedTo.clear();
        const QByteArray before = test::readBytes(c.path);
        run(c.path);
        EXPECT_EQ(messages.texts(),
                  QStringList{c.reason + c.path + QStringLiteral("\rこのブックは処理しません。\r")});
        EXPECT_EQ(test::readBytes(c.path), before);
        EXPECT_TRUE(launcher.calls().isEmpty());
    }
}

// A book with a macro project of the workbook program's form gets its list
// like any other, and its macro storage is written back as it was.
TEST_F(XaslistJob, ABookWithAMacroProjectGetsItsListAndKeepsItsMacros) {
    const QString path = appData.root() + QStringLiteral("/マクロ.xls");
    test::makeMacroProjectBook(path);
    const QStringList macros = test::storedMacros(path);
    // The first three entries are the project, the module name and its code with the name
    // attribute. This proves the fixture really holds a macro project.
    ASSERT_EQ(macros.mid(0, 3),
              (QStringList{QStringLiteral("VBAProject"), test::kMacroModule,
                           QStringLiteral("Attribute VB_Name = \"Module1\"\n") + test::kMacroCode}));
    const QString before = test::storedContent(path);
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(QDir(appData.root()).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden),
              QStringList());
    const QString after = test::storedContent(path);
    // Apart from the new list, the stored content is unchanged. The list's entries at A3 to A5
    // name the three sheets.
    EXPECT_EQ(test::storedContent(path, {kList}), before);
    for (const char* entry : {"!A3 1 'S1'", "!A4 1 'S2'", "!A5 1 'S3'"})
        EXPECT_TRUE(after.contains(kList + QLatin1String(entry))) << after.toStdString();
    EXPECT_EQ(test::storedMacros(path).join(u'|').toStdString(), macros.join(u'|').toStdString());
}

// A macro storage without modules whose book records no project, as some
// books come, is written back as it was beside the list.
TEST_F(XaslistJob, AMacroStorageWithoutModulesComesBackWithTheList) {
    const QString path = appData.root() + QStringLiteral("/空マクロ.xls");
    test::makeMacroProjectBook(path);
    // The module stream is cut out and one record of the book is masked, leaving a macro storage
    // with no modules.
    test::pruneCompoundFile(path, {QStringLiteral("_VBA_PROJECT_CUR/VBA/") + test::kMacroModule});
    test::maskBiffRecords(path, {QStringLiteral("00D3")});
    const QStringList storage = test::storedMacroStorage(path);
    // Guards the fixture: if the module were still present, the test would not cover the case it
    // names.
    ASSERT_FALSE(storage.join(u'|').contains(test::kMacroModule)) << storage.join(u'|').toStdString();
    const QString before = test::storedContent(path);
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(test::storedContent(path, {kList}), before);
    EXPECT_TRUE(test::storedContent(path).contains(kList + QStringLiteral("!A3 1 'S1'")));
    EXPECT_EQ(test::storedMacroStorage(path).join(u'|').toStdString(), storage.join(u'|').toStdString());
}

// Every sheet keeps its own view (frozen or split panes, active cell, cells
// shown, zoom), in a book whose sheets all have different ones; the list has the view of a new sheet, on its
// A1. Run twice, the first list too keeps its own view. The second run is on
// other fonts than the machine's, which make the engine's row headers, and
// so its splits, of another width.
TEST_F(XaslistJob, EverySheetKeepsItsOwnViewAndTheListHasItsOwn) {
    const QString path = appData.root() + QStringLiteral("/views.xls");
    test::writeXlwtBook(path, test::kViewsBook);
    const std::string before = test::storedViews(path);
    // The fixture is expected to give six view lines, one per line break.
    ASSERT_EQ(QString::fromStdString(before).count(QLatin1Char('\n')), 6) << before;
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // The list gets the fixed first view, and its line is put in front of the book's own views,
    // which stay unchanged.
    const std::string listed = (kList + QLatin1Char('\t') + test::kFirstView).toStdString();
    EXPECT_EQ(test::storedViews(path), listed + "\n" + before);

    QString second;
    {
        // OtherFonts lasts only for this block, so only the second run uses the other fonts.
        const test::OtherFonts fonts;
        run(path);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        auto book = open(path);
        ASSERT_TRUE(book);
        second = book->sheetNames().value(0);
        book->close();
    }
    // The second list's view line comes first, then the first list's and the original views, all
    // unchanged.
    EXPECT_EQ(test::storedViews(path),
              (second + QLatin1Char('\t') + test::kFirstView).toStdString() + "\n" + listed + "\n" + before);
}

// What the office cannot keep of a book comes back as the README says: text
// centred across a selection is centred in merged cells, and a validation is
// saved down to 1000 rows below the sheet's last filled row (row 63 here),
// while one that ends above stays whole.
TEST_F(XaslistJob, WhatTheOfficeCannotKeepComesBackAsTheReadmeSays) {
    const QString path = appData.root() + QStringLiteral("/lists.xls");
    test::writeXlwtBook(path, QStringLiteral(R"([{"name": "Data", "cells": [[62, 0, "last"]],)"
                                             R"( "across": [2, 0, 2, "Title"],)"
                                             R"( "lists": [[[51, 65535, 3, 3], ["a", "b", "c"]],)"
                                             R"(           [[0, 65535, 1, 1], ["x", "y"]],)"
                                             R"(           [[0, 65535, 9, 10], ["p", "q"]],)"
                                             R"(           [[4, 9, 5, 5], ["k"]]]}])"));
    const QString data = QStringLiteral("Data");
    // Before the run the centred-across title is not a merge, and all four validations are stored
    // as written.
    ASSERT_EQ(test::storedMerges(path, data), QString());
    ASSERT_EQ(test::storedValidations(path).join(QLatin1Char('|')),
              QStringLiteral("Data\ttype=3 op=0 ranges=51,3:65535,3|Data\ttype=3 op=0 ranges=0,1:65535,1|"
                             "Data\ttype=3 op=0 ranges=0,9:65535,10|Data\ttype=3 op=0 ranges=4,5:9,5"));
    run(path);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(test::storedMerges(path, data), QStringLiteral("2,0:2,2 align=2\n"));
    QStringList lists = test::storedValidations(path);
    lists.sort();
    // The last filled cell is in zero-based row 62, so validations running to the sheet's end are
    // cut at 62 + 1000 = 1062. The one ending at row 9 stays whole. The list is sorted because the
    // saved order is not checked.
    EXPECT_EQ(lists.join(QLatin1Char('|')),
              QStringLiteral("Data\ttype=3 op=0 ranges=0,1:1062,1|Data\ttype=3 op=0 ranges=0,9:1062,10|"
                             "Data\ttype=3 op=0 ranges=4,5:9,5|Data\ttype=3 op=0 ranges=51,3:1062,3"));
}

}  // namespace
