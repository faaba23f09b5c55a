#pragma once
// One engine session per test binary. At the end the session is ended and
// every engine this binary started must be gone.

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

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

}  // namespace kx::test
