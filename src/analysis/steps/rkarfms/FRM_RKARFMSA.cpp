/*
 * Builds the output-selection screen of the RFM step, which is created and owned by the first
 * screen. fill copies stored settings into the output check boxes, the chart-kind options, the
 * list order, the group boxes and the column lists; storeInto reads the same controls back. On
 * F12, SP_Input_Check vets the choices, then SP_Screen_Store merges the first screen's values and
 * this screen's into one RfmSettings and hands it to storeSettings. The chkP array gathers all
 * nine output boxes in the order of RfmSettings::outputs, so fill, storeInto, the check-all
 * buttons and the checks can loop over it.
 */
#include "analysis/steps/rkarfms/FRM_RKARFMSA.h"

#include "analysis/params/ChartKinds.h"
#include "analysis/steps/frame/ChartPicture.h"
#include "analysis/steps/frame/ColumnLists.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS1.h"
#include "analysis/steps/rkarfms/GroupGridView.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kx::rkarfms {

namespace {

const QColor kDarkBlue(0x00, 0x00, 0xC0);

// The chart pictures get the cell colour of each group except X, in kGroups order.
QList<QColor> pictureColors() {
    QList<QColor> colors;
    for (Group g : kGroups)
        if (g != Group::X) colors << cellColor(g);
    return colors;
}

}  // namespace

FRM_RKARFMSA::FRM_RKARFMSA(FRM_RKARFMS1* first)
    : StepScreen(QStringLiteral("RKARFMS"), QStringLiteral("RKARFMSA"), QStringLiteral("出力選択"), 14835,
                 10590, first),
      first_(first) {
    // The screen is made a window of its own even though the first screen is passed as its parent.
    setWindowFlag(Qt::Window);
    lblTitle->setObjectName(QStringLiteral("Label6_1"));
    // This screen has no hard copy.
    imgHDCopy->hide();

    Frame7 = ui::frame(this, "Frame7", QStringLiteral("出力物の選択"), {60, 690, 14745, 9105});
    Command9 = ui::button(Frame7, "Command9", QStringLiteral("全部チェック"), {240, 420, 1350, 360});
    Command8 = ui::button(Frame7, "Command8", QStringLiteral("全部解除"), {1665, 420, 1350, 360});
    chkP10 = ui::checkBox(Frame7, "chkP10", QStringLiteral("RFM解析パラメータ"), {240, 840, 3000, 300});
    chkP20 = ui::checkBox(Frame7, "chkP20", QStringLiteral("グループ値"), {240, 1230, 3000, 300});

    const QList<QColor> colors = pictureColors();
    Frame1 =
        ui::frame(Frame7, "Frame1", QStringLiteral("グループ値のグラフの種類(左)"), {480, 1710, 3975, 1635});
    const struct {
        const char* picture;
        int left;
        int optionLeft;
    } leftKinds[3] = {{"Image4", 330, 390}, {"Image2", 1500, 1560}, {"Image3", 2670, 2760}};
    // Kinds count from 1, and slot 0 of leftPictures and optG2 stays null, so a stored kind number
    // indexes the arrays directly; the caption adds kind to a full-width zero to get its
    // full-width digit.
    for (int kind = 1; kind <= 3; ++kind) {
        const auto& k = leftKinds[kind - 1];
        const QString kindText = QString::number(kind);
        leftPictures[static_cast<std::size_t>(kind)] =
            steps::chartPicture(Frame1, k.picture, {k.left, 360, 1005, 900},
                                params::charts::leftChartTypeShown(kindText), colors);
        optG2[static_cast<std::size_t>(kind)] =
            ui::option(Frame1, QStringLiteral("optG2%1").arg(kind),
                       QStringLiteral("種類") + QChar(u'０' + kind), {k.optionLeft, 1320, 1000, 255});
    }
    Frame2 =
        ui::frame(Frame7, "Frame2", QStringLiteral("グループ値のグラフの種類(右)"), {480, 3360, 3975, 2955});
    static const char* const rightNames[6] = {"Image8", "Image7", "Image6", "Image11", "Image10", "Image9"};
    static const int lefts[3] = {360, 1500, 2670};
    // Six right-hand kinds fill two rows of three: kind 4 gives row 1, column 0, so its picture
    // sits at 360, 1620 and its option at 420, 2580.
    for (int kind = 1; kind <= 6; ++kind) {
        const int row = (kind - 1) / 3, col = (kind - 1) % 3;
        const QString kindText = QString::number(kind);
        rightPictures[static_cast<std::size_t>(kind)] =
            steps::chartPicture(Frame2, rightNames[kind - 1], {lefts[col], row == 0 ? 360 : 1620, 1005, 900},
                                *params::charts::chartTypeOfKind(kindText), colors);
        optG3[static_cast<std::size_t>(kind)] = ui::option(
            Frame2, QStringLiteral("optG3%1").arg(kind), QStringLiteral("種類") + QChar(u'０' + kind),
            {lefts[col] + 60, row == 0 ? 1290 : 2580, 1000, 255});
    }
    // The six viewpoint boxes fill chkP[3] to chkP[8]; even k goes in the left column at 270, odd
    // k in the right at 2310, and k / 2 picks the row's top.
    QCheckBox** const views[6] = {&chkP[3], &chkP[4], &chkP[5], &chkP[6], &chkP[7], &chkP[8]};
    static const char* const viewNames[6] = {"chkP30", "chkP31", "chkP40", "chkP41", "chkP50", "chkP51"};
    static const char16_t* const viewCaptions[6] = {u"Ｒ視点人数", u"Ｒ視点金額", u"Ｆ視点人数",
                                                    u"Ｆ視点金額", u"Ｍ視点人数", u"Ｍ視点金額"};
    static const int viewTops[3] = {6510, 6870, 7200};
    for (int k = 0; k < 6; ++k)
        *views[k] = ui::checkBox(Frame7, viewNames[k], QString::fromUtf16(viewCaptions[k]),
                                 {k % 2 == 0 ? 270 : 2310, viewTops[k / 2], 1900, 300});

    Frame3 =
        ui::frame(Frame7, "Frame3", QStringLiteral("ＲＦＭ分析顧客一覧の出力項目"), {5280, 210, 9345, 8865});
    chkP25 = ui::checkBox(Frame3, "chkP25", QStringLiteral("RFM顧客一覧"), {150, 300, 2400, 300});
    lists = new steps::ColumnLists(Frame3);
    Label5 = ui::label(Frame3, "Label5", QStringLiteral("出力順序"), {90, 7740, 0, 0});
    ui::setTextColor(Label5, kDarkBlue);
    static const char16_t* const orders[3] = {u"キー順", u"RFM値順", u"グループ順"};
    static const int orderLefts[3] = {1380, 3360, 5160};
    for (int k = 1; k <= 3; ++k)
        optJR[static_cast<std::size_t>(k)] =
            ui::option(Frame3, QStringLiteral("optJR%1").arg(k), QString::fromUtf16(orders[k - 1]),
                       {orderLefts[k - 1], 7740, 1800, 255});
    Label7 = ui::label(Frame3, "Label7", QStringLiteral("出力グループ"), {90, 8100, 0, 0});
    ui::setTextColor(Label7, kDarkBlue);
    Command2 = ui::button(Frame3, "Command2", QStringLiteral("全部チェック"), {1800, 8070, 1350, 330});
    Command1 = ui::button(Frame3, "Command1", QStringLiteral("全部解除"), {3225, 8070, 1350, 330});
    static const char16_t* const groupCaptions[6] = {u"グループＡ", u"グループＢ", u"グループＣ",
                                                     u"グループＤ", u"グループＥ", u"未分類"};
    static const int groupLefts[6] = {270, 1800, 3315, 4845, 6360, 7890};
    // Group values start at 1 for A, so k runs 0 to 5 into the caption, position and chkGrp
    // arrays.
    for (Group g : kGroups) {
        const int k = static_cast<int>(g) - 1;
        QCheckBox* c = ui::checkBox(Frame3, QStringLiteral("chkGrp_") + groupLetter(g),
                                    QString::fromUtf16(groupCaptions[k]), {groupLefts[k], 8460, 1450, 300});
        // Only groups with a valid caption hue get coloured text; the rest keep the default.
        if (captionHue(g).isValid()) ui::setTextColor(c, captionHue(g));
        chkGrp[static_cast<std::size_t>(k)] = c;
    }
    // The first three outputs are placed after the viewpoint boxes, completing chkP in the order
    // of the header's list.
    chkP[0] = chkP10;
    chkP[1] = chkP20;
    chkP[2] = chkP25;
    // Defaults before any fill: left kind 1, right kind 4, key order.
    optG2[1]->setChecked(true);
    optG3[4]->setChecked(true);
    optJR[1]->setChecked(true);
    // The button bars stand over the bottom edge of the frame.
    picRUN->raise();
    picExit->raise();

    // The slot captures the array by reference; it is a member of this screen, so it lives as long
    // as the connection.
    auto checksAll = [this](QPushButton* button, const auto& boxes, bool checked) {
        connect(button, &QPushButton::clicked, this, [&boxes, checked] {
            for (QCheckBox* c : boxes)
                c->setChecked(checked);
        });
    };
    checksAll(Command9, chkP, true);
    checksAll(Command8, chkP, false);
    checksAll(Command2, chkGrp, true);
    checksAll(Command1, chkGrp, false);
    // A chart kind the user chooses (mouse, keys or picture) asks for the
    // group values; the fill sets the options without it.
    auto chooses = [this](QRadioButton* option, steps::ChartPicture* picture) {
        connect(option, &QRadioButton::clicked, this, [this] { chkP20->setChecked(true); });
        // A picture click goes through the option's click, so it both selects the kind and fires
        // the slot that checks chkP20; setChecked in fill emits no clicked and leaves chkP20
        // alone.
        connect(picture, &steps::ChartPicture::clicked, option, &QRadioButton::click);
    };
    for (std::size_t kind = 1; kind <= 3; ++kind)
        chooses(optG2[kind], leftPictures[kind]);
    for (std::size_t kind = 1; kind <= 6; ++kind)
        chooses(optG3[kind], rightPictures[kind]);

    // The buttons under the frame of the choices, clear of it.
    placeButtonBands(690 + 9105 + 15);
    finishFrame();
}

// The column lists are loaded from the current analysis parameter record before the stored choices
// are applied.
void FRM_RKARFMSA::fill(const RfmSettings& s) {
    lists->load(analysisParam());
    // Output 1 is chkP20, skipped here and set at the end.
    for (int i = 0; i < kOutputs; ++i)
        if (i != 1) chkP[static_cast<std::size_t>(i)]->setChecked(s.outputs[static_cast<std::size_t>(i)]);
    // chartLeft, chartRight and listOrder are used as indices directly, so they must lie in 1 to
    // 3, 1 to 6 and 1 to 3.
    optG2[static_cast<std::size_t>(s.chartLeft)]->setChecked(true);
    optG3[static_cast<std::size_t>(s.chartRight)]->setChecked(true);
    optJR[static_cast<std::size_t>(s.listOrder)]->setChecked(true);
    for (int i = 0; i < kListGroups; ++i)
        chkGrp[static_cast<std::size_t>(i)]->setChecked(s.listGroups[static_cast<std::size_t>(i)]);
    // Last, so the box ends with the stored value whatever the options did.
    chkP20->setChecked(s.outputs[1]);
}

// For each option group the checked option's number is stored; if none is checked the field keeps
// the value it had in s.
void FRM_RKARFMSA::storeInto(RfmSettings& s) const {
    for (int i = 0; i < kOutputs; ++i)
        s.outputs[static_cast<std::size_t>(i)] = chkP[static_cast<std::size_t>(i)]->isChecked();
    for (int k = 1; k <= 3; ++k)
        if (optG2[static_cast<std::size_t>(k)]->isChecked()) s.chartLeft = k;
    for (int k = 1; k <= 6; ++k)
        if (optG3[static_cast<std::size_t>(k)]->isChecked()) s.chartRight = k;
    for (int k = 1; k <= 3; ++k)
        if (optJR[static_cast<std::size_t>(k)]->isChecked()) s.listOrder = k;
    for (int i = 0; i < kListGroups; ++i)
        s.listGroups[static_cast<std::size_t>(i)] = chkGrp[static_cast<std::size_t>(i)]->isChecked();
    s.columns = lists->choice();
}

// Returns "OK" or "NG"; the checks run in order and only the first failing one is shown, with
// focus moved to the control it names. The group check applies only when the customer list
// (chkP25) is chosen, and the column check asks the lists' choice whether it fits the record.
QString FRM_RKARFMSA::SP_Input_Check() {
    std::optional<steps::StepFailure> failure;
    const auto anyChecked = [](const auto& boxes) {
        return std::any_of(boxes.begin(), boxes.end(), [](const QCheckBox* c) { return c->isChecked(); });
    };
    if (!anyChecked(chkP))
        failure = {QStringLiteral("どれか１つは、出力物を選択してください"), ui::Icon::Critical, chkP10};
    else if (chkP25->isChecked() && !anyChecked(chkGrp))
        failure = {QStringLiteral("どれか１つは、出力グループを選択してください"), ui::Icon::Critical,
                   chkGrp[0]};
    else if (!lists->choice().fitsRecord())
        failure = {QStringLiteral("出力指定済み項目は１００項目以内にしてください"), ui::Icon::Critical,
                   lists->List1_2};
    if (!failure) return QStringLiteral("OK");
    showFailure(*failure);
    return QStringLiteral("NG");
}

// The first screen's values go into s first, then this screen's, so both halves reach
// storeSettings together; the result is always an empty outcome.
steps::StepOutcome FRM_RKARFMSA::SP_Screen_Store(typAnalysisParam& p) {
    RfmSettings s;
    first_->storeInto(s);
    storeInto(s);
    storeSettings(s, p);
    return std::nullopt;
}

// Hides this screen, shows the first one and focuses its first-focus widget; the first screen's
// values are untouched.
void FRM_RKARFMSA::SP_Output_Back() { showInstead(*this, *first_); }

// Unloading this screen also hides the first, so neither of the pair stays on view.
void FRM_RKARFMSA::SP_Form_Unload() {
    first_->hide();
    StepScreen::SP_Form_Unload();
}

}  // namespace kx::rkarfms
