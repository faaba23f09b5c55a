/*
 * Runs the print system's lpstat and lp clients without a shell and reads their text output. Every
 * call goes through runClient, which forces the C locale and bounds each wait. It counts a run as
 * good only on a normal exit with code 0. queues reads the list of destinations, defaultQueue
 * checks the reported default against that list, and submit hands a PDF to lp.
 */
#include "platform/office/PrintSystem.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace kx::office::print_system {

namespace {

// Each wait (start, finish, and the wait after a kill) is bounded by this, so a hung client costs
// at most about 90 seconds.
constexpr int kClientWaitMs = 30000;

// The client programs of the print system, never whatever PATH names.
const char* const kLpstat = "/usr/bin/lpstat";
const char* const kLp = "/usr/bin/lp";

struct Run {
    bool ok = false;
    QString out;
    QString err;
};

Run runClient(const QString& program, const QStringList& args) {
    QProcess p;
    // Their answers are read as text, so they must not come translated.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // On a failed start or a timeout, ok stays false and both outputs stay empty.
    if (!p.waitForStarted(kClientWaitMs)) return r;
    if (!p.waitForFinished(kClientWaitMs)) {
        p.kill();
        // The wait after the kill collects the killed client.
        p.waitForFinished(kClientWaitMs);
        return r;
    }
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

}  // namespace

QStringList queues() {
    const Run r = runClient(QLatin1String(kLpstat), {QStringLiteral("-e")});
    if (!r.ok) return {};
    QStringList names;
    // One destination per line; blank lines, such as after the last newline, are skipped.
    for (const QString& line : r.out.split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

QString defaultQueue() {
    const QStringList all = queues();
    // With no queues there is no default, and lpstat -d is not run.
    if (all.isEmpty()) return {};
    const Run r = runClient(QLatin1String(kLpstat), {QStringLiteral("-d")});
    const QString marker = QStringLiteral("system default destination:");
    if (r.ok) {
        for (const QString& line : r.out.split(QLatin1Char('\n'))) {
            if (!line.startsWith(marker)) continue;
            const QString name = line.mid(marker.size()).trimmed();
            // A reported default that is not among the listed queues is ignored.
            if (all.contains(name)) return name;
        }
    }
    // With no usable default, a lone queue stands in; with two or more the answer stays empty.
    return all.size() == 1 ? all.first() : QString();
}

Status submit(const QString& queue, const QString& pdf, const QString& title) {
    // The file is one of our own temporary files, an absolute path, so the
    // client never takes it for an option.
    const Run r =
        runClient(QLatin1String(kLp),
                  {QStringLiteral("-d"), queue, QStringLiteral("-n"), QStringLiteral("1"),
                   QStringLiteral("-o"), QStringLiteral("collate=true"), QStringLiteral("-t"), title, pdf});
    if (r.ok) return Status::success();
    QString why = QStringLiteral("印刷できません。") + queue;
    // The client's own error text follows the queue name after a carriage return.
    if (!r.err.isEmpty()) why += QLatin1Char('\r') + r.err;
    return Status::failure(why);
}

}  // namespace kx::office::print_system
