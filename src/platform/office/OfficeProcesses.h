#pragma once
// Finding running spreadsheet engines of this user through /proc.

#include <QList>
#include <QString>

namespace kx::office {

struct EngineProcess {
    qint64 pid = 0;
    QString cmdline;  // arguments joined by blanks
    bool ours = false;  // started by a program of this suite (private profile)
};

// Every soffice.bin of the current user that is not exiting.
QList<EngineProcess> engineProcesses();

// True when the user's own office (one this suite did not start) is running.
bool userOfficeRunning();

// The folder prefix of the private profiles this suite's engines use.
QString privateProfilePrefix();

}  // namespace kx::office
