// XASMRGE's screen, record XASMRGE.PRM, checks and exclusion rule, without the engine.

#include "support/ToolTestSupport.h"

#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/records/RecordFile.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xasmrge/FRM_XASMRGE1.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace kx;
using namespace kx::xasmrge;

namespace {

// Each test starts from the shared tool fixture. The record path and the book helper both build on
// its appData folders, and home supplies the documents folder that a bare output name is completed
// with.
class Xasmrge : public test::ToolTest {
protected:
    // The record sits in the tools folder under a fixed name, so a test that writes it here before
    // starting the screen controls what the screen loads.
    QString recordPath() const { return appData.tools() + QStringLiteral("XASMRGE.PRM"); }
    // An existing book file (its content does not matter before the job).
    QString book(const QString& name) {
        // Only the book's existence is checked before the job, so four placeholder bytes are
        // enough.
        const QString path = appData.root() + QLatin1Char('/') + name;
        test::writeBytes(path, "book");
        return path;
    }
    test::TempHome home;
};

// The screen starts with no record, so the option state checked at the end is the first-start
// default.
TEST_F(Xasmrge, TheScreenHasItsControlsWithTheirCaptions) {
    FRM_XASMRGE1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASMRGE1) "));
    EXPECT_EQ(
        screen.Frame1->title(),
        QStringLiteral("出力するExcelブック名(フォルダを指定しない場合はマイドキュメントに作成されます）"));
    EXPECT_EQ(screen.txtOtFname->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.cmdF9->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.Frame4->title(), QStringLiteral("対象から除外するシート名"));
    EXPECT_EQ(screen.Label1->text(), QStringLiteral("下記で指定したシート名は対象から除外します。"));
    EXPECT_EQ(screen.Label3->text(), QStringLiteral("（２つまで指定が可能です。）"));
    EXPECT_EQ(screen.optStIti1->text(), QStringLiteral("完全一致のシート名を除外"));
    EXPECT_EQ(screen.optStIti2->text(), QStringLiteral("一部が一致するシート名を除外"));
    EXPECT_EQ(screen.Command4->text(), QStringLiteral("全クリア"));
    EXPECT_EQ(screen.Frame5->title(), QStringLiteral("制限事項"));
    EXPECT_EQ(screen.Label5->text(),
              QStringLiteral("この処理でまとめられるシート数はexcelの制限よりかなり少なくなります。"));
    EXPECT_EQ(screen.Command3->text(), QStringLiteral("説明"));
    // Each box is looked up by object name as well as reached by member, so a control whose object
    // name differs fails here.
    for (const char* name : {"txtOtFname", "txtJgy_1", "txtJgy_2"})
        EXPECT_TRUE(screen.findChild<controls::ImText*>(QLatin1String(name))) << name;
    // Top to bottom: the name, the list, the exclusions, the limits, the buttons.
    auto top = [&](QWidget* w) { return w->mapTo(&screen, QPoint(0, 0)).y(); };
    // Positions are mapped into the screen's coordinates because the controls sit in different
    // frames, and raw y values would be relative to different parents.
    EXPECT_LT(top(screen.Frame1), top(screen.Frame3));
    EXPECT_LT(top(screen.Frame3), top(screen.Frame4));
    EXPECT_LT(top(screen.Frame4), top(screen.Frame5));
    EXPECT_LT(top(screen.Frame5), top(screen.cmdEsc));
    // ESC at the left, then 説明 and F12 at the right.
    auto left = [&](QWidget* w) { return w->mapTo(&screen, QPoint(0, 0)).x(); };
    EXPECT_LT(left(screen.cmdEsc), left(screen.Command3));
    EXPECT_LT(left(screen.Command3), left(screen.cmdF12));
    // A first start without a record: exact match.
    EXPECT_TRUE(screen.optStIti1->isChecked());

    screen.txtJgy_1->setText(QStringLiteral("a"));
    screen.txtJgy_2->setText(QStringLiteral("b"));
    // 全クリア empties both exclusion boxes in one press.
    screen.Command4->click();
    EXPECT_TRUE(screen.txtJgy_1->text().isEmpty());
    EXPECT_TRUE(screen.txtJgy_2->text().isEmpty());
}

TEST_F(Xasmrge, TheHelpWindowStaysOpenWithoutBlockingAndGoesWithTheProgram) {
    FRM_XASMRGE1 screen;
    tools::SP_Screen_Start(&screen);
    // The help window is opened through the key script, then reached through help(). The same
    // pointer is used again after the second press below.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command3")));
    FRM_XASMRGE1_HELP* help = screen.help();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("(XASMRGE1_HELP) "));
    // The frame has no close button, so this test closes the window directly and later ends the
    // program to remove it.
    EXPECT_FALSE(help->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(help->Command1->text(), QStringLiteral("閉じる"));
    // One click on the copy image must give exactly one hard copy, not none and not a repeat.
    EXPECT_EQ(test::hardCopiesOfOneClick(help->imgHDCopy), 1);
    ASSERT_FALSE(help->Image1->pixmap().isNull());
    // The picture is scaled to the label's size rather than shown at its own size.
    EXPECT_EQ(help->Image1->pixmap().size(), help->Image1->size());
    // The user can still type into the screen.
    screen.txtJgy_1->setText(QStringLiteral("x"));
    // Typing into the screen while the help is open leaves the help visible, which is what
    // non-modal means here.
    EXPECT_TRUE(help->isVisible());
    help->close();
    EXPECT_FALSE(help->isVisible());
    // A second press shows the same window again, so the pointer taken earlier stays valid.
    screen.Command3->click();
    EXPECT_TRUE(help->isVisible());
    // Escape ends the program. Exactly one empty id is handed on, and the help window goes with
    // the screen.
    screen.cmdEsc->click();
    EXPECT_EQ(handedIds(), QStringList{QString()});
    EXPECT_FALSE(help->isVisible());
}

TEST_F(Xasmrge, TheRecordHoldsItsFieldsAtTheirPlaces) {
    // The record is filled with a non-blank byte, so any filler byte that the save rewrites
    // instead of keeping shows up in the tail comparison at the end.
    QByteArray fixture(tools::kToolRecordLength, '\x5A');
    // The 64 book slots of 255 bytes are blanked so that unused slots read as empty instead of as
    // fill bytes.
    for (int i = 0; i < 64; ++i)
        fixture.replace(kBooksOffset + i * 255, 255, QByteArray(255, ' '));
    // Blanks around the stored name are trimmed on load, giving "/d/出力" in the box and "/d/" as
    // the folder.
    records::setFixedText(fixture, kOutBookOffset, 255, QStringLiteral("  /d/出力"));
    records::setFixedText(fixture, kExcl1Offset, 128, QStringLiteral(" 除外 "));
    records::setFixedText(fixture, kExcl2Offset, 128, QStringLiteral("合計"));
    // The second slot is written before the first to show that the list follows slot order, not
    // write order.
    records::setFixedText(fixture, kBooksOffset + 255, 255, QStringLiteral("/d/b.xls"));
    records::setFixedText(fixture, kBooksOffset, 255, QStringLiteral("/d/a.xls"));
    // '2' in the mode byte selects the partial-match option.
    fixture[kExclModeOffset] = '2';
    test::writeBytes(recordPath(), fixture);

    FRM_XASMRGE1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.txtOtFname->text(), QStringLiteral("/d/出力"));
    // The folder is the name's directory part, kept with its trailing slash.
    EXPECT_EQ(screen.fileFolder(), QStringLiteral("/d/"));
    EXPECT_EQ(screen.txtJgy_1->text(), QStringLiteral("除外"));
    EXPECT_EQ(screen.txtJgy_2->text(), QStringLiteral("合計"));
    EXPECT_TRUE(screen.optStIti2->isChecked());
    EXPECT_EQ(screen.books().lines(), (QStringList{QStringLiteral("/d/a.xls"), QStringLiteral("/d/b.xls")}));
    EXPECT_EQ(screen.booksFolder(), QStringLiteral("/d/"));

    // Unlike loading, saving keeps the typed blanks, as the comparison of the output field shows.
    screen.txtOtFname->setText(QStringLiteral("  out"));
    screen.txtJgy_1->setText(QStringLiteral(" S1"));
    screen.optStIti1->setChecked(true);
    QStringList seventy;
    // Seventy zero-padded names overflow the 64 slots. The save keeps the first 64 and gives no
    // message.
    for (int i = 0; i < 70; ++i)
        seventy << QStringLiteral("/d/%1.xls").arg(i, 2, 10, QLatin1Char('0'));
    screen.setBooks(seventy);
    screen.SP_Prm_Save();
    const QByteArray saved = test::readBytes(recordPath());
    ASSERT_EQ(saved.size(), tools::kToolRecordLength);
    EXPECT_EQ(records::fixedText(saved, kOutBookOffset, 255), QStringLiteral("  out").leftJustified(255));
    EXPECT_EQ(records::fixedText(saved, kExcl1Offset, 128), QStringLiteral(" S1").leftJustified(128));
    // The 128-byte field holds the two characters plus 124 blanks, 126 characters in all, because
    // each of these characters takes two bytes in the record.
    EXPECT_EQ(records::fixedText(saved, kExcl2Offset, 128), QStringLiteral("合計").leftJustified(126));
    // The exact-match option is written back as '1'.
    EXPECT_EQ(saved.mid(kExclModeOffset, 1), QByteArray("1"));
    EXPECT_EQ(tools::readBookEntries(saved, kBooksOffset), seventy.mid(0, 64));
    // The filler, never set, is kept byte for byte.
    EXPECT_EQ(saved.mid(kExclModeOffset + 1), fixture.mid(kExclModeOffset + 1));
}

// Among these bytes only '1' selects exact match. A '2' and a zero byte both leave the partial
// option checked.
TEST_F(Xasmrge, TheModeByteChoosesTheOption) {
    const struct {
        char mode;
        bool exact;
    } cases[] = {{'1', true}, {'2', false}, {'\0', false}};
    for (const auto& c : cases) {
        // An all-zero record is one whose filler was never written, and saving must leave that
        // filler zero.
        QByteArray rec(tools::kToolRecordLength, '\0');
        rec[kExclModeOffset] = c.mode;
        test::writeBytes(recordPath(), rec);
        FRM_XASMRGE1 screen;
        tools::SP_Screen_Start(&screen);
        EXPECT_EQ(screen.optStIti1->isChecked(), c.exact) << int(c.mode);
        // A new record's filler stays zero.
        screen.SP_Prm_Save();
        const QByteArray saved = test::readBytes(recordPath());
        EXPECT_EQ(saved.mid(kExclModeOffset + 1),
                  QByteArray(tools::kToolRecordLength - kExclModeOffset - 1, '\0'));
    }
}

// Each case is built to pass every earlier check, so the single message it produces shows which
// check comes first. The order is: the count limit, an empty list, a missing book, a blank name, a
// name equal to a listed book, an unusable folder, then a non-XLS extension.
TEST_F(Xasmrge, TheChecksRefuseInTheirOrder) {
    const QString a = book(QStringLiteral("a.xls"));
    const QString b = book(QStringLiteral("b.xls"));
    const QString missing = appData.root() + QStringLiteral("/c.xls");
    // The documents folder must exist for the bare name "a" to complete into a path that is also a
    // listed book.
    QDir().mkpath(home.documents());
    const QString docsBook = home.documents() + QStringLiteral("/a.xls");
    test::writeBytes(docsBook, "book");
    QStringList many;
    for (int i = 0; i < 65; ++i)
        many << a;
    // One message covers both the exact clash and the clash found after the upper-cased name
    // without extension is compared.
    const QString same = QStringLiteral(
        "出力するブック名と同じものがあります。対象から外すか、出力するブック名を変更してください");
    enum Focus { None, NameBox };
    const struct {
        QStringList books;
        QString name;
        QString message;
        QString selected;  // the book on the selected line, or empty
        Focus focus;
    } cases[] = {
        {many, QStringLiteral("out"), QStringLiteral("６４ブックまでしか指定できません"), {}, None},
        {{}, QStringLiteral("out"), QStringLiteral("対象ブックが１つも指定されていません。"), {}, None},
        {{a, missing, b},
         QStringLiteral("out"),
         QStringLiteral("そのファイルは存在しません。対象から外してください"),
         missing,
         None},
        {{a, b}, QStringLiteral("  "), QStringLiteral("指定してください。"), {}, NameBox},
        {{a, b}, b.toUpper().chopped(4), same, b, None},
        {{a, b}, b, same, b, None},
        {{a, b},
         appData.root() + QStringLiteral("/無い/out.xls"),
         QStringLiteral("正しいファイル名ではありません"),
         {},
         NameBox},
        {{a, b},
         QStringLiteral("X.csv"),
         QStringLiteral("エクセルファイル(XLS)以外は扱えません。"),
         {},
         NameBox},
        // Completed with the documents folder, the bare name is a listed book.
        {{a, docsBook}, QStringLiteral("a"), same, docsBook, None},
    };
    // Each case gets a fresh screen so no selection or focus carries over from the case before.
    for (const auto& c : cases) {
        FRM_XASMRGE1 screen;
        tools::SP_Screen_Start(&screen);
        screen.setBooks(c.books);
        screen.txtOtFname->setText(c.name);
        // Focus is put elsewhere first, so the focus check proves that the failed check moved it
        // to the name box.
        screen.txtJgy_1->setFocus();
        // Cleared so that only the check's own messages are compared.
        messages.clear();
        EXPECT_EQ(screen.SP_Input_Check(), QStringLiteral("NG")) << c.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.name.toStdString();
        // For a missing book or a clashing name, the offending line is made current so the user
        // sees which one to remove.
        if (!c.selected.isEmpty()) {
            ASSERT_TRUE(screen.List1->currentItem()) << c.message.toStdString();
            EXPECT_EQ(screen.List1->currentItem()->text(), c.selected) << c.message.toStdString();
        }
        if (c.focus == NameBox) {
            EXPECT_EQ(QApplication::focusWidget(), screen.txtOtFname) << c.message.toStdString();
        }
        // A refused check hands nothing on to the job.
        EXPECT_TRUE(handedTo.isEmpty());
    }
}

// 64 books is the largest count accepted. Blanks around the output name and the exclusion name are
// trimmed before they reach the job values.
TEST_F(Xasmrge, SixtyFourBooksPassAndABareNameIsCompleted) {
    const QString a = book(QStringLiteral("a.xls"));
    QStringList books;
    for (int i = 0; i < 64; ++i)
        books << a;
    FRM_XASMRGE1 screen;
    tools::SP_Screen_Start(&screen);
    screen.setBooks(books);
    screen.txtOtFname->setText(QStringLiteral(" 年間 "));
    screen.txtJgy_1->setText(QStringLiteral(" 除外 "));
    screen.optStIti2->setChecked(true);
    EXPECT_EQ(screen.SP_Input_Check(), QStringLiteral("OK")) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());
    const MergeValues v = screen.jobValues();
    // A bare name is completed with the documents folder but not yet given an extension, and
    // outputPath adds it.
    EXPECT_EQ(v.outBook, home.documents() + QStringLiteral("/年間"));
    EXPECT_EQ(outputPath(v.outBook), home.documents() + QStringLiteral("/年間.xls"));
    EXPECT_EQ(v.exclSheet1, QStringLiteral("除外"));
    // The partial option reaches the job as "2".
    EXPECT_EQ(v.exclMode, QStringLiteral("2"));
    EXPECT_EQ(v.books.size(), 64);
}

// The extension test ignores letter case, and ".xlsx" does not count as ".xls", so ".xls" is
// appended after it.
TEST(XasmrgeRules, TheOutputNameGetsItsExtensionOnlyWhenItHasNone) {
    EXPECT_EQ(outputPath(QStringLiteral("/d/a.xls")), QStringLiteral("/d/a.xls"));
    EXPECT_EQ(outputPath(QStringLiteral("/d/a.XLS")), QStringLiteral("/d/a.XLS"));
    EXPECT_EQ(outputPath(QStringLiteral("/d/a")), QStringLiteral("/d/a.xls"));
    EXPECT_EQ(outputPath(QStringLiteral("/d/a.xlsx")), QStringLiteral("/d/a.xlsx.xls"));
}

// Mode "1" needs the trimmed sheet name to equal one of the two names. Mode "2" needs a non-empty
// name to occur within the sheet name. Both compare the characters as they are, so letter case and
// full against half width keep names apart.
TEST(XasmrgeRules, TheExclusionRule) {
    const struct {
        const char16_t* sheet;
        const char16_t* name1;
        const char16_t* name2;
        const char* mode;
        bool excluded;
    } cases[] = {
        {u"除外", u"除外", u"", "1", true},
        {u"除外のみ", u"除外", u"", "1", false},
        {u"除外のみ", u"除外", u"", "2", true},
        {u"合計", u"", u"合計", "1", true},
        {u"月合計", u"", u"合計", "2", true},
        {u"S1", u"", u"", "2", false},          // empty names exclude nothing partially
        {u" 除外 ", u"除外", u"", "1", true},   // the sheet name is trimmed
        {u"Sheet", u"sheet", u"", "1", false},  // letter case counts
        {u"ＡＢＣ", u"ABC", u"", "1", false},   // full width against half width
        {u"ＡＢＣ", u"ABC", u"", "2", false},
        {u"xABCx", u"ABC", u"", "2", true},
    };
    for (const auto& c : cases) {
        // A default MergeValues with only the three exclusion fields set is enough for the rule.
        MergeValues v;
        v.exclSheet1 = QString::fromUtf16(c.name1);
        v.exclSheet2 = QString::fromUtf16(c.name2);
        v.exclMode = QLatin1String(c.mode);
        EXPECT_EQ(SP_Sheet_Excluded(QString::fromUtf16(c.sheet), v), c.excluded)
            << QString::fromUtf16(c.sheet).toStdString() << " mode " << c.mode;
    }
}

}  // namespace
