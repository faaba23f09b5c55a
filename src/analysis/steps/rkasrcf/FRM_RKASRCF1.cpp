/*
 * Screen where the user names the customer file, the optional purchase file, and which file holds
 * the purchase amounts. The fields are filled from the record. The two options grey or enable the
 * purchase box through SP_Screen_Enable, and F9 and F8 browse for each file. F12 first refuses
 * formats with no next step, then missing or absent files. Storing works on a copy of the record.
 * For workbook format "1" it reads each book's sheet names with SP_Sheets_Take, and the copy
 * replaces the record only when every book opens.
 */
#include "analysis/steps/rkasrcf/FRM_RKASRCF1.h"

#include "analysis/params/Blanks.h"
#include "analysis/params/SourcePreview.h"
#include "analysis/steps/rkasrcf/SourceNames.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/paths/Paths.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kx::rkasrcf {
namespace {

// The frames span 480 to 9120 across and end at 5280 down, inside this size.
constexpr int kWidth = 9600;
constexpr int kHeight = 6900;

// Names are stored as typed, without the half-width blanks around them.
QString nameIn(const controls::ImText* box) { return trimHalfWidthBlanks(box->text()); }

// "" when the named file can be read, else the message for it.
QString nameFault(const QString& name) {
    // An empty name is reported before any file check runs.
    if (name.isEmpty()) return QStringLiteral("指定してください");
    QString result;
    SP_File_Chk(name, result);
    // Only the "NAS" result counts as a fault; any other result is treated as a readable file.
    return result == QStringLiteral("NAS") ? QStringLiteral("そのファイルは存在しません。") : QString();
}

}  // namespace

FRM_RKASRCF1::FRM_RKASRCF1(QWidget* parent)
    : StepScreen(QStringLiteral("RKASRCF"), QStringLiteral("RKASRCF1"),
                 QStringLiteral("外部ファイル名の指定"), kWidth, kHeight, parent) {
    // The three frames stack at 840, 2460 and 4080 down, each 8640 wide.
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("外部データ１(顧客情報）"), {480, 840, 8640, 1500});
    Label1 = ui::label(Frame1, "Label1", QStringLiteral("分析を行いたいデータを指定します。(顧客情報）"),
                       {240, 300, 8160, 330});
    txtGaiFnam_1 = ui::textBox(Frame1, "txtGaiFnam_1", {240, 780, 6600, 390});
    cmdF9 = ui::button(Frame1, "cmdF9", QStringLiteral("F9:参照"), {6960, 780, 1440, 390});

    Frame2 = ui::frame(this, "Frame2", QStringLiteral("外部データ2（購買情報）"), {480, 2460, 8640, 1500});
    Label2 = ui::label(Frame2, "Label2",
                       QStringLiteral("購買情報が別ファイル又は別シートにある場合に指定。"
                                      "顧客情報に購買情報がある場合は不要。"),
                       {240, 300, 8160, 330});
    txtGaiFnam_2 = ui::textBox(Frame2, "txtGaiFnam_2", {240, 780, 6600, 390});
    cmdF8 = ui::button(Frame2, "cmdF8", QStringLiteral("F8:参照"), {6960, 780, 1440, 390});

    Frame3 = ui::frame(this, "Frame3", QStringLiteral("購買金額の存在場所"), {480, 4080, 8640, 1200});
    optKobSyKb1 =
        ui::option(Frame3, "optKobSyKb1", QStringLiteral("購買金額は顧客情報にある"), {300, 360, 6000, 330});
    optKobSyKb2 =
        ui::option(Frame3, "optKobSyKb2", QStringLiteral("購買金額は購買情報にある"), {300, 750, 6000, 330});

    finishFrame();
    // F9 and F8 are bound to the buttons whose captions name those keys.
    keys()->bind(Qt::Key_F9, cmdF9);
    keys()->bind(Qt::Key_F8, cmdF8);

    // Each browse passes the record's format and the other box's text along with the box it fills.
    connect(cmdF9, &QPushButton::clicked, this,
            [this] { SP_Browse_Source(txtGaiFnam_1, analysisParam().strSprFormatS, txtGaiFnam_2->text()); });
    connect(cmdF8, &QPushButton::clicked, this,
            [this] { SP_Browse_Source(txtGaiFnam_2, analysisParam().strSprFormatS, txtGaiFnam_1->text()); });
    // Clicking either option re-runs SP_Screen_Enable, so the purchase box greys or clears as the
    // choice changes.
    for (QRadioButton* o : {optKobSyKb1, optKobSyKb2})
        connect(o, &QRadioButton::clicked, this, [this] { SP_Screen_Enable(); });
}

// Only workbook format "1" asks for the engine, which SP_Screen_Store needs to read sheet names.
bool FRM_RKASRCF1::wantsEngine() const { return analysisParam().strSprFormatS == QStringLiteral("1"); }

void FRM_RKASRCF1::SP_Screen_Fill() {
    const typAnalysisParam& p = analysisParam();
    // Box 2 is cleared first and refilled only in two-file mode, so a one-file record shows it
    // empty even if a name is stored.
    txtGaiFnam_1->clear();
    txtGaiFnam_2->clear();
    txtGaiFnam_1->setText(p.strSprGaiFnam[1]);
    // Only "1" selects the one-file option; any other value, empty included, selects option 2.
    const bool oneFile = p.strSprKobSyKb == QStringLiteral("1");
    (oneFile ? optKobSyKb1 : optKobSyKb2)->setChecked(true);
    if (!oneFile) txtGaiFnam_2->setText(p.strSprGaiFnam[2]);
}

void FRM_RKASRCF1::SP_Screen_Enable() {
    // The purchase file's name stays while greyed: it is stored as it stands.
    const bool twoFiles = !optKobSyKb1->isChecked();
    steps::setGreyLook(txtGaiFnam_2, twoFiles);
    cmdF8->setEnabled(twoFiles);
}

QString FRM_RKASRCF1::SP_Input_Check() {
    // Only the formats with a step of their own can go on; the others come
    // from templates of an older version.
    if (const QString refused = SP_Format_Chk(analysisParam().strSprFormatS); !refused.isEmpty()) {
        ui::showMessage(refused);
        return QStringLiteral("NG");
    }
    QList<controls::ImText*> boxes{txtGaiFnam_1};
    // Box 2 is checked only when option 2 is chosen; in one-file mode its text is not validated.
    if (optKobSyKb2->isChecked()) boxes << txtGaiFnam_2;
    for (controls::ImText* box : boxes) {
        // The boxes are checked in order, so the customer file's fault is reported and focused
        // before the purchase file's.
        const QString fault = nameFault(nameIn(box));
        if (fault.isEmpty()) continue;
        ui::showMessage(fault);
        SP_Focus_Set(box);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

steps::StepOutcome FRM_RKASRCF1::SP_Screen_Store(typAnalysisParam& record) {
    // Taken into a copy: a book that does not open leaves the record as read.
    typAnalysisParam next = record;
    next.strSprGaiFnam[1] = nameIn(txtGaiFnam_1);
    // Box 2 is stored even in one-file mode, as typed, possibly empty.
    next.strSprGaiFnam[2] = nameIn(txtGaiFnam_2);
    const bool twoFiles = optKobSyKb2->isChecked();
    // In two-file mode side 2's sheet names are read too; the first book that fails stops the loop
    // and puts focus on its box.
    next.strSprKobSyKb = twoFiles ? QStringLiteral("2") : QStringLiteral("1");
    // Sheet names are read only for the workbook format; CSV names are stored without opening
    // them.
    if (next.strSprFormatS == QStringLiteral("1")) {
        if (!SP_Excel_IsInst())
            return steps::StepFailure{excelUnavailableMessage(), ui::Icon::Critical, txtGaiFnam_1};
        for (int side = 1; side <= (twoFiles ? 2 : 1); ++side) {
            const QString fault = SP_Sheets_Take(next.strSprGaiFnam[side], side, next);
            if (!fault.isEmpty())
                return steps::StepFailure{fault, ui::Icon::None, side == 1 ? txtGaiFnam_1 : txtGaiFnam_2};
        }
    }
    // Reached only when every book opened, so a failure leaves the caller's record untouched.
    record = next;
    return std::nullopt;
}

}  // namespace kx::rkasrcf
