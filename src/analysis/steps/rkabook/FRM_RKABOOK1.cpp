/*
 * The result-book step's screen. The constructor lays out a name box with a browse button inside
 * Frame1 and a template-save button below it, then binds F9 to the browse button. The name box is
 * filled from the shared record's strSprOutBokN. The input check rejects an empty name, or one
 * that resultReplacesAny matches against the two external data file names. Store writes the
 * trimmed text back into the record. Browsing keeps the chosen folder in strBookDir, and each
 * later dialog gets it through dialogStartFolder. Saving a template first puts the typed name into
 * the shared record, so the written template carries it.
 */
#include "analysis/steps/rkabook/FRM_RKABOOK1.h"

#include "analysis/params/Blanks.h"
#include "analysis/params/ParamFile.h"
#include "analysis/params/TemplatePicker.h"
#include "shared/controls/ImText.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/paths/Paths.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kx::rkabook {

FRM_RKABOOK1::FRM_RKABOOK1(QWidget* parent)
    : StepScreen(QStringLiteral("RKABOOK"), QStringLiteral("RKABOOK1"),
                 QStringLiteral("分析結果ブック名の指定"), 10800, 4200, parent) {
    lblTitle->setObjectName(QStringLiteral("Label6_1"));
    Frame1 = ui::frame(
        this, "Frame1",
        QStringLiteral("分析結果Excelブック名(フォルダを指定しない場合はマイドキュメントに作成されます）"),
        {360, 900, 10080, 1200});
    txtOtFname = ui::textBox(Frame1, "txtOtFname", {240, 480, 8100, 390});
    cmdF9 = ui::button(Frame1, "cmdF9", QStringLiteral("F9:参照"), {8460, 480, 1440, 390});
    cmdTeplate = ui::button(this, "cmdTeplate", QStringLiteral("パラメータの保存"), {360, 2340, 2760, 420});

    // Called only once every control of the step exists, because the frame builds its keys and tab
    // order from the controls present at that moment.
    finishFrame();
    // F9 acts as a click on cmdF9, so the key and the button run the same browse.
    keys()->bind(Qt::Key_F9, cmdF9);
    connect(cmdF9, &QPushButton::clicked, this, [this] { SP_Browse_OutBook(); });
    connect(cmdTeplate, &QPushButton::clicked, this, [this] { SP_Param_SaveAs(); });
}

// The check, the store and the template save all read the name through this one trim, so all three
// see the same text.
QString FRM_RKABOOK1::nameTyped() const { return trimHalfWidthBlanks(txtOtFname->text()); }

void FRM_RKABOOK1::SP_Screen_Fill() { txtOtFname->setText(analysisParam().strSprOutBokN); }

// At most one failure is collected. The empty case is tested first, so resultReplacesAny never
// sees an empty name. For example, a box of blanks trims to "", which gives the "指定してください" failure
// with no icon, moves the focus to txtOtFname and returns "NG".
QString FRM_RKABOOK1::SP_Input_Check() {
    const QString name = nameTyped();
    std::optional<steps::StepFailure> failure;
    if (name.isEmpty()) {
        failure = {QStringLiteral("指定してください"), ui::Icon::None, txtOtFname};
    } else {
        // Saving the report over a source would destroy the data analysed.
        const typAnalysisParam& p = analysisParam();
        // Only entries 1 and 2 of strSprGaiFnam are compared; other entries are not looked at.
        if (resultReplacesAny(name, {p.strSprGaiFnam[1], p.strSprGaiFnam[2]}))
            failure = {QStringLiteral("外部データのファイルと同じファイル名は指定できません"),
                       ui::Icon::Critical, txtOtFname};
    }
    // No message is shown on success; the frame goes on with its F12 sequence.
    if (!failure) return QStringLiteral("OK");
    showFailure(*failure);
    return QStringLiteral("NG");
}

// This store never fails, so F12 is refused only by the input check.
steps::StepOutcome FRM_RKABOOK1::SP_Screen_Store(typAnalysisParam& p) {
    // Kept as typed: the run completes it when it saves.
    p.strSprOutBokN = nameTyped();
    return std::nullopt;
}

void FRM_RKABOOK1::SP_Browse_OutBook() {
    QString folder, name, result;
    // The dialog starts from a folder derived from the current text and the last folder picked,
    // with a *.XLS filter.
    SP_Dialog_Save(dialogStartFolder(txtOtFname->text(), strBookDir), QString(), QStringLiteral("*.XLS"),
                   QString(), folder, name, result);
    // On cancel, both the text and strBookDir stay as they were.
    if (result != QStringLiteral("OK")) return;
    // The text becomes the folder followed by the name passed through withDefaultExtension with
    // ".XLS".
    txtOtFname->setText(folder + withDefaultExtension(name, QStringLiteral(".XLS")));
    strBookDir = folder;
}

void FRM_RKABOOK1::SP_Param_SaveAs() {
    QString path, name, status;
    // The picker runs in write mode for T01 templates; a status of "NG" abandons the save before
    // anything is stored.
    SP_TemPlate_Syori(QStringLiteral("WRT"), QStringLiteral("T01"), path, name, status);
    if (status == QStringLiteral("NG")) return;
    // No input check runs here, so an empty or clashing name goes into the template as typed.
    analysisParam().strSprOutBokN = nameTyped();
    // A failed write has shown the writer's message; the screen stays.
    QString result;
    SP_FileIo_Syori(QStringLiteral("WRT"), path, result);
    // The picker had the activation.
    activateWindow();
}

}  // namespace kx::rkabook
