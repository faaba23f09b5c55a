/*
 * Runs the field step screen. SP_Screen_Fill clears every combo box and preview. It then lists the
 * stored column titles for the keys of each file and for the amount, quantity and date, preselects
 * the stored picks and previews the work files. picks() reads the boxes back as Pick values: a
 * 1-based column position, or 0 for the blank entry. SP_Input_Check hands those picks to
 * SP_Picks_Check and SP_Screen_Store hands them to SP_Picks_Store. With one file, the second
 * file's preview and key lists are greyed.
 */
#include "analysis/steps/rkaflds/FRM_RKAFLDS1.h"

#include "analysis/params/SourcePreview.h"
#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

namespace kx::rkaflds {
namespace {

constexpr int kWidth = 9600;
constexpr int kHeight = 9600;
// The number of lines each work-file preview shows.
constexpr int kPreviewLines = 30;
// The file-name labels start with this text until SP_Screen_Fill sets them.
const QString kDesignName = QStringLiteral("表示しているファイル名");

// Keeps only the name part of the path and drops the folder.
QString fileNameOf(const QString& path) {
    QString folder, name;
    SP_Path_Split(path, folder, name);
    return name;
}

QStringList titlesOf(const typAnalysisParam& p, int side) {
    QStringList titles;
    // The stored title count is clamped to 0..kParamNames, so a count of -1 gives no titles.
    for (int j = 1; j <= std::clamp<int>(p.intSprGaiRetS[side], 0, kParamNames); ++j)
        titles << p.strSprGaiRetN[side][j];
    return titles;
}

// The titles, the stored entry preselected (none when no title has the
// name) and the empty entry last, which clears a choice.
void fill(QComboBox* box, const QStringList& titles, const QString& name, const QString& position) {
    box->addItems(titles);
    // The blank entry sits at index titles.size(), after every title.
    box->addItem(QString());
    // A non-editable list selects its first entry as entries come in.
    box->setCurrentIndex(SP_Pick_Find(titles, name, position.trimmed().toInt()));
}

// An empty box (index -1) gives a default Pick. Index k below titleCount gives position k + 1. The
// blank entry gives position 0 with empty text; with 5 titles, index 5 gives {0, ""}.
Pick pickOf(const QComboBox* box, int titleCount) {
    const int index = box->currentIndex();
    if (index < 0) return {};
    return {index < titleCount ? index + 1 : 0, box->currentText()};
}

}  // namespace

FRM_RKAFLDS1::FRM_RKAFLDS1(QWidget* parent)
    : StepScreen(QStringLiteral("RKAFLDS"), QStringLiteral("RKAFLDS1"), QStringLiteral("フィールドの指定"),
                 kWidth, kHeight, parent) {
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("キーの指定(お客様が一意に特定できるキーの指定）"),
                       {240, 720, 9120, 1980});
    for (int i = 1; i <= 2; ++i) {
        // File 1's controls stand in the left half and file 2's in the right.
        const int left = i == 1 ? 240 : 4800;
        lblFname[i] =
            ui::label(Frame1, QStringLiteral("lblFname_%1").arg(i), kDesignName, {left, 300, 4080, 300});
        for (int row = 0; row < 3; ++row)
            cmbKtKeyD[i][row] =
                ui::dropDownList(Frame1, keyListName(i, row), {left, 660 + row * 420, 4080, 360});
    }
    // The "＝" between each pair of key rows shows that the two files' keys are matched row by row.
    for (int row = 0; row < 3; ++row)
        ui::label(Frame1, QStringLiteral("Label%1").arg(row + 1), QStringLiteral("＝"),
                  {4380, 700 + row * 420, 360, 300}, Qt::AlignCenter);

    fraF =
        ui::frame(this, "fraF", QStringLiteral("購買金額フィールド/購買日の指定"), {240, 2820, 9120, 1980});
    lblFname0 = ui::label(fraF, "lblFname0", QString(), {240, 300, 8640, 300});
    optBunRi = ui::option(fraF, "optBunRi", QStringLiteral("金額指定"), {240, 660, 2400, 330});
    optBunRi2 = ui::option(fraF, "optBunRi2", QStringLiteral("単価×数量指定"), {2760, 660, 2400, 330});
    cmbRetSi20 = ui::dropDownList(fraF, "cmbRetSi20", {240, 1080, 3960, 360});
    ui::label(fraF, "Label4", QStringLiteral("×"), {4320, 1120, 360, 300}, Qt::AlignCenter);
    cmbRetSi30 = ui::dropDownList(fraF, "cmbRetSi30", {4800, 1080, 3960, 360});
    lblRfmHizk = ui::label(fraF, "lblRfmHizk", QStringLiteral("購買日"), {240, 1540, 960, 300});
    cmbRfmHizk = ui::dropDownList(fraF, "cmbRfmHizk", {1320, 1500, 3960, 360});

    for (int i = 1; i <= 2; ++i) {
        ListView1[i] = new QTreeWidget(this);
        ListView1[i]->setObjectName(QStringLiteral("ListView1_%1").arg(i));
        ListView1[i]->setRootIsDecorated(false);
        ListView1[i]->setColumnCount(0);
        ListView1[i]->setGeometry(ui::toPixels({i == 1 ? 240 : 4860, 4920, 4500, 3360}));
    }

    finishFrame();
    // Switching the amount mode re-runs SP_Screen_Enable for the quantity list.
    for (QRadioButton* o : {optBunRi, optBunRi2})
        connect(o, &QRadioButton::clicked, this, [this] { SP_Screen_Enable(); });
}

void FRM_RKAFLDS1::SP_Screen_Fill() {
    const typAnalysisParam& p = analysisParam();
    const bool two = twoFiles(p);
    const int a = amountSide(p);
    // When strSprFormatS is "2", the labels show the file name alone; otherwise the sheet follows
    // in parentheses.
    const bool csv = p.strSprFormatS == QStringLiteral("2");
    const QString kind = SysCm::strAnaKind;

    lblFname0->clear();
    // fill appends entries, so every box is emptied first; a second fill would otherwise list each
    // title twice.
    for (QComboBox* box : findChildren<QComboBox*>())
        box->clear();
    for (int i = 1; i <= 2; ++i)
        ListView1[i]->clear();

    // lastShown ends as the last file handled; lblFname0 shows it when strSprFormatS is "2", and
    // otherwise shows the amount side's full path with its sheet.
    QString lastShown;
    for (int i = 1; i <= (two ? 2 : 1); ++i) {
        lastShown = fileNameOf(p.strSprGaiFnam[i]);
        lblFname[i]->setText(
            csv ? lastShown : lastShown + QStringLiteral(" (") + p.strSprGaiShet[i] + QStringLiteral(")"));
    }
    lblFname0->setText(csv ? lastShown
                           : p.strSprGaiFnam[a] + QStringLiteral(" (") + p.strSprGaiShet[a] +
                                 QStringLiteral(")"));
    (p.strSprRetSi30.isEmpty() ? optBunRi : optBunRi2)->setChecked(true);

    // The amount, quantity and date lists all take their titles from the file that holds the
    // amount.
    const QStringList amountTitles = titlesOf(p, a);
    fill(cmbRetSi20, amountTitles, p.strSprRetSi20, p.intSprRetSi20);
    fill(cmbRetSi30, amountTitles, p.strSprRetSi30, p.intSprRetSi30);
    // The date list gets titles only for kind "2"; for any other kind it holds just the blank
    // entry.
    fill(cmbRfmHizk, kind == QStringLiteral("2") ? amountTitles : QStringList(), p.strRfmRfmHizk,
         QString::number(p.intRfmRfmHizk));
    for (int i = 1; i <= (two ? 2 : 1); ++i) {
        const QStringList titles = titlesOf(p, i);
        fill(cmbKtKeyD[i][0], titles, p.strSprKtKeyD1[i], p.intSprKtKeyD1[i]);
        fill(cmbKtKeyD[i][1], titles, p.strSprKtKeyD2[i], p.intSprKtKeyD2[i]);
        fill(cmbKtKeyD[i][2], titles, p.strSprKtKeyD3[i], p.intSprKtKeyD3[i]);
    }
    SP_Preview_Work(1);
    if (two) SP_Preview_Work(2);

    // With one file, file 2's preview and key lists stay empty from the clearing above and are
    // greyed.
    for (QWidget* w : {static_cast<QWidget*>(ListView1[2]), static_cast<QWidget*>(cmbKtKeyD[2][0]),
                       static_cast<QWidget*>(cmbKtKeyD[2][1]), static_cast<QWidget*>(cmbKtKeyD[2][2])})
        steps::setGreyLook(w, two);
    // The date row and the "/購買日" frame title are shown for every kind except "1".
    const bool rfm = kind != QStringLiteral("1");
    fraF->setTitle(rfm ? QStringLiteral("購買金額フィールド/購買日の指定")
                       : QStringLiteral("購買金額フィールドの指定"));
    lblRfmHizk->setVisible(rfm);
    cmbRfmHizk->setVisible(rfm);
}

void FRM_RKAFLDS1::SP_Screen_Enable() {
    // The quantity stays chosen while greyed: a switch back finds it again.
    steps::setGreyLook(cmbRetSi30, optBunRi2->isChecked());
}

void FRM_RKAFLDS1::SP_Preview_Work(int i) {
    SP_ListView_Preview(kPreviewLines, analysisParam().strSprSentoTt[i], ListView1[i], strWrkFile()[i]);
}

// Each file's keys are judged against that file's title count. The amount, quantity and date are
// judged against the amount side's count. With one file, file 2's cleared boxes give default
// picks.
FieldPicks FRM_RKAFLDS1::picks() const {
    const typAnalysisParam& p = analysisParam();
    const int a = amountSide(p);
    const int amountTitles = std::clamp<int>(p.intSprGaiRetS[a], 0, kParamNames);
    FieldPicks f;
    for (int i = 1; i <= 2; ++i)
        for (int row = 0; row < 3; ++row)
            f.keys[i][row] = pickOf(cmbKtKeyD[i][row], std::clamp<int>(p.intSprGaiRetS[i], 0, kParamNames));
    f.amount = pickOf(cmbRetSi20, amountTitles);
    f.quantity = pickOf(cmbRetSi30, amountTitles);
    f.date = pickOf(cmbRfmHizk, amountTitles);
    f.unitTimesQuantity = optBunRi2->isChecked();
    return f;
}

QString FRM_RKAFLDS1::SP_Input_Check() {
    const std::optional<PickFault> fault =
        SP_Picks_Check(picks(), twoFiles(analysisParam()), SysCm::strAnaKind);
    if (!fault) return QStringLiteral("OK");
    ui::showMessage(fault->message);
    // fault->focus holds an object name set in the constructor, such as keyListName(1, 0) or
    // "cmbRetSi20", so findChild finds that list.
    SP_Focus_Set(findChild<QWidget*>(fault->focus));
    return QStringLiteral("NG");
}

steps::StepOutcome FRM_RKAFLDS1::SP_Screen_Store(typAnalysisParam& record) {
    SP_Picks_Store(picks(), record, SysCm::strAnaKind);
    return std::nullopt;
}

}  // namespace kx::rkaflds
