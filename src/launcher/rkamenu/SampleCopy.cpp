/*
 * Copies the sample workbook into the temporary folder. temporaryFolder picks TEMP, then TMP, then
 * Qt's temp path. copyReplacing reads the whole source, writes it into a mkstemp file beside the
 * target, sets its mode from the umask and renames it over the target. On any failure after the
 * temporary file is created, that file is removed and the target stays as it was.
 */
#include "launcher/rkamenu/SampleCopy.h"

#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace kx::rkamenu {
namespace {

// Loops because write may write only part of the buffer, and retries a write that a signal cut
// short.
bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

QString temporaryFolder() {
    QString folder = SP_Environ_Get(QStringLiteral("TEMP"));
    if (folder.isEmpty()) folder = SP_Environ_Get(QStringLiteral("TMP"));
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

int copyReplacing(const QString& source, const QString& target) {
    const auto data = io::readWholeFile(source);
    if (!data) return 53;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    QByteArray pattern = folder + "/.kx-copy-XXXXXX";
    // mkstemp creates the file with O_EXCL: nothing that stands there is reused.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return 75;
    // umask can only be read by setting it, so it is set and then restored at once. mkstemp
    // creates the file with mode 0600, so fchmod gives it 0666 minus the mask, for example 0644
    // under mask 022.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, *data);
    // The file is closed whatever happened before; a failed close also counts as a failure.
    ok = ::close(fd) == 0 && ok;
    // rename(2) replaces the name itself, a link included, and never writes through it.
    if (ok) ok = ::rename(pattern.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(pattern.constData());
        return 75;
    }
    return 0;
}

}  // namespace kx::rkamenu
