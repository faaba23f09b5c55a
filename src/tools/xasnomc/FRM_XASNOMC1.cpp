/*
 * Drives the screen that opens one named book for the user through the visible office and keeps a
 * list of recently opened books. F12 and a double-click on a list line both lead to SP_Tool_Open,
 * which checks the box, shows the wait window, disables the screen and calls SP_Book_Open.
 * SP_Book_Open retries once with a password when the first attempt reports that one was asked for.
 * After a successful opening the record is saved and then reloaded, so the list shows the order
 * the record writer gives it. The record bytes live in record_ between load and save.
 */
#include "tools/xasnomc/FRM_XASNOMC1.h"

#include "platform/office/VisibleOffice.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/dialogs/PasswordDialog.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/startup/SysCm.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xasnomc/MacroOffPrm.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace kx::xasnomc {

namespace {

// Separates the three lines of the failure message: the fixed text, the path and the reason.
const QChar kCr = QLatin1Char('\r');

}  // namespace

// No separator is added here, so the data folder text must end with its own separator for the
// profile to sit inside it.
QString visibleOfficeProfile() { return SysCm::strDataFolder + QStringLiteral("visible-office"); }

bool SP_Book_Open(const QString& path, QString* reason) {
    const QString profile = visibleOfficeProfile();
    // First attempt, without a password. A failure that reports a password prompt leads to one
    // question to the user and one retry; any other failure goes straight to the error text below.
    office::Status st = office::visible_office::openForUser(profile, path);
    if (!st && st.passwordAsked) {
        const std::optional<QString> password = SP_Password_Ask(QFileInfo(path).fileName());
        // A cancelled password dialog ends the opening with no second attempt.
        if (!password) {
            *reason = QStringLiteral("パスワードがキャンセルされました。");
            return false;
        }
        st = office::visible_office::openForUser(profile, path, *password);
        // Only one retry: a second password prompt is reported as a wrong password, not asked
        // again.
        if (!st && st.passwordAsked) {
            *reason = QStringLiteral("パスワードが正しくありません。");
            return false;
        }
    }
    // For a failure without a password prompt, the status's own error becomes the reason; on
    // success reason is left untouched.
    if (!st) *reason = st.error;
    return st.ok;
}

// record_ starts at the tool record length, filled with zero bytes, so the field writers have a
// full-length record to write into even before any record has been read.
FRM_XASNOMC1::FRM_XASNOMC1()
    : ToolScreen(QStringLiteral("XASNOMC"), QStringLiteral("XASNOMC1")),
      record_(tools::kToolRecordLength, '\0') {
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("Excelブック名"), {240, 1320, kWidth - 480, 900});
    addNameBox(Frame1, "txtTiFname", {120, 360, kWidth - 2520, 360}, {kWidth - 2280, 330, 1560, 420});
    txtTiFname = nameBox;
    // F9 browses for a book with the *.XLS filter.
    connect(cmdF9, &QPushButton::clicked, this, [this] { SP_Browse_File(QStringLiteral("*.XLS")); });

    const ui::TwipsRect r{240, 2400, kWidth - 480, 5400};
    Frame3 = ui::frame(this, "Frame3", QStringLiteral("最近使ったファイル(ダブルクリックで開く）"), r);
    List1 = ui::list(Frame3, "List1", {120, 300, r.width - 240, r.height - 960});
    const int buttonTop = r.height - 600;
    Command1 = ui::button(Frame3, "Command1", QStringLiteral("全クリア"), {120, buttonTop, 1500, 420});
    Command2 = ui::button(Frame3, "Command2", QStringLiteral("リストから外す"), {1740, buttonTop, 1800, 420});
    // Clears the list on the screen only; the record changes at the next save.
    connect(Command1, &QPushButton::clicked, this, [this] { List1->clear(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = List1->currentItem();
        // Needs a current item that is also selected; a current item whose selection was cleared
        // counts as none.
        if (!item || !item->isSelected()) {
            ui::showMessage(QStringLiteral("選択されていません"), ui::Buttons::Ok);
            return;
        }
        // takeItem removes the item and hands its ownership back, so it is deleted here.
        delete List1->takeItem(List1->row(item));
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!item) return;
        txtTiFname->setText(item->text());
        // The line goes into the box first because SP_Tool_Open reads the path from the box.
        SP_Tool_Open();
    });
    // The tool stays open after an opening: F12 runs the open procedure, not
    // the frame's run that ends in a job.
    disconnect(cmdF12, &QPushButton::clicked, this, nullptr);
    connect(cmdF12, &QPushButton::clicked, this, [this] { SP_Tool_Open(); });
    finishFrame();
}

QStringList FRM_XASNOMC1::recentLines() const {
    QStringList lines;
    for (int i = 0; i < List1->count(); ++i)
        lines << List1->item(i)->text();
    return lines;
}

void FRM_XASNOMC1::SP_Prm_Load() {
    // An unreadable record leaves the screen as it is.
    if (!tools::readToolRecord(recordPath(), record_)) return;
    const MacroOffScreen read = readMacroOffPrm(record_);
    txtTiFname->setText(read.curBook);
    QString folder, name;
    // Only the folder part is used, and it goes to setFileFolder; the name part is discarded.
    SP_Path_Split(read.curBook, folder, name);
    setFileFolder(folder);
    // Clearing first keeps the reload after each opening from doubling the list.
    List1->clear();
    List1->addItems(read.recent);
}

void FRM_XASNOMC1::SP_Prm_Save() {
    // The box text and the list as shown are written into the kept bytes; bytes outside the fields
    // stay as read.
    writeMacroOffPrm(record_, txtTiFname->text(), recentLines());
    tools::writeToolRecord(recordPath(), record_);
}

QString FRM_XASNOMC1::SP_Input_Check() {
    if (SP_Trim(txtTiFname->text()).isEmpty()) {
        ui::showMessage(QStringLiteral("指定してください。"), ui::Buttons::Ok);
        SP_Focus_Set(txtTiFname);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

void FRM_XASNOMC1::SP_Tool_Open() {
    // opening_ blocks a second opening while one runs, because letEventsRun below lets more clicks
    // arrive.
    if (opening_ || handingBack()) return;
    if (!SP_Excel_IsInst()) {
        ui::showMessage(excelUnavailableMessage(), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    if (SP_Input_Check() != QStringLiteral("OK")) return;
    opening_ = true;
    const QString path = SP_Trim(txtTiFname->text());
    OMATIINI& wait = waitWindow();
    wait.show();
    // Lets the wait window paint before the open call blocks.
    ui::letEventsRun();
    setEnabled(false);

    QString reason;
    if (SP_Book_Open(path, &reason)) {
        // Save then load: the save puts the opened book in slot 1 and drops its other place in the
        // list, and the load shows that new order.
        SP_Prm_Save();
        SP_Prm_Load();
    } else {
        ui::showMessage(QStringLiteral("ブックを開けませんでした。") + kCr + path + kCr + reason,
                        ui::Buttons::Ok);
    }
    // Both the success and the failure path reach this point, so the wait window, the enabled
    // state and opening_ are always restored.
    wait.hide();
    setEnabled(true);
    opening_ = false;
}

}  // namespace kx::xasnomc
