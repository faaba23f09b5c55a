#pragma once
// The suite's per-user settings, Kxmarn.conf (QSettings, organisation
// "Kxmarn": $XDG_CONFIG_HOME/Kxmarn.conf, where an administrator's
// /etc/xdg/Kxmarn.conf gives the values a user has not set).
//
//   [Support] Site   the maker's web site: scheme, host, optional port and path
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

}  // namespace kx::launcher
