// The workbook tools' frame on a small tool of its own ("DEMO", with the
// captions of XASPRNT): the book list, the record helpers, the panels, the
// keys, F12 and the hand-back.

#include "support/ToolTestSupport.h"

#include "shared/controls/ImText.h"
#include "shared/launch/Shell.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/records/RecordFile.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/BookList.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/ToolRecord.h"
#include "tools/frame/ToolScreen.h"

#include "platform/ui/FileDialogSeam.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>

using namespace kx;
using namespace kx::tools;

namespace {

// Exercises the shared workbook-tool frame without any real tool. The first tests cover the free
// helpers: BookList ordering, the default-extension rule, checkBooks, ToolJob's book loop, the
// fixed-width book entries and the record files. The rest use DemoTool, a minimal ToolScreen with
// a book list and a name box whose record holds only the list. ToolFrame tests start DemoTool
// through SP_Screen_Start and drive it with scripted keys, file dialogs and messages. They read
// the outcome through the fixture's recorded hand-over list, while the ToolTest base points SysCm
// at a temporary tools folder where DEMO.PRM is written.
TEST(BookList, KeepsThePathsInReadingOrderWithDuplicates) {
    BookList list;
    for (const char* p : {"/d/b.xls", "/d/A.xls", "/d/C.xls"})
        list.add(QString::fromLatin1(p));
    // Paths are sorted as they are added. A.xls before b.xls before C.xls shows that this
    // comparison ignores letter case.
    EXPECT_EQ(list.lines(), (QStringList{"/d/A.xls", "/d/b.xls", "/d/C.xls"}));
    // add returns the row the path landed at. The second A.xls goes after the first, at row 1, so
    // equal paths keep the order they were added in.
    EXPECT_EQ(list.add(QStringLiteral("/d/A.xls")), 1);
    EXPECT_EQ(list.lines(), (QStringList{"/d/A.xls", "/d/A.xls", "/d/b.xls", "/d/C.xls"}));
    // Equal but for letter case: the plain path decides, so the order is fixed.
    list.clear();
    list.add(QStringLiteral("/d/a.xls"));
    list.add(QStringLiteral("/d/A.xls"));
    // a.xls was added first, yet A.xls comes first: the tie is broken the same way whichever of
    // the two arrives first.
    EXPECT_EQ(list.lines(), (QStringList{"/d/A.xls", "/d/a.xls"}));
    // An out-of-range row is ignored rather than failing; only the removal of row 0 changes the
    // list.
    list.removeAt(5);
    list.removeAt(0);
    EXPECT_EQ(list.lines(), QStringList{"/d/a.xls"});
}

TEST(BookList, TheSaveDialogsExtensionRule) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"ab", "ab.XLS"},   {"a.b", "a.b.XLS"}, {"abc.de", "abc.de.XLS"},
                 {"x.xls", "x.xls"}, {".xls", ".xls"},   {"abc", "abc.XLS"}};
    for (const auto& c : cases)
        EXPECT_EQ(withDefaultExtension(QString::fromLatin1(c.name), QStringLiteral(".XLS")).toStdString(),
                  c.expected);
}

TEST(BookList, TheChecksInTheirOrder) {
    QTemporaryDir dir;
    const QString there = dir.filePath(QStringLiteral("there.xls"));
    test::writeBytes(there, "x");
    const QString gone1 = dir.filePath(QStringLiteral("gone1.xls"));
    const QString gone2 = dir.filePath(QStringLiteral("gone2.xls"));
    QStringList many;
    // 65 lines, one over the limit of 64, mixing an existing and a missing file. The count message
    // wins with no culprit, so the count is checked before existence.
    for (int i = 0; i < 65; ++i)
        many << (i % 2 ? there : gone1);
    const struct {
        QStringList lines;
        const char16_t* message;
        int culprit;
    } cases[] = {
        {many, u"６４ブックまでしか指定できません", -1},
        {{}, u"対象ブックが１つも指定されていません。", -1},
        {{there, gone1, gone2}, u"そのファイルは存在しません。対象から外してください", 1},
        {{there, there}, u"", -1},
    };
    // The rows follow the order of the checks: count, emptiness, then existence. culprit receives
    // the index of the first missing path (gone1 at 1, not gone2) and is otherwise left at -1;
    // duplicates pass with an empty message.
    for (const auto& c : cases) {
        int culprit = -1;
        EXPECT_EQ(checkBooks(c.lines, &culprit), QString::fromUtf16(c.message));
        EXPECT_EQ(culprit, c.culprit);
    }
}

// The per-book loop: counted among all the books, from the first one asked
// for, until the last, "中断" or a work that asks for no more.
TEST(ToolJob, TheBookLoopCountsEveryBookAndStopsWhenAskedTo) {
    const QStringList books{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
    ToolJob job;
    QStringList seen, counts;
    // note records each path and the progress window's count label at the moment the work runs. It
    // returns one line per book, which forEachBook gathers into its result.
    auto note = [&](const QString& path) {
        seen << path;
        counts << excelRunWindow().lblKen1->text();
        return QStringList{path + QLatin1Char('!')};
    };

    EXPECT_EQ(job.forEachBook(books, note), (QStringList{"a!", "b!", "c!", "d!"}));
    // The count is the book's one-based place among all the books over their total; the third of
    // four shows "3/4".
    EXPECT_EQ(counts, (QStringList{"1/4", "2/4", "3/4", "4/4"}));

    seen.clear();
    counts.clear();
    const QStringList failed = job.forEachBook(
        books,
        [&](const QString& path) {
            if (path == QLatin1String("c")) job.stopLoop();
            return note(path);
        },
        1);
    EXPECT_EQ(seen, (QStringList{"b", "c"}));
    EXPECT_EQ(counts, (QStringList{"2/4", "3/4"}));
    EXPECT_EQ(failed, (QStringList{"b!", "c!"}));

    // "中断" during a book: the book ends, no other starts, and the stop holds
    // for the rest of the job.
    seen.clear();
    job.forEachBook(books, [&](const QString& path) {
        // Setting strTyudan to "CAN" while a book runs ends the loop after that book.
        strTyudan = QStringLiteral("CAN");
        return note(path);
    });
    EXPECT_EQ(seen, (QStringList{"a"}));
    seen.clear();
    // A new call does not clear the stop: even starting at the last book, nothing runs.
    job.forEachBook(books, note, 3);
    EXPECT_TRUE(seen.isEmpty());
    // excelRunWindow() was used for the counts; unloading it keeps the window from carrying into
    // later tests.
    unloadExcelRunWindow();
}

TEST(ToolRecord, ListEntriesKeepTheirPlacesAndTheRestOfTheRecord) {
    // The record is filled with a marker byte, so the test can see which bytes the entries
    // overwrite and which stay.
    QByteArray rec(kToolRecordLength, '\x5A');
    QStringList lines;
    for (int i = 0; i < 70; ++i)
        lines << QStringLiteral("/b/%1.xls").arg(i, 2, 10, QLatin1Char('0'));
    // Rows 1 and 2 are the two lines that cannot be held. They are dropped rather than left blank,
    // so 01.xls reads back at index 1 and 61.xls comes last.
    lines.insert(1, QStringLiteral("/b/€.xls"));
    lines.insert(2, QStringLiteral("/b/") + QString(300, QLatin1Char('x')));
    // Entries start at offset 1 and take 255 bytes each; 64 slots end at 1 + 64 * 255 = 16321.
    writeBookEntries(rec, 1, lines);
    const QStringList back = readBookEntries(rec, 1);
    // The first 64 lines, less the two the field cannot hold whole.
    ASSERT_EQ(back.size(), 62);
    EXPECT_EQ(back.first(), QStringLiteral("/b/00.xls"));
    EXPECT_EQ(back[1], QStringLiteral("/b/01.xls"));
    EXPECT_EQ(back.last(), QStringLiteral("/b/61.xls"));
    EXPECT_EQ(rec.mid(1, 255), QByteArray("/b/00.xls").leftJustified(255, ' '));
    // Slots after the 62 written entries, up to the 64th, are blanked rather than keeping the
    // marker.
    EXPECT_EQ(rec.mid(1 + 62 * 255, 255), QByteArray(255, ' '));
    // Byte 0 before the entries and every byte after the 64th slot keep the marker.
    EXPECT_EQ(rec.at(0), '\x5A');
    EXPECT_EQ(rec.mid(1 + 64 * 255), QByteArray(kToolRecordLength - 1 - 64 * 255, '\x5A'));
    // Trailing blanks, zero bytes and empty entries do not become lines.
    QByteArray zero(kToolRecordLength, '\0');
    // With entries starting at 0, the second slot begins at offset 255. The empty first slot of
    // zero bytes gives no line, and the trailing blanks are trimmed.
    records::setFixedText(zero, 255, 255, QStringLiteral("/b/ｱ.xls   "));
    EXPECT_EQ(readBookEntries(zero, 0), QStringList{QStringLiteral("/b/ｱ.xls")});
}

TEST(ToolRecord, ReadsWhatThereIsAndWritesWholeOrNotAtAll) {
    QTemporaryDir dir;
    QByteArray rec;
    // Missing and short files read as zero bytes.
    ASSERT_TRUE(readToolRecord(dir.filePath(QStringLiteral("none.PRM")), rec));
    EXPECT_EQ(rec, QByteArray(kToolRecordLength, '\0'));
    test::writeBytes(dir.filePath(QStringLiteral("short.PRM")), "2abc");
    ASSERT_TRUE(readToolRecord(dir.filePath(QStringLiteral("short.PRM")), rec));
    // The four bytes of the short file stay at the front; the rest is padded with zero bytes to
    // kToolRecordLength.
    EXPECT_EQ(rec.left(5), QByteArray("2abc\0", 5));
    EXPECT_EQ(rec.size(), kToolRecordLength);
    // A folder in the file's place cannot be read, and cannot be written:
    // the reason is shown and nothing is left in its place.
    const QString folder = dir.filePath(QStringLiteral("folder.PRM"));
    QDir().mkpath(folder + QStringLiteral("/inside"));
    rec = "unchanged";
    EXPECT_FALSE(readToolRecord(folder, rec));
    // A failed read leaves the caller's buffer as it was.
    EXPECT_EQ(rec, QByteArray("unchanged"));
    ui::ScriptedMessages messages;
    EXPECT_FALSE(writeToolRecord(folder, QByteArray(kToolRecordLength, ' ')));
    // The message is a fixed text, a carriage return, then the path.
    EXPECT_EQ(messages.last(), QStringLiteral("下記ファイルに画面の内容を保存できませんでした。\r") + folder);
    // The failed write neither removed nor replaced the folder in its way.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A tool of the frame's own: a book list and a name box, a record holding
// the list only, a check that the test sets.
class DemoTool : public ToolScreen {
public:
    // Builds the frame with XASPRNT's captions and DEMO1 as the window id. pieces picks optional
    // frame parts such as the printer picture and the panels, and finishFrame is called after the
    // list and name box are added.
    explicit DemoTool(FramePieces pieces = {})
        : ToolScreen(QStringLiteral("XASPRNT"), QStringLiteral("DEMO1"), pieces) {
        // The list starts 240 in and is kWidth - 480 wide, leaving 240 on each side.
        addBookList("Frame3", {240, 1200, kWidth - 480, 5000});
        // The name box is parented to the window itself, which is why cmdF9's parent is FRM_DEMO1
        // rather than a frame.
        addNameBox(this, "txtName", {240, 6400, 6000, 360}, {6360, 6380, 1500, 420});
        finishFrame();
    }
    QString recordFileName() const override { return QStringLiteral("DEMO.PRM"); }
    void SP_Prm_Load() override {
        // Notes whether F12 was enabled during the load; the tests expect it disabled then and
        // enabled after start.
        f12EnabledInLoad = cmdF12->isEnabled();
        QByteArray rec;
        // A record that cannot be read leaves the list as the constructor built it.
        if (!readToolRecord(recordPath(), rec)) return;
        setBooks(readBookEntries(rec, 0));
    }
    void SP_Prm_Save() override {
        // A zeroed record holding only the book entries: anything else a previous DEMO.PRM held is
        // not kept. writeToolRecord shows its own message on failure, so its result is not checked
        // here.
        QByteArray rec(kToolRecordLength, '\0');
        writeBookEntries(rec, 0, books().lines());
        writeToolRecord(recordPath(), rec);
    }
    QString SP_Input_Check() override {
        // checks counts the calls, so tests can tell that F12 checks again on each press and not
        // at all while disabled.
        ++checks;
        return checkBookList();
    }
    void SP_Job_Start() override { ++jobs; }
    int checks = 0;
    int jobs = 0;
    bool f12EnabledInLoad = true;
};

class ToolFrame : public test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // LPT by default, so the output panel stays hidden unless a case sets another device.
        SysCm::strOutDev = QStringLiteral("LPT");
    }
    void show(QWidget& w) {
        w.show();
        w.activateWindow();
        // Waits until the window is active, so the clicks and keys that follow reach a shown
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QString books(const char* name) const { return appData.root() + QLatin1Char('/') + QLatin1String(name); }
    ui::ScriptedFileDialogs dialogs;
};

TEST_F(ToolFrame, LooksAsEveryToolDoes) {
    DemoTool tool;
    EXPECT_EQ(tool.windowTitle(), QStringLiteral("(DEMO1) "));
    EXPECT_EQ(tool.size(), QSize(792, 600));
    // With neither hint set, the window frame offers no close box or system menu.
    EXPECT_FALSE(tool.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(tool.windowFlags() & Qt::WindowSystemMenuHint);
    const struct {
        const char* name;
        const char* parent;
        const char16_t* caption;
    } controls[] = {
        {"Label6_1", "Picture4", u"エクセルポルカム(複数ブックを連続印刷する)"},
        {"cmdF12", "picRUN", u"F12:Excel印刷"},
        {"cmdEsc", "picExit", u"ESC:前画面"},
        {"Label4", "pnlDEBUG", u"デバッグモード"},
        {"Label2_1", "pnlOUT", u"ﾌﾟﾘﾝﾀｰ出力先"},
        {"lblOUT", "pnlOUT", u"ＳＣＲ"},
        {"Command1", "Frame3", u"全クリア"},
        {"Command2", "Frame3", u"対象から外す"},
        {"cmdF6", "Frame3", u"F6:参照"},
        {"cmdF9", "FRM_DEMO1", u"F9:参照"},
    };
    // Each control is found by object name and checked for its direct parent and its "text"
    // property, which reads labels and buttons alike.
    for (const auto& c : controls) {
        QWidget* w = tool.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->parentWidget()->objectName().toStdString(), c.parent) << c.name;
        const QString caption = w->property("text").toString();
        EXPECT_EQ(caption, QString::fromUtf16(c.caption)) << c.name;
    }
    for (const char* name : {"stb_Guaid", "imgHDCopy", "List1", "txtName"})
        EXPECT_TRUE(tool.findChild<QWidget*>(QString::fromLatin1(name))) << name;
    // The designated initializer turns hardCopy off; the printer picture is then not built at all.
    EXPECT_FALSE(DemoTool({.hardCopy = false}).findChild<QWidget*>(QStringLiteral("imgHDCopy")));
    // toolCaptions can be asked for any tool id without building its screen.
    EXPECT_EQ(toolCaptions(QStringLiteral("XASPCLR")).run, QStringLiteral("F12:実行"));
}

TEST_F(ToolFrame, OneClickOnThePrinterPictureMakesOneHardCopy) {
    DemoTool tool;
    show(tool);
    // Exactly one copy means a single click is not handled twice.
    EXPECT_EQ(test::hardCopiesOfOneClick(tool.imgHDCopy), 1);
}

TEST_F(ToolFrame, PanelsFollowTheSystemRecordAndAClick) {
    // The output panel shows only when the device is not LPT, and the debug panel only when
    // intDebugMode is 1. SCR shows as ＳＣＲ and F1 as Ｆ１. With panels off in the frame pieces,
    // neither shows, whatever the system record says.
    const struct {
        const char* outDev;
        int debug;
        bool panels;
        bool out;
        bool dbg;
        const char16_t* shown;
    } cases[] = {
        {"SCR", 0, true, true, false, u"ＳＣＲ"}, {"LPT", 0, true, false, false, u""},
        {"LPT", 1, true, false, true, u""},       {"F1", 1, true, true, true, u"Ｆ１"},
        {"SCR", 1, false, false, false, u""},
    };
    for (const auto& c : cases) {
        SysCm::strOutDev = QString::fromLatin1(c.outDev);
        SysCm::intDebugMode = std::int16_t(c.debug);
        DemoTool tool({.panels = c.panels});
        show(tool);
        EXPECT_EQ(tool.pnlOUT->isVisible(), c.out) << c.outDev;
        EXPECT_EQ(tool.pnlDEBUG->isVisible(), c.dbg) << c.outDev;
        if (c.out) {
            EXPECT_EQ(tool.lblOUT->text(), QString::fromUtf16(c.shown));
        }
        // A click on the window body hides both panels; a second click brings back exactly what
        // the record chose.
        QTest::mouseClick(&tool, Qt::LeftButton, {}, QPoint(400, 320));
        EXPECT_FALSE(tool.pnlOUT->isVisible());
        EXPECT_FALSE(tool.pnlDEBUG->isVisible());
        QTest::mouseClick(&tool, Qt::LeftButton, {}, QPoint(400, 320));
        EXPECT_EQ(tool.pnlOUT->isVisible(), c.out) << c.outDev;
        EXPECT_EQ(tool.pnlDEBUG->isVisible(), c.dbg) << c.outDev;
    }
}

TEST_F(ToolFrame, TheBookListThroughF6AndItsButtons) {
    DemoTool tool;
    // The start runs SP_Prm_Load while F12 is disabled and enables it afterwards.
    SP_Screen_Start(&tool);
    EXPECT_FALSE(tool.f12EnabledInLoad);
    EXPECT_TRUE(tool.cmdF12->isEnabled());
    // Two answers are queued, one for each F6 press; each press adds its chosen files to the
    // sorted list.
    dialogs.choose({books("b.xls"), books("A.xls"), books("C.xls")});
    dialogs.choose({books("A.xls")});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F6 F6")));
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests()[0].kind, ui::FileDialogKind::OpenMany);
    EXPECT_EQ(dialogs.requests()[0].defaultSuffix, QStringLiteral("xls"));
    // The second dialog opens where the first choice was made.
    EXPECT_EQ(QDir(dialogs.requests()[1].folder).absolutePath(), QDir(appData.root()).absolutePath());
    QStringList shown;
    for (int i = 0; i < tool.List1->count(); ++i)
        shown << tool.List1->item(i)->text();
    // A.xls appears twice because the second dialog added it again, and the list keeps duplicates.
    EXPECT_EQ(shown, (QStringList{books("A.xls"), books("A.xls"), books("b.xls"), books("C.xls")}));

    // Nothing selected: the message, and nothing removed.
    tool.List1->setCurrentRow(-1);
    tool.List1->clearSelection();
    EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command2")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("選択されていません")});
    EXPECT_EQ(tool.List1->count(), 4);
    // A double-click below the last line removes nothing; one on a line removes it.
    QWidget* view = tool.List1->viewport();
    const auto doubleClick = [view](QPoint at) {
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    };
    // A point near the bottom of the viewport lies below the last of the four lines, so the
    // double-click hits no item.
    doubleClick(QPoint(20, view->height() - 5));
    EXPECT_EQ(tool.books().count(), 4);
    // The click before the double-click makes row 2 current; double-clicking it removes b.xls.
    doubleClick(tool.List1->visualItemRect(tool.List1->item(2)).center());
    EXPECT_EQ(tool.books().lines(), (QStringList{books("A.xls"), books("A.xls"), books("C.xls")}));
    // Command2 removes the current row 0, leaving one A.xls and C.xls. Command1 then empties the
    // list and its view together.
    tool.List1->setCurrentRow(0);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command2")));
    EXPECT_EQ(tool.books().lines(), (QStringList{books("A.xls"), books("C.xls")}));
    EXPECT_EQ(tool.List1->count(), 2);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command1")));
    EXPECT_EQ(tool.books().count(), 0);
    EXPECT_EQ(tool.List1->count(), 0);
}

TEST_F(ToolFrame, F12ChecksEachTimeAndADisabledButtonTakesNoKey) {
    DemoTool tool;
    SP_Screen_Start(&tool);
    // With no books, F12 runs the check, shows its message, and leaves the tool open with F12
    // still enabled.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("対象ブックが１つも指定されていません。")});
    EXPECT_TRUE(tool.isVisible());
    EXPECT_TRUE(tool.cmdF12->isEnabled());
    tool.setBooks({books("gone.xls")});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(tool.checks, 2);
    EXPECT_EQ(messages.last(), QStringLiteral("そのファイルは存在しません。対象から外してください"));
    // A failed existence check makes the culprit's row current.
    EXPECT_EQ(tool.List1->currentRow(), 0);
    tool.cmdF12->setEnabled(false);
    // The key on a disabled button reaches no check, so checks stays at 2.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(tool.checks, 2);
    tool.cmdF12->setEnabled(true);
    test::writeBytes(books("gone.xls"), "x");
    // Once the file exists, the check passes and the job starts. The tool hides, but unlike the
    // exits it hands nothing back.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(tool.jobs, 1);
    EXPECT_FALSE(tool.isVisible());
    EXPECT_TRUE(handedTo.isEmpty());
}

TEST_F(ToolFrame, EscapeAndTheWindowFrameHandBackToTheCaller) {
    // Escape and a spontaneous close must act alike: save DEMO.PRM, remove MENU.DAT, and hand back
    // with AfterStart::End to the caller the return table names.
    for (const bool byFrame : {false, true}) {
        handedTo.clear();
        // The return table pairs RKAMENU with XASPRNT, whose captions DemoTool carries, and the
        // hand-back goes to RKAMENU.
        ASSERT_TRUE(
            startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPRNT")));
        test::writeBytes(appData.tools() + QStringLiteral("MENU.DAT"), "XASPRNT");
        // Removes the record a previous pass saved, so the read below sees only this pass's save.
        QFile::remove(appData.tools() + QStringLiteral("DEMO.PRM"));
        DemoTool tool;
        SP_Screen_Start(&tool);
        tool.setBooks({books("A.xls")});
        if (byFrame) {
            QCloseEvent close;
            // Marked spontaneous, so the close looks as if it came from the window system rather
            // than from code.
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::instance()->notify(&tool, &close);
        } else {
            EXPECT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        }
        ASSERT_EQ(handedTo.size(), 1) << byFrame;
        EXPECT_EQ(handedTo[0].first, QStringLiteral("RKAMENU"));
        EXPECT_EQ(handedTo[0].second, launch::AfterStart::End);
        EXPECT_FALSE(QFile::exists(appData.tools() + QStringLiteral("MENU.DAT")));
        EXPECT_FALSE(tool.isVisible());
        QByteArray rec;
        ASSERT_TRUE(readToolRecord(appData.tools() + QStringLiteral("DEMO.PRM"), rec));
        EXPECT_EQ(readBookEntries(rec, 0), QStringList{books("A.xls")});
        // A second Escape once the hand-back has begun does nothing more.
        tool.cmdEsc->click();
        EXPECT_EQ(handedTo.size(), 1);
    }
}

TEST_F(ToolFrame, ARecordThatCannotBeWrittenStillHandsBack) {
    // A folder in DEMO.PRM's place makes the save fail.
    QDir().mkpath(appData.tools() + QStringLiteral("DEMO.PRM/inside"));
    DemoTool tool;
    SP_Screen_Start(&tool);
    // This exit hands back with an empty id and AfterStart::GoOn, unlike Escape's End; the failed
    // save is told but does not stop the hand-back.
    tool.SP_Tool_ExitNoEnd();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("下記ファイルに画面の内容を保存できませんでした。\r") +
                          appData.tools() + QStringLiteral("DEMO.PRM")});
    ASSERT_EQ(handedTo.size(), 1);
    EXPECT_EQ(handedTo[0].first, QString());
    EXPECT_EQ(handedTo[0].second, launch::AfterStart::GoOn);
}

TEST_F(ToolFrame, TheNameBoxBrowsers) {
    DemoTool tool;
    const struct {
        bool save;
        const char* chosen;
        const char* boxed;
    } cases[] = {
        {true, "ab", "ab.XLS"},   {true, "a.b", "a.b.XLS"},    {true, "abc.de", "abc.de.XLS"},
        {true, "x.xls", "x.xls"}, {false, "README", "README"},
    };
    // Save dialogs pass the name through the ".XLS" default-extension rule; the open dialog puts
    // the chosen name in the box unchanged.
    for (const auto& c : cases) {
        dialogs.choose({books(c.chosen)});
        if (c.save)
            tool.SP_Browse_OutBook();
        else
            tool.SP_Browse_File(QString());
        EXPECT_EQ(tool.nameBox->text(), books(c.boxed));
        EXPECT_EQ(dialogs.requests().last().kind,
                  c.save ? ui::FileDialogKind::Save : ui::FileDialogKind::OpenOne);
    }
    // A cancel changes nothing.
    dialogs.cancel();
    tool.SP_Browse_OutBook();
    EXPECT_EQ(tool.nameBox->text(), books("README"));
}

}  // namespace
