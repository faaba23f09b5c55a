#pragma once
// Small helpers for tests: a temporary APPDATA, byte files, fixture copies.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace kx::test {

// A temporary folder set as APPDATA for the lifetime of the object.
class TempAppData {
public:
    TempAppData();
    ~TempAppData();
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;
    QString root() const { return dir_.path(); }
    QString analysis() const { return root() + QStringLiteral("/KxsystemRKA/"); }
    QString tools() const { return root() + QStringLiteral("/KxsystemPolkam/"); }

private:
    QTemporaryDir dir_;
    std::optional<QByteArray> previous_;
};

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// A fixture from tests/data copied into folder; returns the copy's path.
QString copyFixture(const QString& name, const QString& folder);
// Bytes from a hex text such as "B4 D7 B0".
QByteArray hex(const char* text);

}  // namespace kx::test
