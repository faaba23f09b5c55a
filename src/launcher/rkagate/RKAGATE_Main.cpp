/*
 * Runs the start screen. startGate does the common start-up and shows the form, and gatePointer
 * keeps that form so other routines can tell whether it is still loaded. Both ways out go through
 * SP_Form_Unload before they start the menu or the exit program and end. SP_Tori_Login animates
 * the bird with a wait that keeps serving events, so it checks the form again after every step.
 */
#include "launcher/rkagate/RKAGATE_Main.h"

#include "launcher/frame/SuiteSettings.h"
#include "launcher/rkagate/FRM_PASSWORD.h"
#include "launcher/rkagate/FRM_RKAGATE1.h"
#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Shell.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/KeyScript.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPushButton>
#include <QThread>

namespace kx::rkagate {
namespace {

QPointer<FRM_RKAGATE1>& gatePointer() {
    static QPointer<FRM_RKAGATE1> form;
    return form;
}

// The bird's flight: steps of each run and the twips of each step.
struct Run {
    int steps;
    int twips;
};
// On the first flight the bird falls 10×50 + 10×100 + 15×200 = 4500 twips, from toriTop 60 to
// 4560. That takes 35 steps, about 1.75 seconds at kStepMs, and then it lands at kLandLeft,
// kLandTop.
constexpr Run kFlight[] = {{10, 50}, {10, 100}, {15, 200}};
constexpr int kStepMs = 50;
constexpr int kLandLeft = 1500, kLandTop = 100;

// Waits out one step while the window keeps painting and its other controls
// are served.
void waitStep() {
    const QDeadlineTimer step(kStepMs);
    while (!step.hasExpired()) {
        // Events are served for at most 5 ms at a time, and the sleep never exceeds the time left,
        // so each step ends close to 50 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(std::min<qint64>(5, std::max<qint64>(0, step.remainingTime())));
    }
}

}  // namespace

int Main() {
    QApplication::setApplicationName(kGateId);
    startGate();
    ui::startKeyScript(kGateId);
    return QApplication::exec();
}

FRM_RKAGATE1* startGate() {
    ui::letEventsRun(2);
    SysCm::strPgmKind = QStringLiteral("MN");
    SP_SysCm_Start(ProgramFamily::Analysis);
    FRM_RKAGATE1* form = showGate();
    SP_Modori_Clear();
    launcher::storeRunPath(runPath());
    return form;
}

FRM_RKAGATE1* showGate() {
    auto* form = new FRM_RKAGATE1;
    gatePointer() = form;
    form->Form_Load();
    form->show();
    form->cmdESC->setFocus();
    ui::letEventsRun(1);
    return form;
}

FRM_RKAGATE1* gateForm() { return gatePointer(); }

QString runPath() {
    QString folder = launch::suiteProgramFolder();
    // Trailing slashes are removed, but a lone "/" is kept: "/opt/kx/" gives "/opt/kx".
    while (folder.size() > 1 && folder.endsWith(QChar('/')))
        folder.chop(1);
    return folder;
}

void SP_Gate_Launch(const QString& target) {
    SP_Form_Unload();
    // Without its slot the menu would not come back here; it starts all the same.
    SP_Modori_Set(kGateId, target);
    SP_Shell_End(target);
    app::endProgram(0);
}

void SP_Gate_Exit() {
    SP_Form_Unload();
    if (!SysCm::strExitProg.isEmpty()) SP_Shell_End(SysCm::strExitProg, ShellTarget::SuiteIdOrAbsolutePath);
    app::endProgram(0);
}

void SP_Form_Unload() {
    if (FRM_RKAGATE1* form = gateForm()) {
        form->hide();
        form->deleteLater();
        // The pointer is cleared at once because deleteLater frees the form only later, and a
        // flight in progress must already get null from gateForm.
        gatePointer() = nullptr;
    }
    ui::letEventsRun(1);
    closeHardCopyPreviews();
    ui::letEventsRun(1);
    unloadPasswordDialog();
    ui::letEventsRun(1);
}

void SP_Tori_Login() {
    static bool flying = false;
    FRM_RKAGATE1* form = gateForm();
    // One flight and one login at a time: clicks meanwhile are ignored.
    if (!form || flying) return;
    flying = true;
    for (const Run& run : kFlight)
        for (int i = 0; i < run.steps; ++i) {
            waitStep();
            form = gateForm();
            if (!form) {
                flying = false;
                return;
            }
            // Each step adds to the current toriTop, so a second flight starts from the landing
            // place rather than from 60.
            form->moveTori(form->toriLeft, form->toriTop + run.twips);
        }
    form->moveTori(kLandLeft, kLandTop);
    const QString answer = SP_PasId_Login();
    flying = false;
    if (answer == QStringLiteral("CAN")) return;
    // SP_Gate_Launch does not return, so the message below is shown only for an answer other than
    // "OK" or "CAN".
    if (answer == QStringLiteral("OK")) SP_Gate_Launch(QStringLiteral("RKAMENU"));
    ui::showMessage(answer, ui::Buttons::Ok);
}

}  // namespace kx::rkagate
