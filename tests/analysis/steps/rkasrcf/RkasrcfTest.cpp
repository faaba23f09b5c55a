// The source-file step without the engine: the screen at start, browsing,
// the input check and F12 with CSV sources.

#include "RkasrcfFixture.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/FileDialogSeam.h"

#include <QFileInfo>

using namespace kx;
using kx::test::RkasrcfStep;

namespace {

// The lines of the parameter file that hold sheet names and counts.
QStringList sheetLines(const QString& path) {
    QStringList lines;
    // The prefix "[strSprGaiShe" without its closing bracket takes the numbered keys of both
    // sides, such as "[strSprGaiShe1]" and "[strSprGaiShe2]".
    for (const QString& line : codec::cp932::decodeLossy(test::readBytes(path)).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("[intSprGaiSheS]")) ||
            line.startsWith(QStringLiteral("[strSprGaiShe")))
            lines << line;
    return lines;
}

TEST_F(RkasrcfStep, OpensOnTheAmountChoiceAndBrowsesByFormat) {
    // Amount choice "1" means one file; both "" and "2" open with two files. In one-file mode box
    // 2 shows empty even though the record holds a name, is disabled, takes the tooltip base
    // colour and its browse key F8 opens no dialog.
    const struct {
        const char* kobSyKb;
        bool oneFile;
    } starts[] = {{"1", true}, {"", false}, {"2", false}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.kobSyKb);
        auto step =
            open(record("2", s.kobSyKb, QStringLiteral("/data/顧客.csv"), QStringLiteral("/data/購買.csv")));
        EXPECT_EQ(step->windowTitle(), QStringLiteral("(RKASRCF1) "));
        EXPECT_EQ(step->txtGaiFnam_1->text(), QStringLiteral("/data/顧客.csv"));
        EXPECT_EQ(step->optKobSyKb1->isChecked(), s.oneFile);
        EXPECT_EQ(step->optKobSyKb2->isChecked(), !s.oneFile);
        EXPECT_EQ(step->txtGaiFnam_2->text(), s.oneFile ? QString() : QStringLiteral("/data/購買.csv"));
        EXPECT_EQ(step->txtGaiFnam_2->isEnabled(), !s.oneFile);
        EXPECT_EQ(step->cmdF8->isEnabled(), !s.oneFile);
        EXPECT_EQ(step->txtGaiFnam_2->palette().color(QPalette::Disabled, QPalette::Base),
                  s.oneFile ? QApplication::palette().color(QPalette::ToolTipBase) : QColor(Qt::white));

        // The scripted dialogs record each request instead of showing a window, so the count tells
        // whether F8 browsed at all.
        ui::ScriptedFileDialogs dialogs;
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F8")));
        EXPECT_EQ(dialogs.requests().size(), s.oneFile ? 0 : 1);
    }

    // The filter of the F9 dialog follows the format in the record: "1" offers XLS books, "2" CSV
    // files.
    const struct {
        const char* format;
        const char* filter;
    } browses[] = {{"1", "エクセルブック(XLS)"}, {"2", "カンマ区切り(CSV)"}};
    for (const auto& b : browses) {
        SCOPED_TRACE(b.format);
        auto step = open(record(b.format, "1", QStringLiteral("/data/前.xls")));
        ui::ScriptedFileDialogs dialogs;
        // Answers are queued in order: the first F9 takes the chosen path into box 1, the second
        // is cancelled and must leave that path in place.
        dialogs.choose({QStringLiteral("/data/選んだ")});
        dialogs.cancel();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F9")));
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("ファイル読込"));
        ASSERT_EQ(dialogs.requests()[0].filters.size(), 1);
        EXPECT_EQ(dialogs.requests()[0].filters[0].label, QString::fromUtf8(b.filter));
        EXPECT_EQ(step->txtGaiFnam_1->text(), QStringLiteral("/data/選んだ"));
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F9")));
        EXPECT_EQ(dialogs.requests().size(), 2);
        EXPECT_EQ(step->txtGaiFnam_1->text(), QStringLiteral("/data/選んだ"));
    }
}

// With its own box empty, each browse key starts in the folder of the file named in the other box:
// F8 for box 2 from box 1, F9 for box 1 from box 2.
TEST_F(RkasrcfStep, AnEmptyBoxBrowsesFromTheOtherSourcesFolder) {
    const QString customers = someFile("顧客.csv");
    const QString folder = QFileInfo(customers).absolutePath();
    const struct {
        const char* key;
        QString file1, file2;
    } cases[] = {{"F8", customers, QString()}, {"F9", QString(), customers}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto step = open(record("2", "2", c.file1, c.file2));
        ui::ScriptedFileDialogs dialogs;
        dialogs.cancel();
        EXPECT_TRUE(ui::playKeys(QString::fromUtf8(c.key)));
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.requests()[0].folder, folder);
    }
}

// Every refused case must show exactly one message, leave the parameter file byte for byte as it
// was, hand over to nobody and leave the screen enabled.
TEST_F(RkasrcfStep, ChecksTheNamesAndTheFormatBeforeWriting) {
    const QString there = someFile("顧客.csv");
    const QString missing = appData.root() + QStringLiteral("/ない.csv");
    const QString folder = appData.root();
    const QString formatRefused =
        QStringLiteral("このデータ形式には対応していません。\r前画面でデータの形式を指定し直してください。");
    const QString empty = QStringLiteral("指定してください");
    const QString absent = QStringLiteral("そのファイルは存在しません。");
    // Box 1 cases keep a valid box 2, so box 1 is checked first; blanks count as empty and a
    // folder as a missing file. The "no format" case runs in one-file mode with box 2 empty, so
    // the format is refused before box 2 could be.
    const struct {
        const char* name;
        const char* format;
        bool twoFiles;
        QString box1, box2;
        QString message;
        int focus;  // 1 or 2: the box; 0: none asserted
    } cases[] = {
        {"box 1 empty", "2", true, QString(), there, empty, 1},
        {"box 1 blanks", "2", true, QStringLiteral("   "), there, empty, 1},
        {"box 1 missing", "2", true, missing, there, absent, 1},
        {"box 1 a folder", "2", true, folder, there, absent, 1},
        {"box 2 empty", "2", true, there, QString(), empty, 2},
        {"box 2 blanks", "2", true, there, QStringLiteral("   "), empty, 2},
        {"box 2 missing", "2", true, there, missing, absent, 2},
        {"box 2 a folder", "2", true, there, folder, absent, 2},
        {"a format with no step", "3", true, there, there, formatRefused, 0},
        {"no format", "", false, there, QString(), formatRefused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto step = open(record(c.format, c.twoFiles ? "2" : "1"));
        // Taken after open, which writes the record, so only a write by F12 would change these
        // bytes.
        const QByteArray before = test::readBytes(paramPath());
        step->txtGaiFnam_1->setText(c.box1);
        step->txtGaiFnam_2->setText(c.box2);
        // Cleared so only the message from this F12 is compared.
        messages.clear();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus == 1 ? step->txtGaiFnam_1 : step->txtGaiFnam_2);
        }
        EXPECT_EQ(test::readBytes(paramPath()), before);
        EXPECT_TRUE(handedTo.isEmpty());
        EXPECT_TRUE(step->isEnabled());
    }
}

// The earlier record carries sheet names on both sides; a CSV source must keep them untouched and
// hand over to the heading step instead of the sheet step.
TEST_F(RkasrcfStep, CsvSourcesAreStoredWithoutOpeningABook) {
    const QString customers = someFile("顧客.csv");
    const QString purchases = someFile("購買.csv");
    typAnalysisParam earlier = record("2", "2", QStringLiteral("/old/1.csv"), QStringLiteral("/old/2.csv"));
    earlier.intSprGaiSheS[1] = 2;
    earlier.strSprGaiSheN[1][1] = QStringLiteral("前の1");
    earlier.strSprGaiSheN[1][2] = QStringLiteral("前の2");
    earlier.intSprGaiSheS[2] = 1;
    earlier.strSprGaiSheN[2][1] = QStringLiteral("前の購買");
    const struct {
        const char* name;
        bool twoFiles;
        QString box2;
        QString stored2;
    } cases[] = {
        {"two files, names with blanks around", true, QStringLiteral("  ") + purchases + QStringLiteral(" "),
         purchases},
        // The greyed box is not checked, and stored as it stands.
        {"one file with a name left in box 2", false, QStringLiteral("x"), QStringLiteral("x")},
    };
    // With no engine the fixture's probe reports it missing, so any engine check F12 made would
    // show the no-engine message and fail the empty-message expectation.
    engine = false;  // a CSV source needs none
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handedTo.clear();
        auto step = open(earlier);
        const QStringList sheetsBefore = sheetLines(paramPath());
        ASSERT_FALSE(sheetsBefore.isEmpty());
        // The blanks around the name must be trimmed before the check and the store: the record is
        // expected to hold the bare path.
        step->txtGaiFnam_1->setText(QStringLiteral(" ") + customers + QStringLiteral("  "));
        step->txtGaiFnam_2->setText(c.box2);
        (c.twoFiles ? step->optKobSyKb2 : step->optKobSyKb1)->click();
        EXPECT_EQ(step->txtGaiFnam_2->text(), c.box2);
        messages.clear();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAHEAD")});
        typAnalysisParam written;
        SP_Param_Init(written);
        QString from = paramPath(), result;
        SP_FileIo_Syori(QStringLiteral("RED"), from, result, written);
        ASSERT_EQ(result, QStringLiteral("OK"));
        EXPECT_EQ(written.strSprGaiFnam[1], customers);
        EXPECT_EQ(written.strSprGaiFnam[2], c.stored2);
        EXPECT_EQ(written.strSprKobSyKb, c.twoFiles ? QStringLiteral("2") : QStringLiteral("1"));
        // Sheet lines compared as text show that F12 with CSV sources neither read nor cleared the
        // sheet names.
        EXPECT_EQ(sheetLines(paramPath()), sheetsBefore);
    }
}

}  // namespace

namespace {

// The keyboard alone names both files: the screen opens in the customer
// file's box, and Tab passes its browse button on to the purchase file's box.
TEST_F(RkasrcfStep, TheFileNamesAreTypedFromTheFirstBox) {
    // An empty amount choice opens in two-file mode, so box 2 is enabled and reachable by Tab.
    auto step = open(record("2", ""));
    EXPECT_EQ(QApplication::focusWidget(), step->txtGaiFnam_1);
    // The first Tab moves onto the browse button of box 1 and the second onto box 2; each quoted
    // item is typed as text.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("\"/tmp/a/customers.csv\" Tab*2 \"/tmp/a/purchases.csv\"")));
    EXPECT_EQ(step->txtGaiFnam_1->text(), QStringLiteral("/tmp/a/customers.csv"));
    EXPECT_EQ(step->txtGaiFnam_2->text(), QStringLiteral("/tmp/a/purchases.csv"));
}

}  // namespace
