// RKADFMT in-process: the screen at start, its state file, F12 with each
// parameter source, the sample trial, the last result and ESC. Keys are
// played into the active window; the hand-over is read, never carried out.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"
#include "support/StepTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/params/TemplatePicker.h"
#include "analysis/steps/rkadfmt/DfmtPrm.h"
#include "analysis/steps/rkadfmt/FRM_RKADFMT1.h"
#include "analysis/steps/rkadfmt/SampleTrial.h"
#include "platform/codec/Cp932.h"
#include "shared/controls/ImText.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/launch/Launcher.h"
#include "shared/launch/Shell.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kx;
using namespace kx::rkadfmt;

namespace {

// This is shown with the critical icon when a run needs the engine and the probe says it is not
// installed. Its lines are separated by '\r'.
const QString kCritical = QStringLiteral(
    "Excelがインスツールされていない、または\r"
    "Excelのバージョンを認識できません。\r"
    "この処理は実行できません。");

// Every test starts from a reset SysCm whose data folder is a fresh temporary one, and from an
// initialised in-memory parameter record. Programs handed over are recorded in handedTo and never
// started. The engine probe is replaced by one that reads the engine field.
class Rkadfmt : public ::testing::Test {
public:  // the case tables prepare through the fixture
    void SetUp() override {
        test::resetSysCm();
        SysCm::strDataFolder = appData.analysis();
        QDir().mkpath(appData.analysis());
        analysisParam() = typAnalysisParam{};
        SP_Param_Init(analysisParam());
        // The sample books and sample parameters are looked up in this temporary folder, which
        // TearDown clears again.
        launch::setSuiteProgramFolder(programs.path());
        // The previous hand-over is kept so TearDown can put it back. Each id handed over is
        // appended to handedTo.
        previousHandOver =
            launch::setHandOver([this](const QString& id, launch::AfterStart) { handedTo << id; });
        excel::guard::Probes probes;
        // The probe reads engine each time it is asked, so a test can change the answer after the
        // step has opened.
        probes.isInstalled = [this] { return engine; };
        previousProbes = excel::guard::setProbes(probes);
    }
    // TearDown undoes the three replacements made in SetUp. This also covers probes that a test
    // replaced itself.
    void TearDown() override {
        launch::setHandOver(previousHandOver);
        excel::guard::setProbes(previousProbes);
        launch::setSuiteProgramFolder(QString());
    }
    // The step as its program starts it: filled, shown, active, focused.
    std::unique_ptr<FRM_RKADFMT1> open() { return test::openStepAsStarted<FRM_RKADFMT1>(); }
    // This is the record handed on to the next step. F12 writes it only in some cases.
    QString paramPath() const { return appData.analysis() + QStringLiteral("RKAV000.RKA"); }
    // This is the screen's state file, holding the format, a flag byte and the template name.
    QString prm() const { return prmPath(appData.analysis()); }
    // The record is copied because the writer is handed it by non-const reference. ASSERT_EQ
    // returns only from this helper, and the calling test carries on.
    static void writeParams(const QString& path, const typAnalysisParam& p) {
        QString to = path, result;
        typAnalysisParam copy = p;
        SP_FileIo_Syori(QStringLiteral("WRT"), to, result, copy);
        ASSERT_EQ(result, QStringLiteral("OK"));
    }
    // On a failed read, a failure is reported and the initialised record is returned.
    static typAnalysisParam readParams(const QString& path) {
        typAnalysisParam p;
        SP_Param_Init(p);
        QString from = path, result;
        SP_FileIo_Syori(QStringLiteral("RED"), from, result, p);
        EXPECT_EQ(result, QStringLiteral("OK")) << path.toStdString();
        return p;
    }
    // An earlier analysis: two source files with their sheets and titles.
    static typAnalysisParam earlier(const char* format) {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QString::fromLatin1(format);
        p.strSprKobSyKb = QStringLiteral("2");
        p.intSprGaiSheS[1] = 1;
        p.strSprGaiSheN[1][1] = QStringLiteral("顧客");
        p.intSprGaiRetS[1] = 2;
        p.strSprGaiRetN[1][1] = QStringLiteral("会員番号");
        p.strSprGaiRetN[1][2] = QStringLiteral("氏名");
        p.strSprParmNam = QStringLiteral("前回");
        return p;
    }
    // Picks the template by name in the picker the button opens.
    void pick(FRM_RKADFMT1& step, const QString& name) {
        QTimer::singleShot(0, [this, name] {
            FRM_TEMPLATE& form = FRM_TEMPLATE::instance();
            form.txtSyosiki->setText(name);
            messages.answer(ui::Answer::Ok);
            QTest::keyClick(&form, Qt::Key_F6);
            if (form.isVisible()) form.reject();
        });
        step.cmdTeplate->click();
        // The window manager gives the activation back once the picker has gone.
        step.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&step));
    }
    test::TempAppData appData;
    test::TempHome home;
    QTemporaryDir programs;
    ui::ScriptedMessages messages;
    QStringList handedTo;
    launch::HandOver previousHandOver;
    excel::guard::Probes previousProbes;
    // The engine flag defaults to true, so tests that do not set it see an installed engine.
    bool engine = true;
};

TEST_F(Rkadfmt, OpensOnTheParametersThereAre) {
    const QString result = appData.root() + QStringLiteral("/前回結果.xls");
    // New means the step opens on fresh parameters. Cur means it opens on the record that was
    // read.
    enum Source { New, Cur };
    const struct {
        const char* name;
        std::function<void(Rkadfmt&)> prepare;
        Source selected;
        bool csv;
        bool zen;
        // This is the number of messages expected while the step opens.
        int messages;
    } cases[] = {
        {"no parameter file", nullptr, New, false, false, 0},
        {"CSV parameters with their result there",
         [&](Rkadfmt& t) {
             typAnalysisParam p = earlier("2");
             p.strSprOutBokN = result;
             writeParams(t.paramPath(), p);
             test::writeBytes(result, "book");
         },
         Cur, true, true, 0},
        {"the result deleted",
         [&](Rkadfmt& t) {
             typAnalysisParam p = earlier("2");
             p.strSprOutBokN = result;
             writeParams(t.paramPath(), p);
             QFile::remove(result);
         },
         Cur, true, false, 0},
        {"a bare result name in the documents folder",
         [&](Rkadfmt& t) {
             typAnalysisParam p = earlier("1");
             p.strSprOutBokN = QStringLiteral("結果.xls");
             writeParams(t.paramPath(), p);
             // A bare stored name is looked for in the documents folder.
             test::writeBytes(t.home.documents() + QStringLiteral("/結果.xls"), "book");
         },
         Cur, false, true, 0},
        {"a result name naming a folder",
         [&](Rkadfmt& t) {
             typAnalysisParam p = earlier("1");
             p.strSprOutBokN = t.appData.root();
             writeParams(t.paramPath(), p);
         },
         Cur, false, false, 0},
        {"a parameter file without its end line",
         [](Rkadfmt& t) { test::writeBytes(t.paramPath(), "[strSprFormatS]:0000:2\r\n"); }, New, false, false,
         1},
        {"a folder in the parameter file's place", [](Rkadfmt& t) { QDir().mkpath(t.paramPath()); }, New,
         false, false, 0},
        {"CSV saved at the last exit, no parameters", [](Rkadfmt& t) { test::writeBytes(t.prm(), "2"); }, New,
         true, false, 0},
        {"a state file of 10 bytes saying CSV",
         [](Rkadfmt& t) { test::writeBytes(t.prm(), QByteArray("2") + QByteArray(9, 'x')); }, New, true,
         false, 0},
        {"a state file of 5000 bytes with an unknown format",
         [](Rkadfmt& t) { test::writeBytes(t.prm(), QByteArray("9") + QByteArray(4999, '2')); }, New, false,
         false, 0},
        {"a state file starting with a zero byte",
         [](Rkadfmt& t) { test::writeBytes(t.prm(), QByteArray(1, '\0') + QByteArray(4095, '2')); }, New,
         false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder is emptied each pass, so neither the record nor the state file of the
        // last case carries over.
        QDir(appData.analysis()).removeRecursively();
        QDir().mkpath(appData.analysis());
        messages.clear();
        if (c.prepare) c.prepare(*this);
        auto step = open();
        EXPECT_EQ(messages.shown().size(), c.messages);
        const bool fresh = c.selected == New;
        EXPECT_EQ(step->optNew->isChecked(), fresh);
        EXPECT_EQ(step->optCur->isChecked(), !fresh);
        // Cur can be chosen only when a record was read. The format buttons are enabled only for
        // new parameters.
        EXPECT_EQ(step->optCur->isEnabled(), !fresh);
        EXPECT_FALSE(step->cmdTeplate->isEnabled());
        EXPECT_FALSE(step->lblUpdFnm->isVisible());
        EXPECT_EQ(step->optXLS->isEnabled(), fresh);
        EXPECT_EQ(step->optCsv->isEnabled(), fresh);
        EXPECT_EQ(step->optCsv->isChecked(), c.csv);
        EXPECT_EQ(step->cmdZen->isEnabled(), c.zen);
        EXPECT_EQ(QApplication::focusWidget(), fresh ? step->optNew : step->optCur);
        // Opening the step must not create the state file, so it exists only when a case wrote it.
        EXPECT_FALSE(QFile::exists(prm()) && c.prepare == nullptr) << "the state file is not made at start";
    }
}

TEST_F(Rkadfmt, TheStateFileKeepsItsLayoutAndWhatItHolds) {
    const QByteArray blanks256(256, ' ');
    {
        SCOPED_TRACE("new parameters in CSV, in a new folder");
        auto step = open();
        step->optCsv->setChecked(true);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
        // For new CSV parameters the layout is '2', then '1', then the template name padded to 256
        // blanks, then 3838 zero bytes: 4096 bytes in all.
        EXPECT_EQ(test::readBytes(prm()), QByteArray("21") + blanks256 + QByteArray(3838, '\0'));
    }
    {
        SCOPED_TRACE("a picked template, then new parameters");
        handedTo.clear();
        typAnalysisParam t = earlier("2");
        writeParams(appData.analysis() + QStringLiteral("月次テンプレート.T01"), t);
        auto step = open();
        step->optUpd->click();
        // The picked template's name stays in the state file even after the source is switched
        // back to new parameters.
        pick(*step, QStringLiteral("月次テンプレート"));
        EXPECT_EQ(step->lblUpdFnm->text(), QStringLiteral("月次テンプレート"));
        step->optNew->click();
        step->optXLS->setChecked(true);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
        const QByteArray name = codec::cp932::encodeLossy(QStringLiteral("月次テンプレート"));
        const QByteArray bytes = test::readBytes(prm());
        EXPECT_EQ(bytes.mid(0, 2), QByteArray("11"));
        EXPECT_EQ(bytes.mid(2, 256), name + QByteArray(256 - name.size(), ' '));
        // New parameters are handed on with the format chosen on screen and without a parameter
        // name.
        EXPECT_EQ(readParams(paramPath()).strSprParmNam, QString());
        EXPECT_EQ(readParams(paramPath()).strSprFormatS, QStringLiteral("1"));
    }
    {
        SCOPED_TRACE("a longer file with its own filler; a long name");
        handedTo.clear();
        // The file is longer than 4096 bytes and has a non-zero filler. Only the first 258 bytes
        // are rewritten in place, so the filler and "TAIL" survive.
        QByteArray old(4100, char(0xAB));
        old.replace(4096, 4, "TAIL");
        test::writeBytes(prm(), old);
        auto step = open();
        step->lblUpdFnm->setText(QStringLiteral("A") + QString(200, QChar(0x6708)));  // "A" and 200 × 月
        // ESC writes the state file too, here with the overlong label set directly.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        const QByteArray bytes = test::readBytes(prm());
        ASSERT_EQ(bytes.size(), 4100);
        EXPECT_EQ(bytes.mid(258, 3838), QByteArray(3838, char(0xAB)));
        EXPECT_EQ(bytes.mid(4096), QByteArray("TAIL"));
        // 255 bytes of whole characters, then one blank: no half character.
        EXPECT_EQ(bytes.mid(2, 256),
                  codec::cp932::encodeLossy(QStringLiteral("A") + QString(127, QChar(0x6708))) + " ");
    }
}

TEST_F(Rkadfmt, F12HandsOnTheParametersOfTheChosenSource) {
    const QString deleted = QStringLiteral(
        "パラメータが削除されています\r"
        "パラメータ読込ボタンで再度パラメータを読み込んでください");
    const QString tmpl = QStringLiteral("月次");
    struct Case {
        const char* name;
        // When a record is written, its format decides the Excel/CSV choice for the last
        // parameters.
        const char* record;  // format of RKAV000.RKA; nullptr: none
        std::function<void(Rkadfmt&, FRM_RKADFMT1&)> choose;
        bool engine;
        // {"*"} means exactly one message, of any text.
        QStringList messages;
        // handsOn means RKASRCF was handed to. written means the record was rewritten.
        bool handsOn;
        bool written;
    };
    const Case cases[] = {
        {"new parameters in CSV without an engine",
         "1",
         [](Rkadfmt&, FRM_RKADFMT1& s) {
             s.optNew->click();
             s.optCsv->setChecked(true);
         },
         false,
         {},
         true,
         true},
        {"new parameters in Excel without an engine",
         "2",
         [](Rkadfmt&, FRM_RKADFMT1& s) {
             s.optNew->click();
             s.optXLS->setChecked(true);
         },
         false,
         {kCritical},
         false,
         false},
        {"the last CSV parameters without an engine", "2", nullptr, false, {}, true, false},
        {"the last Excel parameters without an engine", "1", nullptr, false, {kCritical}, false, false},
        {"a template source without a template",
         "1",
         [](Rkadfmt&, FRM_RKADFMT1& s) { s.optUpd->click(); },
         true,
         {QStringLiteral("パラメータを指定してください")},
         false,
         false},
        {"a template deleted after the pick",
         "1",
         [tmpl](Rkadfmt& t, FRM_RKADFMT1& s) {
             s.optUpd->click();
             t.pick(s, tmpl);
             t.messages.clear();
             QFile::remove(t.appData.analysis() + tmpl + QStringLiteral(".T01"));
         },
         true,
         {deleted},
         false,
         false},
        {"an Excel template without an engine",
         "2",
         [tmpl](Rkadfmt& t, FRM_RKADFMT1& s) {
             writeParams(t.appData.analysis() + tmpl + QStringLiteral(".T01"), earlier("1"));
             s.optUpd->click();
             t.pick(s, tmpl);
         },
         false,
         {kCritical},
         false,
         false},
        {"a template emptied after the pick",
         "1",
         [tmpl](Rkadfmt& t, FRM_RKADFMT1& s) {
             s.optUpd->click();
             t.pick(s, tmpl);
             test::writeBytes(t.appData.analysis() + tmpl + QStringLiteral(".T01"), "");
         },
         true,
         {QStringLiteral("*")},
         false,
         false},
        {"a template that lost its end line after the pick",
         "1",
         [tmpl](Rkadfmt& t, FRM_RKADFMT1& s) {
             s.optUpd->click();
             t.pick(s, tmpl);
             t.messages.clear();
             test::writeBytes(t.appData.analysis() + tmpl + QStringLiteral(".T01"),
                              "[strSprFormatS]:0000:2\r\n");
         },
         true,
         {QStringLiteral("*")},
         false,
         false},
        {"a parameter file that cannot be written",
         nullptr,
         [](Rkadfmt& t, FRM_RKADFMT1& s) {
             s.optCsv->setChecked(true);
             QDir().mkpath(t.paramPath());  // a folder in its place
         },
         false,
         {QStringLiteral("*")},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(appData.analysis()).removeRecursively();
        QDir().mkpath(appData.analysis());
        handedTo.clear();
        // Every case gets a fresh CSV template "月次" to pick.
        writeParams(appData.analysis() + tmpl + QStringLiteral(".T01"), earlier("2"));
        if (c.record) writeParams(paramPath(), earlier(c.record));
        const QByteArray before = test::readBytes(paramPath());
        auto step = open();
        if (c.choose) c.choose(*this, *step);
        messages.clear();
        // The engine answer is set after the choice, so it governs the check made by F12.
        engine = c.engine;
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        // A "*" case checks only the count, because the text comes from the reader or the writer.
        if (c.messages == QStringList{QStringLiteral("*")}) {
            EXPECT_EQ(messages.shown().size(), 1);  // the reader's or the writer's own message
        } else {
            EXPECT_EQ(messages.texts(), c.messages);
        }
        if (c.messages.contains(kCritical)) {
            EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::Critical);
        }
        EXPECT_EQ(handedTo, c.handsOn ? QStringList{QStringLiteral("RKASRCF")} : QStringList{});
        if (!c.written) {
            // Every refusal, and a hand-on of the last parameters, leaves the record byte for byte
            // as it was.
            EXPECT_EQ(test::readBytes(paramPath()), before);
            continue;
        }
        // The record is CP932 text with CRLF line ends.
        const QStringList lines =
            codec::cp932::decodeLossy(test::readBytes(paramPath())).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QStringLiteral("[strSprFormatS]:0000:2")));
        EXPECT_TRUE(lines.contains(QStringLiteral("[strSprVerSion]:0000:V1.0")));
        const typAnalysisParam written = readParams(paramPath());
        // Only the new-CSV case rewrites the record. It writes format 2 and version V1.0, clears
        // the name, and keeps the sheets and titles of the record read at start.
        EXPECT_EQ(written.strSprParmNam, QString());
        EXPECT_EQ(written.strSprKobSyKb, QStringLiteral("2"));
        EXPECT_EQ(written.strSprGaiSheN[1][1], QStringLiteral("顧客"));
        EXPECT_EQ(written.strSprGaiRetN[1][2], QStringLiteral("氏名"));
    }
}

TEST_F(Rkadfmt, APickedTemplateIsShownAndHandedOnAsItIs) {
    typAnalysisParam csv = earlier("2");
    csv.strSprParmNam = QStringLiteral("月次");
    csv.strRfmKijyunB = QStringLiteral("20240331");
    // Format "3" selects neither Excel nor CSV on screen.
    typAnalysisParam other = earlier("3");  // a format no step of its own reads
    other.strSprParmNam = QStringLiteral("試作");
    const struct {
        const char* name;
        QStringList picks;
        const char* label;  // after the picks; the one handed on
        bool readerSpoke;   // the last pick could not be read
        bool csvShown;
    } cases[] = {
        {"a CSV template while the record is Excel", {QStringLiteral("月次")}, "月次", false, true},
        {"a template of another format", {QStringLiteral("試作")}, "試作", false, false},
        {"a template that cannot be read, after a good one",
         {QStringLiteral("月次"), QStringLiteral("壊れ")},
         "月次",
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handedTo.clear();
        engine = true;
        writeParams(appData.analysis() + QStringLiteral("月次.T01"), csv);
        writeParams(appData.analysis() + QStringLiteral("試作.T01"), other);
        test::writeBytes(appData.analysis() + QStringLiteral("壊れ.T01"), "[strSprFormatS]:0000:2\r\n");
        writeParams(paramPath(), earlier("1"));
        auto step = open();
        EXPECT_TRUE(step->optXLS->isChecked());
        step->optUpd->click();
        // Only the messages of the last pick are counted.
        qsizetype before = 0;
        for (const QString& name : c.picks) {
            before = messages.shown().size();
            pick(*step, name);
        }
        // The picker's question, then the reader's own message when it could not read.
        EXPECT_EQ(messages.shown().size() - before, c.readerSpoke ? 2 : 1);
        EXPECT_EQ(step->lblUpdFnm->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(step->optCsv->isChecked(), c.csvShown);
        // With a template source, the format buttons only show the template's format.
        EXPECT_FALSE(step->optCsv->isEnabled());
        messages.clear();
        // Without the engine, neither a CSV template nor a format "3" template is refused.
        engine = false;
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(messages.texts(), QStringList{});
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
        // A template is handed on whole, parameter name included, unlike new parameters.
        EXPECT_EQ(readParams(paramPath()),
                  readParams(appData.analysis() + QString::fromUtf8(c.label) + QStringLiteral(".T01")));
    }
}

TEST_F(Rkadfmt, TheSampleTrialCopiesTheWorkbooksAndHandsOnItsParameters) {
    const QString folder = programs.path() + QChar('/');
    const auto makeSamples = [&] {
        // This removes a plain file a blocked case may have left where the documents folder goes.
        QFile::remove(home.documents());
        test::writeBytes(folder + QStringLiteral("サンプル_顧客情報.exl"), "customer book");
        test::writeBytes(folder + QStringLiteral("サンプル_購買情報.exl"), "purchase book");
        for (const char* kind : {"1", "2"}) {
            typAnalysisParam p = earlier("1");
            // Each sample parameter file is marked with its kind, so the record shows which one
            // was used.
            p.strRfmKijyunB = QStringLiteral("kind ") + QString::fromLatin1(kind);
            writeParams(folder + params::sampleParamFileName(QString::fromLatin1(kind)), p);
        }
    };
    const QString missingParams = QStringLiteral("実行に必要な サンプルパラメータがありません");
    const struct {
        const char* name;
        const char* kind;
        // nullptr means nothing is taken away.
        const char* remove;  // a file beside the programs taken away
        bool documentsBlocked;
        QString message;
        // An earlier, longer copy must be replaced entirely, not overwritten in part.
        bool earlierCopy = false;          // a copy of the customer book there before
        // A folder at the purchase copy's path makes that copy fail.
        bool purchaseCopyBlocked = false;  // a folder where the purchase copy goes
    } cases[] = {
        {"decile", "1", nullptr, false, {}},
        {"RFM", "2", nullptr, false, {}},
        {"no kind", "", nullptr, false, {}},
        {"another kind", "3", nullptr, false, {}},
        {"an earlier copy", "2", nullptr, false, {}, true},
        {"customer book missing", "2", "サンプル_顧客情報.exl", false,
         QStringLiteral("実行に必要な サンプル_顧客情報 がありません")},
        {"purchase book missing", "2", "サンプル_購買情報.exl", false,
         QStringLiteral("実行に必要な サンプル_購買情報 がありません")},
        {"decile parameters missing", "1", "サンプルパラメータ1.EXL", false, missingParams},
        {"RFM parameters missing", "2", "サンプルパラメータ2.EXL", false, missingParams},
        {"a purchase copy that cannot be written", "2", nullptr, false,
         QStringLiteral("実行に必要な サンプル_購買情報 がありません"), false, true},
        {"a file where the documents folder should be", "2", nullptr, true,
         QStringLiteral("実行に必要な サンプル_顧客情報 がありません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handedTo.clear();
        QDir(home.documents()).removeRecursively();
        QFile::remove(home.documents());
        makeSamples();
        if (c.documentsBlocked) test::writeBytes(home.documents(), "not a folder");
        if (c.remove) QFile::remove(folder + QString::fromUtf8(c.remove));
        if (c.earlierCopy)
            test::writeBytes(home.documents() + QStringLiteral("/サンプル_顧客情報.XLS"),
                             "an earlier, longer copy");
        if (c.purchaseCopyBlocked)
            QDir().mkpath(home.documents() + QStringLiteral("/サンプル_購買情報.XLS/x"));
        SysCm::strAnaKind = QString::fromLatin1(c.kind);
        writeParams(paramPath(), earlier("2"));
        const QByteArray before = test::readBytes(paramPath());
        auto step = open();
        messages.clear();
        // The command button is played by name and opens the sample window.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command1")));
        EXPECT_TRUE(step->sampleWindow()->isVisible());
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        if (!c.message.isEmpty()) {
            // The last message names the missing input. A copy that cannot be written is reported
            // as that book missing.
            EXPECT_EQ(messages.texts().value(messages.texts().size() - 1), c.message);
            // The parameter reader speaks first about a missing parameter file.
            EXPECT_EQ(messages.texts().size(), c.message == missingParams ? 2 : 1);
            EXPECT_EQ(test::readBytes(paramPath()), before);
            EXPECT_EQ(handedTo, QStringList{});
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{});
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
        const QString docs = home.documents() + QChar('/');
        EXPECT_EQ(test::readBytes(docs + QStringLiteral("サンプル_顧客情報.XLS")),
                  QByteArray("customer book"));
        EXPECT_EQ(test::readBytes(docs + QStringLiteral("サンプル_購買情報.XLS")),
                  QByteArray("purchase book"));
        const typAnalysisParam p = readParams(paramPath());
        // Kind "1" uses sample parameters 1. Every other kind, empty and "3" included, uses sample
        // parameters 2.
        EXPECT_EQ(p.strRfmKijyunB, QStringLiteral("kind ") + (c.kind == QByteArray("1") ? "1" : "2"));
        EXPECT_EQ(p.strSprParmNam, QStringLiteral("サンプル"));
        EXPECT_EQ(p.strSprGaiFnam[1], docs + QStringLiteral("サンプル_顧客情報.XLS"));
        EXPECT_EQ(p.strSprGaiFnam[2], docs + QStringLiteral("サンプル_購買情報.XLS"));
        // The copies are named ".XLS" in the documents folder, and the result name is
        // "サンプル_分析結果.xls" beside them.
        EXPECT_EQ(p.strSprOutBokN, docs + QStringLiteral("サンプル_分析結果.xls"));
        EXPECT_TRUE(codec::cp932::decodeLossy(test::readBytes(paramPath()))
                        .contains(QStringLiteral("[strSprParmNam]:0000:サンプル")));
    }
    {
        SCOPED_TRACE("Escape on the sample window, then the main screen");
        handedTo.clear();
        makeSamples();
        writeParams(paramPath(), earlier("2"));
        auto step = open();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command1 Escape")));
        // Escape closes only the sample window. The main screen stays and hands on nothing.
        EXPECT_FALSE(step->sampleWindow()->isVisible());
        EXPECT_EQ(handedTo, QStringList{});
        step->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(step.get()));
        engine = false;
        // The record here is CSV, so F12 hands on without the engine.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
    }
    {
        SCOPED_TRACE("no engine for the sample's workbooks");
        handedTo.clear();
        makeSamples();
        writeParams(paramPath(), earlier("2"));
        const QByteArray before = test::readBytes(paramPath());
        auto step = open();
        messages.clear();
        engine = false;
        // The sample's workbooks need the engine, so without it the trial is refused as critical
        // and nothing is written.
        EXPECT_TRUE(ui::playKeys(QStringLiteral("@Command1 F12")));
        EXPECT_EQ(messages.texts(), QStringList{kCritical});
        EXPECT_EQ(test::readBytes(paramPath()), before);
        EXPECT_EQ(handedTo, QStringList{});
    }
}

TEST_F(Rkadfmt, TheLastResultGoesToTheSpreadsheetProgram) {
    // The last result is opened through this program. A script that does nothing is enough,
    // because the launcher below records calls.
    qputenv("KX_SPREADSHEET_PROGRAM", QFile::encodeName(programs.path() + QStringLiteral("/soffice")));
    test::writeBytes(programs.path() + QStringLiteral("/soffice"), "#!/bin/sh\n");
    QFile::setPermissions(programs.path() + QStringLiteral("/soffice"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        const char* file;
        const char* stored;  // empty: the whole path
        bool opened;
    } cases[] = {{"a workbook", "前回結果.xls", "", true},
                 {"a text file", "前回結果.txt", "", false},
                 {"a bare name without its extension", "Documents/報告.xls", "報告", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bare = *c.stored != '\0';
        const QString path = (bare ? home.home() : appData.root()) + QChar('/') + QString::fromUtf8(c.file);
        test::writeBytes(path, "book");
        typAnalysisParam p = earlier("2");
        p.strSprOutBokN = bare ? QString::fromUtf8(c.stored) : path;
        writeParams(paramPath(), p);
        launch::RecordingLauncher launcher;
        auto step = open();
        messages.clear();
        ASSERT_TRUE(step->cmdZen->isEnabled());
        EXPECT_TRUE(ui::playKeys(QStringLiteral("@cmdZen")));
        if (c.opened) {
            ASSERT_EQ(launcher.calls().size(), 1);
            EXPECT_EQ(launcher.calls()[0].args, (QStringList{QStringLiteral("--calc"), path}));
            EXPECT_EQ(messages.texts(), QStringList{});
        } else {
            EXPECT_EQ(launcher.calls().size(), 0);
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral("直前の実行結果を表示できません。\r") + path});
        }
        EXPECT_TRUE(step->isVisible());
    }
    qunsetenv("KX_SPREADSHEET_PROGRAM");
}

TEST_F(Rkadfmt, EscapeGoesBackToTheCallerAndTakesTheStartToken) {
    const struct {
        const char* name;
        const char* registeredFor;  // the program the menu is registered as caller of
    } cases[] = {
        {"the menu registered", "RKADFMT"},
        {"no return table", nullptr},
        {"a return table without this program", "XASPRNT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a return table naming RKADFMT as the menu's caller sends ESC back to RKAMENU.
        // Otherwise the hand-over is to an empty id.
        const bool registered = c.registeredFor && QByteArray(c.registeredFor) == "RKADFMT";
        handedTo.clear();
        QFile::remove(appData.analysis() + QStringLiteral("MODORI.DAT"));
        QFile::remove(prm());
        if (c.registeredFor) {
            ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QString::fromLatin1(c.registeredFor)));
        }
        // This writes the start token left by the menu. ESC must take it, so MENU.DAT is gone
        // afterwards.
        SP_MenuDat_Write(QStringLiteral("RKAMENU"));
        writeParams(paramPath(), earlier("2"));
        const QByteArray before = test::readBytes(paramPath());
        auto step = open();
        step->optNew->click();
        EXPECT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        EXPECT_EQ(handedTo, QStringList{registered ? QStringLiteral("RKAMENU") : QString()});
        EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("MENU.DAT")));
        // ESC writes the state file even though the record stays as read.
        EXPECT_TRUE(QFile::exists(prm()));
        EXPECT_EQ(test::readBytes(paramPath()), before);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(Rkadfmt, F12WhileTheFirstIsServedHandsOverOnce) {
    writeParams(paramPath(), earlier("2"));
    auto step = open();
    // The engine check lets events run; a second F12 and an Escape then come in.
    excel::guard::Probes probes;
    probes.isInstalled = [&] {
        // These emits simulate a second F12 and an Escape arriving while the first F12 is still
        // inside the engine check.
        emit step->cmdF12->clicked();
        emit step->cmdEsc->clicked();
        return true;
    };
    excel::guard::setProbes(probes);
    step->optNew->click();
    step->optXLS->setChecked(true);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    // Only the first F12 hands over. The inner F12 and the Escape hand nothing over.
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKASRCF")});
}

}  // namespace

namespace {

// The keyboard walks the screen as it reads, top to bottom, left to right;
// the end-to-end walks rely on this order.
TEST_F(Rkadfmt, TabWalksTheScreenInReadingOrder) {
    auto step = open();
    // No record is written, so the step opens on new parameters with focus on optNew.
    QStringList walk{QApplication::focusWidget()->objectName()};
    // Eight Tabs pass the five stops and wrap round to the start again.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(ui::playKeys(QStringLiteral("Tab")));
        walk << QApplication::focusWidget()->objectName();
    }
    // An option group is one stop, at its selected option; disabled controls are passed by.
    EXPECT_EQ(walk.join(u' '),
              QStringLiteral("optNew optXLS Command1 cmdF12 cmdEsc optNew optXLS Command1 cmdF12"));
}

}  // namespace
