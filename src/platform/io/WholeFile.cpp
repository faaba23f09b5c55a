#include "platform/io/WholeFile.h"

#include "platform/ui/FailureReasons.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kx::io {

namespace {

QString systemError(int err) {
    if (const auto common = reasons::ofErrno(err)) return reasons::text(*common);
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

bool replaceWithTemp(const QString& temp, const QString& target, QString* error) {
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const int err = errno;
        QFile::remove(temp);
        if (error) *error = systemError(err);
        return false;
    }
    return true;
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
        if (error) *error = reasons::ofQtFileError(f.errorString());
        return false;
    }
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        f.close();
        QFile::remove(temp);
        return false;
    };
    if (f.write(bytes.data(), bytes.size()) != bytes.size() || !f.flush())
        return fail(reasons::ofQtFileError(f.errorString()));
    if (::fdatasync(f.handle()) != 0) return fail(systemError(errno));
    if (existing.exists() && !f.setPermissions(existing.permissions()))
        return fail(reasons::ofQtFileError(f.errorString()));
    f.close();
    return replaceWithTemp(temp, target, error);
}

}  // namespace kx::io
