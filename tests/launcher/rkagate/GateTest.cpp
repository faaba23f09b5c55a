// The start screen in-process: its start-up, its controls, the login dialog
// and the bird.

#include "launcher/rkagate/GateTestSupport.h"

#include "launcher/rkagate/Sub_PASID_LV0.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/launch/Launcher.h"
#include "shared/startup/ReturnTable.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Twips.h"
#include "support/CaptionFit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kx;

namespace {

using test::DialogAnswer;
using test::GateTest;

// Starting the gate blanks the analysis folder's return table to 4864 spaces but leaves the tools
// folder's table byte for byte. It also stores the program folder as ArnKey/RunPath in the user's
// Kxmarn settings.
TEST_F(GateTest, TheStartClearsTheAnalysisReturnTableAndNotesTheProgramFolder) {
    QDir().mkpath(appData.analysis());
    QDir().mkpath(appData.tools());
    ASSERT_TRUE(
        startup::modori::set(appData.analysis(), QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
    ASSERT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASLIST")));
    const QByteArray tools = test::readBytes(appData.tools() + QStringLiteral("MODORI.DAT"));

    rkagate::FRM_RKAGATE1* form = rkagate::startGate();
    ASSERT_TRUE(form);
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("MODORI.DAT")), QByteArray(4864, ' '));
    EXPECT_EQ(test::readBytes(appData.tools() + QStringLiteral("MODORI.DAT")), tools);
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kxmarn"));
    EXPECT_EQ(settings.value(QStringLiteral("ArnKey/RunPath")).toString(), programs.path());

    EXPECT_EQ(form->windowTitle(), QStringLiteral("(RKAGATE1)"));
    EXPECT_EQ(form->size(), QSize(ui::twipsToPixels(8835), ui::twipsToPixels(5025)));
    for (const char* name : {"Picture1", "Label1", "Label2", "imgTori", "lblCheck", "Label3", "imgHDCopy",
                             "cmdESC", "cmdRKAGATE"})
        EXPECT_TRUE(form->findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(form->cmdESC->text(), QStringLiteral("終了"));
    EXPECT_EQ(form->cmdRKAGATE->text(), QStringLiteral("メニューへ"));
    EXPECT_EQ(form->lblCheck->text(), QStringLiteral("更新情報のチェック"));
    EXPECT_EQ(form->imgTori->geometry(), ui::toPixels({8220, 60, 480, 480}));
    // The focus starts on "終了" with "メニューへ" next in the chain, which the launch tests' "Tab Space"
    // keys rely on.
    EXPECT_TRUE(form->cmdESC->hasFocus());
    EXPECT_EQ(form->cmdESC->nextInFocusChain(), form->cmdRKAGATE);
    // Without a support site there is no link to it.
    EXPECT_FALSE(form->Label3->isVisible());
}

TEST_F(GateTest, TheSupportLinkNamesThePageOfTheSite) {
    setSetting(QStringLiteral("Support/Site"), QStringLiteral("https://support.example.jp/"));
    rkagate::FRM_RKAGATE1* form = rkagate::startGate();
    EXPECT_TRUE(form->Label3->isVisible());
    // The label shows the site without its trailing slash, then "zelkop/support" and a note.
    EXPECT_EQ(form->Label3->text(),
              QStringLiteral("https://support.example.jp/zelkop/support(サポート情報へ）"));
}

// Plays keys into the login dialog once it is shown.
void whenShown(const QString& keys) {
    // A zero-time single shot runs once the event loop turns, which is inside the modal dialog
    // that the following call opens.
    QTimer::singleShot(0, [keys] { ui::playKeys(keys); });
}

TEST_F(GateTest, EveryCaptionFitsItsControl) {
    QWidget* gate = rkagate::startGate();
    rkagate::FRM_PASSWORD login;
    // The same caption check covers the start screen and a separately made login dialog.
    for (QWidget* screen : {gate, static_cast<QWidget*>(&login)}) {
        SCOPED_TRACE(screen->objectName().toStdString());
        test::expectCaptionsFit(screen);
    }
    // The login's note breaks between its words.
    EXPECT_EQ(login.Label3->text().split(QChar('\n')),
              (QStringList{QStringLiteral("大文字/小文字は"), QStringLiteral("同一視されます。")}));
}

// SP_PasId_Login runs the dialog modally, so the keys come from a queued timer. With no
// S1PASID.DAT in the program folder, it returns kNoPasswordFile while strPasSts is "OK".
TEST_F(GateTest, TheLoginDialogMasksThePasswordAndKeepsWhatWasTyped) {
    rkagate::startGate();
    ui::ScriptedMessages messages;
    QTimer::singleShot(0, [] {
        ui::playKeys(QStringLiteral("\"abc\" Return \"secret\""));
        rkagate::FRM_PASSWORD* d = rkagate::passwordDialog();
        // The six typed characters show as six asterisks.
        EXPECT_EQ(d->txtPASWRD->displayText(), QStringLiteral("******"));
        // Return moves on to "実行", which Space presses.
        ui::playKeys(QStringLiteral("Return Space"));
    });
    EXPECT_EQ(rkagate::SP_PasId_Login(), rkagate::kNoPasswordFile);
    EXPECT_EQ(rkagate::strPasSts, QStringLiteral("OK"));
    rkagate::FRM_PASSWORD* dialog = rkagate::passwordDialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PASSWORD　パスワード確認"));
    EXPECT_EQ(dialog->txtID->text(), QStringLiteral("abc"));
    EXPECT_EQ(dialog->txtPASWRD->text(), QStringLiteral("secret"));

    // Escape cancels: both the return value and strPasSts become "CAN", and the earlier text stays
    // in the dialog's boxes.
    whenShown(QStringLiteral("Escape"));
    EXPECT_EQ(rkagate::SP_PasId_Login(), QStringLiteral("CAN"));
    EXPECT_EQ(rkagate::strPasSts, QStringLiteral("CAN"));
    EXPECT_EQ(dialog->txtID->text(), QStringLiteral("abc"));
    EXPECT_EQ(dialog->txtPASWRD->text(), QStringLiteral("secret"));

    // strPasSts is reset to "OK" first, so the "CAN" that follows can only come from closing by
    // the frame.
    rkagate::strPasSts = QStringLiteral("OK");
    QTimer::singleShot(0, [dialog] { test::closeByFrame(dialog); });
    EXPECT_EQ(rkagate::SP_PasId_Login(), QStringLiteral("CAN"));
    EXPECT_TRUE(messages.texts().isEmpty());

    // The password box takes 64 characters, however many are typed.
    QTimer::singleShot(0, [dialog] {
        // The box is cleared and given focus so that all 70 typed characters go to the password.
        dialog->txtPASWRD->clear();
        dialog->txtPASWRD->setFocus();
        ui::playKeys(QLatin1Char('"') + QString(70, QLatin1Char('p')) + QStringLiteral("\" Escape"));
    });
    EXPECT_EQ(rkagate::SP_PasId_Login(), QStringLiteral("CAN"));
    EXPECT_EQ(dialog->txtPASWRD->text(), QString(64, QLatin1Char('p')));
}

// The first click starts the flight. A timer one second later reads the bird's top and clicks
// again, and the outer click returns only after the flight and the one dialog.
TEST_F(GateTest, TheBirdFliesOnceAndAsksOnce) {
    rkagate::FRM_RKAGATE1* form = rkagate::startGate();
    ui::ScriptedMessages messages;
    DialogAnswer answer(QString(), QString(), false);
    int topAfterASecond = 0;
    QTimer::singleShot(1000, [&] {
        topAfterASecond = form->toriTop;
        // A click while the bird flies starts nothing.
        QTest::mouseClick(form->imgTori, Qt::LeftButton);
    });
    QTest::mouseClick(form->imgTori, Qt::LeftButton);
    // The top must have passed 60, the bird's top in twips in the form's geometry, so the bird has
    // moved within the second.
    EXPECT_GT(topAfterASecond, 60);
    EXPECT_EQ(answer.shown, 1);
    // After the flight, the bird rests at (1500, 100) twips rather than at its starting place.
    EXPECT_EQ(form->imgTori->pos(), QPoint(ui::twipsToPixels(1500), ui::twipsToPixels(100)));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// With a password file and a wrong password, kWrongPassword is shown once, and the gate form stays
// current and visible.
TEST_F(GateTest, AWrongPasswordIsToldAndTheScreenStays) {
    test::writeBytes(programs.filePath(QStringLiteral("S1PASID.DAT")), "2,abc,secret,x\r\n");
    rkagate::FRM_RKAGATE1* form = rkagate::startGate();
    ui::ScriptedMessages messages;
    DialogAnswer answer(QStringLiteral("abc"), QStringLiteral("wrong"), true);
    rkagate::SP_Tori_Login();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(messages.texts(), QStringList{rkagate::kWrongPassword});
    EXPECT_EQ(rkagate::gateForm(), form);
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
