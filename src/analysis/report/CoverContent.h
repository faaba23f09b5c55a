#pragma once
// The cover sheet "表紙": two title rows and one link per chosen sheet.

#include "analysis/report/ReportSettings.h"
#include "analysis/report/SheetContent.h"

namespace kx::report {

SheetContent coverContent(const ReportSettings& settings);

}  // namespace kx::report
