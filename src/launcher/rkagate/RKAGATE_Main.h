#pragma once
// The start screen's program: start-up, the way to the menu, the way out and
// the bird's login.

#include <QString>

namespace kx::rkagate {

class FRM_RKAGATE1;

inline const QString kGateId = QStringLiteral("RKAGATE");

// The start of the program; returns the code of its event loop.
int Main();

// Main without its event loop: the start-up, the start screen shown, the
// return table cleared and the program folder noted.
FRM_RKAGATE1* startGate();

// Makes, loads and shows the start screen (Main's step 3).
FRM_RKAGATE1* showGate();
// The start screen while it is loaded.
FRM_RKAGATE1* gateForm();

// Unloads the windows, notes the start screen as the target's caller and
// starts the target, then ends the program.
[[noreturn]] void SP_Gate_Launch(const QString& target);
// Unloads the windows and starts the program of the system record (a suite
// id or an absolute path) when there is one, then ends the program.
[[noreturn]] void SP_Gate_Exit();
// The start screen, the hard copy's preview and the login dialog go.
void SP_Form_Unload();
// The bird flies down, the login is asked, and the menu starts when it is accepted.
void SP_Tori_Login();

// The program folder as it is stored for the user (no trailing "/").
QString runPath();

}  // namespace kx::rkagate
