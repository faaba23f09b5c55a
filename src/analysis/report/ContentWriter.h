#pragma once
// Writes one sheet's content through the office layer: each value block in
// one call, then fills, formats, links and chart settings.

#include "analysis/report/SheetContent.h"
#include "platform/office/Types.h"

namespace kx::office {
class Workbook;
}

namespace kx::report {

// Stops at the first failure and gives its reason.
office::Status writeContent(office::Workbook& book, const QString& sheet, const SheetContent& content);

}  // namespace kx::report
