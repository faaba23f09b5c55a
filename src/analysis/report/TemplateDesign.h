#pragma once
// The two report templates, built through the office layer: every fixed
// text, fill, number format and chart the sheet writers rely on. They are
// stored as the engine's own spreadsheet format (chart names survive only
// there) under the .EXL names the run programs open.

#include "platform/office/Types.h"

#include <QString>
#include <vector>

namespace kx::report {

inline const QString kRfmTemplateName = QStringLiteral("RKARRUNX.EXL");
inline const QString kDecileTemplateName = QStringLiteral("RKADRUNX.EXL");

// Every sheet prints at this scale or larger, which keeps its text of 10 pt
// at 8.5 pt or more, on as many landscape A4 pages as that needs.
inline constexpr int kLeastPrintScale = 85;

// Whether columns of these widths (1/100 mm) print one page wide at that scale.
bool fitsPrintWidth(const std::vector<int>& widths);

office::Status makeRfmTemplate(const QString& path);
office::Status makeDecileTemplate(const QString& path);

}  // namespace kx::report
