#pragma once
// The orderly end of a program. Code deep inside a routine that must end the
// program (a missing system record, a refused start) calls endProgram instead
// of exiting on the spot: the registered clean-ups run first (for example the
// office session is ended, so no engine process outlives the program).

#include <functional>

namespace kx::app {

// Registers a clean-up; clean-ups run once, newest first. Returns an id.
int addCleanup(std::function<void()> cleanup);
void removeCleanup(int id);

// Runs every registered clean-up now (also run at normal process exit).
void runCleanups();

// Runs the clean-ups and ends the process with the exit code.
[[noreturn]] void endProgram(int code = 0);

}  // namespace kx::app
