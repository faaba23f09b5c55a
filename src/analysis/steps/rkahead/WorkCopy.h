#pragma once
// A CSV source copied to its work file, which is CP932 by contract: CP932
// (and plain ASCII) byte for byte, UTF-8 converted. Read in blocks, so a
// large source costs no more memory than a small one.

#include <QString>

namespace kx::rkahead {

// Writes target whole or not at all; empty, or the message saying why not
// (a source that cannot be read: "ファイルを読み込めません。" and its path).
QString SP_Source_Copy(const QString& source, const QString& target);

}  // namespace kx::rkahead
