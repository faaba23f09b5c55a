#include "platform/io/WholeFile.h"

#include "platform/ui/FailureReasons.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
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

// Copies the complete temp into target's own file, which keeps its other
// names, its owner and its permissions; temp goes in every case.
bool writeThrough(const QString& temp, const QString& target, QString* error) {
    const QByteArray from = QFile::encodeName(temp);
    int err = 0;
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    const int out =
        in < 0 ? -1 : ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (in < 0 || out < 0) err = errno;
    char buffer[1 << 16];
    while (err == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) err = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0)
                err = errno;
            else
                done += w;
        }
    }
    if (err == 0 && ::fdatasync(out) != 0) err = errno;
    if (out >= 0 && ::close(out) != 0 && err == 0) err = errno;
    if (in >= 0) ::close(in);
    ::unlink(from.constData());
    if (err != 0 && error) *error = systemError(err);
    return err == 0;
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
    if (f.write(bytes.data(), bytes.size()) != bytes.size() || !f.flush())
        return fail(ui::reasons::ofQtFileError(f.errorString()));
    if (::fdatasync(f.handle()) != 0) return fail(systemError(errno));
    if (existing.exists() && !f.setPermissions(existing.permissions()))
        return fail(ui::reasons::ofQtFileError(f.errorString()));
    f.close();
    return replaceWithTemp(temp, target, error);
}

}  // namespace kx::io
