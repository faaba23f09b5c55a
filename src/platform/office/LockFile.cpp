#include "platform/office/LockFile.h"

#include "platform/io/OwnFolder.h"
#include "platform/office/OfficeProcesses.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace kx::office {

namespace {

// The fields of a lock file: "<name>,<system user>,<host>,<time>,<profile URL>;".
// A comma, semicolon or backslash inside a field is escaped by a backslash.
QStringList lockFields(const QByteArray& text) {
    QStringList fields;
    QString field;
    const QString s = QString::fromUtf8(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            field += s[++i];
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            fields << field;
            field.clear();
            if (c == QLatin1Char(';')) break;
        } else {
            field += c;
        }
    }
    return fields;
}

// True when the lock file was written by an engine of ours, on this machine,
// whose profile no running process uses any more and whose program is gone
// or has let the profile go (a program that lives holds its profile locked).
bool leftByEndedEngine(const QString& lock) {
    QFile f(lock);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList fields = lockFields(f.read(4096));
    if (fields.size() < 5 || fields[2] != QSysInfo::machineHostName()) return false;
    const QString profile = QUrl(fields[4]).toLocalFile();
    if (profile.isEmpty() || !isPrivateProfileFolder(profile)) return false;
    return !io::heldByItsMaker(profile) && processesWithArgument(privateProfileArgument(profile)).isEmpty();
}

}  // namespace

QString lockFilePath(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

bool heldOpenByOffice(const QString& path) {
    // A lock left by the user's office that ended without removing it still
    // counts: that office itself asks the user about it before it opens the
    // file again. Only our own engines' leftovers are known to be stale.
    const QString lock = lockFilePath(path);
    return QFileInfo::exists(lock) && !leftByEndedEngine(lock);
}

void removeStaleLock(const QString& path) {
    const QString lock = lockFilePath(path);
    if (QFileInfo::exists(lock) && leftByEndedEngine(lock)) QFile::remove(lock);
}

void removeLockOfDeadOpen(const QString& path) {
    const QString lock = lockFilePath(path);
    QFile f(lock);
    if (!f.open(QIODevice::ReadOnly)) return;
    // An office writes its whole entry at once, right after it makes the file.
    const bool unfinished = lockFields(f.read(4096)).size() < 5;
    f.close();
    if (unfinished || leftByEndedEngine(lock)) QFile::remove(lock);
}

}  // namespace kx::office
