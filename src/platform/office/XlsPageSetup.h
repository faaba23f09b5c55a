#pragma once
// Private to the office layer: what the engine does not take from an .xls
// (its page setup, the sheets' views, some defined names), read from the file
// itself.

#include "platform/office/CompoundFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kx::office {

// The sheets of an .xls (its workbook stream) set to landscape whose page
// setup says that no printer's values are stored with it. The workbook
// program keeps their orientation; the engine takes it for unknown with the
// printer's values and loads them portrait. Empty for a stream that is no
// plain BIFF8 workbook (encrypted books included).
QStringList xlsLandscapeWithoutPrinter(const QByteArray& stream);

// A sheet's view as an .xls stores it: panes frozen (at rows and columns) or
// split (in twips), the first cells shown, the active pane and its cell, the
// zoom. All 0-based.
struct XlsSheetView {
    bool frozen = false;
    int splitRows = 0, splitCols = 0;  // frozen: rows and columns; split: height and width in twips
    int topRow = 0, leftCol = 0;       // the first cell shown (of the top-left pane)
    int farRow = 0, farCol = 0;        // the first cell of the panes below and right of the split
    int activePane = 3;                // the workbook program's pane: 0 bottom right ... 3 top left
    int cursorRow = 0, cursorCol = 0;
    int zoom = 100;
    // Read from a file: the options of its WINDOW2 record and, as the file
    // holds them, its PANE record and the SELECTION records of its panes,
    // which a save of the sheet as an .xls puts back.
    bool stored = false;
    quint16 windowOptions = 0;
    QByteArray paneRecords;
};

// Each sheet's view of an .xls's workbook stream, by sheet name; empty for a
// stream that is no plain BIFF8 workbook.
std::map<QString, XlsSheetView> xlsSheetViews(const QByteArray& stream);

// A defined name of an .xls whose formula the engine reads wrongly: one that
// uses another of the book's names through a reference of the book itself,
// as the workbook program may write it.
struct XlsLostName {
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
std::vector<XlsLostName> xlsLostNames(const QByteArray& stream);

// A formula's result as an .xls stores it.
struct XlsStoredResult {
    enum class Kind { Number, Text, Truth, Error } kind = Kind::Number;
    double number = 0;  // a number's, or a truth value's as 1 or 0
};

// Each formula cell's stored result, by sheet name and cell (row, column;
// 0-based); empty for a file that is no plain BIFF8 workbook.
std::map<QString, std::map<std::pair<int, int>, XlsStoredResult>> xlsStoredResults(const QString& path);

// The workbook stream of a plain BIFF8 .xls; empty for any other file
// (an encrypted book included).
QByteArray xlsWorkbookStream(const QString& path);
// The same of an .xls read already, and the file read (nothing for one too
// large to be read whole, or no compound file).
QByteArray xlsWorkbookStream(const CompoundFile& file);
std::optional<CompoundFile> xlsFile(const QString& path);

// Where a sheet of a book being saved came from: the workbook stream of the
// .xls it was loaded or gathered from, and its name there; by the sheet's
// name in the book.
struct XlsSheetSource {
    QByteArray stream;
    QString sheet;
};
using XlsSheetSources = std::map<QString, XlsSheetSource>;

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
QByteArray xlsStreamWithStoredResults(const QByteArray& written, const XlsSheetSources& sources,
                                      const std::set<QString>& allAsStored);

// The engine's results of a sheet whose dates it moved are its own, but it
// writes a truth value it worked out as the number 1 or 0. The workbook
// stream `written` with each formula's number 1 or 0 written as the truth
// value where the sheet's source stores a truth value for the formula.
// Empty for a stream that is no plain BIFF8 workbook.
QByteArray xlsStreamWithTruthValues(const QByteArray& written, const XlsSheetSources& sources);

// The cells of the sheet of the stream whose results a save puts back: its
// formulas (none in a book whose results were never worked out, as above),
// and its typed truth values and errors.
std::set<std::pair<int, int>> xlsResultsPutBack(const QByteArray& stream, const QString& sheet);
// The same of every sheet of the stream, by sheet name, read in one pass.
std::map<QString, std::set<std::pair<int, int>>> xlsResultsPutBack(const QByteArray& stream);

// What the engine does not keep of each sheet of an .xls: it knows no very
// hidden sheets (it writes them hidden) and has no draft or black-and-white
// printing or print quality. The workbook stream `written` with each sheet of
// `sources` very hidden where its source has it so, and with the draft and
// black-and-white printing and print quality of its source. Empty for a
// stream that is no plain BIFF8 workbook.
QByteArray xlsStreamWithSheetRecordsKept(const QByteArray& written, const XlsSheetSources& sources);

// The engine sets one zoom for all sheets of a book: the workbook stream
// `written` with each sheet of `zoom` (by name) at its own zoom, in percent.
// Empty for a stream that is no plain BIFF8 workbook.
QByteArray xlsStreamWithZoom(const QByteArray& written, const std::map<QString, int>& zoom);

// A sheet's view goes through the engine in its own terms: a split in
// pixels, counted from row headers as wide as the machine's fonts make them,
// and the active cell of the active pane alone. The workbook stream
// `written` with each sheet of `views` (by name) whose view was read from a
// file shown as the file stores it: its panes, frozen or split, the first
// cells shown, the active pane and each pane's active cell. Empty for a
// stream that is no plain BIFF8 workbook.
QByteArray xlsStreamWithViews(const QByteArray& written, const std::map<QString, XlsSheetView>& views);

// The engine takes some of the workbook program's own names (a print area
// over a whole sheet, a sheet's title) for names of the user's called
// "Excel_BuiltIn_<name>", and writes them so. The workbook stream `written`
// with each such name made the program's own again where the source of its
// sheet holds it so, and each such name of the book where `loaded` holds it
// so. Empty for a stream that is no plain BIFF8 workbook.
QByteArray xlsStreamWithOwnNames(const QByteArray& written, const XlsSheetSources& sources,
                                 const QByteArray& loaded);

// Whether the .xls's workbook stream recommends opening the book read-only
// (its FILESHARING record) without a password to modify it: a suggestion to
// the reader, not a lock. False for a stream that is no plain BIFF8 workbook.
bool xlsReadOnlyRecommended(const QByteArray& stream);

}  // namespace kx::office
