#pragma once
// Makes sure the spreadsheet program is there and that the user's own office
// is not running before a program drives the engine.

#include <QString>
#include <QtGlobal>
#include <functional>

namespace kx {

class Frm_excel2jyu;

// The critical message for a spreadsheet program that is not installed.
QString excelMissingMessage();
// The critical message after SP_Excel_IsInst gave 0: for a program that is
// there but whose engine did not start, what failed and where the engine's
// log is; else the not-installed message.
QString excelUnavailableMessage();

// 1 when the spreadsheet program is installed (it can be found and a session
// of ours starts), else 0.
qint16 SP_Excel_IsInst();
// 1 when the user's own office is running, else 0.
qint16 SP_Excel_IsRun();
// 1 when the user's office was found (and asked to end if that loses
// nothing), 0 when none runs.
qint16 SP_Excel_Quit();

// 0 installed and not running; 1 the user stopped; 2 the user closed the
// office; 3 the program closed it; 4 not installed or it could not be closed.
qint16 SP_Excel_RunChk();

namespace excel_guard {

enum class QuitOutcome { NotRunning, Asked, Refused };

// The outside world of the guard; tests replace what they need.
struct Probes {
    std::function<bool()> isInstalled;
    std::function<bool()> isRunning;
    std::function<QuitOutcome()> quit;
    // Shows the dialog modally; returns when it has been hidden. Under an
    // end-to-end test (KX_MESSAGE_LOG) the real one shows nothing: it logs the
    // screen and takes the next of KX_MESSAGE_ANSWERS, "Tyudan", "Zokkou" or
    // "AutoQuit", as the choice (any other answer keeps the choice shown).
    std::function<void(Frm_excel2jyu&)> showDialog;
    // Lets pending events run and waits between two attempts to close.
    std::function<void(int ms)> wait;
};

// Installs probes (empty members keep the real ones); returns the previous set.
Probes setProbes(Probes probes);
// The real probes.
Probes realProbes();

// The dialog while it stays loaded (after the results 0 and 2), else nullptr.
Frm_excel2jyu* loadedDialog();

}  // namespace excel_guard
}  // namespace kx
