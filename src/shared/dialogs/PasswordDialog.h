#pragma once
// The shared "パスワード" dialog that asks for the password of a book. The
// product shows the dialog; tests install a handler that answers instead,
// and an end-to-end test answers it through the message log as it answers
// the message boxes. Passwords are never logged or shown.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kx {

// The password typed for the book (its file name shown), or nothing when the
// user chose "キャンセル".
std::optional<QString> SP_Password_Ask(const QString& fileName);

// The answer for one request: the file name the dialog showed is given.
using PasswordHandler = std::function<std::optional<QString>(const QString& fileName)>;
// Replaces the handler (nullptr restores the dialog); returns the old one.
PasswordHandler setPasswordHandler(PasswordHandler handler);

// A handler for tests: records the file names asked about and answers from a
// queue (キャンセル once it is empty). Installs itself while it lives.
class ScriptedPasswords {
public:
    ScriptedPasswords();
    ~ScriptedPasswords();
    ScriptedPasswords(const ScriptedPasswords&) = delete;
    ScriptedPasswords& operator=(const ScriptedPasswords&) = delete;

    void give(const QString& password) { answers_.push_back(password); }
    void cancel() { answers_.push_back(std::nullopt); }
    // A password, or キャンセル for nothing.
    void answer(const std::optional<QString>& a) { answers_.push_back(a); }
    const QStringList& asked() const { return asked_; }

private:
    QStringList asked_;
    QList<std::optional<QString>> answers_;
    PasswordHandler previous_;
};

}  // namespace kx
