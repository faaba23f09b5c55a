#pragma once
// Private to the office layer: what the engine does not take from an .xls's
// page setup, read from the file itself.

#include <QString>
#include <QStringList>

namespace kx::office {

// The sheets of an .xls set to landscape whose page setup says that no
// printer's values are stored with it. The workbook program keeps their
// orientation; the engine takes it for unknown with the printer's values and
// loads them portrait. Empty for a file that is no plain BIFF8 workbook
// (encrypted books included).
QStringList xlsLandscapeWithoutPrinter(const QString& path);

}  // namespace kx::office
