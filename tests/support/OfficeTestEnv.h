#pragma once
// One engine session per test binary. At the end the session is ended and
// every engine this binary started must be gone.

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <csignal>

namespace kx::test {

class OfficeEnvironment : public ::testing::Environment {
public:
    // Notes the engine running now, so the end check covers restarted ones too.
    static void noteEngine() {
        const qint64 pid = office::Session::instance().enginePid();
        if (pid > 0) pids().insert(pid);
    }
    void TearDown() override {
        noteEngine();
        office::Session::instance().shutdown();
        for (qint64 pid : pids()) {
            bool gone = false;
            for (int i = 0; i < 100 && !gone; ++i) {
                QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
                gone = !cmd.open(QIODevice::ReadOnly) || cmd.readAll().isEmpty();
                if (!gone) QThread::msleep(50);
            }
            EXPECT_TRUE(gone) << "engine process " << pid << " outlived the tests";
        }
    }
    static QSet<qint64>& pids() {
        static QSet<qint64> set;
        return set;
    }
};

// The user's own office, stood in for by an idle one on a profile of its own.
// Callers skip when a real office of whoever runs the tests is there: the
// guard would take that one too, and it must never be closed by a test.
class UserOfficeStandIn {
public:
    UserOfficeStandIn() : profile_(QDir::tempPath() + QStringLiteral("/user-office-XXXXXX")) {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(
            office::Session::engineProgram(),
            {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
             QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile_.path()).toString()});
        if (!process_.waitForStarted()) return;
        for (int i = 0; i < 200 && pid() == 0; ++i)
            QTest::qWait(50);
        // On a fresh profile the first engine sets the profile up, ends and is
        // started again before it listens; meanwhile there is no engine at all.
        // Wait for the second one, then for it to stay and fall idle. The
        // first is at work until it ends, however long a loaded machine makes
        // that: an engine taken for the one that stays is idle, not merely
        // there for a while.
        const qint64 first = pid();
        if (first == 0) return;
        QElapsedTimer waited;
        waited.start();
        qint64 seen = first, ticks = -1;
        int steady = 0;
        while (waited.elapsed() < 180000) {
            QTest::qWait(50);
            const qint64 now = pid();
            const qint64 used = now != 0 ? office::processorTicks({now}) : -1;
            steady = now != 0 && now == seen && used == ticks ? steady + 1 : 0;
            seen = now;
            ticks = used;
            const bool restarted = now != 0 && now != first;
            if (steady >= 20 && (restarted || waited.elapsed() >= 8000)) break;
        }
    }
    // A stand-in that the test did not close ends here: left running, it
    // would be the user's office to every test after it.
    ~UserOfficeStandIn() {
        for (int signal : {SIGTERM, SIGKILL}) {
            if (const qint64 engine = pid()) ::kill(static_cast<pid_t>(engine), signal);
            for (int i = 0; i < 100 && pid() != 0; ++i)
                QThread::msleep(50);
        }
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    UserOfficeStandIn(const UserOfficeStandIn&) = delete;
    UserOfficeStandIn& operator=(const UserOfficeStandIn&) = delete;

    // The stand-in's engine, or 0 once it has gone (or never came up).
    qint64 pid() const {
        for (const auto& p : office::engineProcesses())
            if (p.cmdline.contains(profile_.path())) return p.pid;
        return 0;
    }
    // What the command line of each of its processes holds.
    QString profilePath() const { return profile_.path(); }

private:
    QTemporaryDir profile_;
    QProcess process_;
};

}  // namespace kx::test
