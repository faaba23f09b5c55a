#pragma once
// The two report templates, built through the office layer: every fixed
// text, fill, number format and chart the sheet writers rely on. They are
// stored as the engine's own spreadsheet format (chart names survive only
// there) under the .EXL names the run programs open.

#include "platform/office/Types.h"

#include <QString>

namespace kx::report {

inline const QString kRfmTemplateName = QStringLiteral("RKARRUNX.EXL");
inline const QString kDecileTemplateName = QStringLiteral("RKADRUNX.EXL");

office::Status makeRfmTemplate(const QString& path);
office::Status makeDecileTemplate(const QString& path);

}  // namespace kx::report
