// XASPCLR's job on real books, with the engine.

#include "support/EngineKiller.h"
#include "support/FullDisk.h"
#include "support/OfficeTestEnv.h"
#include "support/ProgramRun.h"
#include "support/ToolTestSupport.h"
#include "support/UserBooks.h"
#include "support/XlwtBook.h"
#include "support/stubs/StubPrograms.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/PasswordDialog.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/launch/Shell.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <memory>

using namespace kx;
using namespace kx::xaspclr;

namespace {

// Registers the office environment once for the whole test binary. Googletest takes ownership of
// it, and the pointer exists only so that registration runs during static initialization.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

class XaspclrJob : public test::ToolTest {
protected:
    // Replaces the guard's probes so that installation follows the fixture's installed flag and no
    // office counts as running, whatever the machine has.
    void SetUp() override {
        ToolTest::SetUp();
        excel::guard::Probes probes;
        // The lambda captures this, so TearDown must put the real probes back before the fixture
        // is destroyed.
        probes.isInstalled = [this] { return installed; };
        probes.isRunning = [] { return false; };
        excel::guard::setProbes(probes);
    }
    void TearDown() override {
        test::OfficeEnvironment::noteEngine();
        excel::guard::setProbes(excel::guard::realProbes());
        ToolTest::TearDown();
    }
    // Makes a new book with 内容 in A1 of its first sheet and saves it in the given format, with a
    // password when one is given. If no workbook can be made, it returns an empty path.
    QString makeBook(const char* name, office::SaveFormat format, const QString& password = QString()) {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        const QString path = appData.root() + QLatin1Char('/') + QLatin1String(name);
        book->setValues(book->sheetNames().first(), QStringLiteral("A1"), {{QStringLiteral("内容")}});
        EXPECT_TRUE(book->saveAs(path, format, password).ok);
        book->close();
        return path;
    }
    void runF12(const QStringList& list) {
        // The session is shut down first, so the tool under test starts its own engine rather than
        // finding the suite's.
        office::Session::instance().shutdown();
        // The return entry names RKAMENU, so the hand-back after the job goes there.
        ASSERT_TRUE(
            startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPCLR")));
        FRM_XASPCLR1 screen;
        tools::SP_Screen_Start(&screen);
        screen.setBooks(list);
        // F12 runs the job on the screen's list of books.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    }
    // What python prints for a script run on a file.
    static QString python(const char* script, const QString& path) {
        // The script is passed with -c and the path becomes sys.argv[1]. Standard output and
        // standard error are joined, so an empty result means the script printed nothing and
        // raised no error.
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
        // After 30 s the wait gives up, and whatever output was read by then is returned.
        py.waitForFinished(30000);
        return QString::fromUtf8(py.readAllStandardOutput()) + QString::fromUtf8(py.readAllStandardError());
    }
    static QString cellA1(const QString& path, const QString& password = QString()) {
        office::Status st;
        // Opens read-only, with the password if one is given. On failure the error text is
        // returned, so a comparison with the cell's text shows why the open failed.
        auto book =
            office::Session::instance().open(path, office::OpenMode::ReadOnly, &st, QString(), password);
        if (!book) return st.error;
        return book->displayText(book->sheetNames().value(0), QStringLiteral("A1"));
    }
    // The guard probe set in SetUp reads this flag, and NoOfficeMeansNoJobAndAHandBack clears it.
    bool installed = true;
};

// Gives an .xlsx the printer settings a spreadsheet program stores: the part,
// its relationship and the reference on <pageSetup>.
const char* const kAddPrinterSettings = R"(
import re, sys, zipfile
path = sys.argv[1]
zin = zipfile.ZipFile(path)
items = {i.filename: zin.read(i.filename) for i in zin.infolist()}
zin.close()
rels = 'xl/worksheets/_rels/sheet1.xml.rels'
rel = b'<Relationship Id="rIdKx1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings" Target="../printerSettings/printerSettings1.bin"/>'
if rels in items:
    items[rels] = items[rels].replace(b'</Relationships>', rel + b'</Relationships>')
else:
    items[rels] = b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + rel + b'</Relationships>'
sheet = items['xl/worksheets/sheet1.xml']
if b'xmlns:r=' not in sheet:
    sheet = sheet.replace(b'<worksheet ', b'<worksheet xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ', 1)
if b'<pageSetup' in sheet:
    sheet = re.sub(rb'<pageSetup', b'<pageSetup r:id="rIdKx1"', sheet, count=1)
else:
    sheet = sheet.replace(b'</worksheet>', b'<pageSetup r:id="rIdKx1"/></worksheet>')
items['xl/worksheets/sheet1.xml'] = sheet
items['xl/printerSettings/printerSettings1.bin'] = b'\x00' * 220
ct = items['[Content_Types].xml']
if b'Extension="bin"' not in ct:
    ct = ct.replace(b'</Types>', b'<Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"/></Types>')
items['[Content_Types].xml'] = ct
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in items.items():
        z.writestr(name, data)
)";

// Every part name of a zip, and whether any XML part still refers to printer settings.
const char* const kPrinterSettingsLeft = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for n in z.namelist():
    if 'printerSettings' in n or b'printerSettings' in z.read(n) or b'rIdKx1' in z.read(n):
        print(n)
)";

// The PLS records of an .xls, as tests/support/read_biff.py lists them.
QString plsRecords(const QString& path) {
    // Runs the suite's BIFF lister and keeps only the lines whose second field is PLS. A nonzero
    // exit gives "read_biff failed", so an empty result means the lister succeeded and found no
    // PLS record.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(SUITE_TEST_SUPPORT_DIR "/read_biff.py"), path});
    py.waitForFinished(30000);
    QStringList pls;
    for (const QString& line : QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("\tPLS\t"))) pls << line;
    return py.exitCode() == 0 ? pls.join(QLatin1Char('\n')) : QStringLiteral("read_biff failed");
}

TEST_F(XaspclrJob, SavesTheWorkbooksInPlaceAndListsTheOthers) {
    const QString xls = makeBook("a.xls", office::SaveFormat::Xls);
    const QString xlsx = makeBook("b.xlsx", office::SaveFormat::Xlsx);
    const QString ods = makeBook("c.ods", office::SaveFormat::Ods);
    // A plain text file named .xls and an empty one stand for files that are no workbook.
    const QString text = appData.root() + QStringLiteral("/d.xls");
    test::writeBytes(text, "not a workbook\r\n");
    const QString empty = appData.root() + QStringLiteral("/e.xls");
    test::writeBytes(empty, QByteArray());
    const QByteArray odsBefore = test::readBytes(ods);
    // Group and other read bits are added to owner read and write, so the check after the save
    // shows that the rewritten file keeps its mode.
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                        QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(xls, shared));
    office::Session::instance().shutdown();
    {
        QFile f(xls);
        // The modification time is set back to 2001, so a later year after the run shows that the
        // file was rewritten.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPCLR")));
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    screen.setBooks({xls, xlsx, ods, text, empty});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));

    // Listed in the order the job took them: the list from the bottom up.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("次のブックは処理できませんでした。\r") + empty +
                                            QStringLiteral("：ブックではありません。\r") + text +
                                            QStringLiteral("：ブックではありません。\r") + ods +
                                            QStringLiteral("：Excel のブック(xls, xlsx)ではありません。")});
    // The empty file stays empty: nothing is written to a file refused as no book.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});
    EXPECT_FALSE(office::Session::instance().isRunning());
    EXPECT_GT(QFileInfo(xls).lastModified().date().year(), 2001);
    // The .xls keeps its leading signature and the .xlsx still begins as a zip, so each was saved
    // in its own format.
    EXPECT_TRUE(test::readBytes(xls).startsWith(test::hex("D0 CF 11 E0")));
    EXPECT_EQ(QFile::permissions(xls), shared);
    EXPECT_TRUE(test::readBytes(xlsx).startsWith("PK"));
    // The .ods is refused before any save, so its bytes are unchanged.
    EXPECT_EQ(test::readBytes(ods), odsBefore);
    EXPECT_EQ(test::readBytes(text), QByteArray("not a workbook\r\n"));
    // The tool keeps its list in XASYS20.PRM, and the record begins with the UTF-8 bytes of the
    // xls path, the first book in the list.
    const QByteArray record = test::readBytes(appData.tools() + QStringLiteral("XASYS20.PRM"));
    EXPECT_EQ(record.left(xls.toUtf8().size()), xls.toUtf8());
}

TEST_F(XaspclrJob, NoOfficeMeansNoJobAndAHandBack) {
    const QString xls = makeBook("a.xls", office::SaveFormat::Xls);
    office::Session::instance().shutdown();
    const QByteArray before = test::readBytes(xls);
    // With the probe reporting no office installed, the guard refuses before any book is opened.
    installed = false;
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    screen.setBooks({xls});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    // No return entry is set in this test, so the hand-back is to an empty id.
    EXPECT_EQ(handedIds(), QStringList{QString()});
    EXPECT_EQ(messages.shown().size(), 1);  // the guard's own
    EXPECT_EQ(test::readBytes(xls), before);
    EXPECT_FALSE(office::Session::instance().isRunning());
}

TEST_F(XaspclrJob, ClearsStoredSettingsAndLeavesProtectedAndOtherBooksAlone) {
    const QString a = makeBook("a.xls", office::SaveFormat::Xls);
    const QString b = makeBook("b.xlsx", office::SaveFormat::Xlsx);
    const QString c = makeBook("c.xls", office::SaveFormat::Xls);
    const QString d = makeBook("d.ods", office::SaveFormat::Ods);
    const QString e = makeBook("e.xls", office::SaveFormat::Xls);
    // f.xls has names the engine cannot keep.
    const QString f = appData.root() + QStringLiteral("/f.xls");
    test::makeBookWithEngine(f, test::sheetNamesBookSheets(), test::sheetNamesBookNames());
    // g.xls is an Excel 95 book, which the suite does not write.
    const QString g = appData.root() + QStringLiteral("/g.xls");
    test::writeExcel95Book(g, QStringLiteral("Old"));
    // An empty answer means the script ran without error. The next check confirms that b now holds
    // printer-settings parts or references.
    ASSERT_EQ(python(kAddPrinterSettings, b), QString());
    ASSERT_NE(python(kPrinterSettingsLeft, b), QString());
    ASSERT_TRUE(
        QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // e.xls is open in another office: its lock file lies beside it.
    test::writeBytes(appData.root() + QStringLiteral("/.~lock.e.xls#"),
                     "someone,otherhost,otherhost,12.12.2026 10:00,file:///home/someone/.config;");
    QMap<QString, QByteArray> before;
    // The bytes of every book expected to be refused are kept, to show that none was touched.
    for (const QString& p : {c, d, e, f, g})
        before[p] = test::readBytes(p);

    runF12({a, b, c, d, e, f, g});
    // Each with why: a format the suite does not write, a name the office
    // reads wrongly, in use, in a format without printer settings, read-only.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("次のブックは処理できませんでした。\r") + g +
                          QStringLiteral("：Excel 95 以前の形式のブックには保存できません。\r") + f +
                          QStringLiteral("：") + test::kSheetNamesRefusal + QLatin1Char('\r') + e +
                          QStringLiteral("：ブックは使用中です。\r") + d +
                          QStringLiteral("：Excel のブック(xls, xlsx)ではありません。\r") + c +
                          QStringLiteral("：ブックに書き込む権限がありません。")});
    EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});
    for (const QString& p : {c, d, e, f, g})
        EXPECT_EQ(test::readBytes(p), before[p]) << p.toStdString();
    // Done from the bottom of the list up: b before a.
    EXPECT_LE(QFileInfo(b).lastModified(), QFileInfo(a).lastModified());
    // After the job, no part name or content in b mentions printer settings or the added
    // relationship id.
    EXPECT_EQ(python(kPrinterSettingsLeft, b), QString());
    // An empty result, rather than "read_biff failed", means a was read and has no PLS record
    // left.
    EXPECT_EQ(plsRecords(a), QString());
    for (const QString& p : {a, b})
        EXPECT_EQ(cellA1(p), QStringLiteral("内容")) << p.toStdString();
    // A second reader, xlrd, must still find 内容 in the first cell of a. Its log goes to /dev/null
    // so that only the value is printed.
    EXPECT_EQ(
        python(
            "import sys, xlrd\nsys.stdout.buffer.write(xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w')).sheet_by_index(0)"
            ".cell_value(0, 0).encode('utf-8'))",
            a),
        QStringLiteral("内容"));
}

// A book whose file recommends opening it read-only is no book in use: it
// is saved in place, and keeps the mark.
TEST_F(XaspclrJob, ABookRecommendedReadOnlyIsSavedWithItsMark) {
    const QString path = appData.root() + QStringLiteral("/recommended.xls");
    test::writeXlwtBook(
        path, QStringLiteral(R"({"read-only recommended": true,)"
                             R"( "sheets": [{"name": "S", "blank": true, "cells": [[0, 0, "内容"]]}]})"));
    // Keeps the FILESHARING lines of the book's BIFF listing. The expected line has recommended=1
    // and no password.
    const auto marks = [](const QString& book) {
        QStringList out;
        for (const QString& line : test::biffLines(book, QString()))
            if (line.contains(QStringLiteral("\tFILESHARING\t"))) out << line;
        return out;
    };
    const QStringList mark{QStringLiteral("(globals)\tFILESHARING\trecommended=1 password=0x0000")};
    ASSERT_EQ(marks(path), mark);
    const QByteArray before = test::readBytes(path);

    runF12({path});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Different bytes show that the book was saved, not refused as in use.
    EXPECT_NE(test::readBytes(path), before);
    EXPECT_EQ(marks(path), mark);
    EXPECT_EQ(cellA1(path), QStringLiteral("内容"));
}

// Damaged books are refused before the engine gets them, each with why, and
// left as they were; the sound book they were copied from is saved.
TEST_F(XaspclrJob, DamagedBooksAreRefusedAndLeftAsTheyWere) {
    const QString sound = appData.root() + QStringLiteral("/book.xls");
    // writeDamagedBooks makes damaged copies of the sound book and returns their paths.
    const QStringList damaged = test::writeDamagedBooks(sound);
    QMap<QString, QByteArray> before;
    for (const QString& p : damaged)
        before[p] = test::readBytes(p);
    const QByteArray soundBefore = test::readBytes(sound);
    const QString content = test::storedContent(sound);
    // Makes sure storedContent sees the book's cells, so the equality at the end compares real
    // content.
    ASSERT_TRUE(content.contains(QStringLiteral("S3!B61 2 1800.0"))) << content.toStdString();

    runF12(QStringList{sound} + damaged);
    // Listed in the order the job took them: the sorted list from the bottom up.
    QStringList listed = damaged;
    listed.sort();
    QString expected = QStringLiteral("次のブックは処理できませんでした。");
    for (auto p = listed.rbegin(); p != listed.rend(); ++p)
        expected += QLatin1Char('\r') + *p + QStringLiteral("：ブックが壊れています。");
    EXPECT_EQ(messages.texts().join(u'|').toStdString(), expected.toStdString());
    for (const QString& p : damaged)
        EXPECT_EQ(test::readBytes(p), before[p]) << p.toStdString();
    // The sound book is rewritten, yet the next check requires its stored content to be the same.
    EXPECT_NE(test::readBytes(sound), soundBefore);
    EXPECT_EQ(test::storedContent(sound), content);
}

// A book with a macro project is saved with its macro storage as it was.
TEST_F(XaspclrJob, ABookWithAMacroProjectKeepsItsMacros) {
    const QString path = appData.root() + QStringLiteral("/マクロ.xls");
    test::makeMacroProjectBook(path);
    const QStringList macros = test::storedMacros(path);
    // The second entry of storedMacros must be the module's text, or the book was not made as the
    // test needs.
    ASSERT_EQ(macros.value(1), test::kMacroModule) << macros.join(u'|').toStdString();
    const QString before = test::storedContent(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    runF12({path});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_GT(QFileInfo(path).lastModified().date().year(), 2001);
    EXPECT_EQ(test::storedContent(path), before);
    EXPECT_EQ(test::storedMacros(path).join(u'|').toStdString(), macros.join(u'|').toStdString());
    // No lock file is left beside the book after the job.
    EXPECT_EQ(QDir(appData.root()).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(XaspclrJob, PasswordsAndAStopAfterTheFirstBook) {
    const QString a = makeBook("a.xls", office::SaveFormat::Xls);
    const QString p = makeBook("p.xls", office::SaveFormat::Xls, QStringLiteral("pw"));
    const QByteArray aBefore = test::readBytes(a);
    // The first book handled (the bottom one) asks for its password; "中断"
    // is pressed and confirmed meanwhile, so it is saved and a is not touched.
    setPasswordHandler([&](const QString& fileName) -> std::optional<QString> {
        EXPECT_EQ(fileName, QStringLiteral("p.xls"));
        messages.answer(ui::Answer::Yes);
        excelRunWindow().Command1->click();
        return QStringLiteral("pw");
    });
    runF12({a, p});
    // Clears the handler so that later runs take their passwords from ScriptedPasswords.
    setPasswordHandler(nullptr);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("処理を中断してもよろしいですか？")});
    EXPECT_EQ(test::readBytes(a), aBefore);
    // Saved, and still protected.
    office::Status st;
    // Without a password the open fails and reports that one was asked for, so the save kept the
    // protection.
    EXPECT_FALSE(office::Session::instance().open(p, office::OpenMode::ReadOnly, &st));
    EXPECT_TRUE(st.passwordAsked);
    EXPECT_EQ(cellA1(p, QStringLiteral("pw")), QStringLiteral("内容"));

    // キャンセル and a wrong password leave the book unchanged and listed.
    const QByteArray pBefore = test::readBytes(p);
    // Each failure gives an answer to the password prompt, the messages that answer brings, and
    // the reason listed for p.
    for (const auto& k : test::passwordFailures()) {
        messages.clear();
        ScriptedPasswords passwords;
        passwords.answer(k.answer);
        runF12({p});
        EXPECT_EQ(messages.texts(),
                  k.messages + QStringList{QStringLiteral("次のブックは処理できませんでした。\r") + p +
                                           QStringLiteral("：") + k.reason});
        EXPECT_EQ(test::readBytes(p), pBefore);
    }
}

}  // namespace

namespace {

// The real program, left to itself, set to work on the books with F12 and
// to hand back to the menu (a stub): its environment.
struct RealRun {
    // Holds the copied program and the RKAMENU stub, and removes them when the run is destroyed.
    QTemporaryDir programs;
    test::TempHome home;
    // Pairs that startRealRun lays over the system environment.
    QList<std::pair<QString, QString>> env;
    QString program() const { return programs.filePath(QStringLiteral("XASPCLR")); }
};

// Starts the run's program, to be killed: its messages go to the log.
void startRealRun(QProcess& p, const RealRun& run, const QString& log) {
    // Starts from the test's own environment, and the run's pairs then replace variables of the
    // same name.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : run.env)
        e.insert(name, value);
    e.insert(QStringLiteral("KX_MESSAGE_LOG"), log);
    p.setProcessEnvironment(e);
    // The child's output goes straight to the test's own output.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts without waiting, so callers wait with waitForStarted.
    p.start(run.program(), {});
}

std::unique_ptr<RealRun> prepareRealRun(const test::TempAppData& appData, const QStringList& books) {
    auto run = std::make_unique<RealRun>();
    office::Session::instance().shutdown();
    // The built program is copied into the run's own folder, and the RKAMENU stub is installed in
    // the same folder next.
    EXPECT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/XASPCLR"), run->program()));
    EXPECT_FALSE(test::installStub(run->programs.path(), QStringLiteral("RKAMENU")).isEmpty());
    // startedPrograms reads this folder later to see what was started.
    QDir().mkpath(appData.analysis());
    EXPECT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPCLR")));
    test::writeBytes(appData.tools() + QStringLiteral("MENU.DAT"), "RKAMENU");
    // A zeroed record of full length gets the books written at kBooksOffset and is saved as
    // XASYS20.PRM for the program to load.
    QByteArray rec(tools::kToolRecordLength, '\0');
    tools::writeBookEntries(rec, kBooksOffset, books);
    EXPECT_TRUE(tools::writeToolRecord(appData.tools() + QStringLiteral("XASYS20.PRM"), rec));
    const QString script = appData.root() + QStringLiteral("/keys.txt");
    // The key script presses F12 on the XASPCLR screen, so the run needs no one at the keyboard.
    test::writeBytes(script, "XASPCLR: F12\n");
    // The run's environment is the temporary home's, plus APPDATA pointing at the test's app data
    // and the key script.
    run->env = run->home.environment();
    run->env << std::pair{QStringLiteral("APPDATA"), appData.root()}
             << std::pair{QStringLiteral("KX_KEY_SCRIPT"), script};
    return run;
}

// The real program, left to itself: the password dialog is answered from
// KX_MESSAGE_ANSWERS and takes its turn in the message log, the password
// never written there.
TEST_F(XaspclrJob, AnUnattendedRunAnswersThePasswordFromTheAnswerList) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const QString p = makeBook("p.xls", office::SaveFormat::Xls, QStringLiteral("Pw9"));
    const auto run = prepareRealRun(appData, {p});
    // The answer list the run uses for its password prompt.
    run->env << std::pair{QStringLiteral("KX_MESSAGE_ANSWERS"), QStringLiteral("=Pw9")};
    // Runs the program to its end with a 240 s limit and returns the lines of the message log.
    const QStringList said = test::runProgramToEnd(
        run->program(), appData.root() + QStringLiteral("/messages.log"), run->env, 240000);
    // The log holds one line, the password prompt, with its line break kept as a backslash
    // followed by r.
    EXPECT_EQ(said, QStringList{QStringLiteral(
                        "「p.xls」はパスワードで保護されています。\\rパスワードを入力してください。")});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
    // Saved, and still protected by the same password.
    EXPECT_EQ(cellA1(p, QStringLiteral("Pw9")), QStringLiteral("内容"));
}

// Killed outright while its engine holds a book open, the program takes its
// engine along: nothing keeps the book, and the next run saves every book.
TEST_F(XaspclrJob, KilledDuringItsJobItLeavesNoEngineAndTheNextRunSavesEveryBook) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    QStringList books;
    // Six books, so that the job is still working when a lock file appears.
    for (const char* name : {"k1.xls", "k2.xls", "k3.xls", "k4.xls", "k5.xls", "k6.xls"})
        books << makeBook(name, office::SaveFormat::Xls);
    const auto run = prepareRealRun(appData, books);
    const auto locks = [this] {
        return QDir(appData.root()).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden);
    };
    QProcess p;
    startRealRun(p, *run, appData.root() + QStringLiteral("/killed.log"));
    ASSERT_TRUE(p.waitForStarted());
    QDeadlineTimer deadline(180000);
    // Polls every 2 ms until a lock file shows that an engine holds a book, the 180 s deadline
    // passes, or the program ends on its own.
    while (locks().isEmpty() && !deadline.hasExpired() && p.state() != QProcess::NotRunning)
        p.waitForFinished(2);
    ASSERT_FALSE(locks().isEmpty()) << "no book was ever open";
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(30000));
    QDeadlineTimer gone(15000);
    // Allows up to 15 s for engine processes to go, checking every 50 ms.
    while (!test::enginesLeft().isEmpty() && !gone.hasExpired())
        QThread::msleep(50);
    const QList<qint64> left = test::enginesLeft();
    // On failure, the message describes the engines left and any descendants named
    // kx-engine-watch.
    EXPECT_EQ(left, QList<qint64>{}) << "the engine outlived its program:\n"
                                     << test::describeProcesses(left)
                                     << test::describeProcesses(
                                            test::descendantsLeft([](const QByteArray& comm, qint64) {
                                                return comm == "kx-engine-watch";
                                            }));

    // Started again as the menu starts it.
    const auto again = prepareRealRun(appData, books);
    // The second run must log no message at all.
    EXPECT_EQ(test::runProgramToEnd(again->program(), appData.root() + QStringLiteral("/messages.log"),
                                    again->env, 240000),
              QStringList{});
    EXPECT_EQ(locks(), QStringList{});
    // Each book must still open and show 内容.
    for (const QString& book : books)
        EXPECT_EQ(cellA1(book), QStringLiteral("内容")) << book.toStdString();
}

// A book with a second name (a hard link) is written through. The tool
// killed as it begins to (wherever the kill finds it: setting the complete
// new book beside the book, writing the book, or done) leaves it whole under
// both names after its next run, which finishes the write where it had not
// and says so; nothing is left beside it.
TEST_F(XaspclrJob, AHardLinkedBookKilledWhileWrittenThroughIsWholeUnderBothNames) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    {
        const QString path = appData.root() + QStringLiteral("/linked.xls");
        const QString other = appData.root() + QStringLiteral("/other name.xls");
        QFile::remove(path);
        QFile::remove(other);
        {
            // A book of some size, so that its write takes a while.
            office::Status st;
            auto book = office::Session::instance().newWorkbook(&st);
            ASSERT_TRUE(book) << st.error.toStdString();
            const QString sheet = book->sheetNames().first();
            office::Block rows;
            // 20000 rows of 8 numbers, each r*8 + c + 0.25, give 160000 cells, so writing the book
            // takes a while.
            for (int r = 0; r < 20000; ++r) {
                office::Row row;
                for (int c = 0; c < 8; ++c)
                    row.emplace_back(double(r * 8 + c) + 0.25);
                rows.push_back(std::move(row));
            }
            ASSERT_TRUE(book->setValues(sheet, QStringLiteral("A2"), rows).ok);
            // A1 is written after the block, so cellA1 can check it at the end.
            ASSERT_TRUE(book->setValues(sheet, QStringLiteral("A1"), {{QStringLiteral("内容")}}).ok);
            ASSERT_TRUE(book->saveAs(path, office::SaveFormat::Xls).ok);
            book->close();
            office::Session::instance().shutdown();
        }
        // A second directory entry for the same inode. Writing through must keep both names on one
        // file.
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

        const auto run = prepareRealRun(appData, {path});
        QProcess p;
        {
            // The killer watches the app data folder with a predicate that matches names starting
            // with .~kx-w-.
            test::EngineKiller killer(
                appData.root(), [](const QString& name) { return name.startsWith(QLatin1String(".~kx-w-")); },
                false, true);
            startRealRun(p, *run, appData.root() + QStringLiteral("/killed.log"));
            ASSERT_TRUE(p.waitForStarted());
            // The killer's engine member is set to the tool's own pid, so the kill falls on the
            // tool.
            killer.engine = p.processId();
            // The tool must end within 240 s, and the killer must have fired: a run that finishes
            // without being killed fails here.
            ASSERT_TRUE(p.waitForFinished(240000));
            ASSERT_TRUE(killer.killed) << "the tool was not killed";
        }
        QDeadlineTimer gone(15000);
        while (!test::enginesLeft().isEmpty() && !gone.hasExpired())
            QThread::msleep(50);
        const QList<qint64> left = test::enginesLeft();
        ASSERT_EQ(left, QList<qint64>{}) << "the engine outlived its program:\n"
                                         << test::describeProcesses(left);
        // Folders named .~kx-w-* are left beside the book. One that still holds a note file marks
        // a write through that was not finished.
        const QStringList through =
            QDir(appData.root()).entryList({QStringLiteral(".~kx-w-*")}, QDir::Dirs | QDir::Hidden);
        const bool unfinished = std::any_of(through.begin(), through.end(), [&](const QString& f) {
            return QFile::exists(appData.root() + u'/' + f + QStringLiteral("/note"));
        });

        const auto again = prepareRealRun(appData, {path});
        const QStringList messages = test::runProgramToEnd(
            again->program(), appData.root() + QStringLiteral("/messages.log"), again->env, 240000);
        // The next run reports finishing the interrupted save, with the path, only when such a
        // note was found. Otherwise it says nothing.
        EXPECT_EQ(messages.join(u'\n').toStdString(),
                  unfinished ? (QStringLiteral("前回中断された保存を完了しました。\\r") + path).toStdString()
                             : std::string());
        // Both names read the same bytes and share one inode, so the write went through the link
        // instead of putting a new file under one name.
        EXPECT_EQ(test::readBytes(other), test::readBytes(path));
        struct stat one {
        }, two{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &one), 0);
        ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &two), 0);
        EXPECT_EQ(one.st_ino, two.st_ino);
        EXPECT_EQ(cellA1(other), QStringLiteral("内容"));
        // No .~kx entry of any kind is left beside the book.
        EXPECT_EQ(QDir(appData.root()).entryList({QStringLiteral(".~kx*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList{});
        office::Session::instance().shutdown();
    }
}

// A book on a disk without the room its save takes is refused with that
// reason and its folder before the engine opens it, and stays as it was:
// on a full disk, and with room for less than twice the book.
TEST_F(XaspclrJob, ABookOnADiskWithoutRoomIsToldSoAndLeftAsItIs) {
    // The book is made outside the small disk, and its bytes are then copied onto the disk.
    const QString made = makeBook("made.xls", office::SaveFormat::Xls);
    office::Session::instance().shutdown();
    const QString folder = appData.root() + QStringLiteral("/disk");
    test::FullDisk disk(folder);
    // The test is skipped, with FullDisk's reason, when no such disk can be had.
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = folder + QStringLiteral("/book.xls");
    const QByteArray before = test::readBytes(made);
    test::writeBytes(path, before);
    const QString spare = folder + QStringLiteral("/spare");
    // First with no free room, then with room for exactly one copy of the book, which is less than
    // twice its size.
    for (const qsizetype room : {qsizetype(0), qsizetype(before.size())}) {
        SCOPED_TRACE(room);
        // A spare file of room bytes is written before filling and removed afterwards, leaving
        // that much space free.
        test::writeBytes(spare, QByteArray(room, 's'));
        disk.fill();
        QFile::remove(spare);
        messages.clear();
        runF12({path});
        // The message ends with the folder that lacks room.
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("次のブックは処理できませんでした。\r") + path +
                              QStringLiteral("：ブックを保存できません。ディスクの空き容量が足りません。") +
                              folder});
        EXPECT_EQ(test::readBytes(path), before);
        // The filler is removed so that the next round can fill the disk again.
        QFile::remove(folder + QStringLiteral("/filler"));
    }
    office::Session::instance().shutdown();
}

}  // namespace
