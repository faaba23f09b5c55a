#pragma once
// The suite's launcher for the desktop: "ぺけろ様RFM.desktop", a freedesktop
// launcher of RKAINIT in the program folder.

#include <QByteArray>
#include <QString>

namespace kx::rkainit {

inline const QString kLauncherName = QStringLiteral("ぺけろ様RFM.desktop");

// The launcher's text for the program folder (ending in "/").
QByteArray desktopEntry(const QString& programFolder);

// The Exec value for a program path: quoted, with the characters the quotes
// do not protect escaped, then escaped as a string value of the file, and
// "%" doubled (it would start a field code).
QString execValue(const QString& program);

// Writes the launcher into the user's applications folder (made when
// missing) and onto the desktop when there is one that is not the home
// folder itself. Each is written whole, replacing an earlier one, mode 0755.
// A launcher that cannot be written is left out silently.
void SP_Desktop_Link();

}  // namespace kx::rkainit
