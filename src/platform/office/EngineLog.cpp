/*
 * Keeps one log file per engine launch in a folder under the user's cache location. The path of
 * the latest successful begin() is held in a function-local static, so note(line) can append to it
 * without the caller keeping the path. Until begin() succeeds, note(line) writes nothing.
 */
#include "platform/office/EngineLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kx::office::engine_log {

namespace {

constexpr int kKept = 20;

void dropOldest(const QDir& dir) {
    // Sorted newest first by modification time, so every log from the 21st on is removed.
    const QFileInfoList logs = dir.entryInfoList({QStringLiteral("engine-*.log")}, QDir::Files, QDir::Time);
    for (int i = kKept; i < logs.size(); ++i)
        QFile::remove(logs[i].filePath());
}

QString& latest() {
    static QString path;
    return path;
}

}  // namespace

QString folder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    return cache + QStringLiteral("/kxsystem/engine-logs");
}

QString begin(const QString& engineProgram, const QString& profileFolder) {
    const QString where = folder();
    if (where.isEmpty() || !QDir().mkpath(where)) return {};
    // Leaves the folder readable only by its owner.
    QFile::setPermissions(where, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDateTime now = QDateTime::currentDateTime();
    // The millisecond time and the process id keep two launches apart.
    const QString path = QStringLiteral("%1/engine-%2-%3.log")
                             .arg(where, now.toString(QStringLiteral("yyyyMMdd-HHmmsszzz")))
                             .arg(QCoreApplication::applicationPid());
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return {};
    const QByteArray head = QStringLiteral("%1 %2 started %3 on profile %4\n")
                                .arg(now.toString(Qt::ISODateWithMs), QCoreApplication::applicationName(),
                                     engineProgram, profileFolder)
                                .toUtf8();
    // On a short write the path is neither returned nor remembered.
    if (log.write(head) != head.size()) return {};
    log.close();
    // Pruning runs after the new log is written, so that log counts among the 20 kept.
    dropOldest(QDir(where));
    latest() = path;
    return path;
}

void note(const QString& logPath, const QString& line) {
    if (logPath.isEmpty()) return;
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    log.write(QStringLiteral("%1 %2\n")
                  .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), line)
                  .toUtf8());
}

void note(const QString& line) { note(latest(), line); }

}  // namespace kx::office::engine_log
