#pragma once
// The copy of the sample workbook into the temporary folder, a folder other
// users may share: written into a new, exclusively created file beside the
// target and renamed over the name. A link planted under the name is then
// replaced, never followed; a name held by another user in a sticky folder
// makes the copy fail.

#include <QString>

namespace kx::rkamenu {

// The temporary folder: TEMP, else TMP, else the system's (TMPDIR or /tmp).
QString temporaryFolder();

// Copies source over target: 0 when done, 53 when the source is no readable
// file, 75 when the copy cannot be written (the target is then as it was).
int copyReplacing(const QString& source, const QString& target);

}  // namespace kx::rkamenu
