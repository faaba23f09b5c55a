#include "platform/office/LockFile.h"

#include <QFileInfo>

namespace kx::office {

QString lockFilePath(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

bool heldOpenByOffice(const QString& path) {
    // A lock left by an office that ended without removing it still counts:
    // the office itself asks the user about it before it opens the file again.
    return QFileInfo::exists(lockFilePath(path));
}

}  // namespace kx::office
