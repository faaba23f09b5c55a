#pragma once
// The orderly end of a program. Code deep inside a routine that must end the
// program (a missing system record, a refused start) calls endProgram instead
// of exiting on the spot: the registered clean-ups run first (for example the
// office session is ended, so no engine process outlives the program).
//
// A termination signal (SIGTERM, SIGINT, SIGHUP) becomes an event of the
// program's event loop: the clean-ups run there, never inside the signal
// handler, and the program then ends by the signal. A program that is waiting
// on a call that does not return (the spreadsheet engine at work) turns its
// event loop only once the call is over: when the clean-ups have not begun a
// moment after the signal, the registered interrupts end what the call waits
// on, so that it returns and the clean-ups run.

#include <functional>

class QString;

namespace kx::app {

// Registers a clean-up; clean-ups run once, newest first. Returns an id.
int addCleanup(std::function<void()> cleanup);
void removeCleanup(int id);

// Runs every registered clean-up now (also run at normal process exit).
void runCleanups();

// Runs the clean-ups and ends the process with the exit code.
[[noreturn]] void endProgram(int code = 0);

// Registers an interrupt for a termination signal that finds the clean-ups
// kept waiting. It runs on a thread of its own while the program's own
// thread is busy: only work that is safe from any thread. Returns an id.
int addInterrupt(std::function<void()> interrupt);
void removeInterrupt(int id);

// A termination signal has come: the program is about to end, and starts
// nothing new (an engine that was ended by an interrupt is not started again).
bool terminating();

// A folder removed with everything in it by the clean-ups, for as long as
// the object lives.
class FolderCleanup {
public:
    explicit FolderCleanup(const QString& folder);
    ~FolderCleanup();
    FolderCleanup(const FolderCleanup&) = delete;
    FolderCleanup& operator=(const FolderCleanup&) = delete;

private:
    int id_;
};

}  // namespace kx::app
