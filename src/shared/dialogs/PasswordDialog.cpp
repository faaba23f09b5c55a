/*
 * Asks for a book's password in one of three ways, tried in order: an installed handler, then a
 * scripted answer under an end-to-end test, then the real modal dialog. The handler lives in a
 * function-local static. setPasswordHandler swaps it and returns the old one. ScriptedPasswords
 * installs its queue-answering lambda when it is built and puts back the previous handler when it
 * is destroyed, so nested instances restore in reverse order.
 */
#include "shared/dialogs/PasswordDialog.h"

#include "platform/ui/MessageBox.h"
#include "shared/ui/Form.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace kx {

namespace {

PasswordHandler& handler() {
    // Empty until a handler is set, which makes the dialog the default answer.
    static PasswordHandler h;
    return h;
}

QString bookLine(const QString& fileName) {
    return QStringLiteral("「%1」はパスワードで保護されています。").arg(fileName);
}

const QString kPrompt = QStringLiteral("パスワードを入力してください。");

std::optional<QString> showDialog(const QString& fileName) {
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmPassword"));
    dlg.setWindowTitle(QStringLiteral("パスワード"));
    // The customize hint with only the title hint leaves the frame without its close buttons, so
    // the dialog ends through OK or キャンセル.
    dlg.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::setFormSize(&dlg, 5400, 2280);
    ui::label(&dlg, "lblBook", bookLine(fileName), {240, 180, 4920, 300});
    ui::label(&dlg, "lblPrompt", kPrompt, {240, 540, 4920, 300});
    auto* box = new QLineEdit(&dlg);
    box->setObjectName(QStringLiteral("txtPassword"));
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(ui::toPixels({240, 900, 4920, 330}));
    QPushButton* ok = ui::button(&dlg, "cmdOK", QStringLiteral("OK"), {2400, 1560, 1260, 420});
    QPushButton* cancel =
        ui::button(&dlg, "cmdCancel", QStringLiteral("キャンセル"), {3840, 1560, 1260, 420});
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    box->setFocus();
    // Any end other than OK, including Escape, gives no password. The text is read only after OK.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return box->text();
}

}  // namespace

std::optional<QString> SP_Password_Ask(const QString& fileName) {
    if (handler()) return handler()(fileName);
    // Under an end-to-end test: logged and answered like a message box.
    if (const auto answer = ui::scriptedTextAnswer(bookLine(fileName) + QChar('\r') + kPrompt))
        return answer->typed;
    return showDialog(fileName);
}

PasswordHandler setPasswordHandler(PasswordHandler h) { return std::exchange(handler(), std::move(h)); }

ScriptedPasswords::ScriptedPasswords() {
    // The lambda captures this, so it is only valid while the object lives; the destructor
    // reinstalls the previous handler. A queued nullopt and an empty queue both answer as キャンセル.
    previous_ = setPasswordHandler([this](const QString& fileName) -> std::optional<QString> {
        asked_ << fileName;
        if (answers_.isEmpty()) return std::nullopt;
        return answers_.takeFirst();
    });
}

ScriptedPasswords::~ScriptedPasswords() { setPasswordHandler(std::move(previous_)); }

}  // namespace kx
