// XASPAGE's screen, its record XASPAGE.PRM and its checks, without the engine.

#include "support/ToolTestSupport.h"

#include "platform/ui/MessageBox.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xaspage/FRM_XASPAGE1.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QtEndian>

using namespace kx;
using namespace kx::xaspage;
using records::TypedValue;

namespace {

// A record as the original writes it, field by field.
class RecordBytes {
public:
    // Appends a 16-bit count of the bytes, then the bytes as given with no conversion, so an empty
    // text is just the two count bytes 00 00.
    RecordBytes& text(const QByteArray& t) {
        appendCount(int(t.size()));
        bytes_ += t;
        return *this;
    }
    // A code is written exactly as a count is, two bytes with the low one first, so code 8 becomes
    // 08 00.
    RecordBytes& code(quint16 c) {
        appendCount(c);
        return *this;
    }
    // Appends bytes with no count before them, for the fixed-width payload that follows a numeric
    // code.
    RecordBytes& raw(const QByteArray& b) {
        bytes_ += b;
        return *this;
    }
    // The marker, the flags and the books (empty from the given ones on).
    RecordBytes& head(const QByteArray& marker, const char* flags, const QList<QByteArray>& books) {
        // Lays out the marker as text, then four one-byte flag texts, then 64 book texts.
        // books.value(i) yields an empty array past the list's end, so a list of three books still
        // writes 64 entries, the last 61 as 00 00.
        text(marker);
        for (int i = 0; i < 4; ++i)
            text(QByteArray(1, flags[i]));
        for (int i = 0; i < 64; ++i)
            text(books.value(i));
        return *this;
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    // Low byte first: 600 is 0x0258 and becomes 58 02, as in the PrintQuality value of everyCode.
    // Bits above the sixteenth are dropped.
    void appendCount(int n) {
        bytes_ += char(n & 0xFF);
        bytes_ += char((n >> 8) & 0xFF);
    }
    QByteArray bytes_;
};

// The 27 values with every code the record knows among them.
RecordBytes& everyCode(RecordBytes& r) {
    r.code(8).text("$1:$2").code(8).text("").code(0).code(1).code(8).text("&A");
    r.code(8).text("&P/&N").code(8).text("").code(8).text("\x83\x79\x81\x5B\x83\x57");  // ページ
    r.code(5).raw(test::hex("00 00 00 00 00 00 4B 40"));                                // 54.0
    r.code(4).raw(test::hex("00 00 58 42"));                                            // 54.0f
    r.code(2).raw(test::hex("48 00"));                                                  // 72
    r.code(3).raw(test::hex("48 00 00 00"));
    r.code(7).raw(test::hex("00 00 00 00 00 00 42 40"));
    r.code(5).raw(test::hex("00 00 00 00 00 00 36 40"));
    r.code(11).raw(test::hex("FF FF")).code(11).raw(test::hex("00 00"));
    r.code(3).raw(test::hex("EE EF FF FF"));  // -4114
    r.code(2).raw(test::hex("58 02"));        // 600
    r.code(11).raw(test::hex("00 00")).code(11).raw(test::hex("FF FF"));
    r.code(2).raw(test::hex("02 00")).code(11).raw(test::hex("00 00"));
    r.code(3).raw(test::hex("0D 00 00 00")).code(3).raw(test::hex("EF EF FF FF"));  // 13, -4105
    r.code(2).raw(test::hex("01 00")).code(11).raw(test::hex("00 00"));
    r.code(3).raw(test::hex("4B 00 00 00"));  // 75
    return r;
}

class Xaspage : public test::ToolTest {
protected:
    // The record lives in the tools folder of the test's own app data, so a test starts without
    // one unless it writes it.
    QString recordPath() const { return appData.tools() + QStringLiteral("XASPAGE.PRM"); }
    QString book(const QString& name) {
        // Writes a small file so the path exists when the checks look for it.
        const QString path = appData.root() + QLatin1Char('/') + name;
        test::writeBytes(path, "book");
        return path;
    }
    // The record a first start writes when Escape is pressed at once, with
    // the given boxes checked.
    QByteArray escapeAtOnce(std::initializer_list<QCheckBox * FRM_XASPAGE1::*> boxes) {
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        for (auto b : boxes)
            (screen.*b)->setChecked(true);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        return test::readBytes(recordPath());
    }
};

TEST_F(Xaspage, TheScreenHasItsControlsWithTheirCaptions) {
    FRM_XASPAGE1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASPAGE1) "));
    EXPECT_EQ(
        screen.Label1->text(),
        QStringLiteral("実行ボタンをクリックすると、ページ設定画面が表示されます。ページ設定の各値を設定し "
                       "OK ボタンをクリックしてください。"));
    EXPECT_EQ(
        screen.Label5->text(),
        QStringLiteral("EXCELのバージョンによっては、一部設定できないものがありますのでご了承ください。"));
    EXPECT_EQ(screen.Label3->text(), QStringLiteral("設定する部分の選択"));
    EXPECT_EQ(screen.Frame1->title(), QString());
    const std::pair<QCheckBox*, const char16_t*> boxes[] = {{screen.chkP1, u"ページ部分の反映"},
                                                            {screen.chkP2, u"余白部分の反映"},
                                                            {screen.chkP3, u"ヘッダー/フッター部分の反映"},
                                                            {screen.chkP4, u"シート部分の反映"}};
    for (const auto& [box, caption] : boxes) {
        EXPECT_EQ(box->text(), QString::fromUtf16(caption));
        EXPECT_EQ(box->parentWidget(), screen.Frame1);
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(screen.List1->parentWidget(), screen.Frame3);
    ASSERT_EQ(screen.Image1->count(), 4);
    // Drawn whole, as the dialog's own tab row, yet no control of the screen.
    EXPECT_TRUE(screen.Image1->isEnabled());
    EXPECT_EQ(screen.Image1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(screen.Image1->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(screen.Image1->tabText(2), QStringLiteral("ヘッダー/フッター"));
}

TEST_F(Xaspage, AFirstStartLeftAtOnceWritesTheMarkerTheBoxesTheListAndEmptyValues) {
    // The 17 leading bytes follow what head() writes: a three-byte marker with its count (5 bytes)
    // and four flags of 3 bytes each (12). Every one of the 64 books and 27 values is then an
    // empty two-byte count, 128 + 54 = 182 zeros, for 199 bytes in all.
    QByteArray want = test::hex("03 00 59 55 4B 01 00 31 01 00 30 01 00 31 01 00 30");
    want += QByteArray(64 * 2 + 27 * 2, '\0');
    ASSERT_EQ(want.size(), 199);
    {
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        // Before any record exists, the list is empty and the marker is unset.
        EXPECT_EQ(screen.books().count(), 0);
        EXPECT_EQ(screen.record().strMarker, QString());
    }
    const QByteArray saved = escapeAtOnce({&FRM_XASPAGE1::chkP1, &FRM_XASPAGE1::chkP3});
    // The file is padded to the full record length, with zeros past the 199 bytes that are used.
    ASSERT_EQ(saved.size(), tools::kToolRecordLength);
    EXPECT_EQ(saved.left(199), want);
    EXPECT_EQ(saved.mid(199), QByteArray(tools::kToolRecordLength - 199, '\0'));
    // With no return entry set, the hand-back goes to an empty id.
    EXPECT_EQ(handedIds(), QStringList{QString()});
}

TEST_F(Xaspage, RecordsGoBackAsTheyCame) {
    RecordBytes all;
    // The two records have opposite flags and the same values, so a mix-up of flags would change
    // bytes on the way back.
    all.head("YUK", "1010", {});
    everyCode(all);
    RecordBytes unknown;
    unknown.head("YUK", "0101", {});
    everyCode(unknown);
    QByteArray cut = unknown.bytes();
    // Value 18 (PrintQuality, 600 as code 2) with the code 9 of a kind the record never holds.
    const int at = int(cut.indexOf(test::hex("02 00 58 02")));
    ASSERT_GT(at, 0);
    cut[at] = 9;
    // These bytes follow the values and the reader gives them no meaning. Together with the 0x11
    // padding, they show that the rest of the file is written back untouched.
    const QByteArray filler = test::hex("5A A5 5A A5");
    const struct {
        const char* name;
        QByteArray bytes;
        int emptyFrom;  // the first value read as empty
    } cases[] = {
        {"every code", all.bytes() + filler, kValueCount},
        {"unknown code at value 18", cut + filler, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = c.bytes;
        file += QByteArray(tools::kToolRecordLength - file.size(), '\x11');
        test::writeBytes(recordPath(), file);
        {
            FRM_XASPAGE1 screen;
            tools::SP_Screen_Start(&screen);
            const PageValues& v = screen.record().values;
            // The first value, code 8 with "$1:$2", reads as text. A code 0 value reads as Null,
            // which is distinct from Empty.
            EXPECT_EQ(v[PrintTitleRows], TypedValue::fromText(u"$1:$2"));
            EXPECT_EQ(v[CenterHeader].type, TypedValue::Null);
            for (int i = c.emptyFrom; i < kValueCount; ++i)
                EXPECT_EQ(v[i].type, TypedValue::Empty) << i;
            if (c.emptyFrom == kValueCount) {
                EXPECT_EQ(v[Zoom], TypedValue::fromInt32(75));
                EXPECT_EQ(v[PaperSize], TypedValue::fromInt32(13));
            }
            // Leaving writes the record. The next check requires the whole file to come back byte
            // for byte, the values that were read and the bytes that were not.
            screen.SP_Tool_Exit();
        }
        EXPECT_EQ(test::readBytes(recordPath()), file);
    }
}

TEST_F(Xaspage, BooksLoadWithoutGapsAndSaveInListOrder) {
    RecordBytes gap;
    // On loading, the first book's trailing spaces are trimmed and the empty second entry is
    // dropped, so the list has no gap.
    gap.head("YUK", "0000", {"/d/A.xls  ", "", "/d/C.xls"});
    // Fifty-four zero bytes give each of the 27 values two bytes, as in a first-start record.
    gap.raw(QByteArray(54, '\0'));
    test::writeBytes(recordPath(), gap.bytes());
    {
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        EXPECT_EQ(screen.books().lines(), (QStringList{"/d/A.xls", "/d/C.xls"}));
        // booksFolder is the folder of the loaded books, with its trailing slash.
        EXPECT_EQ(screen.booksFolder(), QStringLiteral("/d/"));
        // B, added later, sits between A and C in the list. The record is written in that list
        // order with the gap closed.
        screen.addBook(QStringLiteral("/d/B.xls"));
        screen.SP_Tool_Exit();
    }
    RecordBytes want;
    want.head("YUK", "0000", {"/d/A.xls", "/d/B.xls", "/d/C.xls"});
    want.raw(QByteArray(54, '\0'));
    EXPECT_EQ(test::readBytes(recordPath()).left(want.bytes().size()), want.bytes());
}

TEST_F(Xaspage, RecordsThatAreNotWhatTheyShouldBe) {
    // Cut short in the middle of book 2: book 1 is read, nothing after it.
    RecordBytes cut;
    cut.head("YUK", "1111", {"/d/A.xls", "/d/BBBBBBBB.xls"});
    // The cut keeps 5 bytes of marker (count 2 + 3), 12 of flags (3 each), 10 for book 1 (2 + 8
    // characters) and 8 of book 2's 17, so it falls inside book 2's text.
    test::writeBytes(recordPath(), cut.bytes().left(5 + 12 + 10 + 8));
    {
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        EXPECT_EQ(screen.books().lines(), QStringList{"/d/A.xls"});
        // The flags come before the cut and are read, so the fourth box is checked even though
        // every value is lost.
        EXPECT_TRUE(screen.chkP4->isChecked());
        for (const auto& v : screen.record().values)
            EXPECT_EQ(v.type, TypedValue::Empty);
    }
    // 64 books of 400 bytes fit with the values; of 600 bytes they do not:
    // books go from the end, the flags and the 27 values are always written.
    RecordBytes full;
    full.head("YUK", "1111", {});
    everyCode(full);
    for (const int length : {400, 600}) {
        SCOPED_TRACE(length);
        test::writeBytes(recordPath(), full.bytes());
        // Each path is "/d/NN/" (6 characters) plus length - 7 x's, so length - 1 characters in
        // all.
        QStringList long64;
        for (int i = 0; i < 64; ++i)
            long64 << QStringLiteral("/d/%1/").arg(i, 2, 10, QLatin1Char('0')) +
                          QString(length - 7, QLatin1Char('x'));
        {
            FRM_XASPAGE1 screen;
            tools::SP_Screen_Start(&screen);
            screen.setBooks(long64);
            screen.SP_Tool_Exit();
        }
        ASSERT_EQ(test::readBytes(recordPath()).size(), tools::kToolRecordLength);
        FRM_XASPAGE1 again;
        tools::SP_Screen_Start(&again);
        const int kept = again.books().count();
        // With 400-character paths all 64 books fit. With 600, the count kept is the room left
        // beyond the record of empty books divided by the length, and the later books are dropped.
        EXPECT_EQ(kept, length == 400 ? 64 : (tools::kToolRecordLength - int(full.bytes().size())) / length);
        EXPECT_EQ(again.books().lines(), long64.mid(0, kept));
        // Trimming the books leaves the values and the fourth flag as they were.
        EXPECT_EQ(again.record().values[Zoom], TypedValue::fromInt32(75));
        EXPECT_EQ(again.record().strPart[3], QStringLiteral("1"));
    }
    FRM_XASPAGE1 again;
    tools::SP_Screen_Start(&again);
    // A path CP932 cannot hold is left out rather than stored with "?".
    again.setBooks({QStringLiteral("/d/\U0001F600.xls"), QStringLiteral("/d/ok.xls")});
    again.SP_Tool_Exit();
    FRM_XASPAGE1 third;
    tools::SP_Screen_Start(&third);
    EXPECT_EQ(third.books().lines(), QStringList{"/d/ok.xls"});
}

TEST_F(Xaspage, TheChecksRefuseInTheirOrder) {
    const QString a = book(QStringLiteral("a.xls"));
    const QString b = book(QStringLiteral("b.xls"));
    const QString missing1 = appData.root() + QStringLiteral("/m1.xls");
    const QString missing2 = appData.root() + QStringLiteral("/m2.xls");
    QStringList many;
    for (int i = 0; i < 65; ++i)
        many << missing1;
    const QString noBox = QStringLiteral("設定する部分の選択で最低１つは指定してください。");
    // Each case shows only the first check that fails. 65 books with no box gives only the
    // too-many message, not the one about boxes, so the cases' order follows the order of the
    // checks.
    const struct {
        QStringList books;
        int box;  // the box checked (1 to 4), 0 for none
        QString message;
        QString selected;
    } cases[] = {
        {many, 0, QStringLiteral("６４ブックまでしか指定できません"), {}},
        {{}, 0, QStringLiteral("対象ブックが１つも指定されていません。"), {}},
        {{a, missing2, missing1},
         1,
         QStringLiteral("そのファイルは存在しません。対象から外してください"),
         missing1},
        {{a, b}, 0, noBox, {}},
        {{a, b}, 1, {}, {}},
        {{a, b}, 2, {}, {}},
        {{a, b}, 3, {}, {}},
        {{a, b}, 4, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " box " + std::to_string(c.box));
        FRM_XASPAGE1 screen;
        tools::SP_Screen_Start(&screen);
        screen.setBooks(c.books);
        // c.box 1 to 4 picks index 0 to 3, and 0 leaves every box unchecked.
        QCheckBox* boxes[] = {screen.chkP1, screen.chkP2, screen.chkP3, screen.chkP4};
        if (c.box) boxes[c.box - 1]->setChecked(true);
        messages.clear();
        // SP_Input_Check reports its result as the text "OK" or "NG".
        EXPECT_EQ(screen.SP_Input_Check(), c.message.isEmpty() ? QStringLiteral("OK") : QStringLiteral("NG"));
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Any message shown carries only an OK button. When no message is shown, the comparison
        // passes trivially.
        EXPECT_EQ(messages.shown().isEmpty() ? ui::Buttons::Ok : messages.shown().first().buttons,
                  ui::Buttons::Ok);
        if (!c.selected.isEmpty()) {
            // In the missing-file case the selection moves to missing1, the later of the two
            // missing paths, not missing2.
            ASSERT_TRUE(screen.List1->currentItem());
            EXPECT_EQ(screen.List1->currentItem()->text(), c.selected);
        }
        // No case hands control on to another program, whether its check fails or passes.
        EXPECT_TRUE(handedTo.isEmpty());
    }
}

}  // namespace
