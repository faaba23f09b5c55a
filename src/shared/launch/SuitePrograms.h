#pragma once
// The programs of the suite and where they are found. A program is started
// by its bare id, only when the id is one of the suite's twenty, and only from
// the program folder (the folder of the running executable); never through
// PATH. Tests point the program folder at a temporary folder that holds a copy
// of the stub program under a suite id.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kx::launch {

const QStringList& suiteProgramIds();
bool isSuiteProgramId(QStringView id);

// The folder suite programs are started from, ending in "/".
QString suiteProgramFolder();
// For tests: another program folder (empty restores the executable's folder).
void setSuiteProgramFolder(const QString& folder);

// The executable of a suite id in the program folder; empty when the id is
// not of the suite (a path among them) or no executable file stands there.
QString suiteProgramPath(QStringView id);

// True when the path is absolute and names an executable regular file.
bool isExecutableFile(const QString& path);

}  // namespace kx::launch
