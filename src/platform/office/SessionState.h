#pragma once
// Private to the office layer: what a session holds.

#include "platform/io/OwnFolder.h"
#include "platform/office/UnoUtil.h"
#include "platform/xls/CompoundFile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace kx::office {

// What tells one state of a file from another: the file it is (its device
// and inode), its size and the times of its last change.
struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modified = 0, changed = 0;  // times in nanoseconds
    bool operator==(const FileStamp&) const = default;
    // Nothing for a file that cannot be looked at.
    static std::optional<FileStamp> of(const QString& path);
};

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
    // A book's file read ahead of its opening (Session::readAhead), by its
    // full path: the reading, and the file's stamp while it was read
    // (nothing when the file changed meanwhile).
    struct ReadAhead {
        QString path;
        struct Done {
            xls::CompoundFile::Reading reading;
            std::optional<FileStamp> stamp;
        };
        std::future<Done> done;
    };
    std::optional<ReadAhead> readAhead;
};

}  // namespace kx::office
