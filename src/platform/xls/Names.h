#pragma once
// The defined names of an .xls that the engine misreads or renames.

#include "platform/xls/Records.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kx::xls {

// A defined name of an .xls whose formula the engine reads wrongly: one that
// uses another of the book's names through a reference of the book itself,
// as the workbook program may write it.
struct LostName {
    QString name;
    // Empty when it uses a sheet's own name through that sheet
    // ("Sheet1!LocalRange"): the engine reads it without the sheet, so that
    // it names nothing. Else the name it uses through the book itself (as the
    // workbook program writes the cells two names share): one later in the
    // book's list of names, whose use the engine reads as an error (it reads
    // one using an earlier name of the book right), or a sheet's own name,
    // which the engine shows without its sheet.
    QString usedName;
};

// Such names of an .xls's workbook stream in the book's order; empty for a
// stream that is no plain BIFF8 workbook.
std::vector<LostName> lostNames(const QByteArray& stream);

// The engine takes some of the workbook program's own names (a print area
// over a whole sheet, a sheet's title) for names of the user's called
// "Excel_BuiltIn_<name>", and writes them so. The workbook stream `written`
// with each such name made the program's own again where the source of its
// sheet holds it so, and each such name of the book where `loaded` holds it
// so. Empty for a stream that is no plain BIFF8 workbook.
QByteArray streamWithOwnNames(QByteArray written, const SheetSources& sources, const QByteArray& loaded,
                              bool* changed = nullptr);

}  // namespace kx::xls
