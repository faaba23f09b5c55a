// XASCSVB's screen, record XASCSVB.PRM, the output path, the field rule of
// method 2 and the limits of the count pass, without the engine.

#include "support/ToolTestSupport.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/FileDialogSeam.h"
#include "shared/controls/ImText.h"
#include "shared/io/TextFiles.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xascsvb/CsvBook.h"
#include "tools/xascsvb/FRM_XASCSVB1.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace kx;
using namespace kx::xascsvb;

namespace {

// Fixture for the screen tests: the base supplies appData, messages and handedTo. TempHome gives
// the run its own home folder, so the documents folder and the record start empty in each test.
class Xascsvb : public test::ToolTest {
protected:
    // The record lives in the tools folder under appData, and every test reads and writes it there
    // byte for byte.
    QString recordPath() const { return appData.tools() + QStringLiteral("XASCSVB.PRM"); }
    test::TempHome home;
};

TEST_F(Xascsvb, TheScreenHasTheMethodsTheNameBoxAndTheDestinations) {
    FRM_XASCSVB1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.objectName(), QStringLiteral("FRM_XASCSVB1"));
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASCSVB1) "));
    EXPECT_EQ(screen.Frame1->title(), QStringLiteral("CSV形式データ"));
    EXPECT_EQ(screen.Frame2->title(), QStringLiteral("保存"));
    // Each row names a control, the frame it must sit in and its caption. Buttons are checked
    // through their text and the rest as labels, so one loop covers both kinds.
    const struct {
        QWidget* control;
        const char* name;
        QWidget* frame;
        const char16_t* caption;
    } table[] = {
        {screen.optH1, "optH1", screen.Frame1, u"方式1"},
        {screen.lbl212, "lbl212", screen.Frame1, u"全セルを文字型とする。"},
        {screen.optH2, "optH2", screen.Frame1, u"方式2"},
        {screen.lbl112, "lbl112", screen.Frame1,
         u"EXCELでCSV形式のデータを読み込んだ場合、設定次第では数字項目が 3 E+2 "
         u"のように指数表示になってしまうのを回避する。"},
        {screen.optHzn1, "optHzn1", screen.Frame2, u"マイドキュメントに汎用.XLSとして保存後表示"},
        {screen.optHzn2, "optHzn2", screen.Frame2, u"入力データと同じ名前のエクセルブックで保存後表示"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->objectName(), QLatin1String(row.name));
        EXPECT_EQ(row.control->parentWidget(), row.frame);
        const QString caption = QString::fromUtf16(row.caption);
        if (auto* b = qobject_cast<QAbstractButton*>(row.control))
            EXPECT_EQ(b->text(), caption);
        else
            EXPECT_EQ(qobject_cast<QLabel*>(row.control)->text(), caption);
    }
    EXPECT_EQ(screen.txtInFname->objectName(), QStringLiteral("txtInFname"));
    EXPECT_EQ(screen.txtInFname->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.cmdF9->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.Image1->parentWidget(), screen.Frame1);
    EXPECT_FALSE(screen.Image1->pixmap().isNull());
    // These names must not exist on the screen at all, so findChild returning null is the pass.
    for (const char* absent : {"List1", "Command1", "Command2"})
        EXPECT_FALSE(screen.findChild<QWidget*>(QLatin1String(absent))) << absent;

    // Each description selects its option.
    QTest::mouseClick(screen.lbl112, Qt::LeftButton);
    // Clicking the long description of method 2 checks optH2, and clicking the method 1
    // description switches back, so the labels act like their buttons.
    EXPECT_TRUE(screen.optH2->isChecked());
    QTest::mouseClick(screen.lbl212, Qt::LeftButton);
    EXPECT_TRUE(screen.optH1->isChecked());
    // F6 does nothing.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F6")));
    // No message and a still visible screen are the only signs that F6 was ignored.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(screen.isVisible());
}

TEST_F(Xascsvb, AFirstStartShowsAnEmptyBoxMethod1AndTheDocumentsFolder) {
    FRM_XASCSVB1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_TRUE(screen.txtInFname->text().isEmpty());
    EXPECT_TRUE(screen.optH1->isChecked());
    EXPECT_TRUE(screen.optHzn1->isChecked());
    EXPECT_EQ(screen.jobValues().method, 1);
    EXPECT_EQ(screen.jobValues().saveTo, 1);
    // Opening the screen does not create the record; it is written only when the screen is left.
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
}

TEST_F(Xascsvb, TheRecordHoldsThreeTextsWithTheirByteCounts) {
    // The stored path is trimmed into the box; "2" selects the second of
    // each pair and anything else the first.
    QByteArray fixture(tools::kToolRecordLength, '\x5A');
    // The path keeps its spaces here, so the trimming into the box is what is tested. The encoded
    // size is in CP932 bytes, which is two per kanji, not a count of characters.
    const QByteArray path = *codec::cp932::encode(QStringLiteral(" /d/売上.csv "));
    QByteArray head;
    // Each text is a one-byte count, a zero byte and its bytes. After the path come a method text
    // of "2" and a save text of "x", each of count 1. So optH2 and, since "x" is not "2", optHzn1
    // are expected.
    head.append(char(path.size())).append('\0').append(path);
    head.append(
            "\x01\x00"
            "2",
            3)
        .append(
            "\x01\x00"
            "x",
            3);
    // The head overwrites the start of the filler, so the file keeps the full record length and
    // the filler after the texts can be checked later.
    fixture.replace(0, head.size(), head);
    test::writeBytes(recordPath(), fixture);
    {
        FRM_XASCSVB1 screen;
        tools::SP_Screen_Start(&screen);
        EXPECT_EQ(screen.txtInFname->text(), QStringLiteral("/d/売上.csv"));
        // The folder is the trimmed path up to and including its last slash.
        EXPECT_EQ(screen.fileFolder(), QStringLiteral("/d/"));
        EXPECT_TRUE(screen.optH2->isChecked());
        EXPECT_TRUE(screen.optHzn1->isChecked());

        // Written at Escape only, with the box text as typed.
        screen.txtInFname->setText(QStringLiteral("C:\\a.csv"));
        // Changing the box alone writes nothing: the file still equals the fixture until Escape.
        EXPECT_EQ(test::readBytes(recordPath()), fixture);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        // Escape hands control on exactly once, and leaving the block destroys the screen before
        // the record is read.
        EXPECT_EQ(handedTo.size(), 1);
    }
    const QByteArray saved = test::readBytes(recordPath());
    ASSERT_EQ(saved.size(), tools::kToolRecordLength);
    EXPECT_EQ(saved.left(16), test::hex("08 00 43 3A 5C 61 2E 63 73 76 01 00 32 01 00 31"));
    // What follows the three texts is kept as read.
    EXPECT_EQ(saved.mid(16), fixture.mid(16));

    FRM_XASCSVB1 screen;
    tools::SP_Screen_Start(&screen);
    screen.txtInFname->setText(QStringLiteral("  /e/x.csv"));
    screen.optH1->setChecked(true);
    screen.optHzn2->setChecked(true);
    screen.SP_Prm_Save();
    // "  /e/x.csv" has ten characters with its two leading spaces, and the count is 10, so the
    // save does not trim.
    EXPECT_EQ(test::readBytes(recordPath()).left(2), QByteArray("\x0A\x00", 2));
    // Offset 12 is two count bytes plus the ten path bytes. Then come method "1" from optH1 and
    // save "2" from optHzn2, each with a count of one.
    EXPECT_EQ(test::readBytes(recordPath()).mid(12, 6), QByteArray("\x01\x00"
                                                                   "1\x01\x00"
                                                                   "2",
                                                                   6));
    // A path CP932 cannot hold is stored empty, never with "?".
    screen.txtInFname->setText(QStringLiteral("/e/\U0001F600.csv"));
    screen.SP_Prm_Save();
    // With a zero count, the method and save texts move up to offsets 2 to 8.
    EXPECT_EQ(test::readBytes(recordPath()).left(8), QByteArray("\x00\x00\x01\x00"
                                                                "1\x01\x00"
                                                                "2",
                                                                8));
}

TEST_F(Xascsvb, F9TakesTheChosenPathUnchanged) {
    FRM_XASCSVB1 screen;
    tools::SP_Screen_Start(&screen);
    ui::ScriptedFileDialogs dialogs;
    // The scripted dialog answers the next open request with this path. It has no .CSV suffix, yet
    // the path is still taken, even though the filter asks for *.CSV.
    dialogs.choose({QStringLiteral("/d/README")});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F9")));
    EXPECT_EQ(screen.txtInFname->text(), QStringLiteral("/d/README"));
    EXPECT_EQ(screen.fileFolder(), QStringLiteral("/d/"));
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].kind, ui::FileDialogKind::OpenOne);
    // filters.value(0) yields an empty filter if none was sent, so a missing filter fails the
    // compare rather than crashing.
    EXPECT_EQ(dialogs.requests()[0].filters.value(0).pattern, QStringLiteral("*.CSV"));
}

TEST(CsvBookPath, TheOutputIsBesideTheInputOrInTheDocumentsFolder) {
    const struct {
        const char* input;
        const char* output;
    } table[] = {
        {"/d/sales.csv", "/d/sales.XLS"},
        {"/d/sales", "/d/sales.XLS"},
        {"/d/a.b.csv", "/d/a.b.XLS"},
        {"/d/x.XLS", "/d/x.XLS"},
    };
    // Method 2 replaces only the last suffix with .XLS: "a.b.csv" keeps "a.b". It appends .XLS
    // where there is none and leaves an existing .XLS as it is.
    for (const auto& row : table)
        EXPECT_EQ(outputPath(QLatin1String(row.input), 2), QLatin1String(row.output)) << row.input;
    test::TempHome home;
    // Method 1 ignores the input's folder and name entirely and writes into the temporary home's
    // documents folder.
    EXPECT_EQ(outputPath(QStringLiteral("/d/sales.csv"), 1),
              home.documents() + QStringLiteral("/汎用CSV.XLS"));
}

TEST(CsvBookField, Method2MakesValuesOfPlainNumbersAndDatesOnly) {
    const double jan5 = 45296;  // 2024/01/05 as a serial date
    // A row with a number expects a double cell; a row without one expects the field back
    // unchanged as text. The format string is checked in both cases.
    const struct {
        const char16_t* field;
        std::optional<double> number;
        const char16_t* format;
    } table[] = {
        {u"0012", 12, u""},
        {u"-5", -5, u""},
        {u"+5", 5, u""},
        {u"1,234", 1234, u""},
        {u"1,234.5", 1234.5, u""},
        {u"1e3", 1000, u""},
        {u"-1.5E-2", -0.015, u""},
        {u"1234567890", 1234567890, u""},
        {u"2024/01/05", jan5, u"yyyy/mm/dd"},
        {u"2024-1-5", jan5, u"yyyy/mm/dd"},
        // Text, and more than 10 characters marked so.
        {u"12345678901", std::nullopt, u"@"},
        {u"2024/1/5 1:00", std::nullopt, u"@"},
        {u"=1+1", std::nullopt, u""},
        {u"+A1", std::nullopt, u""},
        {u"@SUM(A1)", std::nullopt, u""},
        {u"-", std::nullopt, u""},
        {u"12,34", std::nullopt, u""},
        {u"1,2345", std::nullopt, u""},
        {u"12%", std::nullopt, u""},
        {u"¥100", std::nullopt, u""},
        {u"1/2", std::nullopt, u""},
        {u"10:30", std::nullopt, u""},
        {u"2024/02/30", std::nullopt, u""},
        {u" 12", std::nullopt, u""},
        {u"1e999", std::nullopt, u""},
        {u"", std::nullopt, u""},
        {u"ｱｲｳ①㈱", std::nullopt, u""},
    };
    // Signs, leading zeros, commas in groups of three and exponents give numbers; "1234567890" is
    // ten characters and still a number. "12345678901" has eleven and "2024/1/5 1:00" thirteen, so
    // both become text with "@". Bad groupings, formulas, percents, fractions, times, impossible
    // dates, a leading space, overflow and the empty field stay plain text.
    for (const auto& row : table) {
        const QString field = QString::fromUtf16(row.field);
        SCOPED_TRACE(field.toStdString());
        // Starting from "stale" proves fieldValue always sets the format, even to empty.
        QString format = QStringLiteral("stale");
        const office::CellValue v = fieldValue(field, &format);
        EXPECT_EQ(format, QString::fromUtf16(row.format));
        if (row.number) {
            ASSERT_TRUE(std::holds_alternative<double>(v));
            EXPECT_NEAR(std::get<double>(v), *row.number, 1e-9);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(v));
            EXPECT_EQ(std::get<QString>(v), field);
        }
    }
}

TEST(CsvBookWidths, EachColumnKeepsItsWidestLookingFieldsOnce) {
    // add takes the column, the field as shown, the cell value and the format. Column 2 makes the
    // list three long, and the unused column 1 stays empty.
    WidthCandidates w;
    const QStringList fields{"a",      "",   "全角", "abc", "abc", "ab\nabcde",
                             "ｱｲｳｴｵｶ", "12", "x",    "yy",  "zzz", "1234567"};
    for (const QString& f : fields)
        w.add(2, f, f, QString());
    // A date keeps its numeric value and its date format as the candidate for its column.
    w.add(0, QStringLiteral("2024/01/05"), 45296.0, kDateFormat);
    ASSERT_EQ(w.columns.size(), 3u);
    EXPECT_TRUE(w.columns[1].empty());
    ASSERT_EQ(w.columns[0].size(), 1u);
    EXPECT_EQ(w.columns[0][0].value, office::CellValue(45296.0));
    EXPECT_EQ(w.columns[0][0].format, kDateFormat);
    // Widths here: "1234567" 7, "ｱｲｳｴｵｶ" 6 since half-width kana count once, "ab\nabcde" 5 from
    // its longer line, "全角" 4. The second "abc" is dropped as a duplicate, and "a", "x" and the
    // empty field do not stay.
    QStringList kept;
    for (const auto& k : w.columns[2])
        kept << k.field;
    // Widest first (a double-byte character counts twice, a line break starts
    // a new line); of the rest of the narrowest, the first come stay.
    EXPECT_EQ(kept, (QStringList{"1234567", "ｱｲｳｴｵｶ", "ab\nabcde", "全角", "abc", "zzz", "12", "yy"}));
}

TEST(CsvBookLimits, TheCountPassStopsAtWhatA9703SheetHolds) {
    auto linesOf = [](const QByteArray& data) { return io::splitLines(data, io::LineRule::CsvRecords); };
    QByteArray rows;
    // 65536 records, each ended by a newline, fit exactly. The extra unterminated "a" makes a
    // 65537th record and trips the row limit.
    for (int i = 0; i < 65536; ++i)
        rows += "a\n";
    EXPECT_EQ(limitMessage(linesOf(rows)), QString());
    rows += "a";
    EXPECT_EQ(limitMessage(linesOf(rows)),
              QStringLiteral("行数が65536行を超えるため、エクセルブック(XLS)に変換できません。"));

    QByteArray wide;
    for (int i = 0; i < 256; ++i)
        wide += i ? ",x" : "x";
    // A quoted comma is no separator, and a final comma adds no field.
    const QByteArray fits = "a\r\n\"b,c\"," + wide.mid(2) + ",\r\n" + wide;
    EXPECT_EQ(limitMessage(linesOf(fits)), QString());
    // The quoted line break keeps "q…r" in one record, so the wide line is record 3. Its extra
    // ",y" makes 257 fields there.
    EXPECT_EQ(limitMessage(linesOf("a\n\"q\r\nr\"\n" + wide + ",y")),
              QStringLiteral("3行目の項目数が256を超えるため、エクセルブック(XLS)に変換できません。"));
}

TEST(CsvBookLimits, AFileThatCannotBeReadOrIsDamagedIsNamed) {
    QString message;
    EXPECT_FALSE(readCsvLines(QStringLiteral("/nonexistent/a.csv"), &message));
    // The message is the fixed text, a carriage return, then the path as given.
    EXPECT_EQ(message, QStringLiteral("入力ファイルを読み込めませんでした。\r/nonexistent/a.csv"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.csv"));
    // The quote opens in the second record and is never closed, so reading fails and names the
    // line where the quote began.
    test::writeBytes(path, "a\r\nb,\"c\r\nd\r\n");
    EXPECT_FALSE(readCsvLines(path, &message));
    EXPECT_EQ(message, QStringLiteral("2行目で始まる引用符（\"）が閉じられていません\r") + path);
}

}  // namespace
