#pragma once
// Makes sure the spreadsheet program is there and that the user's own office
// is not running before a program drives the engine.

#include <QString>
#include <functional>

namespace kx {

class Frm_excel2jyu;

// The critical message for a spreadsheet program that is not installed.
QString excelMissingMessage();
// The critical message after SP_Excel_IsInst found none: for a program that is
// there but whose engine did not start, what failed and where the engine's
// log is; else the not-installed message.
QString excelUnavailableMessage();

// True when the spreadsheet program is installed (it can be found and a
// session of ours starts).
bool SP_Excel_IsInst();
// True when the user's own office is running.
bool SP_Excel_IsRun();
// True when the user's office was found (and asked to end if that loses
// nothing), false when none runs.
bool SP_Excel_Quit();

// What SP_Excel_RunChk found before a program drives the engine.
enum class OfficeCheck {
    Ready,          // installed and the user's office not running
    UserStopped,    // the user chose to stop
    UserClosed,     // the user closed the office
    ProgramClosed,  // the program closed it
    Unavailable,    // not installed, or the office could not be closed
};

// True when the program may go on and drive the engine.
constexpr bool mayGoOn(OfficeCheck check) {
    return check != OfficeCheck::UserStopped && check != OfficeCheck::Unavailable;
}

OfficeCheck SP_Excel_RunChk();

namespace excel::guard {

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

// The dialog while it stays loaded (after Ready and UserClosed), else nullptr.
Frm_excel2jyu* loadedDialog();

}  // namespace excel::guard
}  // namespace kx
