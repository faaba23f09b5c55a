/*
 * Holds the launcher in use: the real one starts detached processes, unless setLauncher installed
 * another. RecordingLauncher installs itself when built and puts back the launcher it replaced
 * when destroyed, so nested recorders must end in reverse order.
 */
#include "shared/launch/Launcher.h"

#include <QProcess>

namespace kx::launch {
namespace {

class ProcessLauncher : public Launcher {
public:
    bool start(const QString& program, const QStringList& args, const QString& workingDir) override {
        return QProcess::startDetached(program, args, workingDir);
    }
};

ProcessLauncher& realLauncher() {
    static ProcessLauncher l;
    return l;
}

Launcher*& current() {
    static Launcher* l = nullptr;
    return l;
}

}  // namespace

// No launcher installed, or nullptr installed: the real one.
Launcher& launcher() { return current() ? *current() : realLauncher(); }

Launcher* setLauncher(Launcher* l) {
    Launcher* old = current();
    current() = l;
    return old;
}

RecordingLauncher::RecordingLauncher() : previous_(setLauncher(this)) {}
RecordingLauncher::~RecordingLauncher() { setLauncher(previous_); }

bool RecordingLauncher::start(const QString& program, const QStringList& args, const QString& workingDir) {
    calls_.push_back({program, args, workingDir});
    return result;
}

}  // namespace kx::launch
