#pragma once
// The group of each of the 125 RFM cells (cell order of RfmCells.h), as the
// grid screens paint it. Without windows: the grid of the parameter screen
// and the viewpoint grids show one of these.

#include "analysis/params/AnalysisParam.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace kx::rkarfms {

// The painting groups in the order of their selector values "1".."6".
enum class Group { A = 1, B, C, D, E, X };
inline constexpr Group kGroups[] = {Group::A, Group::B, Group::C, Group::D, Group::E, Group::X};

// "A".."E", "X".
QString groupLetter(Group g);
// "1".."6"
QString selectorOf(Group g);
// The group of a selector value "1".."6"; nothing for any other text.
std::optional<Group> groupOfSelector(QStringView value);

using GroupLetters = VbStrings<kParamGroupCells>;  // [1..125], as the record holds them

class GroupGrid {
public:
    // Cell index 1..125; an index outside is ignored (X when read).
    Group at(int index) const;
    void SP_Cell_Paint(int index, Group g);
    void SP_Grid_SetAll(Group g);
    // Each cell from its letter, compared whole and with case: "A".."E"
    // give their group, anything else unclassified.
    void SP_Grid_FromLetters(const GroupLetters& letters);
    void SP_Grid_ToLetters(GroupLetters& letters) const;
    // The fixed sample assignment of "サンプル設定".
    static const GroupLetters& sampleLetters();

    bool operator==(const GroupGrid&) const = default;

private:
    std::array<Group, kParamGroupCells> cells_{init()};
    static constexpr std::array<Group, kParamGroupCells> init() {
        std::array<Group, kParamGroupCells> a{};
        a.fill(Group::X);
        return a;
    }
};

}  // namespace kx::rkarfms
