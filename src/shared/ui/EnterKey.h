#pragma once
// Enter (and the keypad's Enter) presses the push button that has the focus,
// on every window of the program, as Space does. Keys go on to every other
// control as before, so a text box keeps its own Enter.

namespace kx::ui {

// Installs the handling once for the running application; later calls do nothing.
void pressFocusedButtonOnEnter();

}  // namespace kx::ui
