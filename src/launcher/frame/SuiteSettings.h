#pragma once
// The suite's per-user settings, Kxmarn.conf (QSettings, organisation
// "Kxmarn": $XDG_CONFIG_HOME/Kxmarn.conf, where an administrator's
// /etc/xdg/Kxmarn.conf gives the values a user has not set).
//
//   [Support] Site   the maker's web site: scheme, host, optional port and path
//   [Login] Master   the value the login accepts as any user's password
//   [ArnKey] RunPath the program folder, noted by the start screen (nothing reads it)
//   [RKAINIT] Done   1 once the first start has made the data folders and the launcher
//
// The addresses made from the site are empty when no site is set, or when it
// is not https (http only for this machine itself), so nothing is ever asked
// of an unverified peer.

#include <QString>

namespace kx::launcher {

// The site as it may be used (a trailing "/" dropped), or empty when the text
// is no such address.
QString checkedSite(const QString& text);

// The site of the settings, checked.
QString supportSite();

// The support page, site + "/zelkop/support.htm"; empty without a site.
QString supportPageUrl();
// The version file of the site, site + "/zelkop/support/verdata.dat"; empty without a site.
QString versionFileUrl();

// The login's master value with half-width blanks trimmed: "KORBIX" when the
// key is absent, empty (no master value) when it is set empty. It may be a
// crypt(3) hash of the upper-cased value.
QString loginMaster();

// Notes the program folder; a settings file that cannot be written changes nothing.
void storeRunPath(const QString& folder);

bool firstStartDone();
void markFirstStartDone();

}  // namespace kx::launcher
