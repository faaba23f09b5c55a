#pragma once
// The results an .xls stores for its formulas, and the truth values and
// errors typed into its cells.

#include "platform/xls/Records.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kx::xls {

// A formula's result as an .xls stores it.
struct StoredResult {
    enum class Kind { Number, Text, Truth, Error } kind = Kind::Number;
    double number = 0;  // a number's, or a truth value's as 1 or 0
};

// Each formula cell's stored result, by sheet name and cell (row, column;
// 0-based); empty for a file that is no plain BIFF8 workbook.
std::map<QString, std::map<std::pair<int, int>, StoredResult>> storedResults(const QString& path);

// The engine works every formula of an .xls out anew when it loads the book,
// and writes its own results, which are not always the ones the workbook
// program stored (a truth value compared with a number, an error of another
// kind, a number shown as text), and text results as the number 0 unless
// they are entered again; a truth value or an error typed into a cell it
// writes as a formula of it. This is the workbook stream `written` (as the
// engine saved the book) with the formulas' results put back as each sheet's
// source stores them, in every formula cell the sheet and its source both
// have, and each typed truth value or error as it was typed; a text comes
// with its STRING record, and the stream positions the records hold move
// along. In a book none of whose formulas stores a result other than an
// empty text, the results were never worked out (programs that write books
// without working their formulas out store an empty text for every
// formula): its cells keep the engine's results, except on the sheets of
// `allAsStored`, whose text results the engine could not write. In any other
// book a stored empty text is the formula's result, and comes back.
// Empty for a stream that is no plain BIFF8 workbook.
QByteArray streamWithStoredResults(QByteArray written, const SheetSources& sources,
                                   const std::set<QString>& allAsStored, bool* changed = nullptr);

// The engine's results of a sheet whose dates it moved are its own, but it
// writes a truth value it worked out as the number 1 or 0. The workbook
// stream `written` with each formula's number 1 or 0 written as the truth
// value where the sheet's source stores a truth value for the formula.
// Empty for a stream that is no plain BIFF8 workbook.
QByteArray streamWithTruthValues(QByteArray written, const SheetSources& sources, bool* changed = nullptr);

// The cells of the sheet of the stream whose results a save puts back: its
// formulas (none in a book whose results were never worked out, as above),
// and its typed truth values and errors.
std::set<std::pair<int, int>> resultsPutBack(const QByteArray& stream, const QString& sheet);
// The same of every sheet of the stream, by sheet name, read in one pass: in
// the order of the cells, as a list (a book may have a formula on every row).
std::map<QString, std::vector<std::pair<int, int>>> resultsPutBack(const QByteArray& stream);

}  // namespace kx::xls
