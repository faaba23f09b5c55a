// XASPAGE's job on real books, the dialog answered through its seam.

#include "support/ToolJobTestSupport.h"

#include "support/UserBooks.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/PasswordDialog.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xaspage/Dlg_PageSetup.h"
#include "tools/xaspage/FRM_XASPAGE1.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace kx;
using namespace kx::xaspage;
using records::TypedValue;

namespace {

// Registers the office environment with gtest during static initialisation, so it is set up before
// any test here runs; the pointer is kept only so the call happens.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

// The closing message each finished run is expected to end with; several tests compare the whole
// message list against it.
const QString kDone = QStringLiteral("ページ設定は完了しました");

// One worksheet for makeBook: its name, whether it ends up hidden, and whether its own page setup
// is landscape rather than portrait.
struct SheetSpec {
    QString name;
    bool hidden = false;
    bool landscape = false;
};

// Fixture for the XASPAGE job: it builds books, runs F12 with a scripted dialog, and reads the
// results back through the office session, read_biff.py and xlrd.
class XaspageJob : public test::ToolJobTest {
protected:
    XaspageJob() : ToolJobTest("XASPAGE") {}
    // The page dialog handler set by runF12 captures this fixture by reference, so it is cleared
    // before the base teardown and no later test can call into a destroyed fixture.
    void TearDown() override {
        setPageDialogHandler(nullptr);
        ToolJobTest::TearDown();
    }
    // The file that holds the tool's saved dialog values; recordValues reads it through a fresh
    // screen, and one test compares its bytes before and after a cancel.
    QString recordPath() const { return appData.tools() + QStringLiteral("XASPAGE.PRM"); }
    // A book of the given worksheets, each with a value in A1.
    QString makeBook(const QString& name, const QList<SheetSpec>& sheets,
                     office::SaveFormat format = office::SaveFormat::Xls, const QString& password = {}) {
        // The book starts with the engine's default sheets; the wanted ones are inserted at
        // positions 0..n-1 first, and only then are the defaults deleted, so the book never has
        // zero sheets.
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        const QStringList had = book->sheetNames();
        for (int i = 0; i < sheets.size(); ++i) {
            EXPECT_TRUE(book->addSheet(sheets[i].name, i).ok);
            book->setValues(sheets[i].name, QStringLiteral("A1"), {{sheets[i].name}});
        }
        for (const QString& s : had)
            EXPECT_TRUE(book->deleteSheet(s).ok);
        // Every sheet gets its own margins (20 left, 50 top) and orientation, so a run that leaves
        // a part unchecked can be told from one that writes it.
        for (const SheetSpec& s : sheets) {
            office::PageSettings own;
            own.orientation = s.landscape ? office::page_code::Landscape : office::page_code::Portrait;
            own.leftMargin = 20;
            own.topMargin = 50;
            EXPECT_TRUE(book->setPageSettings(s.name, own).ok);
            // Hiding happens after the page settings are written, so hidden sheets carry the same
            // distinct setup that later tests expect to survive untouched.
            if (s.hidden) {
                EXPECT_TRUE(book->setSheetVisible(s.name, false).ok);
            }
        }
        const QString path = appData.root() + QLatin1Char('/') + name;
        EXPECT_TRUE(book->saveAs(path, format, password).ok);
        book->close();
        return path;
    }
    // F12 with the given boxes; the dialog answers with answer.
    void runF12(const QStringList& list, std::initializer_list<int> parts,
                std::function<std::optional<PageValues>(const PageValues&)> answer) {
        // Each run starts with no running office session, and afterwards the session is expected
        // to have been shut down again, so the job must open and close its own.
        office::Session::instance().shutdown();
        handedTo.clear();
        // The return target is set to RKAMENU so the F12 handoff can be checked afterwards through
        // handedIds.
        ASSERT_TRUE(
            startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPAGE")));
        // answer is captured by copy because the handler can be called after this call frame's
        // parameter would otherwise be gone; dialogs counts calls, and shown keeps the last values
        // passed in.
        setPageDialogHandler([&, answer](const PageValues& shown) {
            ++dialogs;
            this->shown = shown;
            return answer(shown);
        });
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        screen.setBooks(list);
        // parts are 1-based: part 1 checks chkP1, part 4 checks chkP4; a value outside 1..4 would
        // index past the array.
        QCheckBox* boxes[] = {screen.chkP1, screen.chkP2, screen.chkP3, screen.chkP4};
        for (const int p : parts)
            boxes[p - 1]->setChecked(true);
        // What the progress window shows whenever the job lets events run.
        QTimer watch;
        // A zero-interval timer fires whenever the job lets the event loop run; only a change in
        // counter, book and sheet labels is appended, so repeated polls of one sheet give one
        // progress entry.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            const Frm_excelRun& w = excelRunWindow();
            const QString seen = w.lblKen1->text() + QLatin1Char(' ') + w.lblKey1->text() + QLatin1Char(' ') +
                                 w.lblKey2->text();
            if (progress.isEmpty() || progress.last() != seen) progress << seen;
            if (onProgress) onProgress(w);
        });
        watch.start(0);
        // playKeys returns only after the job is finished, so the timer is stopped and the handoff
        // and session checks see the final state.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        watch.stop();
        EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});
        EXPECT_FALSE(office::Session::instance().isRunning());
    }
    // Opens the book read-only in a live session; callers that later run F12 rely on runF12
    // shutting the session down first. Returns nullopt when the book will not open.
    std::optional<office::PageSettings> settings(const QString& path, const QString& sheet) {
        office::Status st;
        auto book = office::Session::instance().open(path, office::OpenMode::ReadOnly, &st);
        EXPECT_TRUE(book) << st.error.toStdString();
        return book ? book->pageSettings(sheet) : std::nullopt;
    }
    // A fresh screen loads the saved record at start, so this gives what the last run saved rather
    // than anything held in memory.
    PageValues recordValues() {
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        return screen.record().values;
    }
    // The page-setup records read_biff.py lists, "sheet<TAB>RECORD<TAB>value".
    static QStringList biff(const QString& path) {
        // Blocks up to 30 seconds for the script; on failure or timeout the output is empty, so
        // every biffValue lookup yields "(none)".
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_biff.py"), path});
        py.waitForFinished(30000);
        return QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QString biffValue(const QStringList& lines, const QString& sheet, const char* record) {
        const QString prefix = sheet + QLatin1Char('\t') + QLatin1String(record) + QLatin1Char('\t');
        for (const QString& l : lines)
            if (l.startsWith(prefix)) return l.mid(prefix.size());
        return QStringLiteral("(none)");
    }
    // Reads a space-separated "name=value" field, e.g. "paper=13 scale=75" with field "scale"
    // gives 75; an absent field gives -1, so a check for 0 never passes by accident.
    static double setupField(const QString& setup, const QString& field) {
        for (const QString& part : setup.split(QLatin1Char(' ')))
            if (part.startsWith(field + QLatin1Char('='))) return part.mid(field.size() + 1).toDouble();
        return -1;
    }
    // Takes the hex digits after "flags=0x" up to the next space, e.g. "flags=0x0044 scale=80"
    // gives 0x44; no such field gives 0.
    static int setupFlags(const QString& setup) {
        return setup.section(QStringLiteral("flags=0x"), 1)
            .section(QLatin1Char(' '), 0, 0)
            .toInt(nullptr, 16);
    }
    // Reset by tests that run F12 more than once and need to count only the later run's dialogs.
    int dialogs = 0;
    PageValues shown;
    QStringList progress;
    // Called on every timer tick with the progress window, so a test can act at a chosen book and
    // sheet while the job is running.
    std::function<void(const Frm_excelRun&)> onProgress;
};

// A flat ODF spreadsheet of the given sheets written as text. Its default
// cell font is no font of the engine's own (a user's book has its own), set
// in black; page styles are named in the sheets' entries.
struct FlatSheet {
    QString name;
    QString pageStyle;  // a master page of the book's ("Default" when empty)
    QString extra;      // table attributes, such as table:display="false"
};
struct FlatPageStyle {
    QString name;
    QString layout;  // style:page-layout-properties attributes
};
// Page style i becomes layout pm{i} plus a master page of its name; sheet i becomes table style
// ta{i} pointing at its master page, with one cell holding i. For {"横表","Wide"} at index 2 this
// gives ta2 on master Wide and a cell of 2.
QByteArray flatBook(const QList<FlatSheet>& sheets, const QList<FlatPageStyle>& pageStyles) {
    QString layouts, masters, tableStyles, tables;
    for (int i = 0; i < pageStyles.size(); ++i) {
        layouts += QStringLiteral(
                       "<style:page-layout style:name=\"pm%1\"><style:page-layout-properties %2/>"
                       "</style:page-layout>")
                       .arg(i)
                       .arg(pageStyles[i].layout);
        masters += QStringLiteral("<style:master-page style:name=\"%1\" style:page-layout-name=\"pm%2\"/>")
                       .arg(pageStyles[i].name)
                       .arg(i);
    }
    for (int i = 0; i < sheets.size(); ++i) {
        const FlatSheet& s = sheets[i];
        tableStyles += QStringLiteral(
                           "<style:style style:name=\"ta%1\" style:family=\"table\" "
                           "style:master-page-name=\"%2\"><style:table-properties "
                           "table:display=\"%3\"/></style:style>")
                           .arg(i)
                           .arg(s.pageStyle.isEmpty() ? QStringLiteral("Default") : s.pageStyle)
                           .arg(s.extra.contains(QStringLiteral("hidden")) ? QStringLiteral("false")
                                                                           : QStringLiteral("true"));
        tables += QStringLiteral(
                      "<table:table table:name=\"%1\" table:style-name=\"ta%2\" %3>"
                      "<table:table-row><table:table-cell office:value-type=\"float\" "
                      "office:value=\"%2\"><text:p>%2</text:p></table:table-cell></table:table-row>"
                      "</table:table>")
                      .arg(s.name)
                      .arg(i)
                      .arg(QString(s.extra).remove(QStringLiteral("hidden")));
    }
    const QString text =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
            "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
            "<office:font-face-decls><style:font-face style:name=\"Liberation Serif\" "
            "svg:font-family=\"'Liberation Serif'\"/></office:font-face-decls>\n"
            "<office:styles><style:style style:name=\"Default\" style:family=\"table-cell\">"
            "<style:text-properties style:font-name=\"Liberation Serif\" fo:font-size=\"12pt\" "
            "fo:color=\"#000000\"/></style:style></office:styles>\n"
            "<office:automatic-styles>%1%2</office:automatic-styles>\n"
            "<office:master-styles>%3</office:master-styles>\n"
            "<office:body><office:spreadsheet>%4</office:spreadsheet></office:body></office:document>\n")
            .arg(layouts, tableStyles, masters, tables);
    return text.toUtf8();
}

// The values the dialog gives back: those shown, with the given ones changed.
std::function<std::optional<PageValues>(const PageValues&)> changed(
    std::vector<std::pair<Value, TypedValue>> changes) {
    // changes are copied into the returned function, so it stays valid after the caller's list is
    // gone; an empty list accepts the dialog exactly as shown.
    return [changes](const PageValues& shown) -> std::optional<PageValues> {
        PageValues v = shown;
        for (const auto& [which, value] : changes)
            v[which] = value;
        return v;
    };
}

TEST_F(XaspageJob, MarginsAndHeadersGoIntoEveryVisibleWorksheetOfEachBook) {
    // 隠し is hidden; 横表 and Top Six are landscape, so the test can check that margin and header
    // changes leave each sheet's orientation alone.
    const QString a = makeBook(QStringLiteral("A.xls"), {{QStringLiteral("表1")},
                                                         {QStringLiteral("隠し"), true, false},
                                                         {QStringLiteral("横表"), false, true},
                                                         {QStringLiteral("Top Six"), false, true}});
    // The last sheet's page setup as a book that never met a printer has it:
    // the flag that the printer values are not set, still landscape.
    QProcess patch;
    // Finds the last occurrence of the four-byte pattern in the saved file, which belongs to the
    // last sheet, Top Six, and ORs 0x04 into the byte 14 past its start.
    patch.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\n"
                                "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                                "data[data.rfind(b'\\xa1\\x00\\x22\\x00') + 14] |= 0x04\n"
                                "open(sys.argv[1], 'wb').write(data)\n"),
                 a});
    ASSERT_TRUE(patch.waitForFinished(30000));
    const QString patched = biffValue(biff(a), QStringLiteral("Top Six"), "SETUP");
    // Checks the patch took effect on the intended bits: 0x04 set and 0x02 clear, i.e. the flag
    // added while the sheet is still landscape.
    ASSERT_EQ(setupFlags(patched) & 0x06, 0x04) << patched.toStdString();
    const QString b = makeBook(QStringLiteral("B.xls"), {{QStringLiteral("B1")}, {QStringLiteral("B2")}});
    const auto hiddenBefore = settings(a, QStringLiteral("隠し"));
    ASSERT_TRUE(hiddenBefore);
    office::Session::instance().shutdown();
    PageValues answered;
    // Only parts 2 and 3 are checked; the answer is stored in answered so the saved record can
    // later be compared value by value.
    runF12({a, b}, {2, 3}, [&](const PageValues& shown) -> std::optional<PageValues> {
        answered = *changed({{LeftMargin, TypedValue::fromDouble(36)},
                             {TopMargin, TypedValue::fromDouble(72)},
                             {HeaderMargin, TypedValue::fromDouble(36)},
                             {CenterHeader, TypedValue::fromText(u"&A")}})(shown);
        return answered;
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(messages.last(), kDone);
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    // B first, then A.
    QStringList counts;
    for (const QString& p : progress)
        if (p.startsWith(QStringLiteral("1/2 B.xls")) || p.startsWith(QStringLiteral("2/2 A.xls")))
            counts << p.section(QLatin1Char(' '), 0, 1);
    counts.removeDuplicates();
    EXPECT_EQ(counts, (QStringList{QStringLiteral("1/2 B.xls"), QStringLiteral("2/2 A.xls")}));

    const struct {
        QString path;
        QString sheet;
        bool landscape;
    } visible[] = {{a, QStringLiteral("表1"), false},
                   {a, QStringLiteral("横表"), true},
                   {a, QStringLiteral("Top Six"), true},
                   {b, QStringLiteral("B1"), false},
                   {b, QStringLiteral("B2"), false}};
    for (const auto& v : visible) {
        SCOPED_TRACE(v.sheet.toStdString());
        office::Status st;
        auto book = office::Session::instance().open(v.path, office::OpenMode::ReadOnly, &st);
        ASSERT_TRUE(book);
        // 36 points is half an inch; the same margin shows as 1270 here and as 0.5 in the BIFF
        // LEFTMARGIN record read below.
        EXPECT_EQ(book->pageSetup(v.sheet)->leftMargin, 1270);
        EXPECT_EQ(book->headerFooterCodes(v.sheet)->headerCenter, QStringLiteral("&A"));
        EXPECT_EQ(book->pageSettings(v.sheet)->orientation,
                  v.landscape ? office::page_code::Landscape : office::page_code::Portrait);
    }
    // The hidden sheet's whole page setup must equal what it had before the run.
    EXPECT_EQ(settings(a, QStringLiteral("隠し")), hiddenBefore);
    office::Session::instance().shutdown();

    const QStringList records = biff(a);
    const QString sheet = QStringLiteral("表1");
    // BIFF margins are in inches: 36 points gives 0.5 and 72 points gives 1.0, the header margin
    // likewise 0.5.
    EXPECT_NEAR(biffValue(records, sheet, "LEFTMARGIN").toDouble(), 0.5, 0.01);
    EXPECT_NEAR(biffValue(records, sheet, "TOPMARGIN").toDouble(), 1.0, 0.01);
    EXPECT_NEAR(setupField(biffValue(records, sheet, "SETUP"), QStringLiteral("header")), 0.5, 0.01);
    // The centre header "&A" is stored with its section code, as "&C&A".
    EXPECT_EQ(biffValue(records, sheet, "HEADER"), QStringLiteral("&C&A"));
    // The 0x02 bit stays clear after the run, so the sheet patched earlier is still landscape.
    EXPECT_EQ(setupFlags(biffValue(records, QStringLiteral("Top Six"), "SETUP")) & 0x02, 0) << "landscape";

    // The values the dialog returned are what the run saved, compared for each of the kValueCount
    // entries.
    const PageValues saved = recordValues();
    for (int i = 0; i < kValueCount; ++i)
        EXPECT_EQ(saved[i], answered[i]) << i;
}

TEST_F(XaspageJob, AllFourPartsAsTheWorkbookFormatHoldsThem) {
    const QString a = makeBook(QStringLiteral("A.xls"), {{QStringLiteral("S1")}});
    office::Session::instance().shutdown();
    // All four parts are checked, so orientation, paper, zoom, first page number, order, print
    // titles, headings, gridlines and comments are all written.
    runF12({a}, {1, 2, 3, 4},
           changed({{Orientation, TypedValue::fromInt32(2)},
                    {PaperSize, TypedValue::fromInt32(13)},
                    {Zoom, TypedValue::fromInt32(75)},
                    {FirstPageNumber, TypedValue::fromInt32(5)},
                    {Order, TypedValue::fromInt32(2)},
                    {PrintTitleRows, TypedValue::fromText(u"$1:$2")},
                    {PrintHeadings, TypedValue::fromBool(true)},
                    {PrintGridlines, TypedValue::fromBool(true)},
                    {PrintComments, TypedValue::fromInt32(1)}}));
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    const QStringList records = biff(a);
    const QString setup = biffValue(records, QStringLiteral("S1"), "SETUP");
    EXPECT_EQ(setupField(setup, QStringLiteral("paper")), 13) << setup.toStdString();
    EXPECT_EQ(setupField(setup, QStringLiteral("scale")), 75);
    EXPECT_EQ(setupField(setup, QStringLiteral("start")), 5);
    // The test reads flag 0x01 as over-then-down (Order 2), 0x02 clear as landscape (Orientation
    // 2), and 0x80 as an explicit starting page (start=5).
    const int flags = setupFlags(setup);
    EXPECT_EQ(flags & 0x01, 0x01) << "over then down";
    EXPECT_EQ(flags & 0x02, 0) << "landscape";
    EXPECT_EQ(flags & 0x80, 0x80) << "own start page";
    EXPECT_EQ(biffValue(records, QStringLiteral("S1"), "PRINTHEADERS"), QStringLiteral("1"));
    EXPECT_EQ(biffValue(records, QStringLiteral("S1"), "PRINTGRIDLINES"), QStringLiteral("1"));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, xlrd\n"
                             "b = xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w'))\n"
                             "for n in b.name_map.get('print_titles', []):\n"
                             "    print(n.scope, n.area2d(False)[1:])\n"),
              a});
    py.waitForFinished(30000);
    // One print_titles name, scoped to sheet 0: area2d without its sheet element gives rows 0 to 2
    // (exclusive) and columns 0 to 256, i.e. rows 1 and 2 across every column.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("0 (0, 2, 0, 256)"))
        << py.readAllStandardError().toStdString();
}

// The rows repeated on every page leave what each sheet prints as it was:
// the whole sheet where it had no print range, its own range where it had one.
TEST_F(XaspageJob, PrintTitlesLeaveWhatEachSheetPrints) {
    // One sheet with no print range and one printing B2:C4, written as a flat ODF file and then
    // saved as .xls.
    const QString flat = appData.root() + QStringLiteral("/areas.fods");
    test::writeBytes(
        flat,
        flatBook({{QStringLiteral("全体")},
                  {QStringLiteral("範囲"), {}, QStringLiteral("table:print-ranges=\"'範囲'.B2:'範囲'.C4\"")}},
                 {}));
    const QString path = appData.root() + QStringLiteral("/areas.xls");
    {
        office::Status st;
        auto book = office::Session::instance().open(flat, office::OpenMode::ReadOnly, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->saveAs(path, office::SaveFormat::Xls).ok);
        book->close();
    }
    // The file's built-in names of a kind by the sheet they belong to: each
    // once, the engine's copies of them as names of the user's aside.
    const auto names = [&](const char* kind) {
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xlrd\n"
                                 "b = xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w'))\n"
                                 "for n in sorted((n.scope, n.area2d(False)[1:]) for n in "
                                 "b.name_map.get(sys.argv[2], [])):\n"
                                 "    print(*n)\n"),
                  path, QLatin1String(kind)});
        py.waitForFinished(30000);
        return QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // The print range of sheet 1, B2:C4, as rows 1..4 and columns 1..3 with exclusive upper
    // bounds.
    const QStringList areas{QStringLiteral("1 (1, 4, 1, 3)")};
    ASSERT_EQ(names("print_area"), areas);
    ASSERT_EQ(names("print_titles"), QStringList{});
    office::Session::instance().shutdown();
    runF12({path}, {1, 2, 3, 4}, changed({{PrintTitleRows, TypedValue::fromText(u"$1:$2")}}));
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    // Adding print title rows must not add or alter print_area names; sheet 0 still has none.
    EXPECT_EQ(names("print_area"), areas);
    // The titles go to both sheets, each a name scoped to its own sheet index.
    EXPECT_EQ(names("print_titles"),
              (QStringList{QStringLiteral("0 (0, 2, 0, 256)"), QStringLiteral("1 (0, 2, 0, 256)")}));
}

// A book with a macro project gets the setup and is saved with its macro
// storage as it was.
TEST_F(XaspageJob, ABookWithAMacroProjectKeepsItsMacros) {
    const QString path = appData.root() + QStringLiteral("/マクロ.xls");
    const QStringList& sheets = test::kMacroBookSheets;
    test::makeMacroProjectBook(path);
    office::Session::instance().shutdown();
    const QStringList macros = test::storedMacros(path);
    // Entry 1 of the stored macro list must be the known module, so the test really starts from a
    // book with a macro project.
    ASSERT_EQ(macros.value(1), test::kMacroModule) << macros.join(u'|').toStdString();
    const QString before = test::storedContent(path);
    runF12({path}, {1, 2, 3, 4}, changed({{CenterHeader, TypedValue::fromText(u"&A")}}));
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    const QStringList records = biff(path);
    for (const QString& sheet : sheets)
        EXPECT_EQ(biffValue(records, sheet, "HEADER"), QStringLiteral("&C&A")) << sheet.toStdString();
    // After the run, the stored content and the macro list must both be what they were before.
    EXPECT_EQ(test::storedContent(path), before);
    EXPECT_EQ(test::storedMacros(path).join(u'|').toStdString(), macros.join(u'|').toStdString());
    // No hidden ".~lock.*" file may be left in the folder once the job is done.
    EXPECT_EQ(QDir(appData.root()).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(XaspageJob, TheDialogOpensWithTheTemplateOrTheRecordAndItsCancelTouchesNothing) {
    const QString a = makeBook(QStringLiteral("A.xls"), {{QStringLiteral("S1")}});
    const QString b = makeBook(QStringLiteral("B.xlsx"), {{QStringLiteral("S1")}}, office::SaveFormat::Xlsx);
    const QByteArray aBefore = test::readBytes(a), bBefore = test::readBytes(b);
    // Cancel is modelled by the dialog returning nullopt.
    const auto cancel = [](const PageValues&) -> std::optional<PageValues> { return std::nullopt; };

    // A first run shows the template's own setup.
    runF12({a, b}, {1}, cancel);
    // The dialog is shown once for the whole run, not once per book.
    EXPECT_EQ(dialogs, 1);
    // With no record yet, these are the template's own values; the dialog shows 9 as "A4" in its
    // paper combo, as checked below.
    EXPECT_EQ(shown[PaperSize], TypedValue::fromInt32(9));
    EXPECT_EQ(shown[Orientation], TypedValue::fromInt32(1));
    EXPECT_EQ(shown[Zoom], TypedValue::fromInt32(100));
    EXPECT_EQ(shown[FirstPageNumber], TypedValue::fromInt32(office::page_code::Automatic));
    EXPECT_EQ(shown[Order], TypedValue::fromInt32(1));
    EXPECT_EQ(shown[PrintTitleRows], TypedValue::fromText(u""));
    EXPECT_EQ(shown[CenterHeader], TypedValue::fromText(u""));
    EXPECT_EQ(shown[PrintGridlines], TypedValue::fromBool(false));
    // A dialog built from the shown values shows the margins as text, so this checks how the
    // template's values are displayed.
    Dlg_PageSetup look(shown);
    EXPECT_EQ(look.txtTopMargin->text(), QStringLiteral("1.9"));
    EXPECT_EQ(look.txtLeftMargin->text(), QStringLiteral("1.8"));
    EXPECT_EQ(look.txtHeaderMargin->text(), QStringLiteral("0.8"));
    EXPECT_EQ(look.txtFooterMargin->text(), QStringLiteral("0.8"));
    EXPECT_EQ(look.txtBottomMargin->text(), QStringLiteral("1.9"));
    EXPECT_EQ(look.cboPaperSize->currentText(), QStringLiteral("A4"));
    EXPECT_TRUE(messages.texts().isEmpty());
    // The cancelled first run saved nothing: every value of the record is still Empty.
    for (const auto& v : recordValues())
        EXPECT_EQ(v.type, TypedValue::Empty);

    // A record's values are restored onto the template before the dialog;
    // the cancel keeps them as they were.
    PageValues stored = recordValues();
    stored[LeftMargin] = TypedValue::fromDouble(36);
    // Orientation is stored as a 16-bit value, so the equality check below also requires the
    // record's value type to come back unchanged.
    stored[Orientation] = TypedValue::fromInt16(2);
    stored[Draft] = TypedValue::fromBool(true);
    stored[CenterFooter] = TypedValue::fromText(u"&P");
    {
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        // record() is const, so the test writes through a const_cast; SP_Tool_Exit then closes the
        // screen with these values set, and the record file read next is what the second run must
        // leave as it is.
        auto& record = const_cast<typPageSetupPrm&>(screen.record());
        record.setValues(stored);
        screen.SP_Tool_Exit();
    }
    const QByteArray recordBefore = test::readBytes(recordPath());
    runF12({a, b}, {1}, cancel);
    for (const Value v : {LeftMargin, Orientation, Draft, CenterFooter})
        EXPECT_EQ(shown[v], stored[v]) << v;
    EXPECT_EQ(shown[PaperSize], TypedValue::fromInt32(9));
    const QByteArray recordAfter = test::readBytes(recordPath());
    // Only bytes from offset 17 on are compared; the cancelled run must leave the rest of the
    // record file unchanged.
    EXPECT_EQ(recordAfter.mid(17), recordBefore.mid(17));
    EXPECT_EQ(test::readBytes(a), aBefore);
    EXPECT_EQ(test::readBytes(b), bBefore);
}

TEST_F(XaspageJob, AStopDuringTheSecondOfThreeBooks) {
    const QList<SheetSpec> sheets{{QStringLiteral("S1")}, {QStringLiteral("S2")}};
    const QString a = makeBook(QStringLiteral("A.xls"), sheets);
    const QString b =
        makeBook(QStringLiteral("B.xls"), sheets, office::SaveFormat::Xls, QStringLiteral("pw"));
    const QString c = makeBook(QStringLiteral("C.xls"), sheets);
    const QByteArray aBefore = test::readBytes(a);
    ScriptedPasswords passwords;
    passwords.give(QStringLiteral("pw"));
    // "中断" pressed and confirmed while B's first sheet is set up.
    bool stopped = false;
    // Acts once, when the progress window shows B.xls and its sheet S1: the Yes for the stop
    // confirmation is queued first, because clicking Command1 raises that question.
    onProgress = [&](const Frm_excelRun& w) {
        if (stopped || w.lblKey1->text() != QStringLiteral("B.xls") ||
            w.lblKey2->text() != QStringLiteral("S1"))
            return;
        stopped = true;
        messages.answer(ui::Answer::Yes);
        w.Command1->click();
    };
    runF12({a, b, c}, {3}, changed({{CenterFooter, TypedValue::fromText(u"&P")}}));
    EXPECT_TRUE(stopped);
    // The confirmation question comes before the closing message; no other message is shown.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("処理を中断してもよろしいですか？"), kDone}));
    // A's bytes are unchanged, while C has the footer on both sheets and B only on S1.
    EXPECT_EQ(test::readBytes(a), aBefore);
    for (const QString& s : {QStringLiteral("S1"), QStringLiteral("S2")}) {
        EXPECT_EQ(settings(c, s)->headerFooter.footerCenter, QStringLiteral("&P")) << s.toStdString();
    }
    office::Status st;
    auto protectedBook =
        office::Session::instance().open(b, office::OpenMode::ReadOnly, &st, QString(), QStringLiteral("pw"));
    ASSERT_TRUE(protectedBook) << st.error.toStdString();
    EXPECT_EQ(protectedBook->pageSettings(QStringLiteral("S1"))->headerFooter.footerCenter,
              QStringLiteral("&P"));
    EXPECT_NE(protectedBook->pageSettings(QStringLiteral("S2"))->headerFooter.footerCenter,
              QStringLiteral("&P"));
    protectedBook->close();
    // B still needs its password: opening it without one fails with passwordAsked set.
    EXPECT_FALSE(office::Session::instance().open(b, office::OpenMode::ReadOnly, &st));
    EXPECT_TRUE(st.passwordAsked);
    office::Session::instance().shutdown();
}

TEST_F(XaspageJob, BooksThatCannotBeSetAreListedAndAMissingTemplateTouchesNothing) {
    const QString locked = makeBook(QStringLiteral("L.xls"), {{QStringLiteral("S1")}});
    const QString x = makeBook(QStringLiteral("X.xlsx"), {{QStringLiteral("S1")}}, office::SaveFormat::Xlsx);
    // Read-only permissions stand in for a book the job cannot write.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray lockedBefore = test::readBytes(locked);
    runF12({locked, x}, {2}, changed({{LeftMargin, TypedValue::fromDouble(36)}}));
    // Each book named once, in the list before the end.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("次のブックは設定できませんでした。\r") + locked +
                                                 QStringLiteral("：ブックに書き込む権限がありません。"),
                                             kDone}));
    EXPECT_EQ(test::readBytes(locked), lockedBefore);
    // The .xlsx book is still a zip file ("PK") after the run, and its left margin became 36.
    EXPECT_TRUE(test::readBytes(x).startsWith("PK"));
    EXPECT_NEAR(settings(x, QStringLiteral("S1"))->leftMargin.value_or(0), 36, 0.1);
    office::Session::instance().shutdown();

    // A book of a format the suite does not write, or with names the engine
    // cannot keep, is refused at its open, not at the save.
    const QString old = appData.root() + QStringLiteral("/old.xls");
    test::writeExcel95Book(old, QStringLiteral("Old"));
    const QString names = appData.root() + QStringLiteral("/names.xls");
    test::makeBookWithEngine(names, test::sheetNamesBookSheets(), test::sheetNamesBookNames());
    // Each book is refused with its own reason, and its bytes stay exactly as they were.
    for (const auto& [path, reason] :
         {std::pair{old, QStringLiteral("Excel 95 以前の形式のブックには保存できません。")},
          {names, test::kSheetNamesRefusal}}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = test::readBytes(path);
        // Messages are cleared before each run so each expected list holds that run's messages
        // only.
        messages.clear();
        runF12({path}, {2}, changed({{LeftMargin, TypedValue::fromDouble(36)}}));
        EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("次のブックは設定できませんでした。\r") +
                                                     path + QStringLiteral("：") + reason,
                                                 kDone}));
        EXPECT_EQ(test::readBytes(path), bytes);
        office::Session::instance().shutdown();
    }

    // Without the template: its message, and no book is opened.
    QTemporaryDir empty;
    // A program folder without XASPAGEX.EXL makes the template missing.
    setProgramFolder(empty.path() + QLatin1Char('/'));
    const QByteArray xBefore = test::readBytes(x);
    messages.clear();
    // dialogs is reset because it counts across every run in the test.
    dialogs = 0;
    runF12({x}, {2}, changed({}));
    const QString path = empty.path() + QStringLiteral("/XASPAGEX.EXL");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("必要な下記ファイルがありません。\r") + path +
                                            QStringLiteral("\r処理は続行できません。\r")});
    // No dialog is shown and the book is not touched: the missing template stops the run before
    // any book is opened.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(test::readBytes(x), xBefore);
}

TEST_F(XaspageJob, EveryVisibleSheetOfAUsersBookGetsTheSetupInItsOwnFont) {
    // A user's book: its default font is not the engine's and is set in
    // black; sheets shared page styles where it was made, one is landscape
    // and fitted to a page, one holds a chart, one is protected, one hidden,
    // and one is named like the page style the engine gives the first.
    const QString wide = QStringLiteral(
        "style:print-orientation=\"landscape\" fo:page-width=\"297mm\" fo:page-height=\"210mm\" "
        "style:scale-to-X=\"1\" style:scale-to-Y=\"1\"");
    const QString flat = appData.root() + QStringLiteral("/seven.fods");
    test::writeBytes(flat,
                     flatBook({{QStringLiteral("表紙")},
                               {QStringLiteral("一覧")},
                               {QStringLiteral("横表"), QStringLiteral("Wide")},
                               {QStringLiteral("グラフ"), QStringLiteral("Wide")},
                               {QStringLiteral("保護"), QStringLiteral("Wide"),
                                QStringLiteral("table:protected=\"true\"")},
                               {QStringLiteral("隠し"), QStringLiteral("Wide"), QStringLiteral("hidden")},
                               {QStringLiteral("PageStyle_表紙")}},
                              {{QStringLiteral("Wide"), wide}}));
    const QString path = appData.root() + QStringLiteral("/seven.xls");
    {
        office::Status st;
        auto book = office::Session::instance().open(flat, office::OpenMode::ReadOnly, &st);
        ASSERT_TRUE(book) << st.error.toStdString();
        // The chart is added before the save, so one sheet of the .xls carries a chart when the
        // job opens it.
        ASSERT_TRUE(book->addChart(QStringLiteral("グラフ"), QStringLiteral("c"), QStringLiteral("A1:A1"), 0,
                                   0, 8000, 6000)
                        .ok);
        ASSERT_TRUE(book->saveAs(path, office::SaveFormat::Xls).ok);
        book->close();
    }
    // Its page setups as a book that never met a printer has them: scale 0
    // and the flag that the printer values are not set.
    QProcess patch;
    // For every occurrence of the four-byte pattern, writes a little-endian 16-bit zero at offset
    // 6 and ORs 0x04 into the byte at offset 14; the search goes on from 4 bytes past each match,
    // so each sheet is patched once.
    patch.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import struct, sys\n"
                                "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                                "i = data.find(b'\\xa1\\x00\\x22\\x00')\n"
                                "while i >= 0:\n"
                                "    struct.pack_into('<H', data, i + 6, 0)\n"
                                "    data[i + 14] |= 0x04\n"
                                "    i = data.find(b'\\xa1\\x00\\x22\\x00', i + 4)\n"
                                "open(sys.argv[1], 'wb').write(data)\n"),
                 path});
    ASSERT_TRUE(patch.waitForFinished(30000));
    const QStringList before = biff(path);
    for (const QString& sheet : {QStringLiteral("表紙"), QStringLiteral("横表")}) {
        const QString setup = biffValue(before, sheet, "SETUP");
        ASSERT_EQ(setupField(setup, QStringLiteral("scale")), 0) << setup.toStdString();
        // The last hex digit must be 4-7 or c-f, which is exactly when bit 0x04 of the flags is
        // set.
        ASSERT_TRUE(setup.contains(QRegularExpression(QStringLiteral("flags=0x00[0-9a-f][4-7c-f]"))))
            << setup.toStdString();
    }
    // The hidden sheet's header is kept so the run can be checked to leave it as it was.
    const QString hiddenHeader = biffValue(before, QStringLiteral("隠し"), "HEADER");

    runF12({path}, {1, 2, 3, 4},
           changed({{LeftMargin, TypedValue::fromDouble(36)},
                    {Zoom, TypedValue::fromInt32(80)},
                    {LeftHeader, TypedValue::fromText(u"左")},
                    {CenterHeader, TypedValue::fromText(u"&A")},
                    {RightHeader, TypedValue::fromText(u"&P / &N")},
                    {CenterFooter, TypedValue::fromText(u"&F")}}));
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    const QStringList after = biff(path);
    for (const QString& sheet :
         {QStringLiteral("表紙"), QStringLiteral("一覧"), QStringLiteral("横表"), QStringLiteral("グラフ"),
          QStringLiteral("保護"), QStringLiteral("PageStyle_表紙")}) {
        SCOPED_TRACE(sheet.toStdString());
        // The left, centre and right headers are joined with their section codes, "&L", "&C" and
        // "&R", in that order.
        EXPECT_EQ(biffValue(after, sheet, "HEADER").toStdString(), "&L左&C&A&R&P / &N");
        EXPECT_EQ(biffValue(after, sheet, "FOOTER").toStdString(), "&C&F");
        // Scale 80 replaces the patched 0 on every visible sheet, the sheet fitted to one page
        // included.
        EXPECT_EQ(setupField(biffValue(after, sheet, "SETUP"), QStringLiteral("scale")), 80);
        EXPECT_NEAR(biffValue(after, sheet, "LEFTMARGIN").toDouble(), 0.5, 0.01);
    }
    // The hidden sheet is skipped: its header is exactly what it was before the run.
    EXPECT_EQ(biffValue(after, QStringLiteral("隠し"), "HEADER"), hiddenHeader);
}

}  // namespace
