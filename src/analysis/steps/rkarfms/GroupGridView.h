#pragma once
// The 125 cells of a group grid on a screen: five block frames side by side,
// each five rows of five bordered cells captioned with their codes, coloured
// by their group. A click paints a cell with the group the screen has
// selected; so does moving the pointer into it while Shift, Ctrl or Alt is
// held, with or without a mouse button.

#include "analysis/scoring/RfmCells.h"
#include "analysis/steps/rkarfms/GroupGrid.h"
#include "shared/ui/Twips.h"

#include <QColor>
#include <QLabel>
#include <QObject>
#include <array>
#include <functional>

class QRadioButton;

namespace kx::rkarfms {

// The colour of a painted cell; unclassified is the palette's button colour.
QColor cellColor(Group g);
// The hue of a group's caption (option or check box); invalid for
// unclassified, which keeps the default text colour.
QColor captionHue(Group g);

// The six options of a group selector, A .. E and "未分類" from left to right
// (lblGrp_A .. lblGrp_X), inside frame with the first at (left, top);
// "未分類" selected.
std::array<QRadioButton*, 6> groupSelector(QWidget* frame, int left, int top);
// The group whose option is selected (the last one, should several be).
Group selectedGroup(const std::array<QRadioButton*, 6>& options);
void selectGroup(const std::array<QRadioButton*, 6>& options, Group g);

class GridCell : public QLabel {
    Q_OBJECT
public:
    GridCell(QWidget* parent, int index);
    int index() const { return index_; }

signals:
    void paintAsked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int index_;
    bool pressed_ = false;
};

class GroupGridView : public QObject {
    Q_OBJECT
public:
    // The grid inside container, its top left corner at origin; the cells
    // are named lblR54321_1 .. lblR54321_125 (lblF54321_, lblM54321_ for the
    // F and M viewpoints) and captioned by view's order.
    GroupGridView(QWidget* container, const ui::TwipsRect& origin, scoring::Viewpoint view,
                  std::function<Group()> selected);

    // Width and height the five blocks take.
    static constexpr int kWidth = 5 * 2520 - 60;
    static constexpr int kHeight = 1950;

    const GroupGrid& grid() const { return grid_; }
    void setGrid(const GroupGrid& grid);
    GridCell* cell(int index) const { return cells_[static_cast<std::size_t>(index - 1)]; }

    scoring::Viewpoint view() const { return view_; }

    // Paints the cell with the selected group and tells painted.
    void SP_Cell_Paint(int index);
    void SP_Grid_SetAll();
    // Paints the cell with g, without telling.
    void paint(int index, Group g);

signals:
    void painted(int index, Group g);

private:
    void show(int index);

    GroupGrid grid_;
    std::array<GridCell*, kParamGroupCells> cells_{};
    std::function<Group()> selected_;
    scoring::Viewpoint view_;
};

}  // namespace kx::rkarfms
