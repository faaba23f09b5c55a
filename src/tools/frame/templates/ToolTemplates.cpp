/*
 * Builds the template workbooks of the tools through the office layer. Each builder makes a new
 * workbook, shapes its first sheet and saves it as a 97-2003 .xls. Every step returns a Status,
 * and the first failure is returned at once, so a partly built book is never saved.
 */
#include "tools/frame/templates/ToolTemplates.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

namespace kx::templates {

using office::Status;

namespace {

// Point sizes of the title in A1 and the instruction in A2.
constexpr int kTitlePoints = 16;
constexpr int kInstructionPoints = 10;
constexpr int kInstructionFill = 36;    // pale yellow
constexpr int kHeadingFill = 37;        // pale blue
// 7000 hundredths of a millimetre is 70 mm.
constexpr int kNameColumnWidth = 7000;  // 1/100 mm: room for a long sheet name before fitting

}  // namespace

Status makeSheetListTemplate(const QString& path) {
    Status st;
    auto book = office::Session::instance().newWorkbook(&st);
    if (!book) return st;
    // value(0) yields an empty name if the new book has no sheets.
    const QString first = book->sheetNames().value(0);
    const QString& s = tools::kSheetListSheet;
    if (!(st = book->renameSheet(first, s))) return st;
    if (!(st = book->setFontSize(s, QStringLiteral("A1"), kTitlePoints))) return st;
    if (!(st = book->setBold(s, QStringLiteral("A1"), true))) return st;
    if (!(st = book->setFontSize(s, QStringLiteral("A2"), kInstructionPoints))) return st;
    if (!(st = book->setFillColorIndex(s, QStringLiteral("A2"), kInstructionFill))) return st;
    // B2:C2 is the heading row of the list columns; it gets bold type, fill and grid lines.
    if (!(st = book->setBold(s, QStringLiteral("B2:C2"), true))) return st;
    if (!(st = book->setFillColorIndex(s, QStringLiteral("B2:C2"), kHeadingFill))) return st;
    if (!(st = book->setGridLines(s, {QStringLiteral("B2:C2")}))) return st;
    // A single width, applied to the column at index 0.
    if (!(st = book->setColumnWidths(s, 0, {kNameColumnWidth}))) return st;
    office::PageSetup setup;  // A4 portrait
    // The first two rows (indices 0 and 1) repeat on every printed page.
    setup.titleFirstRow = 0;
    setup.titleLastRow = 1;
    if (!(st = book->setPageSetup(s, setup))) return st;
    if (!(st = book->selectCell(s, QStringLiteral("A1")))) return st;
    return book->saveAs(path, office::SaveFormat::Xls);
}

Status makePageSetupTemplate(const QString& path) {
    Status st;
    auto book = office::Session::instance().newWorkbook(&st);
    if (!book) return st;
    const QStringList sheets = book->sheetNames();
    // Starts at 1, so only the first sheet remains.
    for (int i = 1; i < sheets.size(); ++i)
        if (!(st = book->deleteSheet(sheets[i]))) return st;
    const QString sheet = sheets.value(0);
    // 72 points per inch divided by 2.54 cm per inch; for example, cm(1.9) = 136.8 / 2.54, about
    // 53.86 points.
    const auto cm = [](double c) { return c * 72.0 / 2.54; };
    office::PageSettings s;
    s.orientation = office::page_code::Portrait;
    s.paperSize = 9;  // A4
    s.zoom = 100;
    s.firstPageNumber = office::page_code::Automatic;
    s.order = office::page_code::DownThenOver;
    s.topMargin = s.bottomMargin = cm(1.9);
    s.leftMargin = s.rightMargin = cm(1.8);
    s.headerMargin = s.footerMargin = cm(0.8);
    s.centerHorizontally = s.centerVertically = false;
    // All six header and footer parts are set empty.
    s.headerFooter = {QString(), QString(), QString(), QString(), QString(), QString()};
    s.printTitleRows = s.printTitleColumns = QString();
    s.printHeadings = s.printGridlines = false;
    s.printComments = office::page_code::NoComments;
    if (!(st = book->setPageSettings(sheet, s))) return st;
    // Makes A1 the active cell when the template is opened.
    if (!(st = book->selectCell(sheet, QStringLiteral("A1")))) return st;
    return book->saveAs(path, office::SaveFormat::Xls);
}

}  // namespace kx::templates
