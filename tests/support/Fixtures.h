#pragma once
// Small helpers for tests: a temporary APPDATA, byte files, fixture copies.

#include <sys/stat.h>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>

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

// A temporary HOME, XDG_CONFIG_HOME and XDG_DATA_HOME for the lifetime of the
// object (so the documents folder is temporary too); environment() gives the
// same for a program under test.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString home() const { return dir_.path(); }
    // The documents folder the programs see (no user-dirs file: HOME/Documents).
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QList<std::pair<QString, QString>> environment() const;

private:
    QTemporaryDir dir_;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> previous_;
};

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A file's permission bits (0644), -1 when it cannot be looked at.
inline int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// The process's umask for the lifetime of the object (programs started
// meanwhile inherit it).
class WithUmask {
public:
    explicit WithUmask(mode_t mask) : was_(::umask(mask)) {}
    ~WithUmask() { ::umask(was_); }
    WithUmask(const WithUmask&) = delete;
    WithUmask& operator=(const WithUmask&) = delete;

private:
    mode_t was_;
};
// This process's temporary folder (TMPDIR) set to a folder for the lifetime
// of the object: what the code under test makes there is the test's alone.
class WithTempFolder {
public:
    explicit WithTempFolder(const QString& folder) : was_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~WithTempFolder() {
        if (was_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", was_);
    }
    WithTempFolder(const WithTempFolder&) = delete;
    WithTempFolder& operator=(const WithTempFolder&) = delete;

private:
    QByteArray was_;
};
// A fixture from tests/data copied into folder; returns the copy's path.
QString copyFixture(const QString& name, const QString& folder);
// Bytes from a hex text such as "B4 D7 B0".
QByteArray hex(const char* text);

}  // namespace kx::test
