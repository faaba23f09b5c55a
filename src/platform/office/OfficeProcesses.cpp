#include "platform/office/OfficeProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace kx::office {

QString privateProfilePrefix() { return QDir::tempPath() + QStringLiteral("/kx-office-"); }

QList<EngineProcess> engineProcesses() {
    QList<EngineProcess> found;
    const QString prefix = privateProfilePrefix();
    const auto uid = ::getuid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid) continue;
        const QString base = QStringLiteral("/proc/") + name;
        QFile comm(base + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        if (comm.readAll().trimmed() != "soffice.bin") continue;
        if (QFileInfo(base).ownerId() != uid) continue;
        QFile cmd(base + QStringLiteral("/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly)) continue;
        QByteArray raw = cmd.readAll();
        // A process that is exiting has an empty command line; it is no one's office any more.
        if (raw.isEmpty()) continue;
        raw.replace('\0', ' ');
        EngineProcess p;
        p.pid = pid;
        p.cmdline = QString::fromLocal8Bit(raw).trimmed();
        const QString profileArg = QStringLiteral("-env:UserInstallation=file://") + prefix;
        p.ours = p.cmdline.contains(profileArg);
        found.append(p);
    }
    return found;
}

bool userOfficeRunning() {
    for (const EngineProcess& p : engineProcesses()) {
        if (!p.ours) return true;
    }
    return false;
}

}  // namespace kx::office
