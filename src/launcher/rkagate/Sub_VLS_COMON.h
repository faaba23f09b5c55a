#pragma once
// The online version check: line 1 of the version file beside the programs
// against line 1 of the support site's, with the answer told to the user.

#include <QByteArray>
#include <QString>

class QWidget;

namespace kx::rkagate {

// Downloads remoteUrl into target, compares and tells the user: "OK" (up to
// date), "NO" (newer, support page not wanted), or the download's code. Yes
// to the support page opens it and ends the program. The window takes no
// input while the request runs (so no second check starts), and shows that it waits.
QString SP_Version_Compare(QWidget* form, const QString& remoteUrl, const QString& target,
                           const QString& localFile);

// The check of the start screen with the site of the settings, work.dat in
// the analysis data folder and verdata.dat beside the programs.
QString SP_Version_Check(QWidget* form);

// Line 1 of the bytes (lines end at CR LF, a lone CR or a lone LF); empty for no bytes.
QByteArray firstLine(const QByteArray& bytes);

}  // namespace kx::rkagate
