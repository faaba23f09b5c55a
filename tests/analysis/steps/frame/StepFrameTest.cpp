// The wizard step frame on a small step of its own ("DEMO1", standing in for
// RKASRCF): the look, the keys, the F12 and ESC sequences and the one
// navigation table of the eight steps.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/frame/StepScreen.h"
#include "shared/controls/ImText.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Shell.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace kx;
using namespace kx::steps;

namespace {

// Each expected string lists the next id for kinds "1", "2" and "" in that order, and an empty
// part means the key leads nowhere. From RKASRCF, F12 goes to RKASHET for format 1, to RKAHEAD for
// format 2 and nowhere for 3 or empty. From RKAFLDS and RKABOOK, kind 1 leads to RKADOUT and
// RKADRUN, and every other kind to RKARFMS and RKARRUN. ESC from RKAFLDS goes back according to
// the format.
TEST(StepNavigation, OneTableForTheEightSteps) {
    // Per program and key: the id for each data format "1", "2", "3", "",
    // each as the ids for the kinds "1", "2", "" joined by "|".
    const struct {
        const char* program;
        StepKey key;
        const char* byFormat[4];
    } rows[] = {
        {"RKADFMT",
         StepKey::F12,
         {"RKASRCF|RKASRCF|RKASRCF", "RKASRCF|RKASRCF|RKASRCF", "RKASRCF|RKASRCF|RKASRCF",
          "RKASRCF|RKASRCF|RKASRCF"}},
        {"RKADFMT", StepKey::Esc, {"||", "||", "||", "||"}},
        {"RKASRCF", StepKey::F12, {"RKASHET|RKASHET|RKASHET", "RKAHEAD|RKAHEAD|RKAHEAD", "||", "||"}},
        {"RKASRCF",
         StepKey::Esc,
         {"RKADFMT|RKADFMT|RKADFMT", "RKADFMT|RKADFMT|RKADFMT", "RKADFMT|RKADFMT|RKADFMT",
          "RKADFMT|RKADFMT|RKADFMT"}},
        {"RKASHET",
         StepKey::F12,
         {"RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS",
          "RKAFLDS|RKAFLDS|RKAFLDS"}},
        {"RKASHET",
         StepKey::Esc,
         {"RKASRCF|RKASRCF|RKASRCF", "RKASRCF|RKASRCF|RKASRCF", "RKASRCF|RKASRCF|RKASRCF",
          "RKASRCF|RKASRCF|RKASRCF"}},
        {"RKAHEAD",
         StepKey::F12,
         {"RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS",
          "RKAFLDS|RKAFLDS|RKAFLDS"}},
        {"RKAHEAD",
         StepKey::Esc,
         {"RKASRCF|RKASRCF|RKASRCF", "RKASRCF|RKASRCF|RKASRCF", "RKASRCF|RKASRCF|RKASRCF",
          "RKASRCF|RKASRCF|RKASRCF"}},
        {"RKAFLDS",
         StepKey::F12,
         {"RKADOUT|RKARFMS|RKARFMS", "RKADOUT|RKARFMS|RKARFMS", "RKADOUT|RKARFMS|RKARFMS",
          "RKADOUT|RKARFMS|RKARFMS"}},
        {"RKAFLDS",
         StepKey::Esc,
         {"RKASHET|RKASHET|RKASHET", "RKAHEAD|RKAHEAD|RKAHEAD", "RKASRCF|RKASRCF|RKASRCF",
          "RKASRCF|RKASRCF|RKASRCF"}},
        {"RKADOUT",
         StepKey::F12,
         {"RKABOOK|RKABOOK|RKABOOK", "RKABOOK|RKABOOK|RKABOOK", "RKABOOK|RKABOOK|RKABOOK",
          "RKABOOK|RKABOOK|RKABOOK"}},
        {"RKADOUT",
         StepKey::Esc,
         {"RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS",
          "RKAFLDS|RKAFLDS|RKAFLDS"}},
        {"RKARFMS",
         StepKey::F12,
         {"RKABOOK|RKABOOK|RKABOOK", "RKABOOK|RKABOOK|RKABOOK", "RKABOOK|RKABOOK|RKABOOK",
          "RKABOOK|RKABOOK|RKABOOK"}},
        {"RKARFMS",
         StepKey::Esc,
         {"RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS", "RKAFLDS|RKAFLDS|RKAFLDS",
          "RKAFLDS|RKAFLDS|RKAFLDS"}},
        {"RKABOOK",
         StepKey::F12,
         {"RKADRUN|RKARRUN|RKARRUN", "RKADRUN|RKARRUN|RKARRUN", "RKADRUN|RKARRUN|RKARRUN",
          "RKADRUN|RKARRUN|RKARRUN"}},
        {"RKABOOK",
         StepKey::Esc,
         {"RKADOUT|RKARFMS|RKARFMS", "RKADOUT|RKARFMS|RKARFMS", "RKADOUT|RKARFMS|RKARFMS",
          "RKADOUT|RKARFMS|RKARFMS"}},
    };
    const QString formats[] = {"1", "2", "3", ""};
    const QString kinds[] = {"1", "2", ""};
    for (const auto& r : rows) {
        for (int f = 0; f < 4; ++f) {
            // Splitting on '|' yields three parts even for "||", which gives three empty ids.
            const QStringList expected = QString::fromLatin1(r.byFormat[f]).split(u'|');
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(SP_Next_Program(QString::fromLatin1(r.program), r.key, formats[f], kinds[k]),
                          expected[k])
                    << r.program << (r.key == StepKey::F12 ? " F12" : " ESC") << " format '"
                    << formats[f].toStdString() << "' kind '" << kinds[k].toStdString() << "'";
        }
    }
}

// A small step: a box, a list and a button between the frame's bands.
class DemoStep : public StepScreen {
public:
    // Program RKASRCF, id DEMO1 and caption テスト on a 9000 by 5400 form; positions and sizes are in
    // the units ui::toPixels converts.
    DemoStep()
        : StepScreen(QStringLiteral("RKASRCF"), QStringLiteral("DEMO1"), QStringLiteral("テスト"), 9000,
                     5400) {
        txtBox = ui::textBox(this, "txtBox", {600, 1200, 3000, 360});
        lstList = ui::list(this, "lstList", {600, 1800, 3000, 1200});
        cmdButton = ui::button(this, "cmdButton", QStringLiteral("ボタン"), {600, 3300, 1800, 420});
        cboBox = ui::dropDownList(this, "cboBox", {4200, 3300, 3000, 360});
        // finishFrame is called once all four controls exist. The frame tests then find txtBox
        // first in the tab order, with lstList after it.
        finishFrame();
    }
    // Returns whatever the test set; on "NG" it also shows the error message and moves focus to
    // the box.
    QString SP_Input_Check() override {
        if (check == QStringLiteral("NG")) {
            ui::showMessage(QStringLiteral("入力エラー"));
            txtBox->setFocus();
        }
        return check;
    }
    // Records whether the wait window was visible and the screen disabled while the work ran, then
    // runs the optional hook. The parameter is changed even when the work fails, yet the failure
    // case expects the file unchanged, so the frame writes the file only after success.
    StepOutcome SP_Screen_Store(typAnalysisParam& p) override {
        waitShownInWork = waitWindow().isVisible();
        screenEnabledInWork = isEnabled();
        if (whileWorking) whileWorking();
        p.strSprParmNam = QStringLiteral("保存済み");
        // A failure carries its message, no icon and the control that should get focus afterwards.
        if (workFails) return StepFailure{QStringLiteral("作業失敗"), ui::Icon::None, lstList};
        // An empty outcome means the work succeeded.
        return std::nullopt;
    }
    controls::ImText* txtBox;
    QListWidget* lstList;
    QPushButton* cmdButton;
    QComboBox* cboBox;
    QString check = QStringLiteral("OK");
    bool workFails = false;
    // Runs from inside SP_Screen_Store, so a test can act while the frame is busy with the step's
    // work.
    std::function<void()> whileWorking;
    bool waitShownInWork = false;
    bool screenEnabledInWork = true;
};

class StepFrame : public ::testing::Test {
protected:
    // Each test starts with reset globals, a data folder of its own and format "2", which sends
    // RKASRCF forward to RKAHEAD and back to RKADFMT.
    void SetUp() override {
        test::resetSysCm();
        SysCm::strDataFolder = appData.analysis();
        QDir().mkpath(appData.analysis());
        SP_Param_Init(analysisParam());
        analysisParam().strSprFormatS = QStringLiteral("2");
        // Hand-overs to the next program are recorded instead of started, and TearDown restores
        // the previous handler.
        previous = launch::setHandOver([this](const QString& id, launch::AfterStart) { handedTo << id; });
    }
    void TearDown() override {
        launch::setHandOver(previous);
        // waitWindow() returns one window for all tests, so it is hidden before the next test
        // begins.
        waitWindow().hide();
    }
    void show(QWidget& w) {
        w.show();
        w.activateWindow();
        // Waits until the window is active before keys are played to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The parameter file the step writes when it moves forward.
    QString paramPath() const { return appData.analysis() + QStringLiteral("RKAV000.RKA"); }
    test::TempAppData appData;
    ui::ScriptedMessages messages;
    QStringList handedTo;
    launch::HandOver previous;
};

TEST_F(StepFrame, LooksAsEveryStepDoes) {
    const struct {
        const char* kind;
        const char* text;
        QColor colour;
    } kinds[] = {
        {"1", "デシル分析", QColor(0x00, 0x80, 0x00)},
        {"2", "RFM分析", QColor(0x00, 0x00, 0xC0)},
        {"", "RFM分析", QColor(0x00, 0x00, 0xC0)},
        {"3", "RFM分析", QColor(0x00, 0x00, 0xC0)},
    };
    // Kind "1" shows the decile label in green; "2", empty and "3" all show RFM in blue.
    for (const auto& k : kinds) {
        SysCm::strAnaKind = QString::fromLatin1(k.kind);
        DemoStep step;
        EXPECT_EQ(step.lblDoko->text(), QString::fromUtf8(k.text)) << k.kind;
        EXPECT_EQ(step.lblDoko->palette().color(QPalette::WindowText), k.colour) << k.kind;
    }
    DemoStep step;
    // The title bar carries the id in parentheses followed by a space.
    EXPECT_EQ(step.windowTitle(), QStringLiteral("(DEMO1) "));
    EXPECT_EQ(step.lblTitle->text(), QStringLiteral("ぺけろ様分析（テスト）"));
    EXPECT_EQ(step.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(step.lblTitle->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(step.cmdF12->text(), QStringLiteral("F12:次へ"));
    EXPECT_EQ(step.cmdEsc->text(), QStringLiteral("ESC:前画面へ"));
    EXPECT_EQ(step.imgHDCopy->focusPolicy(), Qt::NoFocus);
    for (const char* name : {"stb_Guaid", "picRUN", "picExit", "Picture4"})
        EXPECT_NE(step.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The kind label stands on the form at the top right, clear of the title band.
    const QWidget* band = step.findChild<QWidget*>(QStringLiteral("Picture4"));
    EXPECT_EQ(step.lblDoko->parentWidget(), &step);
    // The label's left edge sits 3615 units in from the form's right edge at 9000, and 210 down.
    EXPECT_EQ(step.lblDoko->pos(), ui::toPixels({9000 - 3615, 210, 0, 0}).topLeft());
    EXPECT_FALSE(step.lblDoko->geometry().intersects(band->geometry()));
    EXPECT_LE(step.lblDoko->fontMetrics().horizontalAdvance(step.lblDoko->text()), step.lblDoko->width());

    // The grey look: the tooltip base while disabled, white when enabled.
    for (QWidget* box : {static_cast<QWidget*>(step.txtBox), static_cast<QWidget*>(step.lstList),
                         static_cast<QWidget*>(step.cboBox)}) {
        // setGreyLook(false) disables the control and gives its disabled base the tooltip base
        // colour; true enables it with a white base.
        setGreyLook(box, false);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Base),
                  QApplication::palette().color(QPalette::ToolTipBase));
        setGreyLook(box, true);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    }

    // The drop-down list paints its face in the grey's yellow tint while
    // disabled (the style shades it; a white or grey face has none).
    setGreyLook(step.cboBox, false);
    const QImage face = step.cboBox->grab().toImage();
    const QColor painted = face.pixelColor(face.width() / 3, face.height() / 2);
    // A yellow tint means red and green both stand at least 10 above blue at the sampled point.
    EXPECT_GE(std::min(painted.red(), painted.green()) - painted.blue(), 10) << painted.name().toStdString();
    setGreyLook(step.cboBox, true);

    // Tab order as the screen reads; the screen opens on its first control.
    EXPECT_EQ(step.firstFocus(), step.txtBox);
    EXPECT_EQ(step.txtBox->nextInFocusChain(), step.lstList);

    // A click on the printer picture opens the hard-copy preview of the window.
    show(step);
    bool previewSeen = false;
    // The zero-delay timer fires only once an event loop runs. previewSeen is checked right after
    // the click, so the timer must fire inside the preview's own loop, where reject() closes the
    // preview and lets the click return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<FRM_HDCOPY*>(w); p && p->isVisible()) {
                previewSeen = true;
                p->reject();
            }
    });
    QTest::mouseClick(step.imgHDCopy, Qt::LeftButton);
    EXPECT_TRUE(previewSeen);
}

TEST_F(StepFrame, F12AndEscapeRunTheirSequencesOnce) {
    // Next expects a hand-over to RKAHEAD, Back one to RKADFMT, and Stays none.
    enum Expect { Next, Back, Stays };
    // written says whether the parameter file must be rewritten, and message is the one message
    // expected, if any.
    const struct {
        const char* name;
        const char* keys;
        std::function<void(DemoStep&)> prepare;
        Expect expect;
        bool written;
        const char* message;
    } cases[] = {
        {"F12 with the check OK", "F12", nullptr, Next, true, nullptr},
        {"F12 with the check NG", "F12", [](DemoStep& s) { s.check = QStringLiteral("NG"); }, Stays, false,
         "入力エラー"},
        {"F12 with its button disabled", "F12", [](DemoStep& s) { s.cmdF12->setEnabled(false); }, Stays,
         false, nullptr},
        {"Escape in the box", "Escape", [](DemoStep& s) { s.txtBox->setFocus(); }, Back, false, nullptr},
        {"Escape in the list", "Escape", [](DemoStep& s) { s.lstList->setFocus(); }, Back, false, nullptr},
        {"Escape on a button", "Escape", [](DemoStep& s) { s.cmdButton->setFocus(); }, Back, false, nullptr},
        {"Enter on the focused F12 button", "Return", [](DemoStep& s) { s.cmdF12->setFocus(); }, Next, true,
         nullptr},
        {"the keypad's Enter on the focused ESC button", "Enter", [](DemoStep& s) { s.cmdEsc->setFocus(); },
         Back, false, nullptr},
        {"Enter in the box", "Return", nullptr, Stays, false, nullptr},
        {"the step's work fails", "F12", [](DemoStep& s) { s.workFails = true; }, Stays, false, "作業失敗"},
        {"F12 twice, then Escape, while the first is served", "F12",
         [](DemoStep& s) {
             // Clicks that arrive while the first F12 is being served must be ignored, leaving one
             // hand-over and one write.
             s.whileWorking = [&s] {
                 emit s.cmdF12->clicked();
                 emit s.cmdEsc->clicked();
             };
         },
         Next, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handedTo.clear();
        messages.clear();
        QFile::remove(paramPath());
        // A known earlier content shows whether the step rewrote the file.
        const QByteArray before = "earlier file\r\n";
        test::writeBytes(paramPath(), before);
        DemoStep step;
        show(step);
        // Focus starts in the box, and prepare may move it.
        step.txtBox->setFocus();
        if (c.prepare) c.prepare(step);
        EXPECT_TRUE(ui::playKeys(QString::fromLatin1(c.keys)));
        const QStringList expectedIds = c.expect == Next   ? QStringList{QStringLiteral("RKAHEAD")}
                                        : c.expect == Back ? QStringList{QStringLiteral("RKADFMT")}
                                                           : QStringList{};
        EXPECT_EQ(handedTo, expectedIds);
        if (c.written)
            EXPECT_TRUE(test::readBytes(paramPath()).contains("[strSprParmNam]:0000:"));
        else
            EXPECT_EQ(test::readBytes(paramPath()), before);
        EXPECT_EQ(messages.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // The states seen inside the work are checked only for the F12 key cases that moved on.
        if (QString::fromLatin1(c.keys) == QStringLiteral("F12") && c.expect != Stays) {
            EXPECT_TRUE(step.waitShownInWork);
            EXPECT_FALSE(step.screenEnabledInWork);
        }
        // A step that stays is enabled again with the wait window hidden. After failed work, focus
        // is on the control the failure named.
        if (c.expect == Stays) {
            EXPECT_TRUE(step.isEnabled());
            EXPECT_FALSE(waitWindow().isVisible());
            if (step.workFails) {
                EXPECT_EQ(QApplication::focusWidget(), step.lstList);
            }
        }
    }
}

TEST_F(StepFrame, AParameterFileThatCannotBeWrittenKeepsTheStepOpen) {
    QDir().mkpath(paramPath());  // a folder in the file's place
    DemoStep step;
    show(step);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(handedTo, QStringList{});
    // One message reports the failed write, nothing is handed over, and the step is usable again.
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(step.isEnabled());
    EXPECT_FALSE(waitWindow().isVisible());
}

TEST_F(StepFrame, ClosingTheWindowGoesBackAsEscapeDoes) {
    test::writeBytes(paramPath(), "earlier file\r\n");
    DemoStep step;
    show(step);
    // As the window manager's close button delivers it.
    QCloseEvent close;
    // Marked spontaneous so the step sees it as a user's close rather than a programmatic one.
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(&step, &close);
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKADFMT")});
    // Going back leaves the parameter file as it was.
    EXPECT_EQ(test::readBytes(paramPath()), QByteArray("earlier file\r\n"));
}

}  // namespace
