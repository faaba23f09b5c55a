// Users' books opened and saved in place: what was stored comes back whole.

#include "platform/io/OwnFolder.h"
#include "platform/office/LockFile.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/FailureReasons.h"
#include "support/EngineKiller.h"
#include "support/Fixtures.h"
#include "support/FlatBook.h"
#include "support/FullDisk.h"
#include "support/OfficeTestEnv.h"
#include "support/OtherFonts.h"
#include "support/UserBooks.h"
#include "support/XlwtBook.h"

#include "platform/office/OfficeTest.h"

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <memory>
#include <optional>

using namespace kx::office;
namespace test = kx::test;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new test::OfficeEnvironment);

Session& session() { return test::officeSession(); }

QStringList lockFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden);
}

TEST(UserBookSaves, EveryStoredResultAndNameComesBackAfterAnInPlaceSave) {
    QTemporaryDir dir;
    for (const auto& [name, format] :
         {std::pair{"book.xls", SaveFormat::Xls}, {"book.xlsx", SaveFormat::Xlsx}}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        test::makeBookWithEngine(path, test::formulaBookSheets(), test::formulaBookNames(), format);
        const QString before = test::storedContent(path);
        // The fixture holds what the engine used to lose: text results (in cells
        // formatted as text too) and sheet-scoped names.
        for (const char* stored :
             {"Data!A2 1 'abc - report'", "Data!B2 1 ''", "Data!A3 1 ''", "Data!B3 1 'abc'",
              "Data!B5 1 'other!'", "Other!B2 1 '9876OTHER'", "Data!B4 2 5.0", "Data!A5 2 9876.0",
              "Data!A6 1 'xabc'", "Data!B6 2 15.0", "Data!A7 1 'abc'", "Data!B7 1 ''",
              "LocalRange Data Data!$B$1", "localRange Other Other!$B$1", "BottomLine * Other!$B$1"})
            ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();
        Status st;
        auto book = session().open(path, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->save().ok);
        book->close();
        EXPECT_EQ(test::storedContent(path), before);
    }
}

TEST(UserBookSaves, AnXlsSavedInPlaceKeepsTheResultsItsFileStores) {
    QTemporaryDir dir;
    // Saved as it is, and with a sheet put in and written, as the sheet list is.
    for (const bool sheetAdded : {false, true}) {
        SCOPED_TRACE(sheetAdded ? "a sheet added" : "as it is");
        const QString path = dir.filePath(QStringLiteral("stored%1.xls").arg(int(sheetAdded)));
        test::writeXlwtBook(path, test::kStoredResultsBook);
        const QString before = test::storedContent(path);
        for (const char* stored :
             {"Calc!B2 4 0", "Calc!B3 1 'its TRUE blue'", "Calc!B4 5 36", "Calc!B5 2 84.0",
              "Calc!B6 1 '品名'", "Calc!B7 5 42", "Calc!B8 1 ''", "Calc!B10 5 7", "Calc!B11 4 1",
              "Locked!A2 1 'ab stored'", "Tail!B2 1 't'"})
            ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();
        const QStringList cells = test::storedCells(path);
        for (const char* record : {"Calc\tBOOLERR\t9,1", "Calc\tBOOLERR\t10,1", "Hidden\tSHEET\tvery hidden"})
            ASSERT_TRUE(cells.contains(QString::fromUtf8(record))) << record << "\n"
                                                                   << cells.join(u'\n').toStdString();
        Status st;
        auto book = session().open(path, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        if (sheetAdded) {
            ASSERT_TRUE(book->addSheet(QStringLiteral("一覧"), 0).ok);
            ASSERT_TRUE(
                book->setValues(QStringLiteral("一覧"), CellPos{0, 0}, {{QStringLiteral("Calc")}}).ok);
        }
        st = book->save();
        ASSERT_TRUE(st.ok) << st.error.toStdString();
        book->close();
        // What was stored as an empty text (B8, B9) comes back so too.
        EXPECT_EQ(test::storedContent(path, {QStringLiteral("一覧")}).toStdString(), before.toStdString());
        // The same records, each typed value as it was typed, in the engine's order.
        QStringList cellsAfter = test::storedCells(path);
        cellsAfter.removeAll(QStringLiteral("一覧\tSHEET\tvisible"));
        QStringList cellsBefore = cells;
        cellsBefore.sort();
        cellsAfter.sort();
        EXPECT_EQ(cellsAfter.join(u'\n').toStdString(), cellsBefore.join(u'\n').toStdString());
    }

    // A book none of whose formulas was worked out (every result stored as an
    // empty text, as xlwt writes them) gets the engine's results.
    const QString never = dir.filePath(QStringLiteral("never.xls"));
    test::writeXlwtBook(
        never, QStringLiteral(R"j([{"name": "Calc", "blank": true, "cells": [[0, 0, "品名"], [0, 1, 5]],)j"
                              R"j(   "formulas": [[4, 1, "B1*2", ""], [5, 1, "A1&\"x\"", ""]]}])j"));
    {
        const QString before = test::storedContent(never);
        for (const char* stored : {"Calc!B5 1 ''", "Calc!B6 1 ''"})
            ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();
        Status st;
        auto book = session().open(never, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->save().ok);
        book->close();
        const QString after = test::storedContent(never);
        for (const char* worked : {"Calc!B5 2 10.0", "Calc!B6 1 '品名x'"})
            EXPECT_TRUE(after.contains(QString::fromUtf8(worked))) << worked << "\n" << after.toStdString();
    }

    // A cell of the book's own sheets written: the file's results no longer
    // hold, and the engine's are stored.
    const QString path = dir.filePath(QStringLiteral("written.xls"));
    test::writeXlwtBook(path, QStringLiteral(R"j([{"name": "Calc", "cells": [[0, 1, 5]],)j"
                                             R"j(   "formulas": [[4, 1, "B1*2", 84], [7, 1, "B1*3", ""]]},)j"
                                             R"j( {"name": "Tail"}])j"));
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(book->setValues(QStringLiteral("Tail"), CellPos{0, 0}, {{QStringLiteral("6")}}).ok);
    ASSERT_TRUE(book->save().ok);
    book->close();
    const QString after = test::storedContent(path);
    for (const char* worked : {"Calc!B5 2 10.0", "Calc!B8 2 15.0"})
        EXPECT_TRUE(after.contains(QString::fromUtf8(worked))) << worked << "\n" << after.toStdString();
}

// A save keeps of the book's file only what it puts back; one that fails
// (here at the last step, the book put in place of a folder) leaves that
// for the next save, which puts back the same: the results the file stores,
// the typed values, the very hidden sheet.
TEST(UserBookSaves, ASaveAfterOneThatFailedPutsBackWhatTheFileStores) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stored.xls"));
    test::writeXlwtBook(path, test::kStoredResultsBook);
    const QString before = test::storedContent(path);
    const QStringList cells = test::storedCells(path);
    const QString folder = dir.filePath(QStringLiteral("a folder.xls"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    EXPECT_FALSE(book->saveAs(folder, SaveFormat::Xls).ok);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    st = book->save();
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    book->close();
    EXPECT_EQ(test::storedContent(path).toStdString(), before.toStdString());
    QStringList cellsAfter = test::storedCells(path);
    QStringList cellsBefore = cells;
    cellsBefore.sort();
    cellsAfter.sort();
    EXPECT_EQ(cellsAfter.join(u'\n').toStdString(), cellsBefore.join(u'\n').toStdString());
}

// A book whose file recommends opening it read-only (with no password) is
// not in use: it opens for editing, holding its lock like any other book,
// and is saved in place with its mark, its text results (entered again when
// a cell is written) kept.
TEST(UserBookSaves, ABookRecommendedReadOnlyIsEditedAndKeepsTheMark) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recommended.xls"));
    test::writeXlwtBook(path, QStringLiteral(R"j({"read-only recommended": true, "sheets": [)j"
                                             R"j( {"name": "Data", "cells": [[1, 0, "品名"]],)j"
                                             R"j(  "formulas": [[2, 0, "A2&\"x\"", "品名x"]]}]})j"));
    const QString mark = QStringLiteral("(globals)\tFILESHARING\trecommended=1 password=0x0000");
    ASSERT_TRUE(test::biffLines(path, QString()).contains(mark))
        << test::biffLines(path, QString()).join(u'\n').toStdString();
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    EXPECT_EQ(book->isReadOnly(), std::optional<bool>(false));
    EXPECT_EQ(lockFilesIn(dir.path()).size(), 1) << lockFilesIn(dir.path()).join(u' ').toStdString();
    ASSERT_TRUE(book->setValues(QStringLiteral("Data"), CellPos{3, 0}, {{QStringLiteral("追加")}}).ok);
    st = book->save();
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    book->close();
    EXPECT_TRUE(lockFilesIn(dir.path()).isEmpty()) << lockFilesIn(dir.path()).join(u' ').toStdString();
    const QString after = test::storedContent(path);
    for (const char* stored : {"Data!A3 1 '品名x'", "Data!A4 1 '追加'"})
        EXPECT_TRUE(after.contains(QString::fromUtf8(stored))) << stored << "\n" << after.toStdString();
    // The recommendation and the password (the engine writes a user name of
    // its own beside them).
    QStringList marks;
    for (const QString& line : test::biffLines(path, QString()))
        if (line.contains(QStringLiteral("\tFILESHARING\t"))) marks << line;
    EXPECT_EQ(marks, QStringList{mark});
}

// The engine takes a print area over a whole sheet and a sheet's title for
// names of the user's ("Excel_BuiltIn_Print_Area") and writes a page setup
// without draft or black-and-white printing or print quality; a book saved in
// place keeps them, also with a sheet put in before its sheets.
TEST(UserBookSaves, OwnNamesAndPrintingAsTheBookHadThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.xls"));
    test::writeXlwtBook(
        path, QStringLiteral(R"j([{"name": "Main", "own names": ["Print_Area", "Sheet_Title"],)j"
                             R"j(   "print": {"draft": true, "black and white": true, "quality": 150}},)j"
                             R"j( {"name": "Calc", "formulas": [[1, 1, "Main!A1*2", 2]]}])j"));
    const QString names = test::storedNames(path);
    ASSERT_EQ(names.toStdString(), "Print_Area Main 1\nSheet_Title Main 1\n");
    const auto setups = [](const QString& file) {
        QStringList out;
        for (const QString& line : test::biffLines(file, QString()))
            if (line.contains(QStringLiteral("\tSETUP\t"))) out << line;
        return out.join(u'\n').toStdString();
    };
    const std::string printing = setups(path);
    ASSERT_NE(printing.find("Main\tSETUP\tpaper=9 scale=100 fitw=1 fith=1 flags=0x009b"), std::string::npos)
        << printing;
    ASSERT_NE(printing.find("quality=150"), std::string::npos) << printing;
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(book->addSheet(QStringLiteral("一覧"), 0).ok);
    ASSERT_TRUE(book->save().ok);
    book->close();
    EXPECT_EQ(test::storedNames(path).toStdString(), names.toStdString());
    const std::string after = setups(path);
    EXPECT_EQ(after.substr(after.find("Main\t")), printing) << after;
}

// Every sheet of an .xls saved in place keeps its view as its file stores it
// (frozen or split panes, the first cells shown, the active pane and cell,
// the zoom), also with a sheet renamed; so on the machine's fonts and on
// others, which make the engine's row headers, and so its splits, of another
// width.
TEST(UserBookSaves, EverySheetKeepsItsViewOnAnyFonts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("views.xls"));
    test::writeXlwtBook(path, test::kViewsBook);
    const QStringList before = QString::fromStdString(test::storedViews(path)).split(u'\n');
    ASSERT_EQ(before.size(), 7);
    ASSERT_TRUE(before[3].startsWith(QStringLiteral("S4\tsplit 1500,1998 "))) << before[3].toStdString();
    for (const bool otherFonts : {false, true}) {
        std::optional<test::OtherFonts> fonts;
        if (otherFonts) fonts.emplace();
        for (const bool renamed : {false, true}) {
            SCOPED_TRACE(std::string(otherFonts ? "other fonts, " : "the machine's fonts, ") +
                         (renamed ? "a sheet renamed" : "as it is"));
            const QString copy = dir.filePath(QStringLiteral("saved.xls"));
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(path, copy));
            Status st;
            auto book = session().open(copy, OpenMode::Editable, &st);
            ASSERT_TRUE(book) << st.error.toStdString();
            QStringList expected = before;
            if (renamed) {
                ASSERT_TRUE(book->renameSheet(QStringLiteral("S4"), QStringLiteral("分割")).ok);
                expected[3].replace(0, 2, QStringLiteral("分割"));
            }
            ASSERT_TRUE(book->save().ok);
            book->close();
            const QStringList after = QString::fromStdString(test::storedViews(copy)).split(u'\n');
            EXPECT_EQ(after.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        }
    }
}

TEST(UserBookSaves, NotesComeBackOnEveryKindOfCell) {
    QTemporaryDir dir;
    const QString flat = dir.filePath(QStringLiteral("noted.fods"));
    const QString path = dir.filePath(QStringLiteral("noted.xls"));
    test::writeFlatBook(flat, test::notedBook());
    Status st;
    auto made = session().open(flat, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(made) << st.error.toStdString();
    ASSERT_TRUE(made->saveAs(path, SaveFormat::Xls).ok);
    made->close();
    const QString before = test::storedNotes(path);
    // The notes on formulas with text results went with the results written again.
    for (const char* stored : {"N!C1 1 'メモ 2'", "N!E1 1 'メモ 4'", "N!H1 0 'メモ 7'",
                               "N!C2 1 'on a merged formula'", "N!GS2001 0 'far'"})
        ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(book->save().ok);
    book->close();
    EXPECT_EQ(test::storedNotes(path).toStdString(), before.toStdString());
}

TEST(UserBookSaves, TextResultsOfAProtectedSheetAreKeptOrTheSaveIsRefused) {
    QTemporaryDir dir;
    // Protected without a password: the results and the protection come back.
    const QString open = dir.filePath(QStringLiteral("open.xls"));
    test::makeBookWithEngine(open,
                             {{QStringLiteral("Data"), {{QStringLiteral("品名"), QStringLiteral("5")}}},
                              {.name = QStringLiteral("Calc"),
                               .rows = {{QStringLiteral("=[$Data.A1]"), QStringLiteral("=[$Data.B1]*2")},
                                        {QStringLiteral("@=[$Data.A1]&\"!\""), QStringLiteral("=\"\"")}},
                               .protectedSheet = true}});
    const QString before = test::storedContent(open);
    for (const char* stored : {"Calc!A1 1 '品名'", "Calc!B1 2 10.0", "Calc!A2 1 '品名!'", "Calc!B2 1 ''"})
        ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();
    const QStringList protection = test::protectionRecords(open);
    ASSERT_TRUE(protection.contains(QStringLiteral("Calc\tPROTECT\t1")))
        << protection.join(u' ').toStdString();
    Status st;
    auto book = session().open(open, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(book->save().ok);
    book->close();
    EXPECT_EQ(test::storedContent(open).toStdString(), before.toStdString());
    EXPECT_EQ(test::protectionRecords(open), protection);

    // Protected with a password, which the engine needs to write text
    // results: saved as the .xls it came from, the sheet keeps every result
    // its file stores, and its protection.
    const QString locked = dir.filePath(QStringLiteral("locked.xls"));
    test::writeXlwtProtectedBook(locked, QStringLiteral("secret"));
    const QString lockedBefore = test::storedContent(locked);
    // The workbook program writes PROTECT and PASSWORD records of 0 (no
    // protection) that the engine leaves out.
    const auto setProtection = [](const QString& path) {
        QStringList out;
        for (const QString& line : test::protectionRecords(path))
            if (!line.endsWith(QStringLiteral("\t0"))) out << line;
        return out;
    };
    const QStringList lockedProtection = setProtection(locked);
    ASSERT_EQ(lockedProtection.size(), 2) << lockedProtection.join(u' ').toStdString();
    book = session().open(locked, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    st = book->save();
    book->close();
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    EXPECT_EQ(test::storedContent(locked).toStdString(), lockedBefore.toStdString());
    EXPECT_EQ(setProtection(locked), lockedProtection);

    // With a cell of the book written, the sheet would get the engine's
    // results: the save is refused, and the reason names the sheet.
    const QString other = dir.filePath(QStringLiteral("other.xls"));
    book = session().open(locked, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(book->setValues(QStringLiteral("Data"), CellPos{0, 1}, {{QStringLiteral("6")}}).ok);
    st = book->saveAs(other, SaveFormat::Xls);
    book->close();
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(
        st.error.toStdString(),
        (QStringLiteral("保護されたシート「Calc」の数式の結果を保存できません。") + other).toStdString());
    EXPECT_FALSE(QFileInfo::exists(other));
}

// Names that use another sheet's name through that sheet: the engine reads
// them without the sheet, and the cells using them would change when
// written back; the book is refused before anything is written.
TEST(UserBookSaves, ANameUsingSheetNamesThroughTheirSheetsIsRefusedAndTheBookStaysAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xls"));
    test::makeBookWithEngine(path, test::sheetNamesBookSheets(), test::sheetNamesBookNames());
    const QString before = test::storedContent(path);
    for (const char* stored : {"Sheet3!A2 2 4321.0", "Sheet3!A3 2 9876.0", "Sheet3!A4 2 13209.0",
                               "AllLocal * Sheet1!LocalRange+Sheet2!LocalRange+Sheet3!LocalRange",
                               "LocalRange Sheet3 Sheet3!$A$1"})
        ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();
    const QByteArray bytes = test::readBytes(path);
    const QString& refusal = test::kSheetNamesRefusal;
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    EXPECT_EQ(book->ownFormatRefusal().toStdString(), refusal.toStdString());
    st = book->save();
    book->close();
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.error.toStdString(), (refusal + path).toStdString());
    EXPECT_EQ(test::readBytes(path), bytes);

    // Names that use only names of their own scope are kept.
    const QString plain = dir.filePath(QStringLiteral("plain.xls"));
    test::makeBookWithEngine(plain, test::formulaBookSheets(),
                             {{QStringLiteral("Twice"), QStringLiteral("BottomLine*2")},
                              {QStringLiteral("BottomLine"), QStringLiteral("[$Other.$B$1]")}});
    book = session().open(plain, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    EXPECT_EQ(book->ownFormatRefusal(), QString());
    book->close();

    // The cells two names share, as the workbook program writes them: the
    // first of the two through the book itself, not through a sheet, here a
    // sheet's own name listed before. The engine shows that name without its
    // sheet: the reason names it, and no sheet.
    const QString sheets = QStringLiteral(
        R"([{"name": "Data", "blank": true, "cells": [[1, 1, 5], [1, 2, 50], [2, 1, 7], [2, 2, 70]]},)"
        R"( {"name": "Use", "blank": true, "uses": [[0, 0, "Matl_Class_Polymer"]]}])");
    const QString ofData =
        QStringLiteral(R"({"name": "Material_Class", "scope": "Data", "sheet": "Data", "cells": "B2:C2"})");
    const QString polymer = QStringLiteral(R"({"name": "Polymer", "sheet": "Data", "cells": "C1:C3"})");
    const QString shared =
        QStringLiteral(R"({"name": "Matl_Class_Polymer", "intersect": ["Material_Class", "Polymer"]})");
    const QString throughBook = QStringLiteral(
        "名前「Matl_Class_Polymer」は表計算エンジンが正しく読めない形で名前「Material_Class」を使っているため、"
        "このブックには保存できません。");
    const QString shares = dir.filePath(QStringLiteral("shares.xls"));
    test::writeXlwtBook(
        shares,
        QStringLiteral(R"({"sheets": %1, "names": [%2, %3, %4]})").arg(sheets, ofData, polymer, shared));
    const QByteArray sharesBytes = test::readBytes(shares);
    book = session().open(shares, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    EXPECT_EQ(book->ownFormatRefusal().toStdString(), throughBook.toStdString());
    st = book->save();
    book->close();
    EXPECT_EQ(st.error.toStdString(), (throughBook + shares).toStdString());
    EXPECT_EQ(test::readBytes(shares), sharesBytes);
}

// A macro storage comes back as it was however little it holds: without
// modules, without its project's directory or its description, empty; and
// when the book's globals do not record a project, as books whose project
// holds no modules may come (the engine then reads no project and would
// write no storage).
TEST(UserBookSaves, AMacroStorageComesBackAsItWasWithoutModulesOrEmpty) {
    const struct {
        const char* what;
        QStringList pruned;
        bool projectRecord = true;
    } cases[] = {
        {"whole", {}},
        {"whole without its record", {}, false},
        {"no code storage", {QStringLiteral("_VBA_PROJECT_CUR/VBA")}},
        {"no module streams", {QStringLiteral("_VBA_PROJECT_CUR/VBA/Module1")}},
        {"no module streams nor its record", {QStringLiteral("_VBA_PROJECT_CUR/VBA/Module1")}, false},
        {"no project description", {QStringLiteral("_VBA_PROJECT_CUR/PROJECT")}},
        {"empty",
         {QStringLiteral("_VBA_PROJECT_CUR/VBA"), QStringLiteral("_VBA_PROJECT_CUR/PROJECT"),
          QStringLiteral("_VBA_PROJECT_CUR/PROJECTwm")}},
        {"empty without its record",
         {QStringLiteral("_VBA_PROJECT_CUR/VBA"), QStringLiteral("_VBA_PROJECT_CUR/PROJECT"),
          QStringLiteral("_VBA_PROJECT_CUR/PROJECTwm")},
         false},
    };
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.xls"));
    test::makeMacroProjectBook(made);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromUtf8(c.what) + QStringLiteral(".xls"));
        QFile::copy(made, path);
        if (!c.pruned.isEmpty()) test::pruneCompoundFile(path, c.pruned);
        if (!c.projectRecord) test::maskBiffRecords(path, {QStringLiteral("00D3")});
        const QStringList before = test::storedMacroStorage(path);
        const QString content = test::storedContent(path);
        ASSERT_EQ(before.last().size(), 64) << before.join(u'|').toStdString();
        Status st;
        auto book = session().open(path, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        // Saved twice where the engine leaves the storage out: the second
        // save starts from the file of the first.
        for (int i = 0; i < (c.projectRecord ? 1 : 2); ++i) {
            ASSERT_TRUE(book->save().ok);
            EXPECT_EQ(test::storedMacroStorage(path).join(u'|').toStdString(),
                      before.join(u'|').toStdString());
            EXPECT_EQ(test::storedContent(path), content);
        }
        book->close();
    }
}

TEST(UserBookSaves, ASaveThroughALinkChangesTheBookItNamesAndKeepsTheLink) {
    QTemporaryDir books, elsewhere;
    const QString real = books.filePath(QStringLiteral("本物.xls"));
    const QString link = elsewhere.filePath(QStringLiteral("link.xls"));
    test::makeBookWithEngine(real, test::formulaBookSheets(), test::formulaBookNames());
    ASSERT_TRUE(QFile::link(real, link));
    Status st;
    auto book = session().open(link, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(
        book->setValues(QStringLiteral("Other"), QStringLiteral("C1"), {{QStringLiteral("変更")}}).ok);
    ASSERT_TRUE(book->save().ok);
    book->close();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_TRUE(test::storedContent(real).contains(QStringLiteral("Other!C1 1 '変更'")));
    EXPECT_EQ(lockFilesIn(books.path()), QStringList());
    EXPECT_EQ(lockFilesIn(elsewhere.path()), QStringList());
}

TEST(UserBookSaves, ALockOfAnEngineOfOursThatEndedIsNoLock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b01.xls"));
    test::makeBookWithEngine(path, test::formulaBookSheets());

    // Written by an engine of ours whose program lives, and holds its
    // profile: in use, though no engine runs on the profile now.
    {
        const kx::io::OwnFolder living(privateProfilePrefix() + QStringLiteral("XXXXXX"));
        ASSERT_TRUE(living.isValid());
        test::writeEngineLock(path, living.path());
        EXPECT_TRUE(heldOpenByOffice(path));
        removeStaleLock(path);
        EXPECT_TRUE(QFileInfo::exists(lockFilePath(path)));
    }
    // Left by an engine of ours that died with the book open: not in use.
    EXPECT_FALSE(heldOpenByOffice(path));
    test::writeStaleLock(path);
    EXPECT_FALSE(heldOpenByOffice(path));
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    // Held by our running engine: in use.
    EXPECT_TRUE(heldOpenByOffice(path));

    // The engine dies with the book open: the job's failure takes its lock file away.
    const qint64 pid = Session::instance().enginePid();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_FALSE(book->save().ok);
    book->close();
    EXPECT_EQ(lockFilesIn(dir.path()), QStringList());

    // The user's office keeps the book in use, whether it runs or left its lock behind.
    test::writeBytes(lockFilePath(path), "someone,otherhost,someone,01.01.2024 09:00,file:///x;");
    EXPECT_TRUE(heldOpenByOffice(path));
    EXPECT_FALSE(session().open(path, OpenMode::Editable));
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(path)));

    // The user's own office runs under the same account on a profile of its
    // own: the engine asks about that lock in another way, and it is in use too.
    const QByteArray user(::getpwuid(::getuid())->pw_name);
    test::writeBytes(lockFilePath(path), "," + user + "," + QSysInfo::machineHostName().toUtf8() +
                                             ",01.01.2024 09:00,file:///home/" + user +
                                             "/.config/libreoffice/4;");
    st = Status();
    EXPECT_FALSE(session().open(path, OpenMode::Editable, &st));
    EXPECT_EQ(st.error.toStdString(), (QStringLiteral("ブックは使用中です。") + path).toStdString());
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(path)));

    // A book opened to be read, one without write permission too, loses the
    // lock a dead engine of ours left beside it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::Editable}) {
        test::writeStaleLock(path);
        auto reader = session().open(path, mode);
        EXPECT_EQ(bool(reader), mode == OpenMode::ReadOnly);
        if (reader) reader->close();
        EXPECT_EQ(lockFilesIn(dir.path()), QStringList());
    }
}

// An engine that dies while it opens a user's book for editing leaves the
// lock it had begun; dying as it makes the file, it leaves one with no entry,
// which the next engine takes for a broken lock and will not open the book
// for. Either is taken away, the first attempt's before the second, and the
// open says the engine ended.
TEST(UserBookSaves, AnEngineThatDiesOpeningABookLeavesNoLockBesideIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b01.xls"));
    test::makeBookWithEngine(path, test::formulaBookSheets());
    const QByteArray before = test::readBytes(path);
    session().shutdown();
    Status st;
    {
        test::EngineKiller killer(
            dir.path(), [](const QString& name) { return name.startsWith(QLatin1String(".~lock.")); }, true);
        EXPECT_FALSE(session().open(path, OpenMode::Editable, &st));
        ASSERT_TRUE(killer.killed) << "no engine was killed";
    }
    EXPECT_TRUE(st.engineEnded) << st.error.toStdString();
    EXPECT_EQ(lockFilesIn(dir.path()), QStringList());
    EXPECT_EQ(test::readBytes(path), before);
    // And the book opens at once for the next job.
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    book->close();
    EXPECT_EQ(lockFilesIn(dir.path()), QStringList());
}

// An engine that dies opening the book and does not come up again: the open
// says the engine ended, with what the new start met, and the lock the first
// one had begun goes.
TEST(UserBookSaves, AnEngineThatDiesOpeningABookAndStartsNoMoreIsToldAsEnded) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b01.xls"));
    test::makeBookWithEngine(path, test::formulaBookSheets());
    const QByteArray before = test::readBytes(path);
    session().shutdown();
    // The engines' profiles are made in the watched folder too: once the
    // first engine has made the book's lock, every file made there kills.
    Status st;
    {
        const test::WithTempFolder temp(dir.path());
        auto armed = std::make_shared<std::atomic<bool>>(false);
        test::EngineKiller killer(
            dir.path(),
            [armed](const QString& name) {
                if (name.startsWith(QLatin1String(".~lock."))) *armed = true;
                return armed->load();
            },
            true);
        EXPECT_FALSE(session().open(path, OpenMode::Editable, &st));
        EXPECT_TRUE(killer.killed) << "no engine was killed";
        Session::instance().shutdown();
    }
    EXPECT_TRUE(st.engineEnded) << st.error.toStdString();
    EXPECT_TRUE(
        st.error.startsWith(kx::ui::reasons::text(kx::ui::reasons::Common::EngineEnded) + path + u'\r'))
        << st.error.toStdString();
    EXPECT_EQ(lockFilesIn(dir.path()), QStringList());
    EXPECT_EQ(test::readBytes(path), before);
}

// Once the saved book is in place the save is done: an engine that ends
// right after it (killed as the layer rewrites the file it wrote) takes
// nothing from it and does not turn it into a failure.
TEST(UserBookSaves, AnEngineThatEndsOnceTheBookIsWrittenLeavesTheSaveDone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stored.xls"));
    test::writeXlwtBook(path, test::kStoredResultsBook);
    const QByteArray before = test::readBytes(path);
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    {
        // The layer's rewrite of the engine's file: ".~kx" and 32 hex digits.
        test::EngineKiller killer(dir.path(), [](const QString& name) {
            return name.startsWith(QLatin1String(".~kx")) && !name.startsWith(QLatin1String(".~kx-"));
        });
        killer.engine = Session::instance().enginePid();
        st = book->save();
        ASSERT_TRUE(killer.killed) << "no engine was killed";
    }
    EXPECT_TRUE(st.ok) << st.error.toStdString();
    book->close();
    session().shutdown();
    EXPECT_NE(test::readBytes(path), before);
    const QString after = test::storedContent(path);
    for (const char* stored : {"Calc!B3 1 'its TRUE blue'", "Calc!B6 1 '品名'", "Tail!B2 1 't'"})
        EXPECT_TRUE(after.contains(QString::fromUtf8(stored))) << stored << "\n" << after.toStdString();
}

// A save that finds no room on its disk says so with the folder, whether the
// disk was full before it began or filled while the engine wrote; the book
// saved over stays as it was.
TEST(UserBookSaves, ASaveOnADiskWithoutRoomIsToldSoWithItsFolder) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.xls"));
    test::makeBookWithEngine(source, test::formulaBookSheets());
    {
        // Of some size: the room left below is part of it.
        Status st;
        auto book = session().open(source, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        Block rows(3000, Row(6, CellValue(1234.5)));
        ASSERT_TRUE(book->setValues(book->sheetNames().first(), CellPos{20, 0}, rows).ok);
        ASSERT_TRUE(book->save().ok);
        book->close();
    }
    ASSERT_GT(QFileInfo(source).size(), 32 * 1024);
    // The engine that saves must see the small disk: it starts after the mount.
    session().shutdown();
    const QString folder = dir.filePath(QStringLiteral("disk"));
    test::FullDisk disk(folder);
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString target = folder + QStringLiteral("/saved over.xls");
    test::writeBytes(target, "the old book");
    const QString spare = folder + QStringLiteral("/spare");
    // Room for none of it, and room for part of it.
    for (const qsizetype room : {qsizetype(0), qsizetype(16 * 1024)}) {
        SCOPED_TRACE(room);
        test::writeBytes(spare, QByteArray(room, 's'));
        disk.fill();
        QFile::remove(spare);
        Status st;
        auto book = session().open(source, OpenMode::Editable, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        st = book->saveAs(target, SaveFormat::Xls);
        book->close();
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.error.toStdString(), noRoomToSave(folder).toStdString());
        EXPECT_EQ(test::readBytes(target), QByteArray("the old book"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("saved over.xls")}));
        QFile::remove(folder + QStringLiteral("/filler"));
    }
    session().shutdown();
}

// An engine that has ended gives no answer whether a book it had open is
// read-only: the book is not taken for one opened read-only (in use
// elsewhere), and an open that asks it once the engine has ended says so.
TEST(UserBookSaves, ABookWhoseEngineEndedIsNotTakenForReadOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b01.xls"));
    test::makeBookWithEngine(path, test::formulaBookSheets());
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    const std::optional<bool> open = book->isReadOnly();
    EXPECT_EQ(open, std::optional<bool>(false));
    const qint64 pid = Session::instance().enginePid();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    const std::optional<bool> ended = book->isReadOnly();
    EXPECT_EQ(ended, std::nullopt);
    book->close();
    session().shutdown();
}

TEST(UserBookSaves, AnEmptyFileIsNoBookAndStaysEmpty) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.xls"));
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    test::writeBytes(empty, QByteArray());
    test::writeBytes(text, "just text\r\n");
    for (const QString& path : {empty, text}) {
        for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::Editable}) {
            Status st;
            EXPECT_FALSE(session().open(path, mode, &st));
            EXPECT_EQ(st.error, QStringLiteral("ブックではありません。") + path);
        }
    }
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST(UserBookSaves, ABookOfExcel95IsRefusedInItsOwnFormatBeforeTheEngineWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    test::writeExcel95Book(path, QStringLiteral("Old"));
    const QByteArray before = test::readBytes(path);
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_EQ(book->filterName(), QStringLiteral("MS Excel 95"));
    const QString refusal = QStringLiteral("Excel 95 以前の形式のブックには保存できません。");
    EXPECT_EQ(book->ownFormatRefusal(), refusal);
    st = book->save();
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.error, refusal + path);
    // As a 97-2003 workbook under another name it is written as any other.
    EXPECT_TRUE(book->saveAs(dir.filePath(QStringLiteral("new.xls")), SaveFormat::Xls).ok);
    book->close();
    EXPECT_EQ(test::readBytes(path), before);
}

TEST(UserBookSaves, ABookReadAheadOfItsOpeningIsReadAgainWhenItChangedMeanwhile) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xls"));
    const QStringList damagedBooks = test::writeDamagedBooks(good);
    ASSERT_FALSE(damagedBooks.isEmpty());
    const QByteArray goodBytes = test::readBytes(good);
    const QByteArray damagedBytes = test::readBytes(damagedBooks.front());
    ASSERT_FALSE(goodBytes.isEmpty());
    ASSERT_FALSE(damagedBytes.isEmpty());
    const QString damaged = QStringLiteral("ブックが壊れています。");
    int n = 0;
    // A sound book made damaged and a damaged one made sound, written over
    // in place or replaced by another file.
    for (const bool inPlace : {true, false}) {
        for (const bool damages : {true, false}) {
            SCOPED_TRACE((inPlace ? "in place, " : "replaced, ") +
                         std::string(damages ? "damaged" : "sound"));
            const QString path = dir.filePath(QStringLiteral("book%1.xls").arg(++n));
            test::writeBytes(path, damages ? goodBytes : damagedBytes);
            session().readAhead(path);
            // The engine at work on another book meanwhile, as on the template.
            auto other = session().open(good, OpenMode::ReadOnly);
            ASSERT_TRUE(other);
            other->close();
            const QByteArray now = damages ? damagedBytes : goodBytes;
            if (inPlace) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(f.write(now), now.size());
            } else {
                test::writeBytes(path + QStringLiteral(".new"), now);
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
            }
            Status st;
            auto book = session().open(path, OpenMode::Editable, &st);
            if (damages) {
                EXPECT_FALSE(book);
                EXPECT_EQ(st.error, damaged + path);
                continue;
            }
            ASSERT_TRUE(book) << st.error.toStdString();
            EXPECT_EQ(book->sheetNames(),
                      (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
            book->close();
        }
    }
    // Unchanged, the book is opened with the reading made ahead and saved in place as it was.
    const QString path = dir.filePath(QStringLiteral("same.xls"));
    test::writeXlwtBook(path, test::kStoredResultsBook);
    const QString before = test::storedContent(path);
    session().readAhead(path);
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    EXPECT_TRUE(book->save().ok);
    book->close();
    EXPECT_EQ(test::storedContent(path), before);
}

}  // namespace
