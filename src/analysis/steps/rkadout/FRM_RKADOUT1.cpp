/*
 * Builds the decile output screen and moves its choices between the widgets and the record through
 * DecileChoices. SP_Screen_Fill sets the widgets from choicesFromRecord and loads the column lists
 * from the same record. SP_Screen_Enable makes the chart and list controls follow their two
 * checkboxes. SP_Input_Check asks for an output and, for the list, a decile before the column
 * count check. SP_Screen_Store writes choices() and the column choice back.
 */
#include "analysis/steps/rkadout/FRM_RKADOUT1.h"

#include "analysis/params/ChartKinds.h"
#include "analysis/steps/frame/ChartPicture.h"
#include "analysis/steps/frame/ColumnLists.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace kx::rkadout {
namespace {

// The text colour of the three captions inside the list frame.
const QColor kDarkBlue(0x00, 0x00, 0xC0);

// The decile report's series colours, darkest first.
QList<QColor> pictureColors() {
    // The same five colours go to each of the six chart pictures.
    return {QColor(0x00, 0x00, 0xC0), QColor(0x00, 0x80, 0x00), QColor(0xC0, 0x60, 0x00),
            QColor(0x80, 0x00, 0x80), QColor(0x00, 0x80, 0x80)};
}

// Turns a 1-based loop counter into an index for the member arrays, whose slot 0 stays unused.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

FRM_RKADOUT1::FRM_RKADOUT1(QWidget* parent)
    : StepScreen(QStringLiteral("RKADOUT"), QStringLiteral("RKADOUT1"), QStringLiteral("出力選択"), 14835,
                 10590, parent) {
    lblTitle->setObjectName(QStringLiteral("Label6_1"));
    // This screen has no hard copy.
    imgHDCopy->hide();

    Frame7 = ui::frame(this, "Frame7", QStringLiteral("出力物の選択"), {60, 690, 14715, 9105});
    chkDeslBun = ui::checkBox(Frame7, "chkDeslBun", QStringLiteral("分析値"), {240, 360, 3000, 300});
    Frame2 = ui::frame(Frame7, "Frame2", QStringLiteral("グラフの種類(右)"), {480, 720, 3975, 2955});
    const QList<QColor> colors = pictureColors();
    static const int lefts[3] = {360, 1500, 2670};
    // Kinds run in two rows of three; kind 5 gives row 1, col 1, so left 1500, picture top 1620
    // and option top 2580.
    for (int kind = 1; kind <= kChartKinds; ++kind) {
        const int row = (kind - 1) / 3, col = (kind - 1) % 3;
        imgDeslGrf[at(kind)] = steps::chartPicture(
            Frame2, QStringLiteral("imgDeslGrf_%1").arg(kind), {lefts[col], row == 0 ? 360 : 1620, 1005, 900},
            *params::charts::chartTypeOfKind(QString::number(kind)), colors);
        // The caption ends in a full-width digit: u'０' + 3 gives "種類３".
        optDeslGrf[at(kind)] = ui::option(Frame2, QStringLiteral("optDeslGrf_%1").arg(kind),
                                          QStringLiteral("種類") + QChar(u'０' + kind),
                                          {lefts[col] + 60, row == 0 ? 1290 : 2580, 1000, 255});
    }
    chkDeslKit = ui::checkBox(Frame7, "chkDeslKit", QStringLiteral("デシル顧客一覧"), {240, 3780, 3000, 300});

    Frame1 = ui::frame(Frame7, "Frame1", QStringLiteral("デシル分析顧客一覧の出力順序/グループ"),
                       {240, 4200, 4860, 4800});
    Label5 = ui::label(Frame1, "Label5", QStringLiteral("出力順序"), {120, 300, 0, 0});
    ui::setTextColor(Label5, kDarkBlue);
    optDeslSrt[1] = ui::option(Frame1, "optDeslSrt_1", QStringLiteral("会員番号順"), {360, 600, 1800, 255});
    optDeslSrt[2] = ui::option(Frame1, "optDeslSrt_2", QStringLiteral("デシル値順"), {2400, 600, 1800, 255});
    Label7 = ui::label(Frame1, "Label7", QStringLiteral("出力するデシルグループ"), {120, 990, 0, 0});
    ui::setTextColor(Label7, kDarkBlue);
    Label8 = ui::label(Frame1, "Label8", QStringLiteral("累計購買額"), {2760, 990, 0, 0});
    ui::setTextColor(Label8, kDarkBlue);
    static const char16_t* const shares[kShownDeciles] = {
        u"上位１０％以内", u"１１％～２０％", u"２１％～３０％", u"３１％～４０％", u"４１％～５０％",
        u"５１％～６０％", u"６１％～７０％", u"７１％～８０％", u"８１％～９０％", u"９１％～"};
    for (int i = 1; i <= kShownDeciles; ++i) {
        // Rows stand 300 apart, so decile 10's row is at 1290 + 9 × 300 = 3990.
        const int top = 1290 + (i - 1) * 300;
        chkGrp[at(i)] = ui::checkBox(Frame1, QStringLiteral("chkGrp_%1").arg(i),
                                     QStringLiteral("デシル%1データ").arg(i), {360, top, 2200, 285});
        const QString share = QString::fromUtf16(shares[i - 1]);
        // Decile 1's share caption is Label9; deciles 2..10 go to Label10[0..8], hence i - 2.
        if (i == 1)
            Label9 = ui::label(Frame1, "Label9", share, {2760, top + 30, 0, 0});
        else
            Label10[at(i - 2)] =
                ui::label(Frame1, QStringLiteral("Label10_%1").arg(i - 2), share, {2760, top + 30, 0, 0});
    }
    cmdRank_SET_ALL =
        ui::button(Frame1, "cmdRank_SET_ALL", QStringLiteral("全チェック"), {360, 4350, 1350, 330});
    cmdRank_RESET_ALL =
        ui::button(Frame1, "cmdRank_RESET_ALL", QStringLiteral("全解除"), {1785, 4350, 1350, 330});

    Frame3 =
        ui::frame(Frame7, "Frame3", QStringLiteral("デシル分析顧客一覧の出力項目"), {5280, 210, 9345, 8865});
    // The customer column lists and their buttons; SP_Screen_Enable, SP_Input_Check and
    // SP_Screen_Store all reach them through this pointer.
    lists = new steps::ColumnLists(Frame3);
    // The button bars stand over the bottom edge of the frame.
    picRUN->raise();
    picExit->raise();

    // Either checkbox re-runs SP_Screen_Enable, so the controls follow it at once.
    for (QCheckBox* c : {chkDeslBun, chkDeslKit})
        connect(c, &QCheckBox::clicked, this, [this] { SP_Screen_Enable(); });
    // A greyed picture is a disabled widget and gets no click.
    for (int kind = 1; kind <= kChartKinds; ++kind)
        connect(imgDeslGrf[at(kind)], &steps::ChartPicture::clicked, optDeslGrf[at(kind)],
                [option = optDeslGrf[at(kind)]] { option->setChecked(true); });
    // Connects one button to set all ten decile boxes to the given state.
    auto checksAll = [this](QPushButton* button, bool checked) {
        connect(button, &QPushButton::clicked, this, [this, checked] {
            for (int i = 1; i <= kShownDeciles; ++i)
                chkGrp[at(i)]->setChecked(checked);
        });
    };
    checksAll(cmdRank_SET_ALL, true);
    checksAll(cmdRank_RESET_ALL, false);

    // The buttons under the frame of the choices, clear of it.
    placeButtonBands(690 + 9105 + 15);
    finishFrame();
}

// Reads the widgets into the same struct the record uses. With no chart option checked, chart
// stays 1. byMember is true only when the member-order option is checked.
DecileChoices FRM_RKADOUT1::choices() const {
    DecileChoices c;
    c.values = chkDeslBun->isChecked();
    for (int kind = 1; kind <= kChartKinds; ++kind)
        if (optDeslGrf[at(kind)]->isChecked()) c.chart = kind;
    c.list = chkDeslKit->isChecked();
    c.byMember = optDeslSrt[1]->isChecked();
    for (int i = 1; i <= kShownDeciles; ++i)
        c.deciles[at(i - 1)] = chkGrp[at(i)]->isChecked();
    return c;
}

void FRM_RKADOUT1::SP_Screen_Fill() {
    const DecileChoices c = choicesFromRecord(analysisParam());
    chkDeslBun->setChecked(c.values);
    // choicesFromRecord keeps chart within 1..6, so the index stays inside optDeslGrf.
    optDeslGrf[at(c.chart)]->setChecked(true);
    chkDeslKit->setChecked(c.list);
    // Any record value but "1" selects decile order.
    optDeslSrt[c.byMember ? 1 : 2]->setChecked(true);
    for (int i = 1; i <= kShownDeciles; ++i)
        chkGrp[at(i)]->setChecked(c.deciles[at(i - 1)]);
    lists->load(analysisParam());
}

void FRM_RKADOUT1::SP_Screen_Enable() {
    // The six chart pictures and their options follow the values checkbox.
    const bool values = chkDeslBun->isChecked();
    for (int kind = 1; kind <= kChartKinds; ++kind) {
        imgDeslGrf[at(kind)]->setEnabled(values);
        optDeslGrf[at(kind)]->setEnabled(values);
    }
    const bool list = chkDeslKit->isChecked();
    // The two column lists get the grey look from setGreyLook, while the other list controls below
    // are enabled or disabled.
    steps::setGreyLook(lists->List1_1, list);
    steps::setGreyLook(lists->List1_2, list);
    QList<QWidget*> listControls{optDeslSrt[1],    optDeslSrt[2],      lists->cmdAllSet, lists->cmdM2KSen,
                                 lists->cmdK2MSen, lists->cmdAllCLEAR, cmdRank_SET_ALL,  cmdRank_RESET_ALL};
    for (int i = 1; i <= kShownDeciles; ++i)
        listControls << chkGrp[at(i)];
    for (QWidget* w : listControls)
        w->setEnabled(list);
}

QString FRM_RKADOUT1::SP_Input_Check() {
    steps::StepOutcome failure;
    // Starting at begin() + 1 skips the unused slot 0.
    const auto anyDecile =
        std::any_of(chkGrp.begin() + 1, chkGrp.end(), [](const QCheckBox* c) { return c->isChecked(); });
    // The checks run in this order, and each one focuses its own widget. No output at all focuses
    // chkDeslBun. A list without any decile focuses decile 1. Only then does the column count
    // check run, even when the list is not chosen.
    if (!chkDeslBun->isChecked() && !chkDeslKit->isChecked())
        failure = {QStringLiteral("どれか１つは、出力物を選択してください"), ui::Icon::Critical, chkDeslBun};
    else if (chkDeslKit->isChecked() && !anyDecile)
        failure = {QStringLiteral("どれか１つは、出力するものを選択してください"), ui::Icon::Critical,
                   chkGrp[1]};
    else
        failure = lists->SP_Count_Check();
    return checkResult(failure);
}

steps::StepOutcome FRM_RKADOUT1::SP_Screen_Store(typAnalysisParam& p) {
    // storeChoices rewrites deciles 1..10 only; record deciles above 10 keep their values.
    storeChoices(choices(), p);
    // Entries past the new count keep what they held.
    lists->choice().store(p, false);
    return std::nullopt;
}

}  // namespace kx::rkadout
