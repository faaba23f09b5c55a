#include "platform/office/OfficeProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace kx::office {

namespace {

const QString kProfileOption = QStringLiteral("-env:UserInstallation=");
const QString kPrivateFolder = QStringLiteral("kx-office-");

// The profile is named by URL: a temporary folder with blanks or Japanese in
// its path appears encoded in the engine's arguments.
QString profileUrl(const QString& folder) { return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded); }

// The arguments of a process of the current user, or empty when it is not
// the user's, cannot be read or is exiting (its command line is gone).
QByteArrayList ownArguments(const QString& procDir, uint uid) {
    if (QFileInfo(procDir).ownerId() != uid) return {};
    QFile cmd(procDir + QStringLiteral("/cmdline"));
    if (!cmd.open(QIODevice::ReadOnly)) return {};
    QByteArray raw = cmd.readAll();
    if (raw.endsWith('\0')) raw.chop(1);
    if (raw.isEmpty()) return {};
    return raw.split('\0');
}

QList<qint64> processIds() {
    QList<qint64> ids;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (isPid) ids << pid;
    }
    return ids;
}

// Whether an argument puts an engine on one of the suite's private profiles:
// a folder of the private name, in whatever temporary folder the program
// that started it had. Another program's temporary folder may be another
// (a test's, or one set where that program was started), and an engine of
// ours taken for the user's office would be asked to close by its guard.
bool onPrivateProfile(const QByteArray& arg) {
    const QByteArray option = kProfileOption.toLatin1();
    if (!arg.startsWith(option)) return false;
    const QUrl url(QString::fromLocal8Bit(arg.mid(option.size())));
    return url.isLocalFile() && isPrivateProfileFolder(url.toLocalFile());
}

}  // namespace

bool isPrivateProfileFolder(const QString& folder) {
    return QFileInfo(folder).fileName().startsWith(kPrivateFolder);
}

QString privateProfilePrefix() { return QDir::tempPath() + QLatin1Char('/') + kPrivateFolder; }

QString privateProfileArgument(const QString& profileFolder) {
    return kProfileOption + profileUrl(profileFolder);
}

QList<qint64> processesWithArgument(const QString& argument) {
    QList<qint64> found;
    const QByteArray wanted = argument.toLocal8Bit();
    const auto uid = ::getuid();
    for (const qint64 pid : processIds()) {
        if (ownArguments(QStringLiteral("/proc/%1").arg(pid), uid).contains(wanted)) found << pid;
    }
    return found;
}

namespace {

// A process's state and process group as /proc shows them; nothing when it
// is gone.
struct StateAndGroup {
    char state = 0;
    qint64 group = 0;
};
std::optional<StateAndGroup> stateAndGroup(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    // pid (name) state ppid pgrp ...: the fields follow the last bracket.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size()) return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return StateAndGroup{text[close + 2], fields.value(2).toLongLong()};
}

bool endedState(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

}  // namespace

QList<qint64> processesInGroup(qint64 group) {
    QList<qint64> found;
    if (group <= 0) return found;
    for (const qint64 pid : processIds()) {
        const std::optional<StateAndGroup> s = stateAndGroup(pid);
        if (s && s->group == group && !endedState(s->state)) found << pid;
    }
    return found;
}

bool processEnded(qint64 pid) {
    const std::optional<StateAndGroup> s = stateAndGroup(pid);
    return !s || endedState(s->state);
}

qint64 processorTicks(const QList<qint64>& pids) {
    qint64 ticks = 0;
    for (const qint64 pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // The program's name, in brackets, may hold blanks: the fields are
        // counted from the last bracket; user and system time are the 14th
        // and 15th, the 12th and 13th after it.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) ticks += fields[11].toLongLong() + fields[12].toLongLong();
    }
    return ticks;
}

QList<EngineProcess> engineProcesses() {
    QList<EngineProcess> found;
    const auto uid = ::getuid();
    for (const qint64 pid : processIds()) {
        const QString base = QStringLiteral("/proc/%1").arg(pid);
        QFile comm(base + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        if (comm.readAll().trimmed() != "soffice.bin") continue;
        // A process that is exiting has no arguments left; it is no one's office any more.
        const QByteArrayList args = ownArguments(base, uid);
        if (args.isEmpty()) continue;
        EngineProcess p;
        p.pid = pid;
        p.cmdline = QString::fromLocal8Bit(args.join(' ')).trimmed();
        p.ours = std::any_of(args.begin(), args.end(), onPrivateProfile);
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
