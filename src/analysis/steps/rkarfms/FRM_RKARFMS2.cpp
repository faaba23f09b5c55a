/*
 * Shows one grouping of the RFM cells from three viewpoints, R, F and M, each in its own grid,
 * stacked under one shared group selector. A cell painted in any grid is also painted in the other
 * two, through twinIndex, which matches cells by their scoring code. fill builds all three grids
 * from an R grid, and the caller reads the R grid back when this screen's F12 is pressed.
 */
#include "analysis/steps/rkarfms/FRM_RKARFMS2.h"

#include "shared/hardcopy/HardCopy.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kx::rkarfms {

namespace {

// The frame leaves 120 on each side of a grid, and the screen leaves 60 on each side of a frame.
// The views stack down from 1380, each 360 taller than a grid with 60 between them, and the screen
// ends 600 below the third view.
constexpr int kFrameWidth = GroupGridView::kWidth + 240;
constexpr int kWidth = kFrameWidth + 120;
constexpr int kTitleHeight = 600;
constexpr int kViewTop = 1380, kViewHeight = GroupGridView::kHeight + 360, kViewPitch = kViewHeight + 60;
constexpr int kBottom = kViewTop + 3 * kViewPitch;
constexpr int kHeight = kBottom + 600;

constexpr scoring::Viewpoint kViews[3] = {scoring::Viewpoint::R, scoring::Viewpoint::F,
                                          scoring::Viewpoint::M};

}  // namespace

// A linear search: the code of cell index in from is looked for among all cells of view, giving 0
// when no cell has it. fill therefore makes kParamGroupCells squared searches per view.
int twinIndex(scoring::Viewpoint from, int index, scoring::Viewpoint view) {
    const QString code = scoring::SP_Rfm_IdxToCode(from, index);
    for (int i = 1; i <= kParamGroupCells; ++i)
        if (scoring::SP_Rfm_IdxToCode(view, i) == code) return i;
    return 0;
}

FRM_RKARFMS2::FRM_RKARFMS2(QWidget* parent)
    : SubScreen(parent, QStringLiteral("FRM_RKARFMS2"), kWidth, kHeight) {
    const QColor teal(0x00, 0x80, 0x80);
    QWidget* title = ui::panel(this, "Picture4", {0, 0, kWidth, kTitleHeight}, teal);
    Label6 = ui::band(title, "Label6", QStringLiteral("ぺけろ様分析（RFMパラメータ設定）"),
                      {120, 60, kWidth - 1200, kTitleHeight - 120}, teal);
    ui::setTitleLook(Label6);
    imgHDCopy = hardcopy::printerPicture(title, "imgHDCopy", {kWidth - 780, 60, 480, 480});

    Frame4 = ui::frame(this, "Frame4", QStringLiteral("グループ指定"), {60, 660, kFrameWidth, 660});
    Label7 = ui::label(Frame4, "Label7", QStringLiteral("設定するグループ"), {150, 300, 0, 0});
    lblGrp = groupSelector(Frame4, 1800, 270);

    static const char16_t* const captions[3] = {u"R（recency：最終来店日時）の視点",
                                                u"F（frequency：利用回数）の視点",
                                                u"M（monetary：累計購買額）の視点"};
    static const char* const frameNames[3] = {"FrameR", "FrameF", "FrameM"};
    for (scoring::Viewpoint view : kViews) {
        const auto k = static_cast<std::size_t>(view);
        QGroupBox* frame =
            ui::frame(this, frameNames[k], QString::fromUtf16(captions[k]),
                      {60, kViewTop + static_cast<int>(k) * kViewPitch, kFrameWidth, kViewHeight});
        viewFrames[k] = frame;
        // All three grids read the group from the one shared selector, so they paint with the same
        // group.
        GroupGridView* g =
            new GroupGridView(frame, {120, 270, 0, 0}, view, [this] { return selectedGroup(lblGrp); });
        grids[k] = g;
        // Painting done in one grid is repeated on its twin cells in the other two grids.
        connect(g, &GroupGridView::painted, this,
                [this, view](int index, Group group) { paintTwins(view, index, group); });
    }

    Label13 = ui::label(
        this, "Label13",
        QStringLiteral(
            "該当部分をクリックするか　または　Ｓｈｉｆｔキーを押しながらマウスでなぞって　指定します。"),
        {150, kBottom + 150, 0, 0});
    ui::setTextColor(Label13, QColor(128, 0, 0));
    cmdF12 =
        ui::button(this, "cmdF12", QStringLiteral("F12:前画面"), {kWidth - 2400, kBottom + 90, 2100, 420});
    finishScreen();
}

void FRM_RKARFMS2::fill(const GroupGrid& rGrid, Group selected) {
    for (scoring::Viewpoint view : kViews) {
        GroupGrid g;
        // Cell i of this view takes the group of the R cell that has the same code.
        for (int i = 1; i <= kParamGroupCells; ++i)
            g.SP_Cell_Paint(i, rGrid.at(twinIndex(view, i, scoring::Viewpoint::R)));
        grid(view)->setGrid(g);
    }
    selectGroup(lblGrp, selected);
}

void FRM_RKARFMS2::paintTwins(scoring::Viewpoint from, int index, Group g) {
    for (scoring::Viewpoint view : kViews)
        if (view != from) grid(view)->paint(twinIndex(from, index, view), g);
}

QWidget* FRM_RKARFMS2::firstFocus() const {
    // Focus goes to the selected group's radio button; group values count from 1, so 1 is
    // subtracted to index lblGrp.
    return lblGrp[static_cast<std::size_t>(selectedGroup(lblGrp)) - 1];
}

}  // namespace kx::rkarfms
