// XASMRGE's job on real books, with the engine, read back through the layer
// and with an independent .xls reader.

#include "support/ToolJobTestSupport.h"

#include "support/EngineKiller.h"
#include "support/Fixtures.h"
#include "support/FlatBook.h"
#include "support/OtherFonts.h"
#include "support/UserBooks.h"
#include "support/XlwtBook.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/dialogs/PasswordDialog.h"
#include "shared/launch/Launcher.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/ui/KeyScript.h"
#include "tools/xasmrge/FRM_XASMRGE1.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <optional>
#include <utility>

using namespace kx;
using namespace kx::xasmrge;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

QJsonObject readWithXlrd(const QString& path, const QStringList& cells) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_xls.py"), path,
                        QStringLiteral("シート一覧")} +
                cells);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The differences the independent reader finds between sheets of a source
// book and the gathered book (values, dates by calendar date, visibility).
std::string differences(const QString& source, const QString& result, const QStringList& sheets) {
    QProcess p;
    p.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(SUITE_TEST_SOURCE_DIR "/tools/xasmrge/same_cells.py"), source, result} +
            sheets);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

QStringList names(const QJsonArray& a) {
    QStringList out;
    for (const auto& v : a)
        out << v.toString();
    return out;
}

class XasmrgeJob : public test::ToolJobTest {
protected:
    XasmrgeJob() : ToolJobTest("XASMRGE") {}
    void SetUp() override {
        ToolJobTest::SetUp();
        out = appData.root() + QStringLiteral("/out.xls");
    }
    // A book of the sheets given, each with its own name in A1.
    QString makeBook(const QString& name, const QStringList& sheets) {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        const QString first = book->sheetNames().first();
        for (int i = 1; i < sheets.size(); ++i)
            EXPECT_TRUE(book->addSheet(sheets[i], i).ok);
        EXPECT_TRUE(book->renameSheet(first, sheets[0]).ok);
        for (const QString& s : sheets)
            book->setValues(s, QStringLiteral("A1"), {{name + QLatin1Char(':') + s}});
        const QString path = appData.root() + QLatin1Char('/') + name;
        EXPECT_TRUE(book->saveAs(path, office::SaveFormat::Xls).ok);
        book->close();
        return path;
    }
    // The book described, saved by the engine as an .xls.
    QString makeFlatBook(const QString& name, const test::FlatBook& flat,
                         office::SaveFormat format = office::SaveFormat::Xls) {
        const QString text = appData.root() + QLatin1Char('/') + name + QStringLiteral(".fods");
        test::writeFlatBook(text, flat);
        office::Status st;
        auto book = office::Session::instance().open(text, office::OpenMode::ReadOnly, &st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        const QString path = appData.root() + QLatin1Char('/') + name;
        EXPECT_TRUE(book->saveAs(path, format).ok);
        book->close();
        return path;
    }
    // The job as F12 starts it, the books added in the order given.
    void run(const QStringList& books, const QString& excl, bool exact) {
        office::Session::instance().shutdown();
        FRM_XASMRGE1 screen;
        tools::SP_Screen_Start(&screen);
        for (const QString& b : books)
            screen.addBook(b);
        screen.txtOtFname->setText(out);
        screen.txtJgy_1->setText(excl);
        (exact ? screen.optStIti1 : screen.optStIti2)->setChecked(true);
        handBacksBeforeOpen = -1;
        launch::setHandOver([this](const QString& id, launch::AfterStart after) {
            handedTo << std::make_pair(id, after);
            if (handBacksBeforeOpen < 0) handBacksBeforeOpen = int(launcher.calls().size());
        });
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        test::OfficeEnvironment::noteEngine();
        EXPECT_FALSE(office::Session::instance().isRunning());
    }
    // The job on a copy of `base` named to sort first and `other`, with no
    // books of an earlier run.
    void runWithBaseFirst(const QString& base, const QString& other) {
        messages.clear();
        QFile::remove(QDir(appData.tools()).filePath(QStringLiteral("XASMRGE.PRM")));
        const QString first = appData.root() + QStringLiteral("/0base.xls");
        QFile::remove(first);
        ASSERT_TRUE(QFile::copy(base, first));
        run({first, other}, QString(), true);
    }
    // What the job says of a sheet of `other` it leaves out for the move of
    // its dates.
    static QStringList leftOutForTheDateMove(const QString& other, const QString& sheet) {
        return {QStringLiteral("次のシートはまとめられませんでした。\r") + other + QStringLiteral(" (") +
                sheet +
                QStringLiteral(")：元のブックとまとめ先のブックで日付の数え方（1900 年から／"
                               "1904 年から）が異なり日付を移したため、他のシートの値を使う数式の"
                               "結果を元のブックのとおりに保存できません。")};
    }
    std::unique_ptr<office::Workbook> openOut() {
        office::Status st;
        auto book = office::Session::instance().open(out, office::OpenMode::ReadOnly, &st);
        EXPECT_TRUE(book) << st.error.toStdString();
        return book;
    }
    QString out;
    launch::RecordingLauncher launcher;
    int handBacksBeforeOpen = -1;
};

TEST_F(XasmrgeJob, GathersTheBooksInListOrderWithTheSheetListInFront) {
    const QString a = makeBook(QStringLiteral("a.xls"),
                               {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("除外")});
    const QString b = makeBook(QStringLiteral("b.xls"),
                               {QStringLiteral("S1"), QStringLiteral("T"), QStringLiteral("It's")});
    const QString c = makeBook(QStringLiteral("c.xls"), {QStringLiteral("除外のみ")});
    const QByteArray bBefore = test::readBytes(b);
    {
        const test::WithUmask mask(027);
        run({c, a, b}, QStringLiteral("除外"), false);
    }
    EXPECT_EQ(test::modeOf(out), 0640);  // a new book: the mode the user's umask gives

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Handed back, the book opened, then the program ends.
    EXPECT_EQ(handedTo, (QList<std::pair<QString, launch::AfterStart>>{
                            {QStringLiteral("RKAMENU"), launch::AfterStart::GoOn},
                            {QString(), launch::AfterStart::End}}));
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(handBacksBeforeOpen, 0);  // handed back first, then opened
    EXPECT_EQ(launcher.calls()[0].args.value(1), out);
    EXPECT_EQ(test::readBytes(b), bBefore);

    auto book = openOut();
    ASSERT_TRUE(book);
    const QStringList sheets = book->sheetNames();
    ASSERT_EQ(sheets.size(), 6) << sheets.join(u'|').toStdString();
    const QString bS1 = sheets[3];
    EXPECT_NE(bS1, QStringLiteral("S1"));
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("シート一覧"), QStringLiteral("S1"), QStringLiteral("S2"),
                                   bS1, QStringLiteral("T"), QStringLiteral("It's")}));
    EXPECT_EQ(book->displayText(bS1, QStringLiteral("A1")), QStringLiteral("b.xls:S1"));
    const QString list = QStringLiteral("シート一覧");
    EXPECT_EQ(book->links(list, QStringLiteral("A7")).value(0).remove(QLatin1Char('\'')),
              QStringLiteral("#Its.B1"));
    book->close();
    office::Session::instance().shutdown();

    const QJsonObject x = readWithXlrd(
        out,
        {QStringLiteral("シート一覧!A1"), QStringLiteral("シート一覧!A2"), QStringLiteral("シート一覧!B2"),
         QStringLiteral("シート一覧!C2"), QStringLiteral("シート一覧!A3"), QStringLiteral("シート一覧!B3"),
         QStringLiteral("シート一覧!C3"), QStringLiteral("シート一覧!A5"), QStringLiteral("シート一覧!B5"),
         QStringLiteral("シート一覧!C5"), QStringLiteral("シート一覧!A8")});
    EXPECT_EQ(names(x[QStringLiteral("sheets")].toArray()), sheets);
    const QJsonObject cells = x[QStringLiteral("cells")].toObject();
    auto value = [&](const char* cell) {
        return cells[QStringLiteral("シート一覧!") + QLatin1String(cell)]
            .toObject()[QStringLiteral("value")]
            .toString();
    };
    auto format = [&](const char* cell) {
        return cells[QStringLiteral("シート一覧!") + QLatin1String(cell)]
            .toObject()[QStringLiteral("format")]
            .toString();
    };
    EXPECT_EQ(value("A1"), QStringLiteral("※※　目　　次　※※"));
    EXPECT_EQ(value("A2"), QStringLiteral("クリックすると該当シートに移動します"));
    EXPECT_EQ(value("B2"), QStringLiteral("ブック名"));
    EXPECT_EQ(value("C2"), QStringLiteral("シート名"));
    EXPECT_EQ(value("A3"), QStringLiteral("S1"));
    EXPECT_EQ(value("B3"), a);
    EXPECT_EQ(value("C3"), QStringLiteral("S1"));
    EXPECT_EQ(value("A5"), bS1);
    EXPECT_EQ(value("B5"), b);
    EXPECT_EQ(value("C5"), QStringLiteral("S1"));
    EXPECT_EQ(format("B5"), QStringLiteral("@"));
    EXPECT_EQ(format("C5"), QStringLiteral("@"));
    EXPECT_TRUE(cells[QStringLiteral("シート一覧!A8")].isNull() || value("A8").isEmpty());
    // Every entry a link to B1 of its sheet, showing its name as text.
    const QJsonArray links = x[QStringLiteral("links")].toArray();
    ASSERT_EQ(links.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QJsonObject l = links[i].toObject();
        EXPECT_EQ(l[QStringLiteral("row")].toInt(), i + 2);
        EXPECT_EQ(l[QStringLiteral("col")].toInt(), 0);
        QString mark = l[QStringLiteral("textmark")].toString();
        if (mark.startsWith(QLatin1Char('\''))) {
            const int close = mark.lastIndexOf(QStringLiteral("'!"));
            mark = mark.mid(1, close - 1).replace(QStringLiteral("''"), QStringLiteral("'")) +
                   mark.mid(close + 1);
        }
        EXPECT_EQ(mark, sheets[i + 1] + QStringLiteral("!B1"));
        const QJsonObject shown = cells.value(QStringLiteral("シート一覧!A%1").arg(i + 3)).toObject();
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown[QStringLiteral("type")].toInt(), 1);
        }
    }
    EXPECT_EQ(cells[QStringLiteral("シート一覧!A5")].toObject()[QStringLiteral("type")].toInt(), 1);
    const QJsonArray selected = x[QStringLiteral("selected")].toArray();
    ASSERT_EQ(selected.size(), 6);
    EXPECT_EQ(selected[0].toInt(), 1);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(selected[i].toInt(), 0) << i;
}

TEST_F(XasmrgeJob, ExactMatchKeepsASheetThatOnlyContainsTheName) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1"), QStringLiteral("除外")});
    const QString c = makeBook(QStringLiteral("c.xls"), {QStringLiteral("除外のみ")});
    run({c, a}, QStringLiteral("除外"), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    auto book = openOut();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(),
              (QStringList{QStringLiteral("シート一覧"), QStringLiteral("S1"), QStringLiteral("除外のみ")}));
}

TEST_F(XasmrgeJob, OneBookIsCopiedWithoutItsExcludedSheets) {
    const QString a = makeBook(QStringLiteral("a.xls"),
                               {QStringLiteral("除外"), QStringLiteral("001"), QStringLiteral("A B")});
    const QByteArray before = test::readBytes(a);
    run({a}, QStringLiteral("除外"), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(test::readBytes(a), before);
    auto book = openOut();
    ASSERT_TRUE(book);
    const QString list = QStringLiteral("シート一覧");
    EXPECT_EQ(book->sheetNames(), (QStringList{list, QStringLiteral("001"), QStringLiteral("A B")}));
    // Names that look like numbers stay text, links to names with blanks are quoted.
    EXPECT_EQ(book->displayText(list, QStringLiteral("A3")), QStringLiteral("001"));
    EXPECT_EQ(book->links(list, QStringLiteral("A4")).value(0).remove(QLatin1Char('\'')),
              QStringLiteral("#A B.B1"));
    EXPECT_EQ(book->displayText(list, QStringLiteral("C3")), QStringLiteral("001"));
}

TEST_F(XasmrgeJob, FailuresLeaveNoOutputAndHandBack) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("除外1"), QStringLiteral("除外2")});
    const QString text = appData.root() + QStringLiteral("/0text.xls");
    test::writeBytes(text, "not a workbook\r\n");
    const QString noTemplate = appData.root() + QStringLiteral("/bin/");
    QDir().mkpath(noTemplate);
    const QString locked = appData.root() + QStringLiteral("/0locked.xls");  // listed first
    {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->saveAs(locked, office::SaveFormat::Xls, QStringLiteral("pw")).ok);
        book->close();
    }
    ScriptedPasswords passwords;  // キャンセル
    const struct {
        const char* what;
        QStringList books;
        QString programs;
        QString message;
    } cases[] = {
        {"every sheet excluded",
         {a},
         QStringLiteral(SUITE_PROGRAM_DIR "/"),
         QStringLiteral("まとめるシートがありません。")},
        {"a first book that is no workbook",
         {text, a},
         QStringLiteral(SUITE_PROGRAM_DIR "/"),
         QStringLiteral("ブックではありません。") + text + QStringLiteral("\rこのブックは処理しません。\r")},
        {"a first book whose password is cancelled",
         {locked, a},
         QStringLiteral(SUITE_PROGRAM_DIR "/"),
         QStringLiteral("パスワードがキャンセルされました。\rこのブックは処理しません。\r")},
        {"no template", {a}, noTemplate, QString()},
    };
    test::writeBytes(out, "existing output");
    for (const auto& c : cases) {
        setProgramFolder(c.programs);
        messages.clear();
        handedTo.clear();
        run(c.books, QStringLiteral("除外"), false);
        ASSERT_EQ(messages.texts().size(), 1) << c.what;
        if (!c.message.isEmpty())
            EXPECT_EQ(messages.texts()[0], c.message) << c.what;
        else
            EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral("\r元ブック がない"))) << c.what;
        EXPECT_EQ(handedTo.size(), 1) << c.what;
        if (!handedTo.isEmpty()) {
            EXPECT_EQ(handedTo[0].second, launch::AfterStart::End) << c.what;
        }
        EXPECT_EQ(test::readBytes(out), QByteArray("existing output")) << c.what;
    }
    EXPECT_TRUE(launcher.calls().isEmpty());
}

TEST_F(XasmrgeJob, StoppedDuringTheSecondBookSavesWhatWasGathered) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    const QString b = makeBook(QStringLiteral("b.xls"), {QStringLiteral("T1"), QStringLiteral("T2")});
    const QString c = makeBook(QStringLiteral("c.xls"), {QStringLiteral("U1")});
    messages.answer(ui::Answer::Yes);  // 処理を中断してもよろしいですか？
    // "中断" is pressed once the second book is being read.
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!excelRunWindow().lblKey2->text().startsWith(b)) return;
        press.stop();
        excelRunWindow().Command1->click();
    });
    press.start();
    run({a, b, c}, QString(), true);
    EXPECT_EQ(strTyudan, QStringLiteral("CAN"));
    auto book = openOut();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(),
              (QStringList{QStringLiteral("シート一覧"), QStringLiteral("S1"), QStringLiteral("T1")}));
    EXPECT_EQ(launcher.calls().size(), 1);
}

// An engine that ends while a sheet is gathered is told once, as what it is,
// and no output is written: the sheet limit was not reached, and the save
// that can no longer be made says nothing more.
TEST_F(XasmrgeJob, AnEngineThatEndsDuringTheGatherIsToldOnceAndNothingIsWritten) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    const QString b = makeBook(QStringLiteral("b.xls"), {QStringLiteral("T1"), QStringLiteral("T2")});
    const QString c = makeBook(QStringLiteral("c.xls"), {QStringLiteral("U1")});
    test::writeBytes(out, "existing output");
    // The engine is killed once the second book's first sheet is shown.
    QTimer kill;
    kill.setInterval(0);
    QObject::connect(&kill, &QTimer::timeout, [&] {
        if (!excelRunWindow().lblKey2->text().startsWith(b)) return;
        kill.stop();
        test::OfficeEnvironment::noteEngine();
        ::kill(static_cast<pid_t>(office::Session::instance().enginePid()), SIGKILL);
    });
    kill.start();
    run({a, b, c}, QString(), true);
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString();
    const QString text = messages.texts()[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("下記のシートをまとめられませんでした。\r") + b +
                                QStringLiteral(" (T1)\r")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("表計算エンジンが終了しました。"))) << text.toStdString();
    EXPECT_EQ(test::readBytes(out), QByteArray("existing output"));
    EXPECT_EQ(handedTo.size(), 1);
    EXPECT_TRUE(launcher.calls().isEmpty());
}

// An engine that ends once the sheets are gathered, before the sheet list is
// in, is told once, as what ended the save, and nothing is written.
TEST_F(XasmrgeJob, AnEngineThatEndsBeforeTheSheetListIsToldOnceAsTheSaveItEnded) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    // Its formulas name the rest of their book: the output is saved aside
    // once, to see what it would store, before the sheet list goes in.
    const QString b = appData.root() + QStringLiteral("/b.xls");
    test::writeXlwtDataCalcBook(b, 120, false);
    const QString c = makeBook(QStringLiteral("c.xls"), {QStringLiteral("除外")});
    test::writeBytes(out, "existing output");
    office::Session::instance().shutdown();
    bool killed = false;
    {
        // The engines' files go to a temporary folder of the test's own.
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const test::WithTempFolder own(temp.path());
        test::EngineKiller killer(temp.path());
        // Once the last book's only sheet (left out) is shown, the next file
        // the engine makes kills it.
        QTimer arm;
        arm.setInterval(0);
        QObject::connect(&arm, &QTimer::timeout, [&] {
            if (!excelRunWindow().lblKey2->text().startsWith(c)) return;
            arm.stop();
            killer.engine = office::Session::instance().enginePid();
        });
        arm.start();
        run({a, b, c}, QStringLiteral("除外"), true);
        killed = killer.killed;
    }
    ASSERT_TRUE(killed) << "no engine was killed";
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下記ファイルに結果を保存できませんでした。\r") +
                                            out + QStringLiteral("\r表計算エンジンが終了しました。")})
        << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(test::readBytes(out), QByteArray("existing output"));
    EXPECT_EQ(handedTo.size(), 2);
    EXPECT_TRUE(launcher.calls().isEmpty());
}

// A sheet that cannot be gathered for any other reason is named with its
// book and the reason; every other sheet is gathered and listed, and the
// output is saved whole.
TEST_F(XasmrgeJob, ASheetThatCannotBeGatheredIsNamedAndTheRestIsSavedWithItsList) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    test::FlatBook flat;
    flat.sheets = {{QStringLiteral("Data"), {{QStringLiteral("品名")}}},
                   {QStringLiteral("Calc"), {{QStringLiteral("=[$Data.A1]")}}},
                   {QStringLiteral("Free"), {{QStringLiteral("自由")}}}};
    flat.sheets[1].protectedSheet = true;
    const QString p = makeFlatBook(QStringLiteral("p.xls"), flat);
    const QString c = makeBook(QStringLiteral("c.xls"), {QStringLiteral("U1")});
    run({a, p, c}, QString(), true);
    const QStringList texts = messages.texts();
    auto book = openOut();
    ASSERT_TRUE(book);
    const QStringList sheets = book->sheetNames();
    ASSERT_TRUE(sheets.contains(QStringLiteral("シート一覧"))) << sheets.join(u'|').toStdString();
    EXPECT_TRUE(sheets.contains(QStringLiteral("U1"))) << sheets.join(u'|').toStdString();
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QStringLiteral("制限に達しました"))) << t.toStdString();
    if (texts.isEmpty()) {
        // Gathered whole: nothing to name.
        EXPECT_EQ(sheets.size(), 6) << sheets.join(u'|').toStdString();
    } else {
        ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
        // The engine's reason in our words, without the place in its sources it gave.
        EXPECT_EQ(texts[0], QStringLiteral("次のシートはまとめられませんでした。\r") + p +
                                QStringLiteral(" (Calc)：シートを取り込めません。"));
        EXPECT_FALSE(sheets.contains(QStringLiteral("Calc"))) << sheets.join(u'|').toStdString();
        EXPECT_EQ(sheets.size(), 5) << sheets.join(u'|').toStdString();
    }
    // Every gathered sheet has its line on the list.
    EXPECT_EQ(book->displayText(QStringLiteral("シート一覧"), QStringLiteral("A%1").arg(sheets.size() + 1)),
              sheets.last());
    book->close();
    EXPECT_EQ(launcher.calls().size(), 1);
}

TEST_F(XasmrgeJob, AnOutputThatCannotBeWrittenIsLeftAlone) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    const QString big = appData.root() + QStringLiteral("/big.ods");
    {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        ASSERT_TRUE(book);
        const QString s = book->sheetNames().first();
        ASSERT_TRUE(book->renameSheet(s, QStringLiteral("大きい")).ok);
        ASSERT_TRUE(
            book->setValues(QStringLiteral("大きい"), QStringLiteral("A70000"), {{QStringLiteral("x")}}).ok);
        ASSERT_TRUE(book->saveAs(big, office::SaveFormat::Ods).ok);
    }
    const struct {
        const char* what;
        QStringList books;
        bool readOnlyOutput;
        QString reason;
    } cases[] = {
        // Beyond the 97-2003 limits: the layer's refusal names the sheet.
        {"a sheet of 70000 rows", {a, big}, false, QStringLiteral("大きい")},
        {"a read-only output", {a}, true, QStringLiteral("権限")},
    };
    for (const auto& c : cases) {
        QFile::remove(out);
        if (c.readOnlyOutput) {
            test::writeBytes(out, "kept");
            QFile::setPermissions(out, QFileDevice::ReadOwner);
        }
        messages.clear();
        handedTo.clear();
        run(c.books, QString(), true);
        ASSERT_EQ(messages.texts().size(), 1) << c.what;
        EXPECT_TRUE(messages.texts()[0].startsWith(
            QStringLiteral("下記ファイルに結果を保存できませんでした。\r") + out + QLatin1Char('\r')))
            << c.what;
        EXPECT_TRUE(messages.texts()[0].contains(c.reason)) << c.what;
        if (c.readOnlyOutput) {
            EXPECT_EQ(test::readBytes(out), QByteArray("kept")) << c.what;
        } else {
            EXPECT_FALSE(QFileInfo::exists(out)) << c.what;
        }
        EXPECT_EQ(handedTo.size(), 2) << c.what;
    }
    EXPECT_TRUE(launcher.calls().isEmpty());
}

TEST_F(XasmrgeJob, GatheredFormulasKeepTheirValuesAndTheNamesTheyUse) {
    const QString a =
        makeFlatBook(QStringLiteral("a.xls"), {{{QStringLiteral("A"), {{QStringLiteral("1")}}}}});
    test::FlatBook flat;
    // The formulas' sheet comes first: the sheets it refers to are gathered after it.
    flat.sheets = {
        {QStringLiteral("F"),
         {{QStringLiteral("=VLOOKUP(1;[$'DATA TABLE'.$A$8:.$B$10];2)"), QStringLiteral("10")},
          {QStringLiteral("=[$S2.A1]")},
          {QStringLiteral("=IF([$EXPENSES.C6]=\"\";\"\";[$EXPENSES.C6])")},
          {QStringLiteral("=Rate*2")},
          {QStringLiteral("=LocalRange+1")},
          {QStringLiteral("=SUM([$'DATA TABLE'.B8:.B10])+[.B1]")},
          {QStringLiteral("=Twice")},
          {QStringLiteral("=IF([$EXPENSES.C7]=\"\";\"\";[$EXPENSES.C7])")},
          {QStringLiteral("=[$S2.A2]")},
          {QStringLiteral("=[$S2.A3]")},
          {QStringLiteral("=[.A9]&\"!\"")}},
         false,
         {{QStringLiteral("LocalRange"), QStringLiteral("[$F.$B$1]")}}},
        {QStringLiteral("S2"),
         {{QStringLiteral("7")}, {QStringLiteral("text")}, {QStringLiteral("=[.A2]&\" too\"")}},
         false,
         {{QStringLiteral("LocalRange"), QStringLiteral("[$S2.$A$1]")}}},
        {QStringLiteral("DATA TABLE"),
         {{}, {}, {}, {}, {}, {}, {}, {"1", "100"}, {"2", "200"}, {"3", "300"}}},
        {QStringLiteral("EXPENSES"), {{}, {}, {}, {}, {}, {"", "", "55"}}},
    };
    flat.names = {{QStringLiteral("Rate"), QStringLiteral("[$'DATA TABLE'.$B$9]")},
                  {QStringLiteral("Twice"), QStringLiteral("Rate*2")}};
    const QString b = makeFlatBook(QStringLiteral("b.xls"), flat);
    const QByteArray bytes = test::readBytes(b);
    const QDateTime written = QFileInfo(b).lastModified();
    // The sheet most formulas refer to stays behind.
    run({a, b}, QStringLiteral("DATA TABLE"), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Text results are stored as text, those repeating a text cell of another sheet too.
    EXPECT_EQ(differences(b, out, {QStringLiteral("S2"), QStringLiteral("EXPENSES"), QStringLiteral("F")}),
              "");
    // The source book is read, never changed, and the sheets gathered after
    // the formulas' sheet keep their own formats.
    EXPECT_EQ(test::readBytes(b), bytes);
    EXPECT_EQ(QFileInfo(b).lastModified(), written);
    const QJsonObject cells = readWithXlrd(out, {QStringLiteral("S2!A2"), QStringLiteral("S2!A3")})
                                  .value(QStringLiteral("cells"))
                                  .toObject();
    for (const QString& at : {QStringLiteral("S2!A2"), QStringLiteral("S2!A3")})
        EXPECT_EQ(cells.value(at).toObject().value(QStringLiteral("format")).toString(),
                  QStringLiteral("General"))
            << at.toStdString();
}

TEST_F(XasmrgeJob, GatheredDatesKeepTheirCalendarDates) {
    auto dates = [](bool dates1904) {
        test::FlatBook flat;
        flat.dates1904 = dates1904;
        flat.sheets = {{dates1904 ? QStringLiteral("D1904") : QStringLiteral("D1900"),
                        {{QStringLiteral("date:2000-01-01"), QStringLiteral("100")},
                         {QStringLiteral("date:2026-12-13"), QStringLiteral("=[.A1]+1")}}}};
        return flat;
    };
    const QString old = makeFlatBook(QStringLiteral("1904.xls"), dates(true));
    const QString usual = makeFlatBook(QStringLiteral("1900.xls"), dates(false));
    const struct {
        const char* what;
        QString base, other, sheet;
    } cases[] = {
        {"a 1904 book gathered into a 1900 one", usual, old, QStringLiteral("D1904")},
        {"a 1900 book gathered into a 1904 one", old, usual, QStringLiteral("D1900")},
    };
    for (const auto& c : cases) {
        runWithBaseFirst(c.base, c.other);
        EXPECT_TRUE(messages.texts().isEmpty()) << c.what;
        EXPECT_EQ(differences(c.other, out, {c.sheet}), "") << c.what;
    }
}

// Gathered across the two ways of counting days (and back), a formula's
// truth value stays a truth value; a sheet whose formula compares a date of
// another sheet, whose value the output keeps from the book's file, unmoved,
// with a date of its own is left out, with the date move named as why.
TEST_F(XasmrgeJob, AcrossDateSystemsTruthValuesStayAndTheDateMoveIsNamed) {
    auto dates = [](bool dates1904) {
        test::FlatBook flat;
        flat.dates1904 = dates1904;
        flat.sheets = {{QStringLiteral("Own"),
                        {{QStringLiteral("date:2000-01-01"), QStringLiteral("=[.A1]>DATE(2001;1;1)")}}},
                       {QStringLiteral("Uses"), {{QStringLiteral("=[$Own.A1]=DATE(2000;1;1)")}}}};
        return flat;
    };
    const QString old = makeFlatBook(QStringLiteral("1904.xls"), dates(true));
    const QString usual = makeFlatBook(QStringLiteral("1900.xls"), dates(false));
    for (const auto& [base, other] : {std::pair{usual, old}, std::pair{old, usual}}) {
        SCOPED_TRACE(other.toStdString());
        ASSERT_TRUE(test::storedContent(other).contains(QStringLiteral("Own!B1 4 0")))
            << test::storedContent(other).toStdString();
        runWithBaseFirst(base, other);
        EXPECT_EQ(messages.texts(), leftOutForTheDateMove(other, QStringLiteral("Uses")));
        const QString stored = test::storedContent(out);
        EXPECT_TRUE(stored.contains(QStringLiteral("Own_2!B1 4 0"))) << stored.toStdString();
    }
}

// A book as the workbook program writes it, counting its days from 1904 or
// from 1900, whose sheets show 2000-01-01 and days after it: typed, worked
// out on the sheet, from another sheet and through a name of another sheet;
// and a sheet showing a plain number of another sheet as a date.
QString datesBookJson(bool dates1904) {
    const int day = dates1904 ? 35064 : 36526;  // 2000-01-01
    const auto at = [day](int after) { return QString::number(day + after); };
    const QString dated = QStringLiteral(R"("dates": [[0, 0], [0, 1], [0, 2], [0, 3], [0, 4], [0, 5]])");
    const QString name = dates1904 ? QStringLiteral("Day1904") : QStringLiteral("Day1900");
    return QStringLiteral(R"({"1904 dates": %1, "names": [{"name": "%2", "sheet": "Dates", "cells": "A1"}],)")
               .arg(dates1904 ? QStringLiteral("true") : QStringLiteral("false"), name) +
           QStringLiteral(R"( "sheets": [{"name": "Dates", "blank": true, "cells": [[0, 0, %1], [0, 1, 10]],)"
                          R"(   "formulas": [[0, 2, "A1+1", %2]], "dates": [[0, 0], [0, 2]]},)")
               .arg(at(0), at(1)) +
           // The dates of the sheet itself, and numbers of another sheet.
           QStringLiteral(
               R"( {"name": "Near", "blank": true, "cells": [[0, 1, %1]], "formulas": [)"
               R"(   [0, 2, "B1+1", %2], [0, 4, "B1+Dates!B1", %3], [0, 6, "Dates!B1*2", 20]], %4},)")
               .arg(at(5), at(6), at(15), dated) +
           // Dates of another sheet (typed and worked out), one worked out
           // from them, the days between one and a date of the sheet itself,
           // and whether one is the day it is.
           QStringLiteral(
               R"( {"name": "Far", "blank": true, "cells": [[0, 1, %1]], "formulas": [)"
               R"(   [0, 0, "Dates!A1", %2], [0, 2, "Dates!C1", %3], [0, 3, "Dates!A1+Dates!B1", %4],)"
               R"j(   [0, 6, "Dates!A1-B1", -5], [0, 7, "Dates!A1=DATE(2000,1,1)", true]],)j"
               R"( %5},)")
               .arg(at(5), at(0), at(1), at(10), dated) +
           // A date of another sheet through a name.
           QStringLiteral(R"( {"name": "Named", "blank": true, "uses": [[0, 5, "%1", %2]], %3},)")
               .arg(name, at(0), dated) +
           // A number of another sheet, shown as a date here.
           QStringLiteral(R"( {"name": "Plain", "blank": true, "formulas": [[0, 0, "Dates!B1", 10]], %1}]})")
               .arg(dated);
}

// Gathered across the two ways of counting days (and back), every gathered
// sheet shows the dates its book shows, to an independent reader and to the
// office loading the output, those its formulas take from other sheets too
// (whose values the output keeps beside the link to the book's file); a
// sheet showing a number of another sheet that is no date as a date, which
// stays as it is, is left out with the date move named as why.
TEST_F(XasmrgeJob, AcrossDateSystemsEveryGatheredDateIsTheBooks) {
    const QString old = appData.root() + QStringLiteral("/1904.xls");
    const QString usual = appData.root() + QStringLiteral("/1900.xls");
    test::writeXlwtBook(old, datesBookJson(true));
    test::writeXlwtBook(usual, datesBookJson(false));
    for (const auto& [base, other] : {std::pair{usual, old}, std::pair{old, usual}}) {
        SCOPED_TRACE(other.toStdString());
        runWithBaseFirst(base, other);
        EXPECT_EQ(messages.texts(), leftOutForTheDateMove(other, QStringLiteral("Plain")));
        EXPECT_EQ(differences(other, out,
                              {QStringLiteral("Dates=Dates_2"), QStringLiteral("Near=Near_2"),
                               QStringLiteral("Far=Far_2"), QStringLiteral("Named=Named_2")}),
                  "");
        // The office shows them as it shows the book, its formulas worked
        // out anew from the values kept beside the link.
        auto book = openOut();
        ASSERT_TRUE(book);
        office::Status st;
        auto from = office::Session::instance().open(other, office::OpenMode::ReadOnly, &st);
        ASSERT_TRUE(from) << st.error.toStdString();
        EXPECT_FALSE(book->hasSheet(QStringLiteral("Plain_2")));
        const struct {
            const char *sheet, *cell, *shown;  // shown: as a date, where it is one
        } cells[] = {
            {"Dates", "A1", "2000-01-01"}, {"Dates", "C1", "2000-01-02"}, {"Near", "B1", "2000-01-06"},
            {"Near", "C1", "2000-01-07"},  {"Near", "E1", "2000-01-16"},  {"Near", "G1", nullptr},
            {"Far", "A1", "2000-01-01"},   {"Far", "C1", "2000-01-02"},   {"Far", "D1", "2000-01-11"},
            {"Far", "G1", nullptr},        {"Named", "F1", "2000-01-01"}};
        for (const auto& c : cells) {
            const QString sheet = QLatin1String(c.sheet), cell = QLatin1String(c.cell);
            const QString shown = book->displayText(sheet + QStringLiteral("_2"), cell);
            EXPECT_EQ(shown, from->displayText(sheet, cell)) << c.sheet << '!' << c.cell;
            if (c.shown) {
                EXPECT_EQ(shown, QLatin1String(c.shown)) << c.sheet << '!' << c.cell;
            }
        }
        from->close();
        book->close();
    }
}

// Gathered across the two ways of counting days with the sheet of its dates
// left behind, a sheet showing such a date through a name of the book alone
// would be stored with the date unmoved: it is left out with the date move
// named as why. The sheets naming that sheet show the dates their book shows.
TEST_F(XasmrgeJob, AcrossDateSystemsADateThroughANameOfASheetLeftBehindIsNamed) {
    const QString a = makeBook(QStringLiteral("0a.xls"), {QStringLiteral("S1")});  // the list's first
    const QString old = appData.root() + QStringLiteral("/1904.xls");
    test::writeXlwtBook(old, datesBookJson(true));
    run({a, old}, QStringLiteral("Dates"), true);
    const QString why = leftOutForTheDateMove(old, QStringLiteral("Named")).value(0);
    EXPECT_EQ(messages.texts(), QStringList{why + QLatin1Char('\r') +
                                            why.section(u'\r', 1).replace(QStringLiteral(" (Named)"),
                                                                          QStringLiteral(" (Plain)"))})
        << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(differences(old, out, {QStringLiteral("Near"), QStringLiteral("Far")}), "");
    auto book = openOut();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("シート一覧"), QStringLiteral("S1"),
                                               QStringLiteral("Near"), QStringLiteral("Far")}));
    book->close();
}

TEST_F(XasmrgeJob, GatheredSheetsKeepTheirVisibility) {
    auto book = [](const QString& prefix) {
        test::FlatBook flat;
        for (const QString& s : {QStringLiteral("見える"), QStringLiteral("隠す")})
            flat.sheets.push_back({prefix + s, {{prefix + s}}, s == QStringLiteral("隠す")});
        return flat;
    };
    const QString a = makeFlatBook(QStringLiteral("a.xls"), book(QStringLiteral("A")));
    const QString b = makeFlatBook(QStringLiteral("b.xls"), book(QStringLiteral("B")));
    run({a, b}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(differences(a, out, {QStringLiteral("A見える"), QStringLiteral("A隠す")}), "");
    EXPECT_EQ(differences(b, out, {QStringLiteral("B見える"), QStringLiteral("B隠す")}), "");
}

TEST_F(XasmrgeJob, GatheredSheetsKeepTheirNotesAndErrorValues) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    // Its dates are moved into the 1900 book, its formulas refer to another sheet.
    const QString noted = makeFlatBook(QStringLiteral("noted.xls"), test::notedBook(true));
    // Typed error values as the spreadsheet program stores them, which the engine does not write.
    const QString errors = appData.root() + QStringLiteral("/errors.xls");
    QProcess py;
    py.setProcessChannelMode(QProcess::MergedChannels);
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(SUITE_TEST_SOURCE_DIR "/tools/xasmrge/error_book.py"), errors});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAll().toStdString();
    run({a, noted, errors}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();

    const QString notes = test::storedNotes(out);
    EXPECT_EQ(notes.toStdString(), test::storedNotes(noted).toStdString());
    EXPECT_EQ(notes.count(QLatin1Char('\n')), 12) << notes.toStdString();
    EXPECT_EQ(differences(noted, out, {QStringLiteral("N")}), "");

    // The codes of #NULL!, #DIV/0!, #VALUE!, #REF!, #NAME?, #NUM! and #N/A.
    const int codes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
    QStringList cells{QStringLiteral("Refs!B1")};
    for (int i = 1; i <= 7; ++i)
        for (const char* at : {"Consts!A", "Refs!A", "Refs!C", "Alone!A"})
            cells << QLatin1String(at) + QString::number(i);
    const QJsonObject stored = readWithXlrd(out, cells)[QStringLiteral("cells")].toObject();
    for (const QString& at : cells) {
        const QJsonObject cell = stored[at].toObject();
        const int row = at.mid(at.indexOf(u'!') + 2).toInt();
        EXPECT_EQ(cell[QStringLiteral("type")].toInt(), 5) << at.toStdString();  // an error
        EXPECT_EQ(cell[QStringLiteral("value")].toInt(),
                  at == QLatin1String("Refs!B1") ? 0x07 : codes[row - 1])
            << at.toStdString();
    }
}

TEST_F(XasmrgeJob, ASheetWhoseNameIsTakenGetsANameTheWorkbookFormatHolds) {
    const QString longest = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");  // 31 characters
    const QString a =
        makeBook(QStringLiteral("a.xls"), {QStringLiteral("S2"), QStringLiteral("s3"), longest});
    const QString b =
        makeBook(QStringLiteral("b.xls"), {QStringLiteral("S2"), QStringLiteral("S3"), longest});
    const QString c = makeBook(QStringLiteral("c.xls"), {longest});
    run({a, b, c}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString cut = longest.left(29);
    // Same name, the same in another case, and a name the suffix makes too long, twice.
    const QStringList gathered{QStringLiteral("S2_2"), QStringLiteral("S3_2"), cut + QStringLiteral("_2"),
                               cut + QStringLiteral("_3")};
    const QStringList from{QStringLiteral("b.xls:S2"), QStringLiteral("b.xls:S3"),
                           QStringLiteral("b.xls:") + longest, QStringLiteral("c.xls:") + longest};
    QStringList cells;
    for (int i = 0; i < gathered.size(); ++i)
        cells << gathered[i] + QStringLiteral("!A1") << QStringLiteral("シート一覧!A%1").arg(i + 6);
    const QJsonObject x = readWithXlrd(out, cells);
    EXPECT_EQ(
        names(x[QStringLiteral("sheets")].toArray()),
        (QStringList{QStringLiteral("シート一覧"), QStringLiteral("S2"), QStringLiteral("s3"), longest} +
         gathered));
    const QJsonObject stored = x[QStringLiteral("cells")].toObject();
    for (int i = 0; i < gathered.size(); ++i) {
        EXPECT_EQ(stored[gathered[i] + QStringLiteral("!A1")].toObject()[QStringLiteral("value")].toString(),
                  from[i]);
        EXPECT_EQ(stored[QStringLiteral("シート一覧!A%1").arg(i + 6)]
                      .toObject()[QStringLiteral("value")]
                      .toString(),
                  gathered[i]);
    }
}

// Gathered sheets keep their views (frozen or split panes, active cell, cells
// shown, zoom), the first book's sheets theirs,
// also where a gathered sheet is renamed for a name that is taken; the list
// has the view of a new sheet. So on the machine's fonts and on others, which
// make the engine's row headers, and so its splits, of another width.
TEST_F(XasmrgeJob, GatheredSheetsKeepTheirViews) {
    const QString a = appData.root() + QStringLiteral("/a.xls");
    const QString b = appData.root() + QStringLiteral("/b.xls");
    test::writeXlwtBook(a, test::kViewsBook);
    test::writeXlwtBook(b, test::kViewsBook);
    const QStringList views = QString::fromStdString(test::storedViews(a)).split(QLatin1Char('\n'));
    ASSERT_EQ(views.size(), 7);
    QStringList expected{QStringLiteral("シート一覧\t") + test::kFirstView};
    expected += views;
    for (const QString& line : views)  // the same names again: S1_2, ...
        expected << QString(line).replace(QLatin1Char('\t'), QStringLiteral("_2\t"));
    for (const bool otherFonts : {false, true}) {
        SCOPED_TRACE(otherFonts ? "other fonts" : "the machine's fonts");
        messages.clear();
        QFile::remove(QDir(appData.tools()).filePath(QStringLiteral("XASMRGE.PRM")));
        QFile::remove(out);
        std::optional<test::OtherFonts> fonts;
        if (otherFonts) fonts.emplace();
        run({a, b}, QString(), true);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(test::storedViews(out), expected.join(QLatin1Char('\n')).toStdString());
    }
}

}  // namespace

// A protected sheet comes out with the results it had and protected as it
// was, and so do the results of formulas that repeat a protected sheet's
// text; a sheet whose results cannot be written for a password is not
// gathered, and says why.
TEST_F(XasmrgeJob, ProtectedSheetsKeepTheirTextResultsAndProtection) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    // The formulas' sheet protected, and the sheet the formulas repeat.
    const QString p = appData.root() + QStringLiteral("/p.xls");
    test::makeBookWithEngine(p, {{QStringLiteral("Data"), {{QStringLiteral("品名"), QStringLiteral("5")}}},
                                 {.name = QStringLiteral("Calc"),
                                  .rows = {{QStringLiteral("=[$Data.A1]"), QStringLiteral("=[$Data.B1]*2"),
                                            QStringLiteral("=[.A1]&\"x\"")}},
                                  .protectedSheet = true}});
    const QString q = appData.root() + QStringLiteral("/q.xls");
    test::makeBookWithEngine(q, {{.name = QStringLiteral("Data2"),
                                  .rows = {{QStringLiteral("品名2"), QStringLiteral("5")}},
                                  .protectedSheet = true},
                                 {QStringLiteral("Calc2"),
                                  {{QStringLiteral("=[$Data2.B1]*2"), QStringLiteral("=[$Data2.A1]"),
                                    QStringLiteral("=[$Data2.A1]&\"x\"")}}}});
    const QByteArray pBytes = test::readBytes(p), qBytes = test::readBytes(q);
    run({a, p, q}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(differences(p, out, {QStringLiteral("Data"), QStringLiteral("Calc")}), "");
    EXPECT_EQ(differences(q, out, {QStringLiteral("Data2"), QStringLiteral("Calc2")}), "");
    EXPECT_EQ(test::protectionRecords(out),
              (QStringList{QStringLiteral("Calc\tPROTECT\t1"), QStringLiteral("Calc\tPASSWORD\t0"),
                           QStringLiteral("Data2\tPROTECT\t1"), QStringLiteral("Data2\tPASSWORD\t0")}));
    EXPECT_EQ(test::readBytes(p), pBytes);
    EXPECT_EQ(test::readBytes(q), qBytes);

    // With a password, on the formulas' sheet or on the sheet they repeat.
    for (const QString& locked : {QStringLiteral("Calc"), QStringLiteral("Data")}) {
        const QString path = appData.root() + QStringLiteral("/locked-%1.xls").arg(locked);
        test::writeXlwtProtectedBook(path, QStringLiteral("secret"), locked);
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        ASSERT_TRUE(book) << st.error.toStdString();
        auto from = office::Session::instance().open(path, office::OpenMode::ReadOnly, &st);
        ASSERT_TRUE(from) << st.error.toStdString();
        QString got;
        st = book->gatherSheet(*from, QStringLiteral("Calc"), 1, &got);
        EXPECT_FALSE(st.ok) << locked.toStdString();
        EXPECT_EQ(st.error,
                  QStringLiteral("保護されたシート「%1」の数式の結果を保存できません。").arg(locked));
        from->close();
        book->close();
    }
    test::OfficeEnvironment::noteEngine();
}

// A sheet whose formulas repeat a text and work with a number of the sheet
// before it, side by side in one row, in a book stored without its formulas'
// results (python3-xlwt's), is gathered with the results the engine shows for
// it, also where the sheet it names is renamed for a name the output has.
TEST_F(XasmrgeJob, ResultsSideBySideComeInAsTheBookShowsThem) {
    const QString b = appData.root() + QStringLiteral("/b.xls");
    test::writeXlwtDataCalcBook(b, 120, true);
    for (const QString& taken : {QStringLiteral("Data"), QStringLiteral("Other")}) {
        SCOPED_TRACE(taken.toStdString());
        messages.clear();
        QFile::remove(
            QDir(appData.tools()).filePath(QStringLiteral("XASMRGE.PRM")));  // no books of the last case
        const QString a = makeBook(QStringLiteral("a.xls"), {taken});
        run({a, b}, QString(), true);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        const QString data =
            taken == QLatin1String("Data") ? QStringLiteral("Data_2") : QStringLiteral("Data");
        const QJsonObject x = readWithXlrd(out, {QStringLiteral("Calc!A1"), QStringLiteral("Calc!B1")});
        EXPECT_EQ(names(x[QStringLiteral("sheets")].toArray()),
                  (QStringList{QStringLiteral("シート一覧"), taken, data, QStringLiteral("Calc")}));
        const QJsonObject cells = x[QStringLiteral("cells")].toObject();
        const QJsonObject text = cells[QStringLiteral("Calc!A1")].toObject();
        EXPECT_EQ(text[QStringLiteral("type")].toInt(), 1);  // a text
        EXPECT_EQ(text[QStringLiteral("value")].toString(), QStringLiteral("品名"));
        const QJsonObject number = cells[QStringLiteral("Calc!B1")].toObject();
        EXPECT_EQ(number[QStringLiteral("type")].toInt(), 2);  // a number
        EXPECT_EQ(number[QStringLiteral("value")].toDouble(), 240);
    }
}

// A formula that links another book stays a link and keeps the value its
// book stored of the other book, which is not read again (here it is gone).
TEST_F(XasmrgeJob, GatheredLinksToAnotherBookKeepTheirStoredValues) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    const QString other = makeBook(QStringLiteral("other.xls"), {QStringLiteral("Sheet1")});
    const QString url = QUrl::fromLocalFile(other).toString();
    const QString link = QStringLiteral("='") + url + QStringLiteral("'#$Sheet1.A1");
    test::FlatBook flat;
    flat.sheets = {
        {QStringLiteral("L"), {{link}, {link + QStringLiteral("*2")}, {QStringLiteral("=[.A2]+1")}}}};
    // The book's copy of the other book's sheet, which the engine saves as
    // the links (it writes no values of them).
    test::FlatSheet cached{QStringLiteral("Sheet1"), {{QStringLiteral("35")}}};
    cached.linkedFrom = url;
    flat.sheets.push_back(cached);
    const QString linking = makeFlatBook(QStringLiteral("linking.xls"), flat);
    // The values of the links, as the workbook program stores them.
    QProcess py;
    py.setProcessChannelMode(QProcess::MergedChannels);
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(SUITE_TEST_SOURCE_DIR "/tools/xasmrge/link_values.py"), linking,
              QStringLiteral(R"({"Sheet1": [[0, 0, 35]]})")});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAll().toStdString();
    const QStringList links = test::biffLines(linking, QStringLiteral("--links"));
    ASSERT_EQ(links.size(), 2) << links.join(u'\n').toStdString();
    ASSERT_EQ(links[1], QStringLiteral("CRN\tSheet1\t0,0\t35"));
    QFile::remove(other);

    run({a, linking}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Still a link to that book (the engine writes no values of it beside the link).
    EXPECT_EQ(test::biffLines(out, QStringLiteral("--links")).value(0), links[0]);
    const QJsonObject cells =
        readWithXlrd(out, {QStringLiteral("L!A1"), QStringLiteral("L!A2"), QStringLiteral("L!A3")})
            .value(QStringLiteral("cells"))
            .toObject();
    const double values[] = {35, 70, 71};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject cell = cells.value(QStringLiteral("L!A%1").arg(i + 1)).toObject();
        EXPECT_EQ(cell.value(QStringLiteral("type")).toInt(), 2) << i;  // a number
        EXPECT_EQ(cell.value(QStringLiteral("value")).toDouble(), values[i]) << i;
    }
}

// A gathered sheet's formulas that name the other sheets of its book (which
// stay behind) show, in the output loaded with its links not updated, what
// they show in the book: the output keeps beside the link every value of
// those sheets its file stores (numbers, texts, truth values, errors,
// formulas' results, the ranges of a sum, of a lookup and of a name).
TEST_F(XasmrgeJob, GatheredFormulasShowTheValuesOfTheirBookWithTheLinksNotUpdated) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    test::FlatBook flat;
    QStringList formulas{QStringLiteral("=[$Data.A1]"),
                         QStringLiteral("=[$Data.A2]"),
                         QStringLiteral("=[$Data.A3]"),
                         QStringLiteral("=[$Data.A4]"),
                         QStringLiteral("=[$Data.A5]"),
                         QStringLiteral("=[$Data.A6]"),
                         QStringLiteral("=[$Data.A7]&\"|\""),
                         QStringLiteral("=SUM([$Data.B1:.B3])"),
                         QStringLiteral("=VLOOKUP(2;[$Data.C1:.D3];2;0)"),
                         QStringLiteral("=VLOOKUP(3;[$Data.C1:.D3];2;0)"),
                         QStringLiteral("=SUM(Apostrophe)"),
                         QStringLiteral("=[$'Other sheet'.A1]"),
                         QStringLiteral("=[$'Other sheet'.B2]*2")};
    std::vector<QStringList> rows;
    for (const QString& f : formulas)
        rows.push_back({f});
    flat.sheets = {
        {QStringLiteral("F"), rows},
        {QStringLiteral("Data"),
         {{QStringLiteral("25147"), QStringLiteral("1.5"), QStringLiteral("1"), QStringLiteral("one")},
          {QStringLiteral("S2-A1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("二つ目")},
          {QStringLiteral("=1=1"), QStringLiteral("=[.B2]*3"), QStringLiteral("3"), QStringLiteral("=1/0")},
          {QStringLiteral("=1/0")},
          {QStringLiteral("=NA()")},
          {QStringLiteral("=\"合計\"&[.A1]")},
          {QStringLiteral("=IF([.A1]>0;\"\";1)")}}},
        {QStringLiteral("Other sheet"), {{QStringLiteral("74072")}, {QString(), QStringLiteral("21")}}},
        {QStringLiteral("Names"), {{QStringLiteral("40")}, {QStringLiteral("2")}}},
    };
    flat.names = {{QStringLiteral("Apostrophe"), QStringLiteral("[$Names.$A$1:.$A$2]")}};
    const QString b = makeFlatBook(QStringLiteral("b.xls"), flat);
    office::Status st;
    auto source = office::Session::instance().open(b, office::OpenMode::ReadOnly, &st);
    ASSERT_TRUE(source) << st.error.toStdString();
    const office::RangePos column{0, 0, int(formulas.size()) - 1, 0};
    const auto shown = source->displayTexts(QStringLiteral("F"), column);
    source->close();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->at(0).value(0), QStringLiteral("25147"));

    run({a, b}, QStringLiteral("Data"), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    auto book = openOut();
    ASSERT_TRUE(book);
    const auto gathered = book->displayTexts(QStringLiteral("F"), column);
    book->close();
    ASSERT_TRUE(gathered);
    for (size_t i = 0; i < shown->size(); ++i)
        EXPECT_EQ(gathered->at(i).value(0), shown->at(i).value(0)) << formulas[qsizetype(i)].toStdString();
    // The stored results are the file's.
    EXPECT_EQ(differences(b, out, {QStringLiteral("F")}), "");
    // What the link keeps of the sheet left behind: a text, a truth value, an error.
    const QStringList links = test::biffLines(out, QStringLiteral("--links"));
    for (const QString& line :
         {QStringLiteral("CRN\tData\t1,0\tS2-A1"), QStringLiteral("CRN\tData\t2,0\t(4)"),
          QStringLiteral("CRN\tData\t4,0\t(16)"), QStringLiteral("CRN\tNames\t1,0\t2")})
        EXPECT_TRUE(links.contains(line)) << line.toStdString() << "\n" << links.join(u'\n').toStdString();
}

// A text longer than the values beside a link may hold cannot be kept there:
// a sheet whose formulas name the sheet holding it is left out and named.
TEST_F(XasmrgeJob, ASheetNamingATextTooLongToKeepBesideTheLinkIsLeftOutAndNamed) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("A1")});
    test::FlatBook flat;
    flat.sheets = {{QStringLiteral("Long"), {{QStringLiteral("=[$Notes.A2]")}}},
                   {QStringLiteral("Short"), {{QStringLiteral("=[$Other.A1]")}}},
                   {QStringLiteral("Notes"), {{QStringLiteral("note")}, {QString(256, QLatin1Char('x'))}}},
                   {QStringLiteral("Other"), {{QString(255, QLatin1Char('y'))}}}};
    const QString b = makeFlatBook(QStringLiteral("b.xls"), flat);
    run({a, b}, QString(), true);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("次のシートはまとめられませんでした。\r") + b +
                          QStringLiteral(" (Long)：参照するシート「Notes」に 255 文字を超える文字列があり、"
                                         "リンク先の値として保存できません。")});
    auto book = openOut();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(),
              (QStringList{QStringLiteral("シート一覧"), QStringLiteral("A1"), QStringLiteral("Short"),
                           QStringLiteral("Notes"), QStringLiteral("Other")}));
    EXPECT_EQ(book->displayText(QStringLiteral("Short"), QStringLiteral("A1")),
              QString(255, QLatin1Char('y')));
    book->close();
}

// A book whose sheets' formulas the output works out again from its copy of
// the book's data otherwise than the book shows them: that copy keeps a text
// cell that a formula looked up within a range as a number's (a formula
// repeating it would be stored as 0) and counts cells of a range over merged
// cells that the book leaves empty.
test::FlatBook lookupBook() {
    test::FlatSheet data{QStringLiteral("Data"),
                         {{QStringLiteral("first"), QStringLiteral("7")},
                          {},
                          {QStringLiteral("third")},
                          {QStringLiteral("merged")}}};
    data.merged.push_back({3, 0, 2, 2});
    test::FlatBook flat;
    flat.sheets = {
        // Gathered first: looks the texts up within a range (and keeps its text result).
        {QStringLiteral("Lookup"), {{QStringLiteral("=VLOOKUP(\"third\";[$Data.A1:.B9];1;0)")}}},
        // Counts over the merged cells.
        {QStringLiteral("Count"), {{QStringLiteral("=COUNTA([$Data.A1:.B9])")}}},
        // Repeats texts the range brought in first.
        {QStringLiteral("Later"), {{QStringLiteral("=[$Data.A1]")}, {QStringLiteral("=[$Data.A4]")}}},
        // Repeats a number and works with it.
        {QStringLiteral("Plain"), {{QStringLiteral("=[$Data.B1]*2")}, {QStringLiteral("=[$Data.A3]&\"!\"")}}},
        data};
    return flat;
}

// From an .xls, the output saves the results its file stores, and every
// sheet comes in as its book stored it.
TEST_F(XasmrgeJob, SheetsOfAnXlsComeInWithTheResultsItsFileStores) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("A1")});
    const QString b = makeFlatBook(QStringLiteral("b.xls"), lookupBook());
    run({a, b}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QStringList all{QStringLiteral("Lookup"), QStringLiteral("Count"), QStringLiteral("Later"),
                          QStringLiteral("Plain"), QStringLiteral("Data")};
    auto book = openOut();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("シート一覧"), QStringLiteral("A1")} + all));
    book->close();
    EXPECT_EQ(differences(b, out, all), "");
}

// Sheets of an .xls come in with the results their file stores, those the
// engine works out otherwise too, their typed truth values and errors typed
// and a very hidden sheet very hidden, its empty texts empty.
TEST_F(XasmrgeJob, SheetsOfAnXlsKeepWhatTheirFileStores) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("A1")});
    const QString b = appData.root() + QStringLiteral("/stored.xls");
    test::writeXlwtBook(b, test::kStoredResultsBook);
    run({a, b}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString expected = test::storedContent(b);
    for (const char* empty : {"Calc!B8 1 ''", "Calc!B9 1 ''"})
        ASSERT_TRUE(expected.contains(QString::fromUtf8(empty))) << empty;
    const QStringList theirs{QStringLiteral("シート一覧"), QStringLiteral("A1")};
    EXPECT_EQ(test::storedContent(out, theirs).toStdString(), expected.toStdString());
    QStringList cells;
    for (const QString& line : test::storedCells(out))
        if (!theirs.contains(line.section(u'\t', 0, 0))) cells << line;
    QStringList before = test::storedCells(b);
    before.sort();
    cells.sort();
    EXPECT_EQ(cells.join(u'\n').toStdString(), before.join(u'\n').toStdString());
}

// A gathered sheet's own names of the workbook program (a print area over
// the whole sheet, its title), which the engine takes for names of the
// user's, stay the program's own, with the sheet renamed too; so do its
// draft and black-and-white printing and print quality.
TEST_F(XasmrgeJob, OwnNamesAndPrintingOfAGatheredSheetStay) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("Main")});
    const QString b = appData.root() + QStringLiteral("/own.xls");
    test::writeXlwtBook(
        b, QStringLiteral(R"j([{"name": "Main", "own names": ["Print_Area", "Sheet_Title"],)j"
                          R"j(   "print": {"draft": true, "black and white": true, "quality": 150}},)j"
                          R"j( {"name": "Calc", "formulas": [[1, 1, "Main!A1*2", 2]]}])j"));
    run({a, b}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // After the sheet list's print titles.
    EXPECT_EQ(test::storedNames(out).section(u'\n', 1).toStdString(),
              "Print_Area Main_2 1\nSheet_Title Main_2 1\n");
    QString printing;
    for (const QString& line : test::biffLines(out, QString()))
        if (line.startsWith(QStringLiteral("Main_2\tSETUP\t"))) printing = line;
    EXPECT_TRUE(printing.contains(QStringLiteral("flags=0x009b")) &&
                printing.contains(QStringLiteral("quality=150")))
        << printing.toStdString();
}

// From an .xlsx, whose results the output works out again, a sheet the
// output would store otherwise than its book shows is left out and named;
// the sheets stored as their book shows come in.
TEST_F(XasmrgeJob, SheetsTheOutputWouldStoreOtherwiseAreLeftOutAndNamed) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("A1")});
    const QString b = makeFlatBook(QStringLiteral("b.xlsx"), lookupBook(), office::SaveFormat::Xlsx);
    run({a, b}, QString(), true);
    const QString why =
        QStringLiteral("：他のシートを参照する数式の結果を元のブックのとおりに保存できません。");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("次のシートはまとめられませんでした。\r") + b +
                                            QStringLiteral(" (Count)") + why + QLatin1Char('\r') + b +
                                            QStringLiteral(" (Later)") + why});
    auto book = openOut();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(),
              (QStringList{QStringLiteral("シート一覧"), QStringLiteral("A1"), QStringLiteral("Lookup"),
                           QStringLiteral("Plain"), QStringLiteral("Data")}));
    book->close();
}

// A formula that repeats a text cell of another sheet of its book keeps that
// text, also where a sheet gathered before it names the same sheet, and
// where the sheets it names are renamed for names the output has (the same
// name, the same in another case, a name the suffix makes too long): texts
// first in the row and column, after an empty row, in merged cells and far
// down and right, repeated by formulas in such places too.
TEST_F(XasmrgeJob, RepeatedTextsKeepTheirTextAfterASheetGatheredBefore) {
    const QString longest = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");  // 31 characters
    const QString a =
        makeBook(QStringLiteral("a.xls"), {QStringLiteral("S2"), QStringLiteral("sheet3"), longest});
    const QStringList data{QStringLiteral("S2"), QStringLiteral("Sheet3"), longest};
    auto put = [](test::FlatSheet& s, int row, int col, const QString& text) {
        if (int(s.rows.size()) <= row) s.rows.resize(size_t(row + 1));
        while (s.rows[size_t(row)].size() <= col)
            s.rows[size_t(row)] << QString();
        s.rows[size_t(row)][col] = text;
    };
    auto address = [](int row, int col) {
        QString letters;
        for (int c = col + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(row + 1);
    };
    const struct {
        int row, col;    // the text on each data sheet (0-based)
        int fRow, fCol;  // the formula repeating it, on the sheet gathered later
        bool merged;     // text and formula each in cells merged from there
        const char* what;
    } cases[] = {
        {0, 0, 0, 0, false, "first row and column"},
        {2, 0, 2, 1, false, "after an empty row"},
        {3, 0, 3, 2, true, "merged cells"},
        {299, 60, 399, 100, false, "far down and right"},
    };
    // The sheet gathered first names every data sheet, by a number of each.
    test::FlatSheet first{QStringLiteral("First"), {}};
    test::FlatSheet later{QStringLiteral("Later"), {}};
    test::FlatBook flat;
    for (int d = 0; d < int(data.size()); ++d) {
        const QString ref = QStringLiteral("=[$'") + data[d] + QStringLiteral("'.");
        test::FlatSheet sheet{data[d], {}};
        put(sheet, 0, 1, QStringLiteral("7"));
        put(first, 0, d, ref + QStringLiteral("B1]*2"));
        for (const auto& c : cases) {
            const int row = c.fRow + d * 5;  // the data sheets' formulas one below the other
            put(sheet, c.row, c.col, data[d] + QLatin1Char(' ') + QLatin1String(c.what));
            put(later, row, c.fCol, ref + address(c.row, c.col) + QLatin1Char(']'));
            if (c.merged) {
                sheet.merged.push_back({c.row, c.col, 2, 2});
                later.merged.push_back({row, c.fCol, 2, 2});
            }
        }
        flat.sheets.push_back(sheet);
    }
    flat.sheets.insert(flat.sheets.begin(), {first, later});
    const QString b = makeFlatBook(QStringLiteral("b.xls"), flat);
    run({a, b}, QString(), true);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString cut = longest.left(29) + QStringLiteral("_2");
    EXPECT_EQ(differences(b, out,
                          {QStringLiteral("First"), QStringLiteral("Later"), QStringLiteral("S2=S2_2"),
                           QStringLiteral("Sheet3=Sheet3_2"), longest + QLatin1Char('=') + cut}),
              "");
}

// Names of the book, one the cells two others share ("Profit Year_Tot") as
// the workbook program writes it, the first of the two through the book
// itself, used by a formula on another sheet. The engine reads the name right
// when the name it uses so comes earlier in the book's list of names: the
// sheet is gathered with the result the book shows, as a book gathered later
// and as the first, and the name keeps what it names. Used before it comes
// (the workbook program lists names in alphabetical order), the engine reads
// the name as an error: the sheet is not gathered, and that is why.
TEST_F(XasmrgeJob, ANameOfTheCellsTwoNamesOfTheBookShareIsGatheredWhereTheEngineReadsIt) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    const QString sheets = QStringLiteral(
        R"([{"name": "Data", "blank": true,)"
        R"(   "cells": [[0, 1, "Jan"], [0, 2, "Year Tot"], [1, 0, "Sales"], [1, 1, 5], [1, 2, 50],)"
        R"(             [2, 0, "Profit"], [2, 1, 7], [2, 2, 70]]},)"
        R"( {"name": "Use", "blank": true, "uses": [[0, 0, "BottomLine"]]}])");
    const QString bottomLine =
        QStringLiteral(R"({"name": "BottomLine", "intersect": ["Profit", "Year_Tot"]})");
    const QString profit = QStringLiteral(R"({"name": "Profit", "sheet": "Data", "cells": "B3:C3"})");
    const QString yearTot = QStringLiteral(R"({"name": "Year_Tot", "sheet": "Data", "cells": "C2:C3"})");
    const struct {
        QStringList names;
        bool read;
    } orders[] = {{{profit, yearTot, bottomLine}, true}, {{bottomLine, profit, yearTot}, false}};
    for (const auto& order : orders) {
        const QString b = appData.root() + QStringLiteral("/b.xls");
        const QString first = appData.root() + QStringLiteral("/0.xls");  // the list's first
        QFile::remove(b);
        QFile::remove(first);
        test::writeXlwtBook(b, QStringLiteral(R"({"sheets": %1, "names": [%2]})")
                                   .arg(sheets, order.names.join(QLatin1Char(','))));
        ASSERT_TRUE(QFile::copy(b, first));
        for (const QStringList& books : {QStringList{a, b}, QStringList{first, a}}) {
            SCOPED_TRACE(books.first().toStdString() + (order.read ? " read" : " not read"));
            messages.clear();
            QFile::remove(
                QDir(appData.tools()).filePath(QStringLiteral("XASMRGE.PRM")));  // no books of the last case
            run(books, QString(), true);
            const QString stored = test::storedContent(out);
            if (order.read) {
                EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
                for (const char* kept : {"Use!A1 2 70.0", "BottomLine * Profit Year_Tot"})
                    EXPECT_TRUE(stored.contains(QString::fromUtf8(kept))) << kept << "\n"
                                                                          << stored.toStdString();
            } else {
                EXPECT_EQ(messages.texts(),
                          QStringList{
                              QStringLiteral("次のシートはまとめられませんでした。\r") +
                              (books.first() == a ? b : first) +
                              QStringLiteral(" (Use)：名前「BottomLine」は表計算エンジンが正しく読めない形で"
                                             "名前「Profit」を使っているため、まとめられません。")});
                EXPECT_FALSE(stored.contains(QStringLiteral("Use!"))) << stored.toStdString();
                EXPECT_TRUE(stored.contains(QStringLiteral("Data!C3 2 70.0"))) << stored.toStdString();
            }
        }
    }
}

// Names scoped to a sheet, the same name on every sheet, used on their own
// sheet and through their sheet on others, follow the gathered sheets when
// these are renamed for names the output has (the same name, the same in
// another case): the values come back as the book shows them and each name
// keeps its sheet. A sheet that cannot keep them is not gathered and is named
// with its reason: one using a name of the book that the workbook reads
// without the sheets of the names it uses, one using a name of a sheet left
// out.
TEST_F(XasmrgeJob, NamesOfASheetFollowTheGatheredSheets) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S2"), QStringLiteral("sheet3")});
    const auto own = [](const QString& sheet, const QString& cells = QStringLiteral("$A$1")) {
        return test::FlatName{
            QStringLiteral("LocalRange"),
            QStringLiteral("[$'") + sheet + QStringLiteral("'.") + cells + QLatin1Char(']')};
    };
    const struct {
        QString sheet;
        std::vector<QStringList> rows;
        const char* what;
    } sheets[] = {
        {QStringLiteral("Sheet1"), {{QStringLiteral("1111")}}, "named by a sheet gathered after it"},
        {QStringLiteral("S2"),
         {{QStringLiteral("2222")},
          {QStringLiteral("=LocalRange*2")},
          {QStringLiteral("=[$Sheet3.A1]+LocalRange")},
          {QStringLiteral("=Sheet3.LocalRange+1")},
          {QStringLiteral("='Data 4'.LocalRange+Sheet1.LocalRange")}},
         "renamed, naming a sheet gathered after it"},
        {QStringLiteral("Sheet3"),
         {{QStringLiteral("9876")},
          {QStringLiteral("=Sheet1.LocalRange+3210")},
          {QStringLiteral("=LocalRange")},
          {QStringLiteral("=S2.LocalRange+[$S2.A2]")},
          {QStringLiteral("=SUM(Block)")},
          {QStringLiteral("=Glob*2")},
          {QStringLiteral("=Sheet3.LocalRange+\"1\"")}},
         "renamed, naming sheets gathered before it"},
        {QStringLiteral("Data 4"), {{QStringLiteral("44")}}, "a name to be quoted"},
    };
    test::FlatBook flat;
    for (const auto& s : sheets)
        flat.sheets.push_back({s.sheet, s.rows, false, {own(s.sheet)}});
    flat.sheets[2].names.push_back({QStringLiteral("Block"), QStringLiteral("[$Sheet3.$A$1:.$A$3]")});
    // Not gathered: two for names of the book, the last for the sheet left out.
    flat.sheets.push_back({QStringLiteral("Total"),
                           {{QStringLiteral("=Twice")}, {QStringLiteral("=LocalRange")}},
                           false,
                           {own(QStringLiteral("Total"))}});
    flat.sheets.push_back({QStringLiteral("Sum"), {{QStringLiteral("=AllLocal")}}});
    flat.sheets.push_back({QStringLiteral("Uses"), {{QStringLiteral("=Left.LocalRange")}}});
    flat.sheets.push_back(
        {QStringLiteral("Left"), {{QStringLiteral("5")}}, false, {own(QStringLiteral("Left"))}});
    flat.names = {
        {QStringLiteral("AllLocal"), QStringLiteral("Sheet1.LocalRange+S2.LocalRange+Sheet3.LocalRange")},
        {QStringLiteral("Twice"), QStringLiteral("AllLocal*2")},
        {QStringLiteral("Glob"), QStringLiteral("[$S2.$A$1]")}};
    const QString b = makeFlatBook(QStringLiteral("b.xls"), flat);
    const QString before = test::storedContent(b);
    for (const char* stored : {"S2!A4 2 9877.0", "S2!A5 2 1155.0", "Sheet3!A2 2 4321.0", "Sheet3!A4 2 6666.0",
                               "Sheet3!A7 2 9877.0", "Total!A1 2 26418.0", "Uses!A1 2 5.0",
                               "LocalRange S2 S2!$A$1", "Block Sheet3 Sheet3!$A$1:$A$3"})
        ASSERT_TRUE(before.contains(QString::fromUtf8(stored))) << stored << "\n" << before.toStdString();

    const QString lead = QStringLiteral("次のシートはまとめられませんでした。");
    const auto total = [](const QString& book) {
        return book + QStringLiteral(
                          " (Total)：名前「Twice」が使う名前「AllLocal」はシート名付きでシートごとの"
                          "名前を使っているため、まとめられません。");
    };
    const auto sum = [](const QString& book) {
        return book + QStringLiteral(
                          " (Sum)：名前「AllLocal」はシート名付きでシートごとの名前を"
                          "使っているため、まとめられません。");
    };
    const QString uses = b + QStringLiteral(
                                 " (Uses)：数式がシート「Left」の名前を使っていますが、そのシートは"
                                 "まとめられていないため、まとめられません。");
    const char* const lostNames[] = {"Total", "Sum", "AllLocal", "Twice", "LocalRange * "};

    run({a, b}, QStringLiteral("Left"), true);
    EXPECT_EQ(messages.texts(), (QStringList{QStringList{lead, total(b), sum(b), uses}.join(u'\r')}));
    const QStringList gathered{QStringLiteral("Sheet1"), QStringLiteral("S2_2"), QStringLiteral("Sheet3_2"),
                               QStringLiteral("Data 4")};
    QStringList pairs;
    for (int i = 0; i < int(gathered.size()); ++i)
        pairs << sheets[size_t(i)].sheet + QLatin1Char('=') + gathered[i];
    EXPECT_EQ(differences(b, out, pairs), "");
    const QString after = test::storedContent(out);
    for (int i = 0; i < int(gathered.size()); ++i) {
        const QString& g = gathered[i];
        const QString name =
            QStringLiteral("LocalRange %1 %2!$A$1")
                .arg(g, g.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + g + QLatin1Char('\'') : g);
        EXPECT_TRUE(after.contains(name)) << sheets[size_t(i)].what << "\n" << after.toStdString();
    }
    EXPECT_TRUE(after.contains(QStringLiteral("Block Sheet3_2 Sheet3_2!$A$1:$A$3"))) << after.toStdString();
    for (const char* gone : lostNames)
        EXPECT_FALSE(after.contains(QString::fromUtf8(gone))) << gone << "\n" << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("Uses"))) << after.toStdString();

    // The book as the output's own: its sheets keep their names, and the same
    // sheets are left out for the same names.
    messages.clear();
    QFile::remove(QDir(appData.tools()).filePath(QStringLiteral("XASMRGE.PRM")));  // no books of the last run
    const QString first = appData.root() + QStringLiteral("/0.xls");               // the list's first
    ASSERT_TRUE(QFile::copy(b, first));
    run({first, a}, QString(), true);
    EXPECT_EQ(messages.texts(), (QStringList{QStringList{lead, total(first), sum(first)}.join(u'\r')}));
    EXPECT_EQ(differences(b, out,
                          {QStringLiteral("Sheet1"), QStringLiteral("S2"), QStringLiteral("Sheet3"),
                           QStringLiteral("Data 4"), QStringLiteral("Uses"), QStringLiteral("Left")}),
              "");
    const QString kept = test::storedContent(out);
    for (const char* gone : lostNames)
        EXPECT_FALSE(kept.contains(QString::fromUtf8(gone))) << gone << "\n" << kept.toStdString();
}

// A book whose sheets use a sheet that is left out: by a reference, through
// a name of the book (and a name using that one), by the sheet's own name,
// and by a reference to such a sheet in turn; the sheet left out excluded, or
// not gathered for a name the engine reads wrong. As the output's own book,
// such a sheet would show #REF! where the book showed values: it is left out
// with them and named with why, and the names referring to them go. Gathered
// from another book, the sheets keep the values of the sheets left behind,
// but the one using a sheet's own name.
TEST_F(XasmrgeJob, SheetsUsingASheetLeftOutKeepTheirValuesOrAreLeftOutAndNamed) {
    const QString a = makeBook(QStringLiteral("a.xls"), {QStringLiteral("S1")});
    test::FlatBook flat;
    flat.sheets = {
        {QStringLiteral("Data"),
         {{QStringLiteral("5"), QStringLiteral("品名")}},
         false,
         {{QStringLiteral("LocalRange"), QStringLiteral("[$Data.$A$1]")}}},
        {QStringLiteral("Main"), {{QStringLiteral("=[$Data.A1]*2"), QStringLiteral("=[$Data.B1]")}}},
        {QStringLiteral("ByName"), {{QStringLiteral("=Day")}}},
        {QStringLiteral("ByNameOfName"), {{QStringLiteral("=Twice")}}},
        {QStringLiteral("ByOwnName"), {{QStringLiteral("=Data.LocalRange+1")}}},
        {QStringLiteral("Chain"), {{QStringLiteral("=[$Main.A1]+1")}}},
        {QStringLiteral("Sum"), {{QStringLiteral("=AllLocal")}}},
        {QStringLiteral("UsesSum"), {{QStringLiteral("=[$Sum.A1]*3")}}},
        {QStringLiteral("Free"),
         {{QStringLiteral("7"), QStringLiteral("=[.A1]*3"), QStringLiteral("=Kept")}},
         false,
         {{QStringLiteral("LocalRange"), QStringLiteral("[$Free.$A$1]")}}},
    };
    flat.names = {{QStringLiteral("Day"), QStringLiteral("[$Data.$A$1]")},
                  {QStringLiteral("Twice"), QStringLiteral("Day*2")},
                  {QStringLiteral("Kept"), QStringLiteral("[$Free.$A$1]")},
                  // Read by the engine without the sheet of the name it uses.
                  {QStringLiteral("AllLocal"), QStringLiteral("Free.LocalRange*2")}};
    const QString b = makeFlatBook(QStringLiteral("b.xls"), flat);
    const QString before = test::storedContent(b);
    for (const char* shown :
         {"Main!A1 2 10.0", "Main!B1 1 '品名'", "ByName!A1 2 5.0", "ByNameOfName!A1 2 10.0",
          "ByOwnName!A1 2 6.0", "Chain!A1 2 11.0", "UsesSum!A1 2 42.0"})
        ASSERT_TRUE(before.contains(QString::fromUtf8(shown))) << shown << "\n" << before.toStdString();
    const auto line = [](const QString& book, const char* sheet, const QString& why) {
        return book + QStringLiteral(" (") + QLatin1String(sheet) + QStringLiteral(")：") + why +
               QStringLiteral("が、そのシートはまとめられていないため、まとめられません。");
    };
    const QString lost = QStringLiteral(
        " (Sum)：名前「AllLocal」はシート名付きでシートごとの名前を使っているため、まとめられません。");
    const QString first = appData.root() + QStringLiteral("/0b.xls");  // the list's first
    ASSERT_TRUE(QFile::copy(b, first));
    const QString lead = QStringLiteral("次のシートはまとめられませんでした。");
    const struct {
        const char* what;
        QStringList books;
        QStringList messages;
        QStringList gathered;  // source sheet=output sheet, compared by an independent reader
    } cases[] = {
        {"the output's own book",
         {first, a},
         {lead, first + lost, line(first, "Main", QStringLiteral("数式がシート「Data」を参照しています")),
          line(first, "ByName", QStringLiteral("名前「Day」がシート「Data」を参照しています")),
          line(first, "ByNameOfName", QStringLiteral("名前「Twice」がシート「Data」を参照しています")),
          line(first, "ByOwnName", QStringLiteral("数式がシート「Data」の名前を使っています")),
          line(first, "Chain", QStringLiteral("数式がシート「Main」を参照しています")),
          line(first, "UsesSum", QStringLiteral("数式がシート「Sum」を参照しています"))},
         {QStringLiteral("Free")}},
        {"a book gathered",
         {a, b},
         {lead, b + lost, line(b, "ByOwnName", QStringLiteral("数式がシート「Data」の名前を使っています"))},
         {QStringLiteral("Main"), QStringLiteral("ByName"), QStringLiteral("ByNameOfName"),
          QStringLiteral("Chain"), QStringLiteral("UsesSum"), QStringLiteral("Free")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        QFile::remove(
            QDir(appData.tools()).filePath(QStringLiteral("XASMRGE.PRM")));  // no books of the last case
        run(c.books, QStringLiteral("Data"), true);
        EXPECT_EQ(messages.texts(), QStringList{c.messages.join(u'\r')})
            << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(differences(b, out, c.gathered), "");
        const QString stored = test::storedContent(out);
        EXPECT_FALSE(stored.contains(QStringLiteral("deleted"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("Free!C1 2 7.0"))) << stored.toStdString();
        // As the office shows the output, its links not updated.
        auto book = openOut();
        ASSERT_TRUE(book);
        EXPECT_EQ(book->sheetNames(),
                  QStringList{QStringLiteral("シート一覧")} +
                      (c.books.first() == a ? QStringList{QStringLiteral("S1")} + c.gathered
                                            : c.gathered + QStringList{QStringLiteral("S1")}));
        for (const QString& sheet : c.gathered)
            for (const char* cell : {"A1", "B1"})
                EXPECT_FALSE(book->displayText(sheet, QLatin1String(cell)).startsWith(u'#'))
                    << sheet.toStdString() << '!' << cell;
        book->close();
    }
}
