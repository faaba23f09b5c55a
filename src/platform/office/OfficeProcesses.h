#pragma once
// Finding running spreadsheet engines of this user through /proc.

#include <QList>
#include <QString>

namespace kx::office {

struct EngineProcess {
    qint64 pid = 0;
    QString cmdline;    // arguments joined by blanks
    bool ours = false;  // started by a program of this suite (private profile)
};

// Every soffice.bin of the current user that is not exiting.
QList<EngineProcess> engineProcesses();

// True when the user's own office (one this suite did not start) is running.
bool userOfficeRunning();

// The folder prefix of the private profiles this suite's engines use.
QString privateProfilePrefix();
// Whether a folder is one of the suite's private profiles, in whatever
// temporary folder the program that made it had.
bool isPrivateProfileFolder(const QString& folder);
// The engine argument that puts an engine on the profile in this folder.
QString privateProfileArgument(const QString& profileFolder);

// Every process of the current user (of any name, not exiting) that has this
// exact argument.
QList<qint64> processesWithArgument(const QString& argument);

// Every process in this process group that has not ended (see
// processEnded), of whatever name or owner, also one whose command line is
// gone or not yet there (exiting, or in the middle of starting a program).
QList<qint64> processesInGroup(qint64 group);

// Whether the process has ended: gone, or dead and not yet collected by its
// parent. One that is still exiting has not.
bool processEnded(qint64 pid);

// The processor time, in clock ticks, these processes have used so far; a
// process that has gone counts nothing.
qint64 processorTicks(const QList<qint64>& pids);

}  // namespace kx::office
