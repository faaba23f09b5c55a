#pragma once
// The templates of the workbook tools, built through the office layer and
// stored as the engine's own spreadsheet format under the .EXL names the
// tools open (recognised by content).

#include "platform/office/Types.h"
#include "tools/frame/SheetList.h"

#include <QString>

namespace kx::tools {

// The sheet "シート一覧" alone, with the look of every sheet list: the
// programs write only values and links into it.
office::Status makeSheetListTemplate(const QString& path);

}  // namespace kx::tools
