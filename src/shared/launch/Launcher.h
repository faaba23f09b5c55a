#pragma once
// Every program the suite starts goes through one launcher: a program file
// started detached, with its arguments as a list and never through a shell.
// Tests replace it to see which program a routine started.

#include <QList>
#include <QString>
#include <QStringList>

namespace kx::launch {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program file with the arguments; false when it did not start.
    virtual bool start(const QString& program, const QStringList& args, const QString& workingDir) = 0;
};

// The launcher in use (the real one unless a test installed another).
Launcher& launcher();
// Installs a launcher (nullptr restores the real one); returns the previous one.
Launcher* setLauncher(Launcher* l);

// For tests: records every start instead of starting anything, and answers
// with `result`. Installs itself while it lives.
class RecordingLauncher : public Launcher {
public:
    struct Call {
        QString program;
        QStringList args;
        QString workingDir;
    };
    RecordingLauncher();
    ~RecordingLauncher() override;
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    bool start(const QString& program, const QStringList& args, const QString& workingDir) override;
    const QList<Call>& calls() const { return calls_; }
    bool result = true;

private:
    QList<Call> calls_;
    Launcher* previous_;
};

}  // namespace kx::launch
