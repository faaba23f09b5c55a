#pragma once
// The start screen's login: the dialog, the check and the password file
// S1PASID.DAT beside the programs (CP932 CSV lines of level, ID, password and
// one more field; never written by the suite). The login guards nothing:
// "メニューへ" reaches the menu without it.

#include <QString>
#include <QStringList>

namespace kx::rkagate {

inline const QString kNoPasswordFile = QStringLiteral("パスワードファイルなし");
inline const QString kUnknownId = QStringLiteral("該当 ID は登録されていません");
inline const QString kWrongPassword = QStringLiteral("パスワードが違います");
// The longest password the dialog takes.
constexpr int kPasswordMaxLength = 64;

// The users of the password file in file order, fields trimmed of half-width
// blanks, missing fields empty; at most the first 999 lines, of which those
// with an empty ID are left out.
struct PasIdList {
    QStringList level, id, password, extra;
    int count = 0;
};
PasIdList SP_PasId_Read();

// "OK" (with the user's level) or one of the three messages. The ID and the
// password are taken trimmed of half-width blanks; letter case never counts.
// The password matches the master value of the settings, or the first line
// whose ID is the ID; an empty password never matches. The two checks share
// the work of one login (well within a second): a hash whose work, for a
// password of the typed length, does not fit in what is left never matches
// and is never computed.
QString SP_PasId_Check(const QString& id, const QString& password, QString* level = nullptr);

// Whether the typed password matches the stored one: a crypt(3) hash of the
// upper-cased password, or a plain password compared ignoring case. A hash
// whose work for a password of that length would keep the login busy for
// most of a second (or whose work cannot be told) never matches, and is never
// computed.
bool passwordMatches(const QString& stored, const QString& typed);

}  // namespace kx::rkagate
