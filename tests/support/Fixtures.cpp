#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace kx::test {

TempAppData::TempAppData() {
    if (const char* p = std::getenv("APPDATA")) previous_ = QByteArray(p);
    qputenv("APPDATA", QFile::encodeName(dir_.path()));
}

TempAppData::~TempAppData() {
    if (previous_)
        qputenv("APPDATA", *previous_);
    else
        qunsetenv("APPDATA");
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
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
    QFile::remove(to);
    QFile::copy(QStringLiteral(SUITE_TEST_DATA_DIR) + QChar('/') + name, to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace kx::test
