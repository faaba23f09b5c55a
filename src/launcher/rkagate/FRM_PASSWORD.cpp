/*
 * Builds the login dialog and keeps one per run behind a guarded pointer that clears itself when
 * the dialog is deleted. SP_PasId_Login makes and loads the dialog on first use and runs it
 * modally. It then reads the shared strPasSts, which the buttons set before hiding the dialog, and
 * it detects a deletion during that modal run through the pointer.
 */
#include "launcher/rkagate/FRM_PASSWORD.h"

#include "launcher/rkagate/Sub_PASID_LV0.h"
#include "shared/controls/ImText.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/WindowPlacement.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kx::rkagate {
namespace {

// A QPointer becomes null when its dialog is destroyed, so passwordDialog and SP_PasId_Login both
// see an unloaded dialog as absent.
QPointer<FRM_PASSWORD>& dialogPointer() {
    static QPointer<FRM_PASSWORD> dialog;
    return dialog;
}

}  // namespace

FRM_PASSWORD::FRM_PASSWORD() {
    setObjectName(QStringLiteral("FRM_PASSWORD"));
    setWindowTitle(QStringLiteral("PASSWORD　パスワード確認"));
    setModal(true);
    ui::setFormSize(this, 3885, 1620);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0, 192, 192));
    setPalette(teal);
    setAutoFillBackground(true);

    Label1 = ui::label(this, "Label1", QStringLiteral("ＩＤ"), {120, 165, 1080, 300});
    Label2 = ui::label(this, "Label2", QStringLiteral("パスワード"), {120, 585, 1080, 300});
    ui::setTextColor(Label1, Qt::white);
    ui::setTextColor(Label2, Qt::white);
    txtID = ui::textBox(this, "txtID", {1260, 120, 2505, 360});
    txtPASWRD = ui::textBox(this, "txtPASWRD", {1260, 540, 2505, 360});
    txtPASWRD->setEchoMode(QLineEdit::Password);
    txtPASWRD->setTypingLimit(kPasswordMaxLength);
    // Qt masks with its own bullet; the dialog has always shown "*".
    txtPASWRD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    cmdRUN = ui::button(this, "cmdRUN", QStringLiteral("実行"), {120, 1080, 900, 390});
    // Two lines, broken between the words, not inside one.
    Label3 = ui::label(this, "Label3", QStringLiteral("大文字/小文字は\n同一視されます。"),
                       {1050, 1020, 1785, 540}, Qt::AlignCenter);
    cmdCAN = ui::button(this, "cmdCAN", QStringLiteral("ｷｬﾝｾﾙ"), {2865, 1080, 900, 390});
    connect(cmdRUN, &QPushButton::clicked, this, &FRM_PASSWORD::cmdRUN_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &FRM_PASSWORD::cmdCAN_Click);
    ui::FunctionKeys::install(this)->setCancelButton(cmdCAN);
}

void FRM_PASSWORD::Form_Load() {
    centerOnScreen(this);
    SP_Form_WideScreen(this);
}

void FRM_PASSWORD::cmdRUN_Click() {
    // The status must be set before hide(), because hiding ends exec in SP_PasId_Login and that
    // caller reads strPasSts next.
    strPasSts = QStringLiteral("OK");
    hide();
}

void FRM_PASSWORD::cmdCAN_Click() {
    strPasSts = QStringLiteral("CAN");
    hide();
}

// Closing the window or pressing Escape takes the cancel path, so strPasSts becomes "CAN" instead
// of keeping the previous answer.
void FRM_PASSWORD::reject() { cmdCAN_Click(); }

FRM_PASSWORD* passwordDialog() { return dialogPointer(); }

void unloadPasswordDialog() { delete dialogPointer().data(); }

QString SP_PasId_Login() {
    FRM_PASSWORD* dialog = dialogPointer();
    if (!dialog) {
        dialog = new FRM_PASSWORD;
        dialogPointer() = dialog;
        // Form_Load runs once, when the dialog is created; later logins reuse the already placed
        // dialog.
        dialog->Form_Load();
    }
    dialog->txtID->setFocus();
    dialog->exec();
    // Unloaded while it was shown (the start screen is ending): nothing was asked.
    if (!dialogPointer()) return QStringLiteral("CAN");
    if (strPasSts == QStringLiteral("CAN")) return strPasSts;
    return SP_PasId_Check(dialog->txtID->text(), dialog->txtPASWRD->text());
}

}  // namespace kx::rkagate
