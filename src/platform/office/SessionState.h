#pragma once
// Private to the office layer: what a session holds.

#include "platform/io/OwnFolder.h"
#include "platform/office/UnoUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <vector>

namespace kx::office {

struct SessionState {
    bool visible = false;
    std::unique_ptr<io::OwnFolder> profile;
    // The watch that ends the engine's process group when this program is
    // gone without ending it: its process and the pipe it waits on.
    qint64 watchPid = 0;
    int watchPipe = -1;
    std::unique_ptr<QProcess> process;
    QString pipeName;
    QString logPath;  // the engine's outputs of the last launch
    QElapsedTimer launched;
    bool seeded = false;     // the profile of the last launch was copied from the seed
    QString productVersion;  // the engine's own version, read when its profile may become the seed
    qint64 startMs = 0;
    qint64 lastPid = 0;
    int cleanupId = -1;
    int interruptId = -1;
    // The books opened for editing: an engine that dies leaves its lock files beside them.
    QStringList editedBooks;
    // The bridge to the engine; everything below goes through it.
    uno_util::OfficeLink link;
    css::uno::Reference<css::uno::XComponentContext> context;
    css::uno::Reference<css::frame::XDesktop2> desktop;
    // What closed books held, let go at the next opening or once the engine
    // has ended, never while it ends: see Session::shutdown.
    std::vector<css::uno::Reference<css::uno::XInterface>> closedBooksParts;
};

}  // namespace kx::office
