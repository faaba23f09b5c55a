/*
 * The first step's screen. Three source options (new, template, last) decide which record F12
 * hands on and whether that record is written; the format options can be used only for a new set
 * and otherwise show the format of the chosen source. Loading reads the saved format from
 * RKADFMT.PRM and the parameters from RKAV000.RKA. Picking a template stores a copy in picked_,
 * but F12 reads the template from disk again. A second window explains the sample trial; its F12
 * hands on a prepared record through the same guard and handOn path. ESC hands over to the program
 * SP_Modori_Get gives for RKADFMT.
 */
#include "analysis/steps/rkadfmt/FRM_RKADFMT1.h"

#include "analysis/params/Blanks.h"
#include "analysis/params/ParamFile.h"
#include "analysis/params/TemplatePicker.h"
#include "analysis/steps/rkadfmt/DfmtPrm.h"
#include "analysis/steps/rkadfmt/SampleTrial.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Shell.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/paths/Paths.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/WindowPlacement.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kx::rkadfmt {
namespace {

// Client size in twips, passed to the StepScreen base.
constexpr int kWidth = 9600;
constexpr int kHeight = 6900;

QString paramFilePath() { return SysCm::strDataFolder + QStringLiteral("RKAV000.RKA"); }

// True only when SP_File_Chk answers "ARI"; any other answer counts as no file.
bool fileThere(const QString& path) {
    QString r;
    SP_File_Chk(path, r);
    return r == QStringLiteral("ARI");
}

}  // namespace

FRM_RKADFMT1::FRM_RKADFMT1(QWidget* parent)
    : StepScreen(QStringLiteral("RKADFMT"), QStringLiteral("RKADFMT1"), QStringLiteral("データ形式の指定"),
                 kWidth, kHeight, parent) {
    cmdF12->setText(QStringLiteral("F12:実　行"));
    cmdEsc->setText(QStringLiteral("ESC:メニューへ"));

    Frame1 = ui::frame(this, "Frame1", QStringLiteral("新規／修正"), {480, 840, 8640, 2460});
    optNew = ui::option(Frame1, "optNew", QStringLiteral("新規にパラメータを設定して分析を行う"),
                        {300, 360, 6600, 330});
    optUpd = ui::option(Frame1, "optUpd", QStringLiteral("前に分析したパラメータを修正しながら分析する"),
                        {300, 900, 5100, 330});
    cmdTeplate =
        ui::button(Frame1, "cmdTeplate", QStringLiteral("パラメータファイル読込"), {5580, 900, 2760, 420});
    lblUpdFnm = ui::label(Frame1, "lblUpdFnm", QString(), {660, 1380, 7200, 330});
    optCur = ui::option(Frame1, "optCur", QStringLiteral("直前のパラメータのまま"), {300, 1920, 6600, 330});

    Frame2 = ui::frame(this, "Frame2", QStringLiteral("データの形式の指定"), {480, 3480, 8640, 1320});
    optXLS =
        ui::option(Frame2, "optXLS", QStringLiteral("外部データは、Excelブック(xls)"), {300, 360, 6600, 330});
    optCsv = ui::option(Frame2, "optCsv", QStringLiteral("外部データは、ｃｓｖデータ(csv)"),
                        {300, 780, 6600, 330});

    Command1 = ui::button(this, "Command1", QStringLiteral("サンプルデータにて試用"), {480, 5040, 3300, 480});
    cmdZen = ui::button(this, "cmdZen", QStringLiteral("直前の実行結果を表示"), {5820, 5040, 3300, 480});

    // The sample window is a child with Qt::Window, so it is a separate top-level window that is
    // deleted together with this screen.
    sample_ = new FRM_RKADFMT2(this);
    finishFrame();

    // Only clicked is connected, so setChecked in code does not re-run SP_Screen_Enable; this is
    // why SP_Prm_Load calls it itself at the end.
    for (QRadioButton* o : {optNew, optUpd, optCur})
        connect(o, &QRadioButton::clicked, this, [this] { SP_Screen_Enable(); });
    connect(cmdTeplate, &QPushButton::clicked, this, [this] { SP_Param_Pick(); });
    connect(cmdZen, &QPushButton::clicked, this, [this] { SP_Result_Show(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        sample_->show();
        sample_->raise();
        sample_->activateWindow();
    });
    // Run through guarded, so the sample's F12 cannot overlap the step's own F12 or ESC.
    connect(sample_->cmdF12, &QPushButton::clicked, this, [this] { guarded([this] { SP_Sample_Run(); }); });
}

// optCur can be disabled when no parameters were loaded; the loop then skips it and the frame's
// own choice applies.
QWidget* FRM_RKADFMT1::firstFocus() const {
    for (QRadioButton* o : {optNew, optUpd, optCur})
        if (o->isChecked() && o->isEnabled()) return o;
    return StepScreen::firstFocus();
}

void FRM_RKADFMT1::SP_Screen_Load() { SP_Prm_Load(); }

void FRM_RKADFMT1::SP_Prm_Load() {
    // These are the defaults. Only a saved format of "2" switches to csv; an empty or any other
    // value keeps xls.
    optXLS->setChecked(true);
    optCur->setChecked(true);
    lblUpdFnm->clear();
    if (readSavedFormat(prmPath(SysCm::strDataFolder)) == QStringLiteral("2")) optCsv->setChecked(true);
    cmdZen->setEnabled(false);

    // A parameter file that cannot be read counts as none (its reader has said why).
    bool haveParams = false;
    // For example, with no RKAV000.RKA, or a read that is not "OK", optNew is checked and optCur
    // disabled, so "the last parameters" cannot be chosen.
    if (fileThere(paramFilePath())) {
        QString path, result;
        SP_FileIo_Syori(QStringLiteral("RED"), path, result);
        haveParams = result == QStringLiteral("OK");
    }
    if (haveParams) {
        // The result button is enabled only when the book named by the loaded record exists.
        cmdZen->setEnabled(fileThere(resultBookPath(analysisParam().strSprOutBokN)));
    } else {
        optNew->setChecked(true);
        optCur->setEnabled(false);
    }
    SP_Screen_Enable();
}

void FRM_RKADFMT1::SP_Prm_Save() {
    // Codes: format xls "1", csv "2"; mode new "1", template "2", last "3". The template name
    // stored is the label's text.
    const QString format = optCsv->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    const QString mode = optNew->isChecked()   ? QStringLiteral("1")
                         : optUpd->isChecked() ? QStringLiteral("2")
                                               : QStringLiteral("3");
    // Only the data format is used again; a state that cannot be saved loses nothing else.
    writeScreenState(prmPath(SysCm::strDataFolder), format, mode, lblUpdFnm->text());
}

QString FRM_RKADFMT1::formatHandedOn() const {
    // Last: the format of the shared record. Template: the format of the picked copy, or empty
    // before any pick. New: the format the options show.
    if (optCur->isChecked()) return analysisParam().strSprFormatS;
    if (optUpd->isChecked()) return picked_ ? picked_->strSprFormatS : QString();
    return optCsv->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
}

// Only "1" and "2" change the options. For example, choosing the template option before any pick
// gives "", and the greyed options keep the format they last showed.
void FRM_RKADFMT1::showFormat(const QString& format) {
    if (format == QStringLiteral("1"))
        optXLS->setChecked(true);
    else if (format == QStringLiteral("2"))
        optCsv->setChecked(true);
}

void FRM_RKADFMT1::SP_Screen_Enable() {
    const bool fresh = optNew->isChecked();
    const bool fromTemplate = optUpd->isChecked();
    cmdTeplate->setEnabled(fromTemplate);
    lblUpdFnm->setVisible(fromTemplate);
    optXLS->setEnabled(fresh);
    optCsv->setEnabled(fresh);
    // Greyed, the options show the format of the parameters F12 hands on.
    if (!fresh) showFormat(formatHandedOn());
}

void FRM_RKADFMT1::SP_Param_Pick() {
    QString path, name, status;
    SP_TemPlate_Syori(QStringLiteral("RED"), QStringLiteral("T01"), path, name, status);
    if (status == QStringLiteral("NG")) return;
    // The reader fills a copy, so a pick leaves the shared record unchanged until F12.
    typAnalysisParam read = analysisParam();
    QString result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result, read);
    // After a failed read, the earlier pick and its label stay as they were.
    if (result != QStringLiteral("OK")) return;
    picked_ = read;
    lblUpdFnm->setText(name);
    SP_Screen_Enable();
}

bool FRM_RKADFMT1::engineReadyFor(const QString& format) {
    // Only format "1" needs SP_Excel_IsInst; csv ("2") passes with no check.
    if (format != QStringLiteral("1") || SP_Excel_IsInst()) return true;
    ui::showMessage(excelUnavailableMessage(), ui::Buttons::Ok, ui::Icon::Critical);
    return false;
}

void FRM_RKADFMT1::handOn(const typAnalysisParam& record, bool write) {
    if (!engineReadyFor(record.strSprFormatS)) return;
    if (write) {
        // The shared record is assigned first because this write call takes no record argument.
        analysisParam() = record;
        QString path, result;
        SP_FileIo_Syori(QStringLiteral("WRT"), path, result);
        if (result != QStringLiteral("OK"))
            return;  // the writer has said why; the next step must not read stale parameters
    }
    SP_Go_Next();
}

void FRM_RKADFMT1::SP_Step_Run() {
    // With the last-parameters option, this copy goes on unchanged and unwritten.
    typAnalysisParam handedOn = analysisParam();
    if (optUpd->isChecked()) {
        if (lblUpdFnm->text().isEmpty()) {
            ui::showMessage(QStringLiteral("パラメータを指定してください"));
            SP_Focus_Set(cmdTeplate);
            return;
        }
        // The template is read again from the data folder under the label's name with ".T01";
        // picked_ is used only to show the format.
        QString path = SysCm::strDataFolder + trimHalfWidthBlanks(lblUpdFnm->text()) + QStringLiteral(".T01");
        if (!fileThere(path)) {
            ui::showMessage(
                QStringLiteral("パラメータが削除されています\r"
                               "パラメータ読込ボタンで再度パラメータを読み込んでください"));
            SP_Focus_Set(cmdTeplate);
            return;
        }
        QString result;
        SP_FileIo_Syori(QStringLiteral("RED"), path, result, handedOn);
        if (result != QStringLiteral("OK")) return;
    } else if (optNew->isChecked()) {
        // The format is set after SP_Param_Init, so the options' choice is what gets handed on.
        SP_Param_Init(handedOn);
        handedOn.strSprFormatS = optCsv->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    }
    // The record is written for a new set or a template, never for the last parameters.
    handOn(handedOn, !optCur->isChecked());
}

void FRM_RKADFMT1::SP_Result_Show() {
    // The message adds the path, so the user sees which book could not be opened.
    const QString path = resultBookPath(analysisParam().strSprOutBokN);
    if (!launch::openWorkbook(path))
        ui::showMessage(QStringLiteral("直前の実行結果を表示できません。\r") + path);
}

void FRM_RKADFMT1::SP_Sample_Run() {
    typAnalysisParam sample = analysisParam();
    // SP_Sample_Prepare fills a copy of the shared record; a non-empty result is the message to
    // show, and then nothing is handed on.
    const QString failure = SP_Sample_Prepare(launch::suiteProgramFolder(), SysCm::strAnaKind, sample);
    if (!failure.isEmpty()) {
        ui::showMessage(failure);
        return;
    }
    // The sample record is always written, whatever the source options show.
    handOn(sample, true);
}

void FRM_RKADFMT1::SP_Form_Unload() {
    // The sample window is a separate top-level window, so it is hidden before the frame unloads.
    sample_->hide();
    StepScreen::SP_Form_Unload();
}

void FRM_RKADFMT1::SP_Go_Back() { SP_Tool_Exit(); }

void FRM_RKADFMT1::SP_Tool_Exit() {
    QString caller;
    // When the caller is empty, handOverTo lets the program end instead of handing over.
    SP_Modori_Get(QStringLiteral("RKADFMT"), caller);
    // SP_MenuDat_Kill runs only after the screen has gone.
    handOverTo(caller, [] { SP_MenuDat_Kill(); });
}

FRM_RKADFMT2::FRM_RKADFMT2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FRM_RKADFMT2"));
    setWindowTitle(QStringLiteral("(RKADFMT2) "));
    ui::setFormSize(this, 9000, 4500);
    const char* lines[] = {
        "サンプルデータにて試用する場合",
        "１．マイドキュメントに下記２つのファイルが作成されます。",
        "サンプル_顧客情報.xls  サンプル_購買情報.xls",
        "２．サンプルデータ用のパラメータが次画面以降に設定されています。",
        "そのまま次へをクリックしていき処理を進めてください。",
        "３．パラメータ画面最後の分析結果のファイル名はマイドキュメントの下記ファイル名になっています。",
        "サンプル_分析結果.xls",
    };
    int y = 240;
    int n = 0;
    for (const char* line : lines) {
        // n is tested before ++n, so the third and seventh lines (the file names) are indented to
        // 900 twips, the others to 300.
        const bool fileNames = n == 2 || n == 6;
        ui::label(this, QStringLiteral("Label%1").arg(++n), QString::fromUtf8(line),
                  {fileNames ? 900 : 300, y, 8580, 330});
        y += 420;
    }
    imgHDCopy = hardcopy::printerPicture(this, "imgHDCopy", {300, 3420, 480, 480});
    cmdF12 = ui::button(this, "cmdF12", QStringLiteral("F12:次へ"), {4500, 3480, 2000, 420});
    cmdEsc = ui::button(this, "cmdEsc", QStringLiteral("ESC:中止"), {6700, 3480, 2000, 420});
    // The window has its own keys, so F12 and ESC work while it has the focus.
    auto* keys = ui::FunctionKeys::install(this);
    keys->bind(Qt::Key_F12, cmdF12);
    keys->setCancelButton(cmdEsc);
    // ESC only hides the window, so the same window reopens on the next Command1 click.
    connect(cmdEsc, &QPushButton::clicked, this, &QWidget::hide);
    centerOnScreen(this);
}

}  // namespace kx::rkadfmt
