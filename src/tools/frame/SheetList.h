#pragma once
// The sheet-list sheet both XASMRGE and XASLIST put in front of a book: the
// template's "シート一覧" brought in first, then a link to every listed sheet.
// The template's look stays; only values and links are written.

#include "platform/office/Types.h"

#include <QString>
#include <functional>
#include <vector>

namespace kx::office {
class Workbook;
}

namespace kx::tools {

// The template beside the programs that holds the sheet list's look, and its sheet.
inline const QString kSheetListTemplateName = QStringLiteral("XASLISTX.EXL");
inline const QString kSheetListSheet = QStringLiteral("シート一覧");

struct SheetListEntry {
    QString sheet;        // its name in the book that gets the list (the link target)
    QString book;         // where it came from (XASMRGE only)
    QString sourceSheet;  // its name there (XASMRGE only)
};

enum class SheetListKind {
    Merge,  // links to B1, with the source book and sheet in columns B and C
    List    // links to A1, columns B and C left empty
};

// The template's sheet list brought in front of the first sheet; its name in
// the book (the engine's own suffix on a clash) goes to *name.
office::Status copySheetListSheet(office::Workbook& book, office::Workbook& templateBook, QString* name);

// The title, the instruction, one link per entry from row 3 and the columns
// fitted. progress, when given, is told each entry (1-based) and the count.
office::Status writeSheetList(office::Workbook& book, const QString& listSheet,
                              const std::vector<SheetListEntry>& entries, SheetListKind kind,
                              const std::function<void(int, int)>& progress = {});

}  // namespace kx::tools
