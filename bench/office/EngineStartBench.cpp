// Starts and ends the engine's session again and again with every core busy,
// as the programs do one after another, and prints how many starts failed.
// The rounds take turns: on a fresh profile and on the profile seed, with
// the engine ended in order or killed with SIGSEGV, so that starts follow a
// crashed engine too. Each engine is also looked at as a program of the suite
// with another temporary folder sees it: taken for the user's office, its
// guard would ask it to close. The seed and the engine logs are kept in a scratch
// folder of the benchmark's own; the profiles stay where every program's
// are, so that other programs never take these engines for the user's office.
//   bench_engine_start [--runs N] [--no-load]
#include "BenchFigures.h"
#include "BusyCores.h"
#include "platform/office/EngineLog.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/office/ProfileSeed.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

using namespace kx::office;

namespace {

struct Round {
    bool fresh;  // the seed is dropped first
    bool crash;  // the engine is killed with SIGSEGV at the end
};

// Starts on a fresh profile and on the seed, after an engine that ended in
// order and after one killed on either kind of profile.
const Round kRounds[] = {{true, false},  {false, true}, {true, false}, {false, true},
                         {false, false}, {true, true},  {true, false}, {false, false}};

void waitUntilGone(qint64 pid) {
    QElapsedTimer t;
    t.start();
    while (QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(pid)) && t.elapsed() < 10000)
        QThread::msleep(20);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The engine logs of launches that did not answer and were started again,
// printed and removed, so that each counts once; how many there were.
int printRetried(int run) {
    const QDir logs(engine_log::folder());
    int found = 0;
    for (const QFileInfo& log : logs.entryInfoList({QStringLiteral("engine-*.log")}, QDir::Files)) {
        const QByteArray text = readAll(log.filePath());
        if (!text.contains("starting again")) continue;
        ++found;
        std::printf("run %d: a launch did not answer and was started again; its log:\n%s\n", run,
                    text.constData());
        QFile::remove(log.filePath());
    }
    return found;
}

// Whether a program of the suite whose temporary folder is another (a test,
// or a program started from another environment) takes the engine for the
// user's own office, which its guard would ask to close.
bool takenForTheUsersOffice(qint64 pid, const QString& otherTemp) {
    const QByteArray own = qgetenv("TMPDIR");
    qputenv("TMPDIR", otherTemp.toLocal8Bit());
    bool taken = false;
    for (const EngineProcess& p : engineProcesses())
        if (p.pid == pid) taken = !p.ours;
    qputenv("TMPDIR", own);
    return taken;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = kx::bench::runsOption(app, 200);
    const bool load = !app.arguments().contains(QStringLiteral("--no-load"));
    const kx::bench::BusyCores busy(load);
    // A call on a bridge whose engine has just gone may write into the closed
    // pipe: that is a failed round to count, not the end of the benchmark.
    std::signal(SIGPIPE, SIG_IGN);

    QTemporaryDir home;
    if (!home.isValid()) return 2;
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());

    Session& session = Session::instance();
    int failed = 0, afterCrash = 0, failedAfterCrash = 0, retried = 0, taken = 0;
    bool crashedBefore = false;
    qint64 slowestMs = 0;
    QElapsedTimer all;
    all.start();
    for (int run = 1; run <= runs; ++run) {
        const Round& round = kRounds[(run - 1) % std::size(kRounds)];
        if (round.fresh) profile_seed::discard();
        if (crashedBefore) ++afterCrash;
        QElapsedTimer t;
        t.start();
        Status st = session.start();
        QString why;
        if (!st) {
            why = st.error;
        } else {
            auto book = session.newWorkbook(&st);
            if (!book) why = QStringLiteral("first book: ") + st.error;
        }
        slowestMs = std::max(slowestMs, t.elapsed());
        if (why.isEmpty() && takenForTheUsersOffice(session.enginePid(), home.path())) ++taken;
        if (!why.isEmpty()) {
            ++failed;
            if (crashedBefore) ++failedAfterCrash;
            std::printf("run %d (%s profile%s): failed after %lld ms: %s\nengine log %s:\n%s\n", run,
                        round.fresh ? "fresh" : "seeded", crashedBefore ? ", after a crash" : "",
                        static_cast<long long>(t.elapsed()), why.toUtf8().constData(),
                        session.logPath().toUtf8().constData(), readAll(session.logPath()).constData());
            std::fflush(stdout);
        } else if (round.crash) {
            const qint64 pid = session.enginePid();
            if (pid > 0) {
                ::kill(static_cast<pid_t>(pid), SIGSEGV);
                waitUntilGone(pid);
            }
        }
        crashedBefore = why.isEmpty() && round.crash;
        session.shutdown();
        retried += printRetried(run);
    }
    session.shutdown();
    std::printf(
        "%d starts %s (%d right after an engine killed with SIGSEGV): %d failed (%d after a crash), "
        "%d launched twice, %d taken for the user's office by a program with another temporary "
        "folder; slowest %lld ms, %lld ms in all\n",
        runs, busy.on() ? "with every core busy" : "without load", afterCrash, failed, failedAfterCrash,
        retried, taken, static_cast<long long>(slowestMs), static_cast<long long>(all.elapsed()));
    return failed == 0 ? 0 : 1;
}
