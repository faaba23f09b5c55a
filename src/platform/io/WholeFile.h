#pragma once
// Every file the suite writes is written whole or not at all: the bytes go to
// a temporary file in the target's folder first, which then replaces the
// target by rename, so a failure never leaves a half-written file. The
// spreadsheet engine's saves take the same way (it writes the temporary file).

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

namespace kx::io {

// The file a path names, through any symbolic links (the path itself when it
// is no link).
QString finalTarget(const QString& path);

// A new, hidden name in the target's folder for a file that will replace the
// target by rename; it keeps the target's suffix.
QString siblingTempName(const QString& target);

// Replaces target with the complete file temp (a sibling temporary file) by
// rename. False (with a reason) when it fails; then temp is removed and an
// existing target is left as it was. A target with other names (hard links)
// is written through instead, so that they show the new content too; that
// write is not whole or nothing.
bool replaceWithTemp(const QString& temp, const QString& target, QString* error = nullptr);

// The permissions a new file gets under the user's umask (read and write for
// all, less the mask).
QFileDevice::Permissions newFilePermissions();

// Gives temp, which is to replace target, the permissions the file keeps: the
// target's when it exists, else those of a new file. A file another program
// wrote for its owner alone (the engine does) so becomes one the user's
// colleagues may read as they may read the user's other new files.
bool takeTargetPermissions(const QString& temp, const QString& target);

// Writes the bytes whole or not at all; false (with a reason) when it fails,
// and then an existing file is left as it was. An existing file keeps its
// permissions; a symbolic link keeps pointing at the file it names.
bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

}  // namespace kx::io
