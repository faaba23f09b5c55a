/*
 * The suite's menu. Main runs the start-up and then showMenu, which loads RKAMENU.PRM into
 * RKAMENU_Main's two numbers, builds the menu form, sets its picture and marks the entry launched
 * last. The menu form and the About box are held in function-level QPointers, which read null once
 * their forms are deleted. A launch disables the form, may store an analysis kind, saves the
 * settings, unloads the form, registers the menu as the target's caller, writes the start tokens
 * and starts the target. Every failure on that path goes back to the menu's own caller, and each
 * of these paths ends the program. The manual and the sample are opened through SP_ShellExecute
 * while the entry's caption reads as waiting.
 */
#include "launcher/rkamenu/RKAMENU_Main.h"

#include "launcher/rkamenu/FRM_RKAMENU1.h"
#include "launcher/rkamenu/FRM_RKAMENU2.h"
#include "launcher/rkamenu/MenuPrm.h"
#include "launcher/rkamenu/SampleCopy.h"
#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Shell.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"
#include "shared/text/VbFormat.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/KeyScript.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTime>

namespace kx::rkamenu {

// tabIndex becomes intLastTab and is later matched against each control's "TabIndex" property. The
// two RKADFMT entries differ only in the kind stored before the start.
const std::array<LaunchEntry, 9> kLaunchEntries = {{
    {"cmdRKADFMT", "デシル分析", "RKADFMT", "1", 10},
    {"cmdRKADFMTB", "ＲＦＭ分析", "RKADFMT", "2", 12},
    {"cmdXASMRGE", "複数ブックのシートまとめ", "XASMRGE", "", 20},
    {"cmdXASPRNT", "複数ブックの連続印刷", "XASPRNT", "", 21},
    {"cmdXASPAGE", "複数ブックの連続ページ設定", "XASPAGE", "", 23},
    {"cmdXASLIST", "シート一覧の作成", "XASLIST", "", 22},
    {"cmdXASPCLR", "記憶されたプリンタ設定を消す", "XASPCLR", "", 19},
    {"cmdXASNOMC", "マクロ無効でブックを開く", "XASNOMC", "", 18},
    {"cmdXASCSVB", "汎用CSV形式エクセルブック作成", "XASCSVB", "", 17},
}};

namespace {

const QString kMenuId = QStringLiteral("RKAMENU");

// SP_Form_Unload sets this to null at once, and the QPointer also becomes null when Qt deletes the
// form.
QPointer<FRM_RKAMENU1>& menuPointer() {
    static QPointer<FRM_RKAMENU1> form;
    return form;
}

QPointer<FRM_RKAMENU2>& aboutPointer() {
    static QPointer<FRM_RKAMENU2> form;
    return form;
}

// The menu's "cmd" controls in their order on the form.
QList<QWidget*> commandControls(QWidget* form) {
    QList<QWidget*> controls;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("cmd"))) controls << w;
    return controls;
}

// Back to the program that started the menu, as leaving it does; with none
// registered the menu just ends.
[[noreturn]] void handBack() {
    QString caller;
    SP_Modori_Get(kMenuId, caller);
    launch::handOver(caller, launch::AfterStart::End);
    // endProgram runs the registered clean-ups before the process exits.
    app::endProgram(0);
}

// A launch whose hand-over could not be stored goes back instead.
[[noreturn]] void launchFailed(const QString& folder) {
    // The folder passed in is the one whose hand-over could not be stored.
    showFolderMissing(folder);
    handBack();
}

QString programFile(const char* name) { return launch::suiteProgramFolder() + QString::fromUtf8(name); }

// 2 and 53 share a text; any other number, including SP_ShellExecute's low answers, falls to the
// text for a missing program.
QString errorDescription(int number) {
    switch (number) {
        case 2:
        case 53: return QStringLiteral("ファイルが見つかりません。");
        case 75: return QStringLiteral("ファイルを作成できません。");
        default: return QStringLiteral("このファイルを開くプログラムがありません。");
    }
}

// The entry reads "お待ちください" while its file is being opened.
class WaitCaption {
public:
    // The caption is saved before it is replaced, and letEventsRun lets the wait text appear
    // before the blocking open begins.
    explicit WaitCaption(QLabel* entry) : entry_(entry), kept_(entry ? entry->text() : QString()) {
        if (entry_) entry_->setText(QStringLiteral("お待ちください"));
        ui::letEventsRun(1);
    }
    // The caption is restored on every exit from the opening function, including the early return
    // after a failed copy. The QPointer skips the restore if the label has been deleted in the
    // meantime.
    ~WaitCaption() {
        if (entry_) entry_->setText(kept_);
    }
    WaitCaption(const WaitCaption&) = delete;
    WaitCaption& operator=(const WaitCaption&) = delete;

private:
    QPointer<QLabel> entry_;
    QString kept_;
};

constexpr int kHandedOver = 32;  // SP_ShellExecute answers above this when it handed the file over

const QString kNoProgram = QStringLiteral("関連づけされたプログラムが無いためとりだせません");

}  // namespace

// For example, 53 with tail T gives " 53 " + the "not found" text + " \r" + T.
QString failureMessage(int number, const QString& tail) {
    return QStringLiteral(" ") + QString::number(number) + QChar(' ') + errorDescription(number) +
           QStringLiteral(" \r") + tail;
}

FRM_RKAMENU1* menuForm() { return menuPointer(); }
FRM_RKAMENU2* aboutBox() { return aboutPointer(); }

int Main() {
    QApplication::setApplicationName(kMenuId);
    ui::letEventsRun(2);
    SysCm::strPgmKind = QStringLiteral("MN");
    SP_SysCm_Start(ProgramFamily::Analysis);
    showMenu();
    ui::startKeyScript(kMenuId);
    return QApplication::exec();
}

FRM_RKAMENU1* showMenu() {
    const typMenuPrm prm = readMenuPrm(menuPrmPath());
    // Blank fields read as 0; SP_Back_Picture then turns a picture index of 0 into 6.
    RKAMENU_Main::intLastTab = fieldNumber(prm.strLastTab);
    RKAMENU_Main::intBackPic = fieldNumber(prm.strBackPic);
    auto* form = new FRM_RKAMENU1;
    menuPointer() = form;
    form->Form_Load();
    // Takes intBackPic by reference and stores the corrected index back into it.
    SP_Back_Picture(RKAMENU_Main::intBackPic);
    form->show();
    ui::letEventsRun(1);
    // Marks the first command control whose TabIndex equals the stored tab; if none matches,
    // nothing is marked.
    SP_Focus_Restore(RKAMENU_Main::intLastTab);
    return form;
}

void launchEntry(const LaunchEntry& entry) {
    FRM_RKAMENU1* form = menuForm();
    // A second click while the first is on its way does nothing.
    if (!form || !form->isEnabled()) return;
    // The form is never enabled again, because every path from here ends the program, so the check
    // above refuses every later click.
    form->setEnabled(false);
    // Workbook tools have an empty kind and skip this step; a kind that cannot be stored unloads
    // the menu and goes back to the caller.
    if (*entry.kind && !SP_SysCm_SetKind(QString::fromLatin1(entry.kind))) {
        SP_Form_Unload();
        launchFailed(SysCm::strDataFolder);
    }
    // Set before SP_Menu_Launch, which saves it in the tab field.
    RKAMENU_Main::intLastTab = entry.tabIndex;
    SP_Menu_Launch(QString::fromLatin1(entry.target));
    app::endProgram(0);
}

void SP_Menu_Launch(const QString& target) {
    // The menu's own state: losing it costs only the marked entry and the picture.
    const QString lastTab = vbFormat(RKAMENU_Main::intLastTab, QStringLiteral("000"));
    writeMenuPrm(menuPrmPath(), &lastTab, vbFormat(RKAMENU_Main::intBackPic, QStringLiteral("0")));
    // The form is unloaded before the menu registers itself as the caller and writes the start
    // tokens.
    SP_Form_Unload();
    if (!SP_Modori_Set(kMenuId, target)) launchFailed(SysCm::strDataFolder);
    if (!SP_Modori_SetXas(kMenuId, target)) launchFailed(SysCm::strXasFolder);
    if (!SP_MenuDat_TryWrite(kMenuId) || !SP_MenuDat_TryWriteXas(kMenuId)) handBack();
    // When the target started, the menu ends; otherwise control goes back to the program that
    // started the menu.
    if (SP_Shell_KeepAlways(target)) app::endProgram(0);
    handBack();
}

void SP_Form_Unload() {
    if (FRM_RKAMENU1* form = menuForm()) {
        form->markUnloading();
        form->hide();
        form->deleteLater();
        // Set to null at once, so menuForm() returns nullptr straight away rather than only after
        // the deferred deletion.
        menuPointer() = nullptr;
    }
    ui::letEventsRun(1);
    closeHardCopyPreviews();
    ui::letEventsRun(1);
}

void SP_Menu_Exit() {
    SP_Form_Unload();
    // A null tab leaves the stored tab bytes as they are; only the picture is written. Unlike
    // handBack, this function does not end the program itself.
    writeMenuPrm(menuPrmPath(), nullptr, vbFormat(RKAMENU_Main::intBackPic, QStringLiteral("0")));
    QString caller;
    SP_Modori_Get(kMenuId, caller);
    launch::handOver(caller, launch::AfterStart::End);
}

void SP_Focus_Restore(int tab) {
    FRM_RKAMENU1* form = menuForm();
    if (!form) return;
    for (QWidget* w : commandControls(form)) {
        const QVariant index = w->property("TabIndex");
        // Controls without a TabIndex property are skipped, and only the first match is marked.
        if (!index.isValid() || index.toInt() != tab) continue;
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
        setForeColour(w, QColor(0, 0, 255));
        return;
    }
}

void SP_Button_Highlight(const QString& name) {
    FRM_RKAMENU1* form = menuForm();
    if (!form) return;
    const QList<QWidget*> controls = commandControls(form);
    // Every command control is reset to the palette's button text first, so only the named control
    // stays highlighted.
    const QColor buttonText = form->palette().color(QPalette::ButtonText);
    for (QWidget* w : controls) {
        setForeColour(w, buttonText);
        w->setAutoFillBackground(false);
    }
    for (QWidget* w : controls) {
        if (w->objectName() != name) continue;
        setForeColour(w, QColor(0, 0, 255));
        w->setAutoFillBackground(true);
        break;
    }
    form->shpEn->setVisible(true);
    // Seeded by the milliseconds since midnight. Each draw maps [0, 1) to 50 + 0..254, capped at
    // 255, so 0.5 gives 177 and 0.9 gives 279, which is cut to 255.
    QRandomGenerator rng(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
    const auto draw = [&rng] { return std::min(255, 50 + static_cast<int>(rng.generateDouble() * 255)); };
    const int red = draw();
    const int green = draw();
    const int blue = draw();
    setForeColour(form->shpEn, QColor(red, green, blue));
}

void SP_Back_Picture(int& index) {
    // 0, and anything else that names no picture, is the last picture.
    index = backPictureIndex(index);
    if (FRM_RKAMENU1* form = menuForm()) form->setPicture(index);
    // The corrected index is written back so that the record saved later holds it.
    RKAMENU_Main::intBackPic = index;
}

void SP_Manual_Open() {
    FRM_RKAMENU1* form = menuForm();
    if (!form) return;
    WaitCaption wait(form->cmdDispManu);
    const int answer =
        SP_ShellExecute(form, QChar('"') + programFile(kManualFile) + QChar('"'), QString(), QString());
    // Answers of kHandedOver or less mean the file was not handed over, and the answer number goes
    // into the message.
    if (answer <= kHandedOver) ui::showMessage(failureMessage(answer, kNoProgram), ui::Buttons::Ok);
}

void SP_Sample_Open() {
    FRM_RKAMENU1* form = menuForm();
    if (!form) return;
    WaitCaption wait(form->cmdDispMihon);
    // The workbook that is opened is this copy in the temporary folder; the file beside the
    // programs is left as it is.
    const QString target = temporaryFolder() + QChar('/') + QString::fromUtf8(kSampleFile);
    // A nonzero result is 53 (the source cannot be read) or 75 (the copy cannot be written).
    if (const int copied = copyReplacing(programFile(kSampleFile), target); copied != 0) {
        ui::showMessage(failureMessage(copied, QStringLiteral("一時ファイルの作成ができませんでした")),
                        ui::Buttons::Ok);
        return;
    }
    const int answer = SP_ShellExecute(form, QChar('"') + target + QChar('"'), QString(), QString());
    if (answer <= kHandedOver) ui::showMessage(failureMessage(answer, kNoProgram), ui::Buttons::Ok);
}

void SP_About_Show() {
    FRM_RKAMENU2* box = aboutBox();
    // An open box is reused, and Form_Load runs only for a new box, so a reused box keeps its
    // place and size.
    if (!box) {
        box = new FRM_RKAMENU2;
        aboutPointer() = box;
        box->Form_Load();
    }
    // The box is refilled on every show, including when it was already open.
    box->fill(programFile("verdata.dat"));
    box->show();
    // raise brings an already open box to the front.
    box->raise();
}

}  // namespace kx::rkamenu
