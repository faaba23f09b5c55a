#pragma once
// The templates of the workbook tools, built through the office layer and
// stored under the .EXL names the tools open (recognised by content).

#include "platform/office/Types.h"
#include "tools/frame/SheetList.h"

#include <QString>

namespace kx::templates {

// The sheet "シート一覧" alone, with the look of every sheet list: the
// programs write only values and links into it. Stored as an .xls, which
// the engine reads several times faster on its first load than its own
// format: the tools load it beside every book they list.
office::Status makeSheetListTemplate(const QString& path);

inline const QString kPageSetupTemplateName = QStringLiteral("XASPAGEX.EXL");
// One sheet, active when the book opens, whose page setup is what a first
// run of XASPAGE shows: A4 portrait at 100 %, margins 1.9 cm top and bottom,
// 1.8 cm left and right, 0.8 cm for the header and footer, which are empty;
// no print titles, gridlines or headings, automatic page numbers, top to bottom.
// Stored as an .xls, which the engine loads first faster than its own format.
// The engine loads the empty header and footer as none and forgets their
// margins; XASPAGE reads them from the file itself.
office::Status makePageSetupTemplate(const QString& path);

}  // namespace kx::templates
