/*
 * Implements the test helpers: environment swaps that record each variable's earlier value and
 * restore or unset it on destruction, plus byte-file reading and writing, fixture copying and hex
 * parsing.
 */
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace kx::test {

TempAppData::TempAppData() {
    // Kept only when set, so the destructor can unset rather than restore.
    if (const char* p = std::getenv("APPDATA")) previous_ = QByteArray(p);
    qputenv("APPDATA", QFile::encodeName(dir_.path()));
}

TempAppData::~TempAppData() {
    if (previous_)
        qputenv("APPDATA", *previous_);
    else
        qunsetenv("APPDATA");
}

TempHome::TempHome() {
    // Old values are recorded before replacing; each folder is made before programs see it.
    for (const auto& [name, value] : environment()) {
        const QByteArray key = name.toLatin1();
        std::optional<QByteArray> old;
        if (const char* p = std::getenv(key.constData())) old = QByteArray(p);
        previous_.append({key, old});
        QDir().mkpath(value);
        qputenv(key.constData(), QFile::encodeName(value));
    }
}

TempHome::~TempHome() {
    for (const auto& [key, old] : previous_) {
        if (old)
            qputenv(key.constData(), *old);
        else
            qunsetenv(key.constData());
    }
}

QList<std::pair<QString, QString>> TempHome::environment() const {
    return {{QStringLiteral("HOME"), home()},
            {QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config")},
            {QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share")}};
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    // An unopenable file gives empty bytes, like an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QString copyFixture(const QString& name, const QString& folder) {
    const QString to = folder + QChar('/') + name;
    // QFile::copy does not overwrite, hence the removal; the copy ends owner read-write whatever
    // the source's mode.
    QFile::remove(to);
    QFile::copy(QStringLiteral(SUITE_TEST_DATA_DIR) + QChar('/') + name, to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

// Spaces are stripped first: "B4 D7" gives two bytes.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace kx::test
