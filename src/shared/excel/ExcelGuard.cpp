#include "shared/excel/ExcelGuard.h"

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/UserOffice.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/Frm_excel2jyu.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <memory>

namespace kx {

namespace excel::guard {

namespace {

// Why the last installed test found the program but could not start its
// engine; empty when it was not tested, passed or found no program.
QString& startFailure() {
    static QString why;
    return why;
}

Probes& current() {
    static Probes probes = realProbes();
    return probes;
}

std::unique_ptr<Frm_excel2jyu>& dialog() {
    static std::unique_ptr<Frm_excel2jyu> d;
    return d;
}

void unloadDialog() { dialog().reset(); }

Frm_excel2jyu& loadDialog() {
    if (!dialog()) dialog() = std::make_unique<Frm_excel2jyu>();
    return *dialog();
}

// The screen's caption and its three lines, as an unattended run's message log
// records them.
QString screenText(const Frm_excel2jyu& d) {
    QStringList lines{d.windowTitle()};
    for (const char* name : {"Label1", "Label2", "Label3"})
        if (const auto* l = d.findChild<QLabel*>(QLatin1String(name))) lines << l->text();
    return lines.join(QChar('\r'));
}

}  // namespace

Probes realProbes() {
    Probes p;
    p.isInstalled = [] {
        auto& session = office::Session::instance();
        const bool wasLaunched = session.isLaunched();
        const office::Status st = session.start();
        const bool ok = st.ok;
        if (!ok && !office::Session::engineProgram().isEmpty()) startFailure() = st.error;
        // Like creating an application object and releasing it at once:
        // a session the guard itself started does not stay; one the program
        // launched ahead for its report does.
        if (ok && !wasLaunched) session.shutdown();
        return ok;
    };
    p.isRunning = [] { return office::userOfficeRunning(); };
    p.quit = [] {
        switch (office::closeUserOffice()) {
            case office::UserOfficeClose::NotRunning: return QuitOutcome::NotRunning;
            case office::UserOfficeClose::Asked: return QuitOutcome::Asked;
            case office::UserOfficeClose::Refused: break;
        }
        return QuitOutcome::Refused;
    };
    p.showDialog = [](Frm_excel2jyu& d) {
        if (const auto answer = ui::scriptedScreenAnswer(screenText(d))) {
            // Pressing the button without choosing keeps the choice shown.
            if (*answer == QLatin1String("tyudan"))
                d.setChoice(Frm_excel2jyu::Choice::Tyudan);
            else if (*answer == QLatin1String("zokkou"))
                d.setChoice(Frm_excel2jyu::Choice::Zokkou);
            else if (*answer == QLatin1String("autoquit"))
                d.setChoice(Frm_excel2jyu::Choice::AutoQuit);
            return;
        }
        d.exec();
    };
    p.wait = [](int ms) {
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(ms));
    };
    return p;
}

Probes setProbes(Probes probes) {
    Probes real = realProbes();
    if (!probes.isInstalled) probes.isInstalled = real.isInstalled;
    if (!probes.isRunning) probes.isRunning = real.isRunning;
    if (!probes.quit) probes.quit = real.quit;
    if (!probes.showDialog) probes.showDialog = real.showDialog;
    if (!probes.wait) probes.wait = real.wait;
    Probes old = current();
    current() = std::move(probes);
    return old;
}

Frm_excel2jyu* loadedDialog() { return dialog().get(); }

}  // namespace excel::guard

using namespace excel::guard;

QString excelMissingMessage() {
    return QStringLiteral(
        "Excelがインスツールされていない、または\rExcelのバージョンを認識できません。\r"
        "この処理は実行できません。");
}

QString excelUnavailableMessage() {
    if (startFailure().isEmpty()) return excelMissingMessage();
    return startFailure() + QStringLiteral("\rこの処理は実行できません。");
}

bool SP_Excel_IsInst() {
    startFailure().clear();
    return current().isInstalled();
}

bool SP_Excel_IsRun() { return current().isRunning(); }

bool SP_Excel_Quit() { return current().quit() != QuitOutcome::NotRunning; }

OfficeCheck SP_Excel_RunChk() {
    using Choice = Frm_excel2jyu::Choice;
    if (!SP_Excel_IsInst()) {
        ui::showMessage(excelUnavailableMessage(), ui::Buttons::Ok, ui::Icon::Critical);
        return OfficeCheck::Unavailable;
    }
    if (!SP_Excel_IsRun()) return OfficeCheck::Ready;

    Frm_excel2jyu& dlg = loadDialog();
    current().showDialog(dlg);
    if (dlg.choice() == Choice::Tyudan) {
        unloadDialog();
        return OfficeCheck::UserStopped;
    }
    if (dlg.choice() == Choice::Zokkou) {
        bool autoQuit = false;
        for (int pass = 1; pass <= 1000; ++pass) {
            if (!SP_Excel_IsRun())
                return OfficeCheck::UserClosed;  // the dialog stays loaded with the last choice
            ui::showMessage(QStringLiteral("Excel はまだ起動しています"), ui::Buttons::Ok);
            current().showDialog(dlg);
            if (dlg.choice() == Choice::Tyudan) {
                unloadDialog();
                return OfficeCheck::UserStopped;
            }
            if (dlg.choice() == Choice::AutoQuit) {
                autoQuit = true;
                break;
            }
        }
        if (!autoQuit) {
            // Still running after a thousand confirmations: going on would
            // drive the engine beside the user's office, so this ends as an
            // office that could not be closed.
            ui::showMessage(QStringLiteral("EXCELが終了できません"), ui::Buttons::Ok);
            unloadDialog();
            return OfficeCheck::Unavailable;
        }
    }

    // Let the program close the office. An office holding unsaved work is
    // never closed: that ends the waiting at once, as an office that would not go.
    for (int pass = 1; pass <= 7200; ++pass) {
        current().wait(500);
        const QuitOutcome q = current().quit();
        if (q == QuitOutcome::NotRunning || q == QuitOutcome::Refused) break;
    }
    OfficeCheck result = OfficeCheck::ProgramClosed;
    if (SP_Excel_Quit()) {
        ui::showMessage(QStringLiteral("EXCELが終了できません"), ui::Buttons::Ok);
        result = OfficeCheck::Unavailable;
    }
    unloadDialog();
    return result;
}

}  // namespace kx
