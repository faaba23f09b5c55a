#include "platform/office/OfficeProcesses.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/excel/Frm_excel2jyu.h"
#include "support/Fixtures.h"
#include "support/OfficeTestEnv.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kx;
using excel::guard::Probes;
using excel::guard::QuitOutcome;
using Choice = Frm_excel2jyu::Choice;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

const QString kNotInstalled = QStringLiteral(
    "Excelがインスツールされていない、または\rExcelのバージョンを認識できません。\rこの処理は実行できません。");
const QString kStillRunning = QStringLiteral("Excel はまだ起動しています");
const QString kCannotClose = QStringLiteral("EXCELが終了できません");

// A running office that the scripted user and the scripted engine act on.
struct Scenario {
    // Each dialog shown takes one entry, so this list must hold at least as many choices as
    // dialogs the guard shows.
    QList<Choice> choices;     // what the user picks in each dialog shown
    QList<bool> running;       // answers of the running test after the first (then the last again)
    QList<QuitOutcome> quits;  // answers of the close attempts (then the last again)
    QList<Choice> shownWith;   // the choice selected when each dialog came up
    int quitCalls = 0;
    int runningCalls = 0;

    // The lambdas capture this, so the Scenario must outlive every SP_Excel_RunChk call made with
    // these probes. A list with more than one entry is used front first, and its last entry then
    // answers every later call. An empty list falls back to running for isRunning and to
    // NotRunning for quit.
    Probes probes() {
        Probes p;
        p.isInstalled = [] { return true; };
        p.isRunning = [this] {
            // The guard's first look always finds the office running.
            if (runningCalls++ == 0) return true;
            return running.isEmpty() ? true : (running.size() > 1 ? running.takeFirst() : running.first());
        };
        p.quit = [this] {
            ++quitCalls;
            return quits.isEmpty() ? QuitOutcome::NotRunning
                                   : (quits.size() > 1 ? quits.takeFirst() : quits.first());
        };
        // Records the choice the dialog came up with before putting in the scripted one, so tests
        // can check what a repeated dialog remembered.
        p.showDialog = [this](Frm_excel2jyu& d) {
            shownWith << d.choice();
            d.setChoice(choices.takeFirst());
        };
        // Every wait returns at once, so the guard's retry steps cost no time.
        p.wait = [](int) {};
        return p;
    }
};

class ExcelGuard : public ::testing::Test {
protected:
    // Restores the real probes so that scripted ones set by a test never reach the next test.
    void TearDown() override { excel::guard::setProbes(excel::guard::realProbes()); }
    kx::ui::ScriptedMessages messages;
};

TEST_F(ExcelGuard, ScriptedAnswersGiveEachResult) {
    const struct {
        const char* name;
        QList<Choice> choices;
        QList<bool> running;
        QList<QuitOutcome> quits;
        // In "closed by the program" the first close attempt answers Asked and the next one
        // NotRunning, which gives ProgramClosed with no message. A close that answers Refused
        // gives Unavailable with kCannotClose.
        OfficeCheck result;
        QStringList messages;
        bool dialogStaysLoaded;
    } cases[] = {
        {"stop at once", {Choice::Tyudan}, {true}, {}, OfficeCheck::UserStopped, {}, false},
        {"closed by hand", {Choice::Zokkou}, {false}, {}, OfficeCheck::UserClosed, {}, true},
        {"not yet closed, then closed",
         {Choice::Zokkou, Choice::Zokkou},
         {true, false},
         {},
         OfficeCheck::UserClosed,
         {kStillRunning},
         true},
        {"not yet closed, then stop",
         {Choice::Zokkou, Choice::Tyudan},
         {true},
         {},
         OfficeCheck::UserStopped,
         {kStillRunning},
         false},
        {"closed by the program",
         {Choice::AutoQuit},
         {true},
         {QuitOutcome::Asked, QuitOutcome::NotRunning},
         OfficeCheck::ProgramClosed,
         {},
         false},
        {"by hand, then by the program",
         {Choice::Zokkou, Choice::AutoQuit},
         {true},
         {QuitOutcome::NotRunning},
         OfficeCheck::ProgramClosed,
         {kStillRunning},
         false},
        {"unsaved work keeps it open",
         {Choice::AutoQuit},
         {true},
         {QuitOutcome::Refused},
         OfficeCheck::Unavailable,
         {kCannotClose},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the three scripted lists are set, so both call counters start at zero for each
        // case.
        Scenario s{c.choices, c.running, c.quits};
        excel::guard::setProbes(s.probes());
        messages.clear();
        EXPECT_EQ(SP_Excel_RunChk(), c.result);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(excel::guard::loadedDialog() != nullptr, c.dialogStaysLoaded);
        // A freshly loaded dialog offers to close the office; a repeated one keeps the last choice.
        ASSERT_FALSE(s.shownWith.isEmpty());
        EXPECT_EQ(s.shownWith.first(), Choice::AutoQuit);
        // Each later dialog must open with the choice picked in the one before it. For example,
        // the second dialog of "not yet closed, then stop" opens with Zokkou.
        for (int i = 1; i < s.shownWith.size(); ++i)
            EXPECT_EQ(s.shownWith[i], c.choices[i - 1]);
        // Leave no dialog behind for the next case.
        if (excel::guard::loadedDialog()) {
            Scenario stop{{Choice::Tyudan}, {true}, {}};
            excel::guard::setProbes(stop.probes());
            EXPECT_EQ(SP_Excel_RunChk(), OfficeCheck::UserStopped);
            EXPECT_EQ(stop.shownWith.value(0), c.choices.last());
        }
    }
}

TEST_F(ExcelGuard, NothingRunningIsReadyWithoutDialog) {
    bool shown = false;
    Probes p;
    p.isInstalled = [] { return true; };
    p.isRunning = [] { return false; };
    p.showDialog = [&](Frm_excel2jyu&) { shown = true; };
    excel::guard::setProbes(p);
    EXPECT_EQ(SP_Excel_RunChk(), OfficeCheck::Ready);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ExcelGuard, ConfirmingForeverNeverReportsReadyWhileRunning) {
    Scenario s;
    // Gives 1001 Zokkou answers against an office that never closes. The guard shows kStillRunning
    // exactly 1000 times, then stops with kCannotClose and Unavailable.
    for (int i = 0; i < 1001; ++i)
        s.choices << Choice::Zokkou;
    s.running = {true};
    excel::guard::setProbes(s.probes());
    EXPECT_EQ(SP_Excel_RunChk(), OfficeCheck::Unavailable);
    EXPECT_EQ(messages.texts().count(kStillRunning), 1000);
    EXPECT_EQ(messages.last(), kCannotClose);
}

// The engine is the one the suite was built against, wherever PATH points:
// another program of its name first on PATH, or a PATH without it, changes
// nothing.
TEST_F(ExcelGuard, TheEngineIsNotLookedUpOnThePath) {
    QTemporaryDir decoys;
    // Writes an executable script named like the engine. It is first put ahead of the real PATH,
    // then PATH is set to a folder that does not exist. engineProgram must give the fixed install
    // path both times, and PATH is restored afterwards.
    kx::test::writeBytes(decoys.filePath(QStringLiteral("soffice")), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(decoys.filePath(QStringLiteral("soffice")), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray& tried :
         {decoys.path().toLocal8Bit() + ':' + path, decoys.path().toLocal8Bit() + "/none"}) {
        qputenv("PATH", tried);
        EXPECT_EQ(office::Session::engineProgram(), QStringLiteral("/usr/lib/libreoffice/program/soffice"));
    }
    qputenv("PATH", path);
}

TEST_F(ExcelGuard, NoSpreadsheetProgramIsUnavailable) {
    Probes p;
    // With nothing installed, the guard shows kNotInstalled once with a critical icon and reports
    // Unavailable.
    p.isInstalled = [] { return false; };
    p.isRunning = [] { return false; };
    excel::guard::setProbes(p);
    EXPECT_EQ(SP_Excel_RunChk(), OfficeCheck::Unavailable);
    EXPECT_EQ(messages.texts(), QStringList{kNotInstalled});
    EXPECT_EQ(messages.shown().value(0).icon, kx::ui::Icon::Critical);
}

TEST_F(ExcelGuard, InstalledProbeStartsAndReleasesTheEngine) {
    if (office::userOfficeRunning()) GTEST_SKIP() << "an office of this user is running";
    EXPECT_TRUE(SP_Excel_IsInst());
    EXPECT_FALSE(office::Session::instance().isRunning());
    // Our own engines never count as the user's office.
    ASSERT_TRUE(office::Session::instance().start().ok);
    kx::test::OfficeEnvironment::noteEngine();
    EXPECT_FALSE(office::userOfficeRunning());
    EXPECT_FALSE(SP_Excel_IsRun());
    office::Session::instance().shutdown();
}

TEST_F(ExcelGuard, RealProbesSeeAndCloseTheUsersIdleOffice) {
    // Never close a real office of whoever runs the tests.
    if (office::userOfficeRunning()) GTEST_SKIP() << "an office of this user is running";
    // Starts a process that counts as the user's office. Its pid reads 0 once that process has
    // ended.
    kx::test::UserOfficeStandIn user;
    ASSERT_GT(user.pid(), 0);

    EXPECT_TRUE(SP_Excel_IsRun());
    Scenario s{{Choice::AutoQuit}, {true}, {}};
    Probes p = s.probes();
    p.isRunning = nullptr;
    p.quit = nullptr;  // the real ones
    excel::guard::setProbes(p);
    EXPECT_EQ(SP_Excel_RunChk(), OfficeCheck::ProgramClosed);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(user.pid(), 0);
    EXPECT_FALSE(SP_Excel_IsRun());
}

TEST(Frm_excel2jyuForm, ControlsAndTheButtonThatHidesIt) {
    Frm_excel2jyu d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ＥＸＣＥＬ２重起動"));
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
        EXPECT_TRUE(d.findChild<QLabel*>(name)) << name;
    // The form opens with optAutoQuit checked, which is the first choice every scripted dialog
    // above records.
    EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("optAutoQuit"))->isChecked());
    auto* button = d.findChild<QPushButton*>(QStringLiteral("cmdF12"));
    ASSERT_TRUE(button);
    // The timer fires once exec has started its event loop. Escape must leave the dialog open, so
    // only the button click ends exec, and the choice then reads back Zokkou.
    QTimer::singleShot(0, &d, [&] {
        QTest::keyClick(&d, Qt::Key_Escape);  // ignored: only the button ends it
        d.findChild<QRadioButton*>(QStringLiteral("optZokkou"))->setChecked(true);
        button->click();
    });
    d.exec();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.choice(), Choice::Zokkou);
}

}  // namespace
