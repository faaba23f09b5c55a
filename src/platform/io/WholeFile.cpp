#include "platform/io/WholeFile.h"

#include "platform/ui/FailureReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kx::io {

namespace {

QString systemError(int err) {
    if (const auto common = ui::reasons::ofErrno(err)) return ui::reasons::text(*common);
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

QString finalTarget(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isSymLink()) return path;
    // A link to a link is followed to the end; a dangling one names its target.
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    const QString target = fi.symLinkTarget();
    return target.isEmpty() ? path : target;
}

QString siblingTempName(const QString& target) {
    const QFileInfo fi(target);
    return fi.absolutePath() + QStringLiteral("/.~kx") + QUuid::createUuid().toString(QUuid::Id128) +
           QStringLiteral(".") + fi.suffix();
}

namespace {

// A write through a file's names: the complete new content ("copy") and what
// it is for ("note": the target's device, file number and the copy's size,
// then its path), in a folder beside the target that the writer holds locked.
const QLatin1String kThroughPrefix(".~kx-w-");
constexpr int kRandomLength = 6;

struct FileCloser {
    int fd = -1;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

bool syncFolder(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Takes the room `out` needs to hold all of `from`, without changing it; 0,
// or the error number. A file system that cannot take it ahead is written
// as it is.
int takeRoom(int from, int out) {
    struct stat in {
    }, old{};
    if (::fstat(from, &in) != 0 || ::fstat(out, &old) != 0) return errno;
    if (in.st_size > old.st_size &&
        ::fallocate(out, FALLOC_FL_KEEP_SIZE, old.st_size, in.st_size - old.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    return 0;
}

// Writes all of `from` over `out` from its start and cuts it to that size;
// 0 once it is on disk, else the error number.
int writeOver(int from, int out) {
    char buffer[1 << 16];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0) return errno;
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(out, buffer + done, static_cast<size_t>(n - done), at + done);
            if (w < 0) return errno;
            done += w;
        }
        at += n;
    }
    if (::ftruncate(out, at) != 0 || ::fdatasync(out) != 0) return errno;
    return 0;
}

void removeThroughFolder(const QByteArray& folder) {
    // The note first: a copy without its note is never written anywhere.
    ::unlink((folder + "/note").constData());
    ::unlink((folder + "/note.part").constData());
    ::unlink((folder + "/copy").constData());
    ::rmdir(folder.constData());
}

// Copies the complete temp into target's own file, which keeps its other
// names, its owner and its permissions. temp goes in every case; where the
// write stopped part-way, it stays beside the target as the copy of a write
// to finish.
bool writeThrough(const QString& temp, const QString& target, QString* error) {
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    const auto fail = [&](int err) {
        ::unlink(from.constData());
        if (error) *error = systemError(err);
        return false;
    };
    FileCloser out{::open(to.constData(), O_WRONLY | O_CLOEXEC)};
    FileCloser in{::open(from.constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st {
    }, copied{};
    if (out.fd < 0 || in.fd < 0 || ::fstat(out.fd, &st) != 0 || ::fstat(in.fd, &copied) != 0)
        return fail(errno);
    // The room first: a disk without it leaves the target as it was.
    if (const int err = takeRoom(in.fd, out.fd); err != 0) return fail(err);
    // The copy and its note beside the target, on disk before the target is touched.
    const QByteArray parent = QFile::encodeName(QFileInfo(target).absolutePath());
    QByteArray folder = parent + '/' + QByteArray(kThroughPrefix.data(), kThroughPrefix.size()) + "XXXXXX";
    if (!::mkdtemp(folder.data())) return fail(errno);
    FileCloser lock{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    const QByteArray note = QByteArray::number(quint64(st.st_dev)) + ' ' +
                            QByteArray::number(quint64(st.st_ino)) + ' ' +
                            QByteArray::number(qint64(copied.st_size)) + '\n' + to + '\n';
    int err = lock.fd < 0 || ::flock(lock.fd, LOCK_EX) != 0 ? errno : 0;
    if (err == 0 &&
        (::rename(from.constData(), (folder + "/copy").constData()) != 0 || ::fdatasync(in.fd) != 0))
        err = errno;
    if (err == 0) {
        errno = 0;
        FileCloser part{
            ::open((folder + "/note.part").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (part.fd < 0 || ::write(part.fd, note.constData(), size_t(note.size())) != note.size() ||
            ::fdatasync(part.fd) != 0 ||
            ::rename((folder + "/note.part").constData(), (folder + "/note").constData()) != 0 ||
            !syncFolder(folder) || !syncFolder(parent))
            err = errno != 0 ? errno : EIO;
    }
    if (err != 0) {
        removeThroughFolder(folder);
        return fail(err);
    }
    if (const int written = writeOver(in.fd, out.fd); written != 0) {
        // The target may hold part of the new content: the copy stays for the next run.
        if (error)
            *error = systemError(written) + QLatin1Char('\r') +
                     QStringLiteral("保存した内容は次にこのブックを処理するときに書き込みます。");
        return false;
    }
    removeThroughFolder(folder);
    return true;
}

}  // namespace

bool replaceWithTemp(const QString& temp, const QString& target, QString* error) {
    // A file with more than one name is written through, so that every name
    // shows the new content; a rename would give only this name a new file.
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return writeThrough(temp, target, error);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const int err = errno;
        QFile::remove(temp);
        if (error) *error = systemError(err);
        return false;
    }
    return true;
}

QStringList finishInterruptedWrites(const QString& folder) {
    QStringList written;
    const QDir dir(folder);
    const QStringList found = dir.entryList(QStringList{kThroughPrefix + QLatin1Char('*')},
                                            QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : found) {
        if (entry.size() != kThroughPrefix.size() + kRandomLength) continue;
        const QByteArray path = QFile::encodeName(dir.absoluteFilePath(entry));
        FileCloser lock{::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        struct stat own {};
        if (lock.fd < 0 || ::fstat(lock.fd, &own) != 0 || own.st_uid != ::geteuid()) continue;
        // Its writer holds the lock for as long as it lives.
        if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) continue;
        QFile noteFile(QFile::decodeName(path + "/note"));
        if (!noteFile.open(QIODevice::ReadOnly)) {
            // Stopped before its note was whole: the target was never touched.
            removeThroughFolder(path);
            continue;
        }
        // The ids on the first line; the path, which may hold any byte but NUL, after it.
        const QByteArray content = noteFile.read(1 << 16);
        noteFile.close();
        const qsizetype lineEnd = content.indexOf('\n');
        const QList<QByteArray> ids = content.left(lineEnd).split(' ');
        const QByteArray target =
            lineEnd < 0 || !content.endsWith('\n') ? QByteArray() : content.mid(lineEnd + 1).chopped(1);
        FileCloser in{::open((path + "/copy").constData(), O_RDONLY | O_CLOEXEC)};
        FileCloser out{target.isEmpty() ? -1 : ::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)};
        struct stat copy {
        }, now{};
        const bool same = ids.size() == 3 && in.fd >= 0 && ::fstat(in.fd, &copy) == 0 &&
                          qint64(copy.st_size) == ids[2].toLongLong() && out.fd >= 0 &&
                          ::fstat(out.fd, &now) == 0 && quint64(now.st_dev) == ids[0].toULongLong() &&
                          quint64(now.st_ino) == ids[1].toULongLong();
        if (same) {
            // Tried again the next time when the disk still fails it.
            if (takeRoom(in.fd, out.fd) != 0 || writeOver(in.fd, out.fd) != 0) continue;
            written << QFile::decodeName(target);
        }
        removeThroughFolder(path);
    }
    return written;
}

qint64 roomToSave(qint64 bookSize) { return 2 * bookSize + 64 * 1024; }

std::optional<qint64> freeBytes(const QString& path) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

QFileDevice::Permissions newFilePermissions() {
    // The mask is read where the kernel shows it: setting it to read it back
    // would change it for the program's other threads meanwhile.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    bool found = false;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            mask = static_cast<mode_t>(line.mid(6).trimmed().toUInt(&found, 8));
            break;
        }
    }
    if (!found) {
        mask = ::umask(022);
        ::umask(mask);
    }
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

bool takeTargetPermissions(const QString& temp, const QString& target) {
    const QFileInfo existing(target);
    return QFile::setPermissions(temp, existing.exists() ? existing.permissions() : newFilePermissions());
}

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    return writeWholeFile(
        path, [&](QIODevice& f) { return f.write(bytes.data(), bytes.size()) == bytes.size(); }, error);
}

bool writeWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    const QString target = finalTarget(path);
    const QFileInfo existing(target);
    const QString temp = siblingTempName(target);
    QFile f(temp);
    // Nobody else may read the new content before it has the old file's permissions.
    const QFileDevice::Permissions initial =
        existing.exists() ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, initial)) {
        if (error) *error = ui::reasons::ofQtFileError(f.errorString());
        return false;
    }
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        f.close();
        QFile::remove(temp);
        return false;
    };
    if (!write(f) || !f.flush()) return fail(ui::reasons::ofQtFileError(f.errorString()));
    if (::fdatasync(f.handle()) != 0) return fail(systemError(errno));
    if (existing.exists() && !f.setPermissions(existing.permissions()))
        return fail(ui::reasons::ofQtFileError(f.errorString()));
    f.close();
    return replaceWithTemp(temp, target, error);
}

}  // namespace kx::io
