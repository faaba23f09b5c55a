#pragma once
// Runs a real program of the suite to its end, offscreen, with its messages
// written to a log instead of shown: for the end-to-end tests.

#include "support/Engines.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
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

}  // namespace kx::test
