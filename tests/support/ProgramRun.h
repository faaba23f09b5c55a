#pragma once
// Runs a real program of the suite to its end, offscreen, with its messages
// written to a log instead of shown: for the end-to-end tests.

#include "support/Engines.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <memory>
#include <utility>

namespace kx::test {

// The messages the program showed, one per line (a carriage return as "\r").
// env is added to this process's environment; the program must end, normally,
// within waitMs and leave no engine behind. exitCode, when given, receives its code.
inline QStringList runProgramToEnd(const QString& program, const QString& messageLog,
                                   const QList<std::pair<QString, QString>>& env, int waitMs = 300000,
                                   int* exitCode = nullptr) {
    QFile::remove(messageLog);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("KX_MESSAGE_LOG"), messageLog);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : env)
        e.insert(name, value);
    p.setProcessEnvironment(e);
    // To the test's own output: a program it hands over to outlives it, and
    // would die writing into a pipe that closed with it.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, {});
    EXPECT_TRUE(p.waitForFinished(waitMs)) << program.toStdString();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    if (exitCode) *exitCode = p.exitCode();
    EXPECT_EQ(enginesLeft(), QList<qint64>{}) << "an engine outlived " << program.toStdString();
    return QString::fromUtf8(readBytes(messageLog)).split(u'\n', Qt::SkipEmptyParts);
}

// Starts a real program of the suite, offscreen, that keeps running (no key
// script) with its messages in messageLog, and waits until it holds its
// single-instance lock and has settled: the first run of a user.
inline std::unique_ptr<QProcess> startFirstRun(const QString& program, const QString& messageLog,
                                               const QList<std::pair<QString, QString>>& env,
                                               const QString& lock) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        e.insert(name, value);
    e.remove(QStringLiteral("KX_KEY_SCRIPT"));
    e.insert(QStringLiteral("KX_MESSAGE_LOG"), messageLog);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(e);
    p->start(program, {});
    EXPECT_TRUE(p->waitForStarted());
    QDeadlineTimer up(30000);
    while (!QFile::exists(lock) && !up.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(lock)) << lock.toStdString();
    QThread::msleep(500);  // the first has drawn its window and settled
    return p;
}

}  // namespace kx::test
