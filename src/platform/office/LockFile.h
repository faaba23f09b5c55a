#pragma once
// Whether an office holds a file open: while it has a document open for
// editing, it keeps the lock file ".~lock.<file name>#" beside it.

#include <QString>

namespace kx::office {

// The lock file an office keeps beside the file while it is open.
QString lockFilePath(const QString& path);
// True when that lock file is there and was not left behind by an engine of
// this suite that has since ended (one that died with the book open).
bool heldOpenByOffice(const QString& path);
// Removes the lock file beside the file when an engine of this suite left it
// there and no longer runs; any other lock file stays as it is.
void removeStaleLock(const QString& path);
// Removes the lock file beside the file that an engine of this suite made
// while it opened the file and then died: it may hold no entry, when the
// engine died between making the file and writing it. Only for a lock that
// was not there when the engine began to open the file.
void removeLockOfDeadOpen(const QString& path);

}  // namespace kx::office
