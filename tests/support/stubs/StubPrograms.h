#pragma once
// For tests that hand over to other programs. The stub program stands in for
// any program of the suite: copied into a program folder under a program id,
// it records its name when started. A test target that uses this header
// depends on kx_stub_program and defines STUB_PROGRAM as its path:
//   suite_add_test(... DEPENDS kx_stub_program)
//   target_compile_definitions(<test> PRIVATE STUB_PROGRAM="$<TARGET_FILE:kx_stub_program>")

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace kx::test {

// Copies the stub into the folder under the id; returns the copy's path (empty on failure).
inline QString installStub(const QString& folder, const QString& id) {
    const QString to = folder + (folder.endsWith(QChar('/')) ? QString() : QStringLiteral("/")) + id;
    QFile::remove(to);
    return QFile::copy(QStringLiteral(STUB_PROGRAM), to) ? to : QString();
}

// The started stubs, in the order they started, each as its name followed by
// its arguments ("soffice --calc /x/y.xls"), from STARTED.LOG in the analysis
// data folder; waits up to waitMs for at least `atLeast` of them, since a
// started program runs on its own.
inline QStringList startedCommandLines(const QString& analysisFolder, int atLeast = 1, int waitMs = 15000) {
    QDeadlineTimer deadline(waitMs);
    QStringList lines;
    for (;;) {
        lines.clear();
        QFile log(analysisFolder + QStringLiteral("STARTED.LOG"));
        if (log.open(QIODevice::ReadOnly)) {
            for (const QString& line :
                 QString::fromUtf8(log.readAll()).split(QChar('\n'), Qt::SkipEmptyParts)) {
                QString call = line.section(QChar(' '), 0, 0);
                const QString args = line.section(QChar(' '), 2);
                if (!args.isEmpty()) call += QChar(' ') + args;
                lines << call;
            }
        }
        if (lines.size() >= atLeast || deadline.hasExpired()) return lines;
        QThread::msleep(50);
    }
}

// The names of the started stubs, in the order they started.
inline QStringList startedPrograms(const QString& analysisFolder, int atLeast = 1, int waitMs = 15000) {
    QStringList names;
    for (const QString& call : startedCommandLines(analysisFolder, atLeast, waitMs))
        names << call.section(QChar(' '), 0, 0);
    return names;
}

}  // namespace kx::test
