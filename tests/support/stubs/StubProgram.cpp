// Records that it was started, under the name it was started as, and ends:
// one line "<name> <time> <arguments...>" appended to STARTED.LOG in the
// analysis data folder.

#include "shared/paths/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int main(int argc, char** argv) {
    const QString name = argc > 0 ? QFileInfo(QFile::decodeName(argv[0])).fileName() : QStringLiteral("?");
    const QString folder = kx::analysisDataFolder();
    QDir().mkpath(folder);
    QFile log(folder + QStringLiteral("STARTED.LOG"));
    if (!log.open(QIODevice::Append)) return 1;
    QString line = name + QChar(' ') + QDateTime::currentDateTime().toString(Qt::ISODate);
    for (int i = 1; i < argc; ++i)
        line += QChar(' ') + QFile::decodeName(argv[i]);
    log.write((line + QChar('\n')).toUtf8());
    return 0;
}
