#pragma once
// The values of the books an .xls links to, as
// the workbook program keeps them beside the links.

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

namespace kx::xls {

// A formula of a sheet gathered from another book that refers to another
// sheet of its own book refers to that book's file, and the saved book keeps
// the values of that file's sheets beside the link (its XCT and CRN records),
// for the workbook program and the engine to show them while the links are
// not updated. The engine writes of them only the numbers of the cells its
// own copy of the file's data holds. This is the workbook stream `written`
// with, after the SUPBOOK record of each file of `files` (by its absolute
// path; the workbook stream of each) and for each sheet that record names,
// every value the file stores in that sheet: numbers, texts, truth values,
// errors and the formulas' stored results; but where the file stores an
// empty text as a formula's result (taken for one never worked out) the
// engine's value, as it wrote it, stays. `folder` is the folder the engine
// wrote the book in, from which it wrote the paths of the files relative.
// The numbers of `moved` (by the file's path as in `files`, then by sheet
// and cell: row, column, 0-based) go in place of the file's: the dates of a
// file counting its days from another year than the book, moved to name the
// same days in the book.
// Empty for a stream that is no plain BIFF8 workbook.
using NumbersBySheet = std::map<QString, std::map<std::pair<int, int>, double>>;
QByteArray streamWithLinkedValues(QByteArray written, const std::map<QString, QByteArray>& files,
                                  const QString& folder, const std::map<QString, NumbersBySheet>& moved = {},
                                  bool* changed = nullptr);

// The first text of the workbook stream's sheet longer than a text of those
// values may be (255 characters), or nothing.
QString textTooLongToLink(const QByteArray& stream, const QString& sheet);

}  // namespace kx::xls
