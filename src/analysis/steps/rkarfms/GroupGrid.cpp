/*
 * Converts between painting groups and their letter and selector texts, and holds the group of
 * each of the 125 cells a grid screen paints. Cells are addressed 1..125 from outside and stored
 * 0-based in cells_; an index outside that range reads as X and is ignored when written. The
 * record's letter array is also 1-based, so SP_Grid_FromLetters and SP_Grid_ToLetters use the cell
 * index as the array index unchanged. The sample assignment is built once, on first use, from five
 * 25-letter blocks.
 */
#include "analysis/steps/rkarfms/GroupGrid.h"

namespace kx::rkarfms {

// The enum starts at 1, so the group's value minus 1 indexes the six letters; for example D (4)
// picks index 3, "D".
QString groupLetter(Group g) { return QString(QChar(u"ABCDEX"[static_cast<int>(g) - 1])); }

QString selectorOf(Group g) { return QString::number(static_cast<int>(g)); }

std::optional<Group> groupOfSelector(QStringView value) {
    // Only one character from '1' to '6' is accepted: "3" gives C, while "0", "7", "12" and the
    // empty text give nothing.
    if (value.size() != 1 || value[0] < u'1' || value[0] > u'6') return std::nullopt;
    return static_cast<Group>(value[0].unicode() - u'0');
}

Group GroupGrid::at(int index) const {
    // An out-of-range index reads as unclassified rather than failing, so callers can probe
    // without checking bounds first.
    if (index < 1 || index > kParamGroupCells) return Group::X;
    return cells_[static_cast<std::size_t>(index - 1)];
}

void GroupGrid::SP_Cell_Paint(int index, Group g) {
    if (index < 1 || index > kParamGroupCells) return;
    cells_[static_cast<std::size_t>(index - 1)] = g;
}

void GroupGrid::SP_Grid_SetAll(Group g) { cells_.fill(g); }

void GroupGrid::SP_Grid_FromLetters(const GroupLetters& letters) {
    for (int i = 1; i <= kParamGroupCells; ++i) {
        // The default covers letters that match no group, such as "a", "A " or an empty entry; the
        // letter "X" also matches X in the loop below.
        Group g = Group::X;
        for (Group candidate : kGroups)
            if (letters[static_cast<std::size_t>(i)] == groupLetter(candidate)) g = candidate;
        SP_Cell_Paint(i, g);
    }
}

void GroupGrid::SP_Grid_ToLetters(GroupLetters& letters) const {
    for (int i = 1; i <= kParamGroupCells; ++i)
        letters[static_cast<std::size_t>(i)] = groupLetter(at(i));
}

const GroupLetters& GroupGrid::sampleLetters() {
    // One line per R rank from 5 down; inside a line the rows M 5 .. M 1,
    // each F 5 .. F 1: cell indexes ascending.
    static const GroupLetters letters = [] {
        static const char* const rows[5] = {
            "AAABB"
            "AAABC"
            "BBBCC"
            "CCCCD"
            "CCCCD",
            "AAABC"
            "BBBCC"
            "BBCCD"
            "BCCDD"
            "CCDDE",
            "AABCD"
            "BBCDD"
            "BCDDD"
            "CDDEE"
            "DDDEE",
            "ABCDD"
            "BCDDE"
            "CDDEE"
            "DDEEE"
            "DDEEE",
            "BDEEE"
            "DEEEE"
            "EEEEE"
            "EEEXX"
            "EEEXX"};
        GroupLetters l;
        // Block 0 is the first line, R rank 5, so it fills cells 1..25; block 1, k 0 lands on cell
        // 26.
        for (int block = 0; block < 5; ++block)
            for (int k = 0; k < 25; ++k)
                l[static_cast<std::size_t>(block * 25 + k + 1)] = QString(QLatin1Char(rows[block][k]));
        return l;
    }();
    return letters;
}

}  // namespace kx::rkarfms
