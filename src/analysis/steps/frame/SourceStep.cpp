/*
 * Builds the two source areas of the sheet and title-row steps, fills them from the record, and on
 * F12 turns each source into its work file. Filling sets the loading flag, fills the areas, clears
 * the flag and then makes each preview once; a single source leaves area 2 greyed. SP_Screen_Store
 * works on a copy of the record in this order: title flags, the subclass's choices, the subclass's
 * check, then each work file removed and rewritten, then column titles read from the written
 * files. Only after that does the copy replace the record. Subclasses supply the preview and the
 * writing of each work file.
 */
#include "analysis/steps/frame/SourceStep.h"

#include "analysis/params/ParamFolder.h"
#include "analysis/params/SourcePreview.h"
#include "shared/ui/Form.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>

namespace kx::steps {
namespace {

constexpr int kWidth = 9600;
constexpr int kAreaHeight = 3000;

}  // namespace

// SP_Column_Names sets count; the stored count is capped at kParamNames, so a longer title line
// never gives a count past the array.
void SP_Titles_Take(typAnalysisParam& record, int side, const QString& titleFlag, const QString& path) {
    int count = 0;
    SP_Column_Names(titleFlag, path, count, std::span<QString>(record.strSprGaiRetN[side]));
    record.intSprGaiRetS[side] = static_cast<std::int16_t>(std::min(count, kParamNames));
}

SourceStep::SourceStep(const QString& programId, const QString& screenId, const QString& title,
                       bool sheetLists, QWidget* parent)
    : StepScreen(programId, screenId, title, kWidth, 840 + 2 * (kAreaHeight + 120) + 960, parent) {
    // Index 0 is empty so the captions are read by the same 1-based area number.
    const QString captions[] = {QString(), QStringLiteral("外部データ１（顧客情報)"),
                                QStringLiteral("外部データ2（購買情報)")};
    for (int i = 1; i <= 2; ++i) {
        SourceArea& a = area[i];
        // Area 1 starts at 720 twips, area 2 at 3840.
        const int top = 720 + (i - 1) * (kAreaHeight + 120);
        a.frame = ui::frame(this, QStringLiteral("Frame%1").arg(i), captions[i],
                            {240, top, kWidth - 480, kAreaHeight});
        a.lblFname = ui::label(a.frame, QStringLiteral("lblFname_%1").arg(i),
                               QStringLiteral("表示しているファイル名"), {180, 300, kWidth - 840, 300});
        // With a sheet list the preview is 9600 - 660 - 2700 = 6240 twips wide; without one it
        // starts at the frame's left edge and is 8760 wide.
        const int previewLeft = sheetLists ? 2700 : 180;
        if (sheetLists) {
            ui::label(a.frame, QStringLiteral("Label%1").arg(i), QStringLiteral("対象シート"),
                      {180, 660, 2400, 300});
            a.List1 = ui::list(a.frame, QStringLiteral("List1_%1").arg(i), {180, 1000, 2400, 1860});
        }
        a.chkSprSentoTt =
            ui::checkBox(a.frame, QStringLiteral("chkSprSentoTt_%1").arg(i),
                         QStringLiteral("先頭行をフィールド名として扱う"), {previewLeft, 660, 4800, 300});
        a.ListView1 = new QTreeWidget(a.frame);
        a.ListView1->setObjectName(QStringLiteral("ListView1_%1").arg(i));
        a.ListView1->setRootIsDecorated(false);
        // The preview has no columns until it is filled.
        a.ListView1->setColumnCount(0);
        a.ListView1->setGeometry(ui::toPixels({previewLeft, 1000, kWidth - 660 - previewLeft, 1860}));

        if (a.List1)
            // The preview follows the selection, by mouse or keyboard alike (Space
            // on the item the focus brought the cursor to).
            connect(a.List1, &QListWidget::itemSelectionChanged, this, [this, i] { SP_Preview_Load(i); });
        // Connected to clicked, not toggled: setChecked in the filling does not emit clicked, so
        // only the user's click reloads the preview.
        connect(a.chkSprSentoTt, &QCheckBox::clicked, this, [this, i] { SP_Preview_Load(i); });
    }
    finishFrame();
    // The sheet first, then how its first row is read, then its preview.
    for (int i = 1; i <= 2; ++i)
        if (area[i].List1) setTabAfter(area[i].List1, area[i].chkSprSentoTt);
}

QString SourceStep::titleFlag(int i) const {
    return area[i].chkSprSentoTt->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void SourceStep::SP_Screen_FillFile(int i) {
    const typAnalysisParam& p = analysisParam();
    SourceArea& a = area[i];
    a.lblFname->setText(p.strSprGaiFnam[i]);
    // Any flag but "1" leaves the box clear.
    a.chkSprSentoTt->setChecked(p.strSprSentoTt[i] == QStringLiteral("1"));
    if (!a.List1) return;
    a.List1->clear();
    // The count is clamped to 0 .. kParamNames; sheet names are 1-based in the record.
    for (int j = 1; j <= std::clamp<int>(p.intSprGaiSheS[i], 0, kParamNames); ++j)
        a.List1->addItem(p.strSprGaiSheN[i][j]);
    // The first sheet equal to the stored one becomes current; with none equal, no row is current.
    a.List1->setCurrentRow(-1);
    for (int r = 0; r < a.List1->count(); ++r)
        if (a.List1->item(r)->text() == p.strSprGaiShet[i]) {
            a.List1->setCurrentRow(r);
            break;
        }
}

void SourceStep::SP_Screen_Fill() {
    const bool twoSources = analysisParam().strSprKobSyKb == QStringLiteral("2");
    // loading() reports true while the areas are filled, including the selection changes that
    // causes; the previews are made once each below.
    loading_ = true;
    SP_Screen_FillFile(1);
    if (twoSources) SP_Screen_FillFile(2);
    loading_ = false;
    SP_Preview_Load(1);
    if (twoSources) {
        SP_Preview_Load(2);
        return;
    }
    // A single source leaves area 2 empty and greyed; setGreyLook skips the list where an area has
    // none.
    SourceArea& a = area[2];
    a.lblFname->clear();
    a.chkSprSentoTt->setEnabled(false);
    setGreyLook(a.List1, false);
    setGreyLook(a.ListView1, false);
}

void SourceStep::showPreview(int i, const QString& path) {
    SP_ListView_Preview(kPreviewLines, titleFlag(i), area[i].ListView1, path);
    // The titles go straight into the screen's record, so the record follows the preview shown; an
    // empty path leaves the titles as they were.
    if (!path.isEmpty()) SP_Titles_Take(analysisParam(), i, titleFlag(i), path);
}

QWidget* SourceStep::firstFocus() const {
    // The screen opens on the first source's sheet list.
    if (QWidget* first = area[1].List1; first && first->isEnabled()) return first;
    return StepScreen::firstFocus();
}

QWidget* SourceStep::areaFocus(int i) const {
    // On screens without sheets the title box stands in for the list.
    return area[i].List1 ? static_cast<QWidget*>(area[i].List1) : area[i].chkSprSentoTt;
}

StepOutcome SourceStep::SP_Screen_Store(typAnalysisParam& record) {
    // Taken into a copy: a failure leaves the record, and the file, as read.
    typAnalysisParam next = record;
    for (int i = 1; i <= 2; ++i)
        next.strSprSentoTt[i] = titleFlag(i);
    storeChoices(next);
    // Nothing has been written yet when this refuses.
    if (StepOutcome refused = beforeWorkFiles()) return refused;
    // Called before strWrkFile() is read below.
    SP_WorkFile_Set();
    // Any value but "2" counts as one source.
    const int sources = next.strSprKobSyKb == QStringLiteral("2") ? 2 : 1;
    for (int i = 1; i <= sources; ++i) {
        const QString target = strWrkFile()[i];
        // No work file of an earlier analysis may stand in for one not written.
        QFile::remove(target);
        const QString fault = makeWorkFile(i, next, target);
        // Returns at the first source that fails, with no icon and the focus on that area; the
        // record is left unchanged.
        if (!fault.isEmpty()) return StepFailure{fault, ui::Icon::None, areaFocus(i)};
    }
    // The titles of what was written, so the record describes the work files.
    for (int i = 1; i <= sources; ++i)
        SP_Titles_Take(next, i, next.strSprSentoTt[i], strWrkFile()[i]);
    // Only now does the record change; SP_Step_Run then writes it to the file.
    record = next;
    return std::nullopt;
}

}  // namespace kx::steps
