#include "platform/office/ProfileSeed.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

namespace kx::office::profile_seed {

namespace {

const QString kStampName = QStringLiteral("kx-seed-stamp");

// What an engine leaves in its profile that is no business of the next one:
// settings and the recent-document list, locks, backups of open documents.
const QStringList kLeftOut{QStringLiteral("user/registrymodifications.xcu"),
                           QStringLiteral(".lock"),
                           QStringLiteral("user/.lock"),
                           QStringLiteral("user/backup"),
                           QStringLiteral("user/temp"),
                           tempFolder()};

bool leftOut(const QString& relative) {
    for (const QString& p : kLeftOut)
        if (relative == p || relative.startsWith(p + QLatin1Char('/'))) return true;
    return false;
}

// The installation a profile was made by: a profile of another version may
// hold what that version alone understands. The first line is the form of
// our seeds: a seed of an earlier form is made again.
QByteArray stampOf(const QString& engineProgram) {
    const QFileInfo program(QFileInfo(engineProgram).canonicalFilePath());
    const QDir dir = program.dir();
    const QFileInfo engine(dir.filePath(QStringLiteral("soffice.bin")));
    QFile versions(dir.filePath(QStringLiteral("versionrc")));
    const QByteArray versionText = versions.open(QIODevice::ReadOnly) ? versions.readAll() : QByteArray();
    return QByteArray("seed 3\n") + program.filePath().toUtf8() + '\n' + QByteArray::number(engine.size()) +
           ' ' + QByteArray::number(engine.lastModified().toMSecsSinceEpoch()) + '\n' +
           QCryptographicHash::hash(versionText, QCryptographicHash::Sha256).toHex() + '\n';
}

bool stampMatches(const QString& folder, const QString& engineProgram) {
    QFile stamp(folder + QLatin1Char('/') + kStampName);
    return stamp.open(QIODevice::ReadOnly) && stamp.readAll() == stampOf(engineProgram);
}

// A folder of a profile: for the user alone, as the engine makes its own.
bool makeFolder(const QString& path) {
    return QFileInfo(path).isDir() ||
           QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Plain folders and files only: a link could point the engine at any
// profile, the user's own included.
bool copyTree(const QString& from, const QString& to, bool leaveOut) {
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString relative = source.relativeFilePath(entry.filePath());
        if (relative == kStampName || (leaveOut && leftOut(relative))) continue;
        const QString target = to + QLatin1Char('/') + relative;
        if (entry.isSymLink()) return false;
        if (entry.isDir()) {
            if (!makeFolder(target)) return false;
        } else if (entry.isFile()) {
            if (!makeFolder(QFileInfo(target).path()) || !QFile::copy(entry.filePath(), target)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Settings every private engine runs with. The buffered overlay of a view
// (the selection's highlight) is repainted from a timer of the engine's main
// thread even when no one sees the view, and under load that timer now and
// then crashes the engine while a sheet with charts is imported or printed.
const QByteArray kEngineSettings =
    "<item oor:path=\"/org.openoffice.Office.Common/Drawinglayer\"><prop oor:name=\"OverlayBuffer\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Drawinglayer\"><prop oor:name=\"OverlayBuffer_Calc\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n";

// The settings file of a profile: the engine settings, and the version the
// profile has already met when it is known.
bool writeSettings(const QString& profileFolder, const QString& engineVersion) {
    static const QRegularExpression kVersion(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,4}){0,3}$"));
    QByteArray items = kEngineSettings;
    if (kVersion.match(engineVersion).hasMatch())
        items +=
            "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
            "oor:op=\"fuse\"><value>" +
            engineVersion.toLatin1() + "</value></prop></item>\n";
    if (!makeFolder(profileFolder + QStringLiteral("/user"))) return false;
    QFile file(profileFolder + QStringLiteral("/user/registrymodifications.xcu"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n" +
        items + "</oor:items>\n";
    return file.write(text) == text.size() && file.flush();
}

void emptyFolder(const QString& folder) {
    QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

}  // namespace

QString seedFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    return cache + QStringLiteral("/kxsystem/office-profile-seed");
}

bool plant(const QString& profileFolder, const QString& engineProgram) {
    const QString seed = seedFolder();
    if (!seed.isEmpty() && QFileInfo::exists(seed)) {
        if (stampMatches(seed, engineProgram) && copyTree(seed, profileFolder, false)) return true;
        emptyFolder(profileFolder);
        discard();
    }
    // A fresh profile: the engine builds the rest of it around our settings.
    writeSettings(profileFolder, QString());
    return false;
}

void keep(const QString& profileFolder, const QString& engineProgram, const QString& engineVersion) {
    const QString seed = seedFolder();
    if (seed.isEmpty() || stampMatches(seed, engineProgram)) return;
    if (!QDir().mkpath(QFileInfo(seed).path())) return;
    // Built beside the seed and put in place at once, so that a program
    // starting meanwhile finds a whole seed or none.
    QTemporaryDir building(seed + QStringLiteral(".new-XXXXXX"));
    if (!building.isValid() || !copyTree(profileFolder, building.path(), true)) return;
    if (!writeSettings(building.path(), engineVersion)) return;
    QFile stamp(building.filePath(kStampName));
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(stampOf(engineProgram)) < 0 || !stamp.flush())
        return;
    stamp.close();
    discard();
    if (QDir().rename(building.path(), seed)) building.setAutoRemove(false);
}

void discard() {
    const QString seed = seedFolder();
    if (seed.isEmpty() || !QFileInfo::exists(seed)) return;
    // Out of the way at once, then removed: no one copies half of it.
    const QString away = seed + QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::Id128);
    if (QDir().rename(seed, away))
        QDir(away).removeRecursively();
    else
        QDir(seed).removeRecursively();
}

}  // namespace kx::office::profile_seed
