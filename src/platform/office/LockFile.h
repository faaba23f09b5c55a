#pragma once
// Whether an office holds a file open: while it has a document open for
// editing, it keeps the lock file ".~lock.<file name>#" beside it.

#include <QString>

namespace kx::office {

// The lock file an office keeps beside the file while it is open.
QString lockFilePath(const QString& path);
// True when that lock file is there.
bool heldOpenByOffice(const QString& path);

}  // namespace kx::office
