#pragma once
// The version file verdata.dat (CP932 text): line 1 is the version text, the
// lines after it tell what changed. A line ends at CR LF, a lone CR or a lone
// LF, since a copy may have been made on Linux or served by a web server.

#include <QString>
#include <QStringList>

namespace kx::launcher {

struct VersionFile {
    QString versionLine;       // line 1, half-width blanks trimmed from both ends
    QStringList furtherLines;  // the lines after it, as they are
};

inline constexpr int kMaxFurtherLines = 30000;

// The file's lines (at most maxFurther after line 1); an empty result when the
// file is missing or cannot be read. Bytes that are no CP932 read as U+FFFD.
VersionFile readVersionFile(const QString& path, int maxFurther = kMaxFurtherLines);

}  // namespace kx::launcher
