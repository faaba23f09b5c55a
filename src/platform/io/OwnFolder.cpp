#include "platform/io/OwnFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kx::io {

namespace {

const QLatin1String kRandomPart("XXXXXX");

// The folder, opened to hold its lock; -1 when it cannot be.
int openFolder(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A folder of this user's: another user's folder of the same name is none of ours.
bool ownedByUs(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
}

}  // namespace

void removeLeftFolders(const QString& pattern, const std::function<void(const QString&)>& leftBehind) {
    const QFileInfo info(pattern);
    const QString name = info.fileName();
    if (!name.endsWith(kRandomPart)) return;
    const QString prefix = name.chopped(kRandomPart.size());
    QDir dir(info.absolutePath());
    const QStringList found = dir.entryList(QStringList{prefix + QLatin1Char('*')},
                                            QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : found) {
        if (entry.size() != name.size()) continue;
        const QString path = dir.filePath(entry);
        const int fd = openFolder(path);
        if (fd < 0) continue;
        // Its maker holds the lock for as long as it lives.
        if (ownedByUs(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (leftBehind) leftBehind(path);
            QDir(path).removeRecursively();
        }
        ::close(fd);
    }
}

bool heldByItsMaker(const QString& path) {
    const int fd = openFolder(path);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

OwnFolder::OwnFolder(const QString& pattern, const std::function<void(const QString&)>& leftBehind) {
    removeLeftFolders(pattern, leftBehind);
    const QByteArray templ = QFile::encodeName(QFileInfo(pattern).absoluteFilePath());
    for (int attempt = 0; attempt < 5; ++attempt) {
        QByteArray name = templ;
        if (!::mkdtemp(name.data())) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const QString path = QFile::decodeName(name);
        const int fd = openFolder(path);
        if (fd < 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            ::rmdir(name.constData());
            return;
        }
        // Another program may have taken the new folder for one left behind
        // between its making and the lock: then it is gone, and a new one is made.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            path_ = path;
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
    error_ = QStringLiteral("mkdtemp");
}

OwnFolder OwnFolder::work() {
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty()) name = QStringLiteral("kx");
    // A prefix of our own: the program's other temporary folders (Qt's
    // "<program>-XXXXXX") are none of these and must never be taken for one.
    return OwnFolder(QDir::tempPath() + QStringLiteral("/kx-work-") + name + QStringLiteral("-XXXXXX"));
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : path_(std::move(other.path_)), error_(std::move(other.error_)), fd_(other.fd_) {
    other.fd_ = -1;
    other.path_.clear();
}

OwnFolder::~OwnFolder() {
    if (fd_ < 0) return;
    QDir(path_).removeRecursively();
    ::close(fd_);
}

}  // namespace kx::io
