/*
 * Builds the sheet-list template as a new workbook in the running office session. The first sheet
 * is renamed to kSheetListSheet. It then gets a large bold title in A1, a filled instruction cell
 * in A2, bold shaded headings with grid lines in B2:C2, and a wide first column. The first two
 * rows are set to repeat as print titles, A1 is selected, and the book is saved in ODS format.
 * Each step returns a Status, and the first failure is returned at once, so a failed build never
 * reaches the save.
 */
#include "tools/templates/ToolTemplates.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

namespace kx::tools {

using office::Status;

namespace {

constexpr int kTitlePoints = 16;
constexpr int kInstructionPoints = 10;
constexpr int kInstructionFill = 36;    // pale yellow
constexpr int kHeadingFill = 37;        // pale blue
constexpr int kNameColumnWidth = 7000;  // 1/100 mm: room for a long sheet name before fitting

}  // namespace

Status makeSheetListTemplate(const QString& path) {
    Status st;
    auto book = office::Session::instance().newWorkbook(&st);
    if (!book) return st;
    // The sheet the new book starts with is renamed rather than a new one added, so the template
    // holds this sheet alone.
    const QString first = book->sheetNames().value(0);
    const QString& s = kSheetListSheet;
    if (!(st = book->renameSheet(first, s))) return st;
    if (!(st = book->setFontSize(s, QStringLiteral("A1"), kTitlePoints))) return st;
    if (!(st = book->setBold(s, QStringLiteral("A1"), true))) return st;
    if (!(st = book->setFontSize(s, QStringLiteral("A2"), kInstructionPoints))) return st;
    if (!(st = book->setFillColorIndex(s, QStringLiteral("A2"), kInstructionFill))) return st;
    if (!(st = book->setBold(s, QStringLiteral("B2:C2"), true))) return st;
    if (!(st = book->setFillColorIndex(s, QStringLiteral("B2:C2"), kHeadingFill))) return st;
    if (!(st = book->setGridLines(s, {QStringLiteral("B2:C2")}))) return st;
    // Only one width is given from column 0, so column A alone is set and the others keep the
    // engine's width.
    if (!(st = book->setColumnWidths(s, 0, {kNameColumnWidth}))) return st;
    office::PageSetup setup;  // A4 portrait
    // Rows 0 and 1, the title and the heading row, are the title rows of the page setup.
    setup.titleFirstRow = 0;
    setup.titleLastRow = 1;
    if (!(st = book->setPageSetup(s, setup))) return st;
    if (!(st = book->selectCell(s, QStringLiteral("A1")))) return st;
    // The status of the save is the status of the whole build.
    return book->saveAs(path, office::SaveFormat::Ods);
}

}  // namespace kx::tools
