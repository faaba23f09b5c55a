#pragma once
// Engines left behind by the programs a test started.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

namespace kx::test {

// Engine processes (launcher or engine) descending from this test process:
// once the programs it started have ended, any such process is one they left
// behind. A test that makes itself the subreaper of its descendants
// (prctl(PR_SET_CHILD_SUBREAPER)) adopts orphans, so an engine whose parents
// went first still counts; engines of other programs on the machine do not,
// nor a stand-in for the user's office whose command line names `standIn`.
inline QList<qint64> enginesLeft(const QString& standIn = QString()) {
    struct Proc {
        qint64 parent = 0;
        bool engine = false;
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
        if (rest.size() < 2 || rest[0] == "Z") continue;
        bool engine = comm == "soffice.bin" || comm == "oosplash";
        if (engine && !standIn.isEmpty()) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(name));
            engine =
                !(cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(standIn.toLocal8Bit()));
        }
        all.insert(name.toLongLong(), {rest[1].toLongLong(), engine});
    }
    QList<qint64> left;
    const qint64 self = ::getpid();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it->engine) continue;
        qint64 up = it->parent;
        for (int depth = 0; depth < 8 && up > 1 && up != self; ++depth)
            up = all.value(up).parent;
        if (up == self) left << it.key();
    }
    return left;
}

}  // namespace kx::test
