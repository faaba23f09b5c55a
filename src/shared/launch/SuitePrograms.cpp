/*
 * Lists the fixed program ids of the suite and turns an id into the path of its executable in the
 * program folder. suiteProgramPath accepts a listed id only, then checks folder plus id; any
 * failed check gives an empty string.
 */
#include "shared/launch/SuitePrograms.h"

#include "shared/paths/Paths.h"

#include <QFileInfo>

namespace kx::launch {
const QStringList& suiteProgramIds() {
    static const QStringList ids = {
        QStringLiteral("RKAMENU"), QStringLiteral("RKAGATE"), QStringLiteral("RKAINIT"),
        QStringLiteral("RKADFMT"), QStringLiteral("RKASRCF"), QStringLiteral("RKASHET"),
        QStringLiteral("RKAHEAD"), QStringLiteral("RKAFLDS"), QStringLiteral("RKARFMS"),
        QStringLiteral("RKADOUT"), QStringLiteral("RKABOOK"), QStringLiteral("RKARRUN"),
        QStringLiteral("RKADRUN"), QStringLiteral("XASMRGE"), QStringLiteral("XASLIST"),
        QStringLiteral("XASPAGE"), QStringLiteral("XASPRNT"), QStringLiteral("XASPCLR"),
        QStringLiteral("XASNOMC"), QStringLiteral("XASCSVB"),
    };
    return ids;
}

// Exact match: the comparison is case-sensitive, so "rkamenu" is not an id.
bool isSuiteProgramId(QStringView id) { return suiteProgramIds().contains(id); }

QString suiteProgramFolder() { return programFolder(); }

void setSuiteProgramFolder(const QString& folder) { setProgramFolder(folder); }

bool isExecutableFile(const QString& path) {
    const QFileInfo fi(path);
    // A relative path fails even when a file of that name exists under the working folder.
    return fi.isAbsolute() && fi.isFile() && fi.isExecutable();
}

QString suiteProgramPath(QStringView id) {
    if (!isSuiteProgramId(id)) return {};
    // The folder is a plain prefix: "/opt/x/bin/" with "RKAMENU" gives "/opt/x/bin/RKAMENU".
    const QString path = suiteProgramFolder() + id.toString();
    return isExecutableFile(path) ? path : QString();
}

}  // namespace kx::launch
