#pragma once
// Kills engines the moment they make a file: an engine caught in the middle
// of what it was doing with a book.

#include "support/Engines.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <csignal>

namespace kx::test {

// Kills the engine as soon as it has put its lock file or one of its own
// temporary files anywhere under the folder: an engine that makes them is
// opening a book for editing or saving one.
// With `every`, each file that `wanted` accepts kills every engine of this
// test, however often they are started again, and only the folders made
// under the folder from now on are watched (the temporary folder holds much
// that is not ours).
class EngineKiller {
public:
    using Wanted = std::function<bool(const QString& name)>;
    // With `folders` (and not `every`), a folder that `wanted` accepts kills too.
    explicit EngineKiller(const QString& folder, Wanted wanted = engineFile, bool every = false,
                          bool folders = false)
        : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          stop_(eventfd(0, EFD_CLOEXEC)),
          wanted_(std::move(wanted)),
          every_(every),
          folders_too_(folders) {
        watch(folder, !every);
        thread_ = std::thread([this] { run(); });
    }
    ~EngineKiller() {
        const std::uint64_t one = 1;
        if (::write(stop_, &one, sizeof one) < 0) {
        }
        thread_.join();
        ::close(inotify_);
        ::close(stop_);
    }
    std::atomic<qint64> engine{0};  // set before the save begins
    std::atomic<bool> killed{false};
    QString seen;  // what was seen, once the object is gone

private:
    static bool engineFile(const QString& name) {
        return name.startsWith(QLatin1String(".~lock.")) ||
               (name.startsWith(QLatin1String("lu")) && name.endsWith(QLatin1String(".tmp")));
    }
    void watch(const QString& folder, bool existingFolders = true) {
        folders_[inotify_add_watch(inotify_, QFile::encodeName(folder).constData(),
                                   IN_CREATE | IN_MOVED_TO)] = folder;
        // What came before the watch.
        for (const QFileInfo& f :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (existingFolders || !f.isDir()) found(f);
    }
    void found(const QFileInfo& f) {
        if (killed && !every_) return;
        if (f.isDir()) {
            if (folders_too_ && !every_ && wanted_(f.fileName()) && engine > 0) {
                ::kill(static_cast<pid_t>(engine.load()), SIGKILL);
                seen = f.fileName();
                killed = true;
            }
            watch(f.filePath());
        } else if (every_ && wanted_(f.fileName())) {
            const QList<qint64> engines =
                descendantsLeft([](const QByteArray& comm, qint64) { return comm == "soffice.bin"; });
            for (const qint64 pid : engines)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            if (!engines.isEmpty()) {
                seen = f.fileName();
                killed = true;
            }
        } else if (wanted_(f.fileName()) && engine > 0) {
            ::kill(static_cast<pid_t>(engine.load()), SIGKILL);
            seen = f.fileName();
            killed = true;
        }
    }
    void run() {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        alignas(inotify_event) char buffer[4096];
        while (::poll(fds, 2, -1) > 0 && !(fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && folders_.contains(e->wd))
                    found(QFileInfo(folders_[e->wd] + u'/' + QFile::decodeName(e->name)));
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    int inotify_;
    int stop_;
    Wanted wanted_;
    bool every_;
    bool folders_too_;
    QHash<int, QString> folders_;
    std::thread thread_;
};

}  // namespace kx::test
