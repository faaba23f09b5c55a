/*
 * Maps an RFM group letter to workbook palette indexes for cells and chart points, and a group
 * index to its shown name.
 */
#include "analysis/report/GroupColors.h"

#include "analysis/scoring/RfmScore.h"

namespace kx::report {

int pointColorIndex(const QString& group) {
    if (group == u"A") return 3;
    if (group == u"B") return 45;
    if (group == u"C") return 4;
    if (group == u"D") return 8;
    if (group == u"E") return 24;
    return 15;
}

int cellColorIndex(const QString& group) { return group == u"C" ? 0 : pointColorIndex(group); }

QString groupName(int index) {
    // Only index 6 is named here; every other index is left to scoring::groupLetter.
    return index == 6 ? QStringLiteral("X（分類外）") : scoring::groupLetter(index);
}

}  // namespace kx::report
