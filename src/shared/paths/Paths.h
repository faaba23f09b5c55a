#pragma once
// Path, file and folder helpers, mapped onto Linux: "/" separates folders, a
// folder or a FIFO is never "a file that exists", data folders live under
// APPDATA (looked up without regard to case) or the XDG data home.

#include <QString>

namespace kx {

// Splits at the last "/": the folder keeps its trailing "/".
void SP_Path_Split(const QString& path, QString& folder, QString& fileName);
// The same, and the file name split at its last point.
void SP_Path_SplitExt(const QString& path, QString& folder, QString& baseName, QString& extension);

// "OK" when the path can be read as an existing file or created as a new one; else "NG".
void SP_FileName_Chk(const QString& path, QString& result);

// "OK" when the folder exists; "GN" when it was created, for the user alone
// (mode other than "CHK");
// "NG" when it is missing (mode "CHK") or cannot be created.
void SP_Folder_Chk(const QString& mode, const QString& folder, QString& result);

// "ARI" when the path is a regular file that can be opened for reading, else "NAS".
void SP_File_Chk(const QString& path, QString& result);
bool isReadableFile(const QString& path);

// The value of the environment variable whose whole name matches (ignoring case).
QString SP_Environ_Get(const QString& name);

// Special folders by their classic numbers: 5 documents, 16 desktop (0x10),
// 26 application data (0x1A). Without a trailing "/"; empty when unknown.
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 16;
inline constexpr int CSIDL_APPDATA = 26;
QString SP_TokuFur_Get(int csidl);

// The user's documents folder, without a trailing "/".
QString documentsFolder();

// Where the data folders live: APPDATA when set, else the XDG data home.
QString appDataRoot();
// The analysis and launcher programs' data folder ".../KxsystemRKA/" and the
// tools' ".../KxsystemPolkam/", each with a trailing "/".
QString analysisDataFolder();
QString toolsDataFolder();

// The folder of the running executable (where every program of the suite and
// its templates live), with a trailing "/".
QString programFolder();
// For tests: another program folder (empty restores the executable's folder).
// launch::setSuiteProgramFolder sets this one folder.
void setProgramFolder(const QString& folder);

// The documents folder, created when missing (every writer into it calls
// this); empty when it cannot be made (a plain file in its place, say).
QString ensureDocumentsFolder();

// A bare name without a folder completed with the documents folder.
QString completeWithDocuments(const QString& pathOrName);

// The absolute path a result book name (strSprOutBokN, kept as typed) stands
// for: a bare name or a relative path lies in the documents folder, and a file
// name without "." gets ".xls". Empty for an empty name.
QString resultBookPath(const QString& typed);

// The browse rule for a name the save dialog gave: unless the first of the
// last four characters of five blanks and the name is ".", the extension is
// appended ("ab" gets it, "abc.de" gets it, "x.xls" does not).
QString withDefaultExtension(const QString& name, const QString& extension);

// True when the two paths name one file: equal as absolute paths or, where
// both exist, once their links are resolved, or two names of one file (hard
// links). Empty paths name no file.
bool isSameFile(const QString& a, const QString& b);

}  // namespace kx
