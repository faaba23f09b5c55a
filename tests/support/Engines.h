#pragma once
// Engines (and programs) left behind by the programs a test started.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <functional>
#include <string>

#include <unistd.h>

namespace kx::test {

// Live processes descending from this test process whose name (and process
// id) `wanted` accepts. A test that makes itself the subreaper of its
// descendants (prctl(PR_SET_CHILD_SUBREAPER)) adopts orphans, so a process
// whose parents went first still counts; those of other programs on the
// machine do not.
inline QList<qint64> descendantsLeft(const std::function<bool(const QByteArray& name, qint64 pid)>& wanted) {
    struct Proc {
        qint64 parent = 0;
        bool wanted = false;
    };
    QHash<qint64, Proc> all;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (name.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly)) continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < 0) continue;
        const QByteArray comm = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2) continue;
        // A process that has ended is not left, but it still links its
        // children to this test until it is collected: an engine still dying
        // whose launcher has ended first stays counted.
        const bool ended = rest[0] == "Z";
        all.insert(name.toLongLong(), {rest[1].toLongLong(), !ended && wanted(comm, name.toLongLong())});
    }
    QList<qint64> left;
    const qint64 self = ::getpid();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it->wanted) continue;
        qint64 up = it->parent;
        for (int depth = 0; depth < 8 && up > 1 && up != self; ++depth)
            up = all.value(up).parent;
        if (up == self) left << it.key();
    }
    return left;
}

// Engine processes (launcher or engine) descending from this test process:
// once the programs it started have ended, any such process is one they left
// behind; not a stand-in for the user's office whose command line names
// `standIn`.
inline QList<qint64> enginesLeft(const QString& standIn = QString()) {
    return descendantsLeft([&standIn](const QByteArray& comm, qint64 pid) {
        if (comm != "soffice.bin" && comm != "oosplash") return false;
        if (standIn.isEmpty()) return true;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return !(cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(standIn.toLocal8Bit()));
    });
}

// What a test tells of processes it finds left: for each, its id, state,
// parent, process group and command line, as /proc shows them now.
inline std::string describeProcesses(const QList<qint64>& pids) {
    std::string out;
    for (const qint64 pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid)),
            cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        // pid (comm) state ppid pgrp ...
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        QByteArray args = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
        args.replace('\0', ' ');
        out += QStringLiteral("%1 state=%2 parent=%3 group=%4 %5\n")
                   .arg(pid)
                   .arg(QString::fromLatin1(rest.value(0)), QString::fromLatin1(rest.value(1)),
                        QString::fromLatin1(rest.value(2)), QString::fromLocal8Bit(args.trimmed()))
                   .toStdString();
    }
    return out;
}

}  // namespace kx::test
