// XASCSVB's conversion with the engine, read back with an independent reader.

#include "support/ToolJobTestSupport.h"

#include "platform/codec/Cp932.h"
#include "platform/office/LockFile.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "shared/controls/ImText.h"
#include "shared/launch/Launcher.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/ui/KeyScript.h"
#include "tools/xascsvb/FRM_XASCSVB1.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace kx;
using namespace kx::xascsvb;

namespace {

// Drives XASCSVB's conversion through F12 with a real office engine and reads the written books
// back with Python scripts built on xlrd, apart from the engine. Each test builds and starts a
// fresh FRM_XASCSVB1, records launched programs instead of running them, and uses a temporary home
// for the documents folder. run() puts the input, method and destination on the screen, presses
// F12, and notes each engine's process id with OfficeEnvironment. The tests cover both conversion
// methods, code pages, sheet limits, refused targets, start-up checks and a confirmed stop. The
// environment is registered once for all tests of the program.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);
// Expected messages for an input named like the book and for a target held open elsewhere,
// compared in the replacement test.
const QString kSame = QStringLiteral("入力データと同じ名前のブックには保存できません。");
const QString kOpen = QStringLiteral("Excelで同じ名前のブックが既に開かれています");

class XascsvbJob : public test::ToolJobTest {
protected:
    XascsvbJob() : ToolJobTest("XASCSVB") {}
    void SetUp() override {
        ToolJobTest::SetUp();
        screen = std::make_unique<FRM_XASCSVB1>();
        // Starts the screen as the frame does, so F12 and the keys are wired before each test.
        tools::SP_Screen_Start(screen.get());
    }
    void TearDown() override {
        // The screen goes before the base teardown runs.
        screen.reset();
        ToolJobTest::TearDown();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = appData.root() + QLatin1Char('/') + name;
        test::writeBytes(path, bytes);
        return path;
    }
    // F12 with the input, the method and the destination on the screen.
    void run(const QString& input, int method, int saveTo) {
        // method 1 picks optH1 and any other value optH2; saveTo 1 picks optHzn1, otherwise
        // optHzn2.
        screen->txtInFname->setText(input);
        (method == 1 ? screen->optH1 : screen->optH2)->setChecked(true);
        (saveTo == 1 ? screen->optHzn1 : screen->optHzn2)->setChecked(true);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        auto& session = office::Session::instance();
        // The engine's pid is noted even when the run fails, so the environment can check it
        // later.
        test::OfficeEnvironment::pids().insert(session.lastEnginePid());
        // Each conversion ends its own engine; the tool stays for the next.
        EXPECT_FALSE(session.isRunning());
        // engineAlive scans the running engine processes for that pid.
        EXPECT_FALSE(engineAlive(session.lastEnginePid()));
        EXPECT_TRUE(screen->isEnabled());
        EXPECT_TRUE(screen->isVisible());
        EXPECT_FALSE(excelRunWindowLoaded());
        EXPECT_TRUE(handedTo.isEmpty());
    }
    static bool engineAlive(qint64 pid) {
        for (const auto& p : office::engineProcesses())
            if (p.pid == pid) return true;
        return false;
    }
    QStringList opened() const {
        QStringList paths;
        for (const auto& call : launcher.calls())
            paths << call.args.value(1);
        return paths;
    }
    // The cells as python3-xlrd reads them.
    QJsonObject readXls(const QString& path, const QStringList& cells) {
        // The script gets the path, the sheet name and each cell as Sheet!Cell, and its standard
        // output is parsed as one JSON object.
        QStringList args{QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_xls.py"), path, kSheetName};
        for (const QString& c : cells)
            args << kSheetName + QLatin1Char('!') + c;
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // The active sheet and the active cell of each sheet, as the file holds them.
    QStringList windowRecords(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_biff.py"), path});
        EXPECT_TRUE(p.waitForFinished(60000));
        QStringList out;
        // Only the WINDOW1 and SELECTION record lines are kept; each line is tab-separated as
        // owner, record name and values.
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("\tWINDOW1\t")) ||
                line.contains(QStringLiteral("\tSELECTION\t")))
                out << line;
        return out;
    }
    std::unique_ptr<FRM_XASCSVB1> screen;
    launch::RecordingLauncher launcher;
    test::TempHome home;
};

TEST_F(XascsvbJob, BothMethodsFromOneFixture) {
    // Row 1 holds eleven fields that method 1 must keep as text: leading zeros, a quoted comma, 10
    // and 11 digits, a formula, signs, a date, a percentage, doubled quotes, and half-width and
    // special characters. Row 2 ends in an empty field, and row 3 holds a quoted CRLF.
    QString text = QStringLiteral(
        "0012,\"x,y\",1234567890,12345678901,=1+1,+A1,-5,2024/01/05,12%,\"he said \"\"hi\"\"\",ｱｲｳ①㈱\na,b,\n"
        "\"p\r\nq\"\n");
    // Rows whose widest fields come late and among many, for the column widths.
    for (int i = 0; i < 30; ++i)
        text += QString(i % 9 + 1, QLatin1Char('x')) +
                QStringLiteral(",%1,%2\n")
                    .arg(i * 37)
                    .arg(i == 27 ? QStringLiteral("株式会社ＡＢＣ") : QStringLiteral("ｶﾅ"));
    // A last row whose first field is the widest of column A.
    text += QStringLiteral("WWWWWWWW,1,i\n");
    const QByteArray fixture = *codec::cp932::encode(text);
    // The same bytes go to two inputs, so each method writes its own book named after its input.
    const QString in1 = write(QStringLiteral("方式1.csv"), fixture);
    const QString in2 = write(QStringLiteral("方式2.csv"), fixture);
    {
        // 022 gives 0644 and 027 gives 0640 from 0666, which shows the mode follows the umask
        // rather than fixed permissions.
        const test::WithUmask mask(022);
        run(in1, 1, 2);
    }
    {
        const test::WithUmask mask(027);
        run(in2, 2, 2);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString out1 = appData.root() + QStringLiteral("/方式1.XLS");
    const QString out2 = appData.root() + QStringLiteral("/方式2.XLS");
    // New books: the mode the user's umask gives a new file.
    EXPECT_EQ(test::modeOf(out1), 0644);
    EXPECT_EQ(test::modeOf(out2), 0640);
    // The second file's book is the one opened last.
    EXPECT_EQ(opened(), (QStringList{out1, out2}));
    // The input is left byte for byte as written.
    EXPECT_EQ(test::readBytes(in1), fixture);

    const QStringList row1{"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1", "J1", "K1"};
    const QStringList texts{"0012", "x,y",        "1234567890", "12345678901",    "=1+1",  "+A1",
                            "-5",   "2024/01/05", "12%",        "he said \"hi\"", "ｱｲｳ①㈱"};
    const QStringList others{"A2", "B2", "C2", "A3", "B3"};
    // xlrd's cell types: 1 text, 2 number, 3 date.
    constexpr int kText = 1, kNumber = 2, kDate = 3;

    const QJsonObject x1 = readXls(out1, row1 + others);
    EXPECT_EQ(x1[QStringLiteral("sheets")].toArray(), QJsonArray{kSheetName});
    const QJsonObject c1 = x1[QStringLiteral("cells")].toObject();
    auto cell = [&](const QJsonObject& cells, const QString& name) {
        return cells[kSheetName + QLatin1Char('!') + name].toObject();
    };
    // Method 1 writes every field of row 1 as text in the "@" format, whatever it looks like.
    for (int i = 0; i < row1.size(); ++i) {
        SCOPED_TRACE(row1[i].toStdString());
        EXPECT_EQ(cell(c1, row1[i])[QStringLiteral("type")].toInt(), kText);
        EXPECT_EQ(cell(c1, row1[i])[QStringLiteral("value")].toString(), texts[i]);
        EXPECT_EQ(cell(c1, row1[i])[QStringLiteral("format")].toString(), QStringLiteral("@"));
    }
    // Row 2 has two cells; the quoted line break stays in its one cell.
    EXPECT_EQ(cell(c1, QStringLiteral("A2"))[QStringLiteral("value")].toString(), QStringLiteral("a"));
    EXPECT_EQ(cell(c1, QStringLiteral("B2"))[QStringLiteral("value")].toString(), QStringLiteral("b"));
    EXPECT_EQ(cell(c1, QStringLiteral("A2"))[QStringLiteral("format")].toString(), QStringLiteral("@"));
    EXPECT_TRUE(cell(c1, QStringLiteral("C2"))[QStringLiteral("value")].toString().isEmpty());
    // The line break may come back with or without its carriage return; both count.
    const QString broken = cell(c1, QStringLiteral("A3"))[QStringLiteral("value")].toString();
    EXPECT_TRUE(broken == QStringLiteral("p\nq") || broken == QStringLiteral("p\r\nq"))
        << broken.toStdString();
    EXPECT_EQ(cell(c1, QStringLiteral("A3"))[QStringLiteral("format")].toString(), QStringLiteral("@"));
    EXPECT_TRUE(cell(c1, QStringLiteral("B3"))[QStringLiteral("value")].toString().isEmpty());
    // The sheet is active, with A1 selected.
    EXPECT_EQ(x1[QStringLiteral("selected")].toArray(), QJsonArray{1});
    // WINDOW1 value 0 makes the first sheet the active one; SELECTION 0,0 is A1.
    EXPECT_EQ(windowRecords(out1), (QStringList{QStringLiteral("(globals)\tWINDOW1\t0"),
                                                kSheetName + QStringLiteral("\tSELECTION\t0,0")}));

    // Method 2 types by content: "0012" and the 10-digit field become numbers, the 11-digit one
    // stays text, "-5" is a number, and the date field becomes a date cell in yyyy/mm/dd.
    const QJsonObject c2 = readXls(out2, row1 + others)[QStringLiteral("cells")].toObject();
    const struct {
        const char* cell;
        int type;
        double number;
        const char16_t* format;  // nullptr: any but "@"
    } typed[] = {
        {"A1", kNumber, 12, nullptr}, {"C1", kNumber, 1234567890, nullptr}, {"D1", kText, 0, u"@"},
        {"G1", kNumber, -5, nullptr}, {"H1", kDate, 45296, u"yyyy/mm/dd"},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.cell);
        const QJsonObject c = cell(c2, QLatin1String(t.cell));
        EXPECT_EQ(c[QStringLiteral("type")].toInt(), t.type);
        if (t.type != kText) {
            EXPECT_EQ(c[QStringLiteral("value")].toDouble(), t.number);
        }
        // The format is compared lower-cased, so the case the engine writes it in does not matter.
        if (t.format)
            EXPECT_EQ(c[QStringLiteral("format")].toString().toLower(), QString::fromUtf16(t.format));
        else
            EXPECT_NE(c[QStringLiteral("format")].toString(), QStringLiteral("@"));
    }
    EXPECT_EQ(cell(c2, QStringLiteral("H1"))[QStringLiteral("date")].toArray(),
              (QJsonArray{2024, 1, 5, 0, 0, 0}));
    EXPECT_EQ(cell(c2, QStringLiteral("D1"))[QStringLiteral("value")].toString(),
              QStringLiteral("12345678901"));

    // Every column as wide as the engine fits it to all its cells.
    for (const QString& out : {out1, out2}) {
        SCOPED_TRACE(out.toStdString());
        auto book = office::Session::instance().open(out, office::OpenMode::ReadOnly);
        ASSERT_TRUE(book);
        std::vector<int> saved;
        for (int c = 0; c < 11; ++c)
            saved.push_back(book->columnWidth(kSheetName, c).value_or(-1));
        // Widths are read, then autofit is run on the read-only copy. Each width must stay within
        // 30 of its autofit width, so the tool fitted all 11 columns.
        ASSERT_TRUE(book->autofitColumns(kSheetName).ok);
        for (int c = 0; c < 11; ++c)
            EXPECT_NEAR(saved[size_t(c)], book->columnWidth(kSheetName, c).value_or(-1), 30) << c;
        book->close();
    }
    // Records the engine used for these reads with the environment.
    test::OfficeEnvironment::noteEngine();
    // Method 2 keeps fields that are no plain number or date as text: the quoted comma, the
    // formula, +A1, the percentage, the quotes and the special characters.
    for (const char* name : {"B1", "E1", "F1", "I1", "J1", "K1"}) {
        const int i = int(row1.indexOf(QLatin1String(name)));
        EXPECT_EQ(cell(c2, QLatin1String(name))[QStringLiteral("type")].toInt(), kText) << name;
        EXPECT_EQ(cell(c2, QLatin1String(name))[QStringLiteral("value")].toString(), texts[i]) << name;
    }
}

TEST_F(XascsvbJob, TheDocumentsFolderIsMadeForTheBookAndAnEmptyInputGivesAnEmptySheet) {
    const QString in = write(QStringLiteral("空.csv"), QByteArray());
    // The documents folder must not exist yet; saveTo 1 creates it for the fixed book name.
    ASSERT_FALSE(QFileInfo::exists(home.documents()));
    run(in, 1, 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString out = home.documents() + QStringLiteral("/汎用CSV.XLS");
    EXPECT_EQ(opened(), QStringList{out});
    const QJsonObject x = readXls(out, {QStringLiteral("A1")});
    EXPECT_EQ(x[QStringLiteral("sheets")].toArray(), QJsonArray{kSheetName});
    // An empty input gives the one sheet with no A1 cell, which reads back as null.
    EXPECT_TRUE(x[QStringLiteral("cells")].toObject()[kSheetName + QStringLiteral("!A1")].isNull());
}

TEST_F(XascsvbJob, TheSameDataInCp932Utf8AndUtf8WithItsMarkGivesTheSameBook) {
    // Method 2 counts characters, not bytes: the 11-character field stays
    // text, the 10-digit one becomes a number in every code page.
    const QString text = QStringLiteral(
        "顧客番号,氏名,住所,登録日\r\n"
        "0012345678,山田　太郎,東京都千代田区丸の内一丁目,2024/01/05\r\n"
        "12,ｶﾀｶﾅ①㈱髙,\"大阪,北区\",株式会社ＡＢＣＤＥＦＧ\r\n");
    const QByteArray utf8 = text.toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"cp932.csv", *codec::cp932::encode(text)},
        {"utf8.csv", utf8},
        {"bom.csv", QByteArray("\xEF\xBB\xBF") + utf8},
    };
    QStringList books;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString in = write(QLatin1String(f.name), f.bytes);
        run(in, 2, 2);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        // Every cell of the book: its type, value and number format.
        QProcess p;
        // An inline xlrd script dumps each sheet's name and every cell as type, value and format
        // string, so the three books compare as text.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import json, sys, xlrd\n"
                                "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                "json.dump([[s.name] + [[c.ctype, c.value, "
                                "b.format_map[b.xf_list[c.xf_index].format_key].format_str] "
                                "for r in range(s.nrows) for c in s.row(r)] for s in b.sheets()], "
                                "sys.stdout, ensure_ascii=False)\n"),
                 outputPath(in, 2)});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        books << QString::fromUtf8(p.readAllStandardOutput());
    }
    ASSERT_EQ(books.size(), 3);
    // cells[0] is the sheet name, so cells[1..4] are the header row, [5..8] row 2 and [9..12] row
    // 3; cells[12] is D3.
    const QJsonArray cells = QJsonDocument::fromJson(books[0].toUtf8()).array()[0].toArray();
    EXPECT_EQ(cells[1].toArray()[1].toString(), QStringLiteral("顧客番号"));
    EXPECT_EQ(cells[6].toArray()[1].toString(), QStringLiteral("山田　太郎"));
    EXPECT_EQ(cells[9].toArray()[1].toDouble(), 12);
    EXPECT_EQ(cells[10].toArray()[1].toString(), QStringLiteral("ｶﾀｶﾅ①㈱髙"));
    // D3 is eleven characters long and keeps the text format.
    EXPECT_EQ(cells[12].toArray()[2].toString(), QStringLiteral("@"));
    // The whole dumps must match, so the code page found changes nothing in the book.
    EXPECT_EQ(books[1], books[0]);
    EXPECT_EQ(books[2], books[0]);
}

TEST_F(XascsvbJob, BeyondTheSheetsLimitsOrInNoKnownCodePageNothingIsWritten) {
    QByteArray wide = "a\r\n";
    for (int i = 0; i < 257; ++i)
        wide += i ? ",1" : "1";
    QByteArray tall;
    // 65537 lines, one over 65536.
    for (int i = 0; i < 65537; ++i)
        tall += "1\n";
    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* message;
    } table[] = {
        {"wide.csv", wide, u"2行目の項目数が256を超えるため、エクセルブック(XLS)に変換できません。"},
        {"tall.csv", tall, u"行数が65536行を超えるため、エクセルブック(XLS)に変換できません。"},
        // The UTF-8 mark before bytes that are no UTF-8, and bytes that are neither.
        {"mark.csv", "\xEF\xBB\xBF\x82\xA0,1\r\n", nullptr},
        {"neither.csv", "a,\x80\xFF\r\n", nullptr},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        messages.clear();
        const QString in = write(QLatin1String(row.name), row.bytes);
        run(in, 2, 2);
        // A code-page failure names the input after a carriage return.
        const QString message = row.message ? QString::fromUtf16(row.message)
                                            : QStringLiteral("文字コードを判別できません。\r") + in;
        EXPECT_EQ(messages.texts(), QStringList{message});
        // No book was written for this input, and nothing was launched.
        EXPECT_FALSE(QFileInfo::exists(outputPath(in, 2)));
        EXPECT_TRUE(launcher.calls().isEmpty());
    }
}

TEST_F(XascsvbJob, ATargetThatMayNotBeReplacedStaysAsItWas) {
    const QByteArray csv = "1,2\r\n";
    // The input itself, named like the book.
    const QString named = write(QStringLiteral("x.XLS"), csv);
    // A book open in the user's office.
    QDir().mkpath(home.documents());
    const QString held = home.documents() + QStringLiteral("/汎用CSV.XLS");
    test::writeBytes(held, "a book of the user's");
    // A lock file beside the held book makes it count as open elsewhere.
    test::writeBytes(office::lockFilePath(held), "someone,host,someone,01.01.2024 09:00,file:///x;");
    // A book marked read-only.
    const QString in = write(QStringLiteral("ro.csv"), csv);
    const QString readOnly = write(QStringLiteral("ro.XLS"), "kept");
    // The owner and group may only read, so the write is refused.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const struct {
        QString input;
        int saveTo;
        QString target;
        QString message;
    } table[] = {
        {named, 2, named, kSame},
        {in, 1, held, kOpen},
        {in, 2, readOnly,
         QStringLiteral("下記ファイルに結果を保存できませんでした。\r") + readOnly +
             QStringLiteral("\rファイルに書き込む権限がありません。")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.target.toStdString());
        messages.clear();
        const QByteArray before = test::readBytes(row.target);
        // Every row runs method 1; each target must keep its bytes, with nothing launched.
        run(row.input, 1, row.saveTo);
        EXPECT_EQ(messages.texts(), QStringList{row.message});
        EXPECT_EQ(test::readBytes(row.target), before);
        EXPECT_TRUE(launcher.calls().isEmpty());
    }
    // The input named like the book was not overwritten.
    EXPECT_EQ(test::readBytes(named), csv);
}

TEST_F(XascsvbJob, F12ChecksThatTheOfficeStartsAndThatTheFileIsThere) {
    // No office: the critical message, and no check after it.
    excel::guard::Probes none;
    // With the installed probe failing, the critical message is the only one, shown before any
    // input check.
    none.isInstalled = [] { return false; };
    excel::guard::setProbes(none);
    screen->txtInFname->clear();
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Excelがインスツールされていない、または\rExcelの"
                             "バージョンを認識できません。\rこの処理は実行できません。"));
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Critical);

    excel::guard::Probes installed;
    installed.isInstalled = [] { return true; };
    excel::guard::setProbes(installed);
    // Blanks and a missing path both fail the existence check, and focus returns to the input box.
    for (const QString& typed : {QStringLiteral("   "), appData.root() + QStringLiteral("/ない.csv")}) {
        messages.clear();
        screen->txtInFname->setText(typed);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("そのファイルは存在しません。")});
        EXPECT_EQ(QApplication::focusWidget(), screen->txtInFname);
    }
    test::OfficeEnvironment::pids().insert(office::Session::instance().lastEnginePid());
    // Neither failure launched the engine.
    EXPECT_FALSE(office::Session::instance().isLaunched());
    EXPECT_TRUE(launcher.calls().isEmpty());
}

TEST_F(XascsvbJob, AStopConfirmedBeforeTheSaveMakesNoBook) {
    QByteArray csv;
    // 20000 rows make the job long enough for the timer to catch both moments.
    for (int i = 0; i < 20000; ++i)
        csv += QByteArray::number(i) + ",商品" + QByteArray::number(i % 97) + ",2024/01/05\r\n";
    const QString in = write(QStringLiteral("長い.csv"), csv);
    // "中断" pressed and confirmed while the job still prepares (before the
    // write shows a count; the loop's start once cleared such a stop), and
    // once the write has shown its first count.
    const struct {
        const char* moment;
        bool written;
    } table[] = {{"preparing", false}, {"writing", true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.moment);
        messages.clear();
        // The queued Yes answers the stop confirmation.
        messages.answer(ui::Answer::Yes);
        bool pressed = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (pressed || !excelRunWindowLoaded()) return;
            // Presses only in the wanted phase: with the bar still at zero for "preparing", above
            // zero for "writing".
            if ((excelRunWindow().proBAR->value() > 0) != row.written) return;
            pressed = true;
            excelRunWindow().Command1->click();
        });
        // Every pass of the event loop looks.
        timer.start(0);
        run(in, 2, 2);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("処理を中断してもよろしいですか？")});
        // Even a stop after the write has begun leaves no book behind.
        EXPECT_FALSE(QFileInfo::exists(outputPath(in, 2)));
        EXPECT_TRUE(launcher.calls().isEmpty());
    }
}

}  // namespace
