#pragma once
// Group colours of the RFM report, as workbook palette indexes. Cells of
// group "C" keep the template's fill; chart points of "C" need a colour of
// their own.

#include <QString>
#include <QtGlobal>

namespace kx::report {

// 3 for "A", 45 "B", 8 "D", 24 "E", 15 for "X" and anything else; 0 for "C" (no fill set).
int cellColorIndex(const QString& group);
// As cellColorIndex, but 4 for "C".
int pointColorIndex(const QString& group);

// How the group of index 1..6 ("A" .. "E", then the unclassified "X") is
// named in the group table and in every chart of it.
QString groupName(int index);

// The background of the charts' legends: every group colour shows on it.
inline constexpr quint32 kLegendFill = 0xFFFFFF;

}  // namespace kx::report
