#pragma once
// A real program of the suite in a temporary program folder, as the installer
// leaves it: the program copied from the build with the files it reads beside
// it, stand-ins for the programs it hands over to, and a temporary data folder
// and home; run offscreen by a key line to its end.

#include "support/Fixtures.h"
#include "support/ProgramRun.h"
#include "support/stubs/StubPrograms.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

namespace kx::test {

class ProgramFolder {
protected:
    // Puts the program and the files named beside it into the folder, with a
    // stand-in for each program id in next; the test adopts whatever the
    // program leaves running, so that no engine outlives it unseen.
    void placeProgram(const QString& id, const QStringList& beside = {}, const QStringList& next = {}) {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        id_ = id;
        for (const QString& file : QStringList{id} + beside)
            ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + file, programs.filePath(file)))
                << file.toStdString();
        for (const QString& stub : next)
            ASSERT_FALSE(installStub(programs.path(), stub).isEmpty()) << stub.toStdString();
    }
    QString program() const { return programs.filePath(id_); }
    // The environment of a run: the home and data folder, and the key line
    // when one is given.
    QList<std::pair<QString, QString>> programEnvironment(const QString& keys) const {
        QList<std::pair<QString, QString>> env = home.environment();
        env << std::pair{QStringLiteral("APPDATA"), appData.root()};
        if (keys.isEmpty()) return env;
        const QString script = appData.root() + QStringLiteral("/keys.txt");
        writeBytes(script, (id_ + QStringLiteral(": ") + keys + QLatin1Char('\n')).toUtf8());
        return env << std::pair{QStringLiteral("KX_KEY_SCRIPT"), script};
    }
    // Runs the program with the key line to its end (see runProgramToEnd);
    // the messages it showed.
    QStringList runProgram(const QString& keys, int waitMs = 120000, int* exitCode = nullptr,
                           const QList<std::pair<QString, QString>>& more = {}) const {
        return runProgramToEnd(program(), appData.root() + QStringLiteral("/messages.log"),
                               programEnvironment(keys) + more, waitMs, exitCode);
    }

    QTemporaryDir programs;
    TempAppData appData;
    TempHome home;

private:
    QString id_;
};

}  // namespace kx::test
