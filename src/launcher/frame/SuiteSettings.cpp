/*
 * Reads and writes the per-user settings through QSettings, opening a fresh user-scope store for
 * each read or write, and derives the support addresses from the site setting. Every address
 * passes through checkedSite, so a site that fails its checks yields empty addresses, not partial
 * ones.
 */
#include "launcher/frame/SuiteSettings.h"

#include "shared/text/TextHelpers.h"

#include <QHostAddress>
#include <QSettings>
#include <QUrl>

namespace kx::launcher {
namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QVariant setting(const QString& key, const QVariant& absent = {}) {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kxmarn"));
    return settings.value(key, absent);
}

void store(const QString& key, const QVariant& value) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kxmarn"));
    settings.setValue(key, value);
}

// Empty rather than the bare tail, so a missing site never gives a relative address.
QString onSite(const QString& tail) {
    const QString site = supportSite();
    return site.isEmpty() ? QString() : site + tail;
}

}  // namespace

QString checkedSite(const QString& text) {
    QString site = text.trimmed();
    while (site.endsWith(QChar('/')))
        site.chop(1);
    const QUrl url(site, QUrl::StrictMode);
    if (site.isEmpty() || !url.isValid() || url.host().isEmpty()) return {};
    // Anything beyond scheme, host, port and path would change what the
    // addresses made from the site point at.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https")) return site;
    if (scheme == QStringLiteral("http") && isLoopbackHost(url.host())) return site;
    return {};
}

QString supportSite() { return checkedSite(setting(QStringLiteral("Support/Site")).toString()); }

void storeRunPath(const QString& folder) { store(QStringLiteral("ArnKey/RunPath"), folder); }

// markFirstStartDone stores the integer 1, which reads back as the string "1".
bool firstStartDone() { return setting(QStringLiteral("RKAINIT/Done")).toString() == QStringLiteral("1"); }

void markFirstStartDone() { store(QStringLiteral("RKAINIT/Done"), 1); }

QString loginMaster() {
    return trimHalfWidth(setting(QStringLiteral("Login/Master"), QStringLiteral("KORBIX")).toString());
}

QString supportPageUrl() { return onSite(QStringLiteral("/zelkop/support.htm")); }
QString versionFileUrl() { return onSite(QStringLiteral("/zelkop/support/verdata.dat")); }

}  // namespace kx::launcher
