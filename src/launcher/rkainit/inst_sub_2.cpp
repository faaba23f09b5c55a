/*
 * Builds a freedesktop desktop entry that starts RKAINIT from the program folder. It writes the
 * entry into the user's applications folder and, when there is one distinct from the home folder,
 * onto the desktop. Each copy goes to a new sibling temporary file, is made executable where
 * readable, and then replaces the target. A failure at any step leaves an earlier launcher as it
 * was.
 */
#include "launcher/rkainit/inst_sub_2.h"

#include "platform/io/WholeFile.h"
#include "shared/launch/SuitePrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kx::rkainit {
namespace {

// The escapes of a string value of a desktop entry file.
QString stringValue(const QString& text) {
    // Each listed character becomes two characters: a newline becomes a backslash and "n", and a
    // backslash becomes two backslashes.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\': out += QStringLiteral("\\\\"); break;
            case u'\n': out += QStringLiteral("\\n"); break;
            case u'\t': out += QStringLiteral("\\t"); break;
            case u'\r': out += QStringLiteral("\\r"); break;
            default: out += c;
        }
    }
    return out;
}

QString withoutTrailingSlash(QString folder) {
    // The size check keeps a lone "/" as it is; "/opt/kx//" becomes "/opt/kx".
    while (folder.size() > 1 && folder.endsWith(QChar('/')))
        folder.chop(1);
    return folder;
}

bool writeLauncher(const QString& folder, const QByteArray& entry) {
    const QString target = folder + QChar('/') + kLauncherName;
    const QString temp = io::siblingTempName(target);
    QFile f(temp);
    // NewOnly fails when the temporary name already exists, so an existing file is never written
    // through.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    const bool written = f.write(entry) == entry.size() && f.flush();
    f.close();
    // Desktops start a launcher on the desktop only when it is executable:
    // whoever the user's umask lets read it may run it.
    QFileDevice::Permissions mode = io::newFilePermissions();
    // Execute is added wherever read is allowed: 0644 becomes 0755 and 0600 becomes 0700.
    if (mode & QFileDevice::ReadOwner) mode |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & QFileDevice::ReadGroup) mode |= QFileDevice::ExeGroup;
    if (mode & QFileDevice::ReadOther) mode |= QFileDevice::ExeOther;
    // On a short write, a failed flush or a failed mode change, the temporary file is removed and
    // the target is not touched.
    if (!written || !f.setPermissions(mode)) {
        QFile::remove(temp);
        return false;
    }
    return io::replaceWithTemp(temp, target);
}

}  // namespace

QString execValue(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        // These four characters keep a meaning inside double quotes of an Exec value; for example,
        // /opt/a$b becomes "/opt/a\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += QChar('\\');
        quoted += c;
    }
    quoted += QChar('"');
    // String escaping comes after quoting because a reader undoes it first; the quoted "/opt/a\$b"
    // is stored as "/opt/a\\$b".
    return stringValue(quoted).replace(QChar('%'), QStringLiteral("%%"));
}

QByteArray desktopEntry(const QString& programFolder) {
    // Stripping the trailing slashes leaves exactly one "/" before "RKAINIT" and "kxsuite.png".
    const QString folder = withoutTrailingSlash(programFolder);
    const QString description = QStringLiteral("ぺけろ様RFM");
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=%1\n"
                             "Comment=%1\n"
                             "Exec=%2\n"
                             "Path=%3\n"
                             "Icon=%4\n"
                             "Terminal=false\n"
                             "Categories=Office;\n")
                             .arg(description, execValue(folder + QStringLiteral("/RKAINIT")),
                                  stringValue(folder), stringValue(folder + QStringLiteral("/kxsuite.png")));
    return text.toUtf8();
}

void SP_Desktop_Link() {
    const QByteArray entry = desktopEntry(launch::suiteProgramFolder());
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // Nothing is written when the folder is unknown or cannot be made.
    if (!applications.isEmpty() && QDir().mkpath(applications)) writeLauncher(applications, entry);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QFileInfo desk(desktop);
    // The canonical paths resolve links, so a desktop location that is just the home folder under
    // another name gets no launcher.
    if (!desktop.isEmpty() && desk.isDir() &&
        desk.canonicalFilePath() != QFileInfo(QDir::homePath()).canonicalFilePath())
        writeLauncher(desktop, entry);
}

}  // namespace kx::rkainit
