#pragma once
// Handing over to another program of the suite: start it by its bare id and
// end (SP_Shell_End) or go on (SP_Shell_Keep, SP_Shell_KeepAlways).
//
// Only the suite's own ids are started, only from the program folder, and
// never through a shell. An id that is not of the suite (a path among them) is
// treated like a program that is not there: "ｴﾗｰ53:<id>がありません".

#include <QString>
#include <functional>

namespace kx {

enum class ShellTarget {
    SuiteId,               // a bare program id of the suite
    SuiteIdOrAbsolutePath  // also an absolute path to an executable (the program the
                           // start screen starts when it is left, named in the system record)
};

// Lets pending events run, starts the program and ends the caller. A program
// that is not there: the error-53 message, then the program ends. Any other
// failure (an empty id among them) returns silently and the caller goes on.
void SP_Shell_End(const QString& command, ShellTarget target = ShellTarget::SuiteId);

// Starts the program and returns true. A program that is not there: the
// error-53 message, then the program ends; any other failure returns false.
bool SP_Shell_Keep(const QString& command, ShellTarget target = ShellTarget::SuiteId);

// Starts the program and returns true; a program that is not there shows the
// error-53 message and returns false, as does any other failure (silently).
bool SP_Shell_KeepAlways(const QString& command, ShellTarget target = ShellTarget::SuiteId);

namespace launch {

// What the program does once the next program has been started.
enum class AfterStart {
    End,  // end the program (SP_Shell_End); it also ends when nothing was started
    GoOn  // keep running (SP_Shell_Keep)
};

// The one hand-over of the windowed programs: start the program by id, then
// end or go on. Tests replace it to read the id without ending themselves.
void handOver(const QString& id, AfterStart after = AfterStart::End);

using HandOver = std::function<void(const QString& id, AfterStart after)>;
// Installs another hand-over (an empty one restores the real); returns the previous.
HandOver setHandOver(HandOver handOver);

}  // namespace launch
}  // namespace kx
