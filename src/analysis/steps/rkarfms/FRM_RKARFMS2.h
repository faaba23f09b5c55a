#pragma once
// The viewpoint grids: the group assignment of the grid screen shown three
// times, in blocks by R, by F and by M. Painting a cell paints the cells of
// the same code in the other two grids, so the three always agree; the R
// grid has the grid screen's order and is what goes back to it.

#include "analysis/steps/rkarfms/GroupGridView.h"
#include "analysis/steps/rkarfms/SubScreen.h"

#include <array>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace kx::rkarfms {

class FRM_RKARFMS2 : public SubScreen {
    Q_OBJECT
public:
    explicit FRM_RKARFMS2(QWidget* parent);

    QLabel* Label6;
    QGroupBox* Frame4;
    QLabel* Label7;
    std::array<QRadioButton*, 6> lblGrp{};   // A..E, X
    std::array<QGroupBox*, 3> viewFrames{};  // by scoring::Viewpoint
    std::array<GroupGridView*, 3> grids{};   // by scoring::Viewpoint
    QLabel* Label13;

    GroupGridView* grid(scoring::Viewpoint view) const { return grids[static_cast<std::size_t>(view)]; }

    // The R grid's assignment into all three grids.
    void fill(const GroupGrid& rGrid, Group selected);

    QWidget* firstFocus() const override;

private:
    void paintTwins(scoring::Viewpoint from, int index, Group g);
};

// The index in view's grid of the cell whose code is that of the given cell of
// from's grid.
int twinIndex(scoring::Viewpoint from, int index, scoring::Viewpoint view);

}  // namespace kx::rkarfms
