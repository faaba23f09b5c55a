#pragma once
// Every file the suite writes is written whole or not at all: the bytes go to
// a temporary file in the target's folder first, which then replaces the
// target by rename, so a failure never leaves a half-written file. The
// spreadsheet engine's saves take the same way (it writes the temporary file).

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx::io {

// The file a path names, through any symbolic links (the path itself when it
// is no link).
QString finalTarget(const QString& path);

// A new, hidden name in the target's folder for a file that will replace the
// target by rename; it keeps the target's suffix.
QString siblingTempName(const QString& target);

// Replaces target with the complete file temp (a temporary file on the
// target's disk) by rename. False (with a reason) when it fails; then temp is
// removed and an existing target is left as it was. A target with other
// names (hard links) is written through instead, so that they show the new
// content too. Such a write cannot be whole or nothing by itself: the room it
// needs is taken first (a disk without it leaves the target as it was), and
// the complete new file is kept beside the target, in a folder
// ".~kx-w-XXXXXX" with a note of what it is for, until the target holds all
// of it. A write stopped part-way (the program killed, the disk failing)
// leaves that copy for finishInterruptedWrites, and its reason says so.
bool replaceWithTemp(const QString& temp, const QString& target, QString* error = nullptr);

// Finishes the writes through a file's names that stopped part-way in the
// folder: each target that still is the file its write began on gets the
// complete copy kept for it, and the copy goes. The paths of the files so
// written, in the order found; a write whose program still lives is left to
// it, and a kept copy whose write never touched its target, or whose target
// is gone or another file now, is removed.
QStringList finishInterruptedWrites(const QString& folder);

// The free room on its disk a save of a book of that size takes in place:
// the book the engine writes, its rewrite beside it until one replaces the
// other (the old book stays until then), and a little for the lock files.
qint64 roomToSave(qint64 bookSize);

// The bytes the user may still write on the disk of the path; nothing when
// the system cannot tell.
std::optional<qint64> freeBytes(const QString& path);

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
// The same with the bytes `write` puts into the open file, which need not be
// held whole in memory first; false from it is a failed write.
bool writeWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write,
                    QString* error = nullptr);

}  // namespace kx::io
