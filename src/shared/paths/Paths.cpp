/*
 * Answers path questions for the suite on Linux: it splits names at "/" and ".", checks file names
 * and folders with status words such as "OK" and "NG", and finds the documents, desktop, data and
 * program folders. The checks go through stat and open rather than QFileInfo alone, so a folder, a
 * FIFO or an unreadable file does not pass as a readable file. The folder getters trim trailing
 * "/" but keep a lone "/", while the data and program folders end in "/". The program folder is
 * one process-wide override, set for tests, that falls back to the executable's folder.
 */
#include "shared/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kx {

// With no "/" the position is -1, so the folder is empty and the whole path is the name;
// "/a/b.txt" gives "/a/" and "b.txt".
void SP_Path_Split(const QString& path, QString& folder, QString& fileName) {
    const qsizetype p = path.lastIndexOf(QChar('/'));
    folder = path.left(p + 1);
    fileName = path.mid(p + 1);
}

// Only the last point splits: "x.tar.gz" gives "x.tar" and "gz", ".profile" gives an empty base
// name, and a name without a point gives an empty extension.
void SP_Path_SplitExt(const QString& path, QString& folder, QString& baseName, QString& extension) {
    QString name;
    SP_Path_Split(path, folder, name);
    const qsizetype p = name.lastIndexOf(QChar('.'));
    extension = p < 0 ? QString() : name.mid(p + 1);
    baseName = p < 0 ? name : name.left(p);
}

namespace {

// Only the part before the first point is compared, upper-cased, so "com1.txt" and "Nul" both
// count as device names; the ASCII test keeps other Unicode digits out of the COM/LPT rule.
bool isDeviceName(const QString& fileName) {
    const QString base = fileName.section(QChar('.'), 0, 0).toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("CLOCK$"), QStringLiteral("NUL")};
    if (fixed.contains(base)) return true;
    if (base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
        base[3].isDigit() && base[3].unicode() < 0x80)
        return true;
    return false;
}

}  // namespace

void SP_FileName_Chk(const QString& path, QString& result) {
    result = QStringLiteral("NG");
    // An empty path or one with more than one ':' fails before any file system call.
    if (path.isEmpty() || path.count(QChar(':')) > 1) return;
    // The backslash stands where the classic list had the slash: on this
    // system "/" separates folders and "\" cannot be part of a portable name.
    for (QChar c : path) {
        if (c == QChar('\\') || c == QChar(',') || c == QChar('*') || c == QChar('?') || c == QChar('<') ||
            c == QChar('>') || c == QChar('|') || c.unicode() < 0x20)
            return;
    }
    QString folder, name;
    SP_Path_Split(path, folder, name);
    if (isDeviceName(name)) return;
    if (path.contains(QLatin1String(":\\\\"))) return;
    if (name.isEmpty()) return;

    // An existing path passes only as a regular file this process can read; a folder fails even
    // though it exists.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode) && ::access(native.constData(), R_OK) == 0) result = QStringLiteral("OK");
        return;
    }
    // Any stat failure other than a missing entry, a permission error for example, leaves NG.
    if (errno != ENOENT) return;
    // A new name: its folder must exist.
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    // A bare name is checked against the current folder, and the name's folder must be an existing
    // directory.
    struct stat dst {};
    if (::stat(QFile::encodeName(dir).constData(), &dst) == 0 && S_ISDIR(dst.st_mode))
        result = QStringLiteral("OK");
}

void SP_Folder_Chk(const QString& mode, const QString& folder, QString& result) {
    QFileInfo fi(folder);
    if (fi.isDir()) {
        result = QStringLiteral("OK");
        return;
    }
    if (mode == QLatin1String("CHK")) {
        result = QStringLiteral("NG");
        return;
    }
    // The suite creates only its data folders this way, and they hold the
    // customers' data: for the user alone.
    QDir d;
    // This uses mkdir, not mkpath, so only the last level is made: a missing parent gives NG, and
    // so does a file already standing in the folder's place.
    if (!fi.exists() && d.mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        result = QStringLiteral("GN");
        // Pending events run after a creation only when an application object exists.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    } else {
        result = QStringLiteral("NG");
    }
}

bool isReadableFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The open is what proves read permission. O_NONBLOCK keeps it from waiting if the path has
    // become a FIFO since the stat, and the descriptor is closed at once.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void SP_File_Chk(const QString& path, QString& result) {
    result = isReadableFile(path) ? QStringLiteral("ARI") : QStringLiteral("NAS");
}

// Every entry of the process environment is compared upper-cased on both sides, so "appdata" finds
// "APPDATA". The first match in environment order wins, and an entry without "=" is skipped.
QString SP_Environ_Get(const QString& name) {
    if (name.isEmpty()) return {};
    const QByteArray upper = name.toUpper().toLocal8Bit();
    for (char** e = environ; e && *e; ++e) {
        const char* entry = *e;
        const char* eq = std::strchr(entry, '=');
        if (!eq) continue;
        const QByteArray key = QByteArray(entry, eq - entry).toUpper();
        if (key == upper) return QString::fromLocal8Bit(eq + 1);
    }
    return {};
}

QString documentsFolder() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents location, the home folder is used instead.
    if (d.isEmpty()) d = QDir::homePath();
    // Trailing slashes are removed, but a bare "/" is kept.
    while (d.size() > 1 && d.endsWith(QChar('/')))
        d.chop(1);
    return d;
}

// An unknown number gives an empty string. The documents case reuses documentsFolder, so the same
// home fallback applies.
QString SP_TokuFur_Get(int csidl) {
    QString d;
    switch (csidl) {
        case CSIDL_PERSONAL: return documentsFolder();
        case CSIDL_DESKTOPDIRECTORY:
            d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            break;
        case CSIDL_APPDATA: d = appDataRoot(); break;
        default: return {};
    }
    while (d.size() > 1 && d.endsWith(QChar('/')))
        d.chop(1);
    return d;
}

QString appDataRoot() {
    // APPDATA is looked up without regard to case, then XDG_DATA_HOME, then ~/.local/share under
    // the home folder.
    QString root = SP_Environ_Get(QStringLiteral("APPDATA"));
    if (root.isEmpty()) {
        root = qEnvironmentVariable("XDG_DATA_HOME");
        if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/.local/share");
    }
    while (root.size() > 1 && root.endsWith(QChar('/')))
        root.chop(1);
    return root;
}

QString analysisDataFolder() { return appDataRoot() + QStringLiteral("/KxsystemRKA/"); }
QString toolsDataFolder() { return appDataRoot() + QStringLiteral("/KxsystemPolkam/"); }

namespace {
// A function-local static shared by setProgramFolder and programFolder; empty means no override.
QString& programFolderOverride() {
    static QString f;
    return f;
}
}  // namespace

void setProgramFolder(const QString& folder) { programFolderOverride() = folder; }

QString ensureDocumentsFolder() {
    const QString d = documentsFolder();
    // mkpath also makes any missing parents; the second isDir test catches a creation that failed.
    if (!QFileInfo(d).isDir()) QDir().mkpath(d);
    return QFileInfo(d).isDir() ? d : QString();
}

QString programFolder() {
    QString dir = programFolderOverride();
    if (!dir.isEmpty()) {
        // a test's program folder
    } else if (QCoreApplication::instance()) {
        dir = QCoreApplication::applicationDirPath();
    } else {
        // Without an application object, the folder comes from the resolved /proc/self/exe link.
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        dir = QFileInfo(dir).absolutePath();
    }
    if (!dir.endsWith(QChar('/'))) dir += QChar('/');
    return dir;
}

QString completeWithDocuments(const QString& pathOrName) {
    // Any "/" counts as a path, so "sub/x" is returned as given, still relative.
    if (pathOrName.contains(QChar('/'))) return pathOrName;
    return documentsFolder() + QChar('/') + pathOrName;
}

QString resultBookPath(const QString& typed) {
    if (typed.isEmpty()) return {};
    // An absolute typed path is kept, and a relative one is joined to the documents folder.
    // "sub/../out" becomes <documents>/out.xls after cleanPath, while "a.b/out" still gets ".xls"
    // because only the file name is tested for a point.
    QString path = QDir(documentsFolder()).absoluteFilePath(typed);
    if (!QFileInfo(path).fileName().contains(QChar('.'))) path += QStringLiteral(".xls");
    return QDir::cleanPath(path);
}

QString withDefaultExtension(const QString& name, const QString& extension) {
    const QString padded = QStringLiteral("     ") + name;
    // The padding makes right(4) valid for short names: "a.b" pads to "     a.b", whose last four
    // characters start with a blank, so it gets the extension.
    if (padded.right(4).at(0) == QLatin1Char('.')) return name;
    return name + extension;
}

bool isSameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    // The plain absolute paths are compared first, which also matches files that do not exist yet.
    if (QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath())) return true;
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // Canonical paths are empty for missing files, so two missing paths never match at this step.
    if (!ca.isEmpty() && ca == cb) return true;
    // Two names of one file (a hard link) resolve to two paths.
    struct stat sa {
    }, sb{};
    // The same device and inode means one file under two names.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace kx
