#pragma once
// Private to the office layer: what a workbook holds, and lookups shared by
// the files that implement it.

#include "platform/io/OwnFolder.h"
#include "platform/office/Session.h"
#include "platform/office/Types.h"
#include "platform/office/UnoUtil.h"
#include "platform/ui/FailureReasons.h"
#include "platform/xls/CompoundFile.h"
#include "platform/xls/LinkedValues.h"
#include "platform/xls/Names.h"
#include "platform/xls/Views.h"

#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <QFileInfo>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kx::office {

struct WorkbookState {
    css::uno::Reference<css::lang::XComponent> doc;
    QString filter;            // the filter the book was loaded by
    QString path;              // where it was loaded from or last saved to
    QString password;          // the one it was opened with, kept by in-place saves
    bool macrosAdded = false;  // a macro module went in through the layer
    // Each sheet's view as its .xls holds it, and whether a sheet came in
    // from another book (the engine would save the views by position).
    std::map<QString, xls::SheetView> views;
    bool sheetsBroughtIn = false;
    // Names of the .xls the engine read wrongly for a name they use.
    std::vector<xls::LostName> namesLost;
    // What each gathered sheet's formulas that name the rest of their book
    // showed as the sheet came in, by cell (row, column): a text, or a number
    // (truth values as 1 and 0; a date moved as the sheet's dates were).
    struct GatheredResult {
        bool text = false;
        double number = 0;
    };
    std::map<QString, std::map<std::pair<int, int>, GatheredResult>> gatheredResults;
    // The sheets the layer put into the book (by their names now), and
    // whether any other sheet, as the book was loaded, had cells written or
    // was renamed or removed: the results its file stores for its formulas
    // then no longer hold for the book.
    std::set<QString> sheetsAdded;
    bool loadedSheetsChanged = false;
    // The sheets gathered from a plain .xls, by their names now: each one's
    // file and name there, and whether a save takes the results of its
    // formulas from that file (not when its dates moved, nor once its cells
    // were written).
    struct Origin {
        QString path, sheet;
        bool results = false;
    };
    std::map<QString, Origin> gatheredFrom;
    // The gathered sheets whose dates were moved as they came in (their book
    // counts its days from another year than this one), by their names now.
    std::set<QString> datesMoved;
    // The dates of the other sheets of such a book that the book's copy of
    // its file's values holds moved, by the file's path (`Origin::path`),
    // its sheet and cell.
    std::map<QString, xls::NumbersBySheet> linkedDatesMoved;
    void noteAdded(const QString& sheet) { sheetsAdded.insert(sheet); }
    void noteWritten(const QString& sheet) {
        if (const auto origin = gatheredFrom.find(sheet); origin != gatheredFrom.end())
            origin->second.results = false;
        if (!sheetsAdded.count(sheet)) loadedSheetsChanged = true;
    }
    void noteRenamed(const QString& from, const QString& to) {
        if (auto origin = gatheredFrom.extract(from)) {
            origin.key() = to;
            gatheredFrom.insert(std::move(origin));
        }
        if (datesMoved.erase(from)) datesMoved.insert(to);
        if (sheetsAdded.erase(from))
            sheetsAdded.insert(to);
        else
            loadedSheetsChanged = true;
    }
    void noteRemoved(const QString& sheet) {
        gatheredFrom.erase(sheet);
        datesMoved.erase(sheet);
        if (!sheetsAdded.erase(sheet)) loadedSheetsChanged = true;
    }
    // The .xls the book was loaded from, as it was when first asked for
    // (at the open), read once until the book is saved; nothing for any
    // other book. And its workbook stream, empty then.
    const xls::CompoundFile* loadedFile() const;
    const QByteArray& loadedStream() const;
    // The .xls read as the book was opened, kept as the one reading of it.
    void keepLoadedFile(xls::CompoundFile file);
    void forgetLoadedFile() { loaded_.reset(); }
    // Before a save in the format the book was loaded from: the .xls read
    // (when it was not yet) and its workbook stream kept without what no
    // pass of the save reads of it (xls::compactStream), the whole stream
    // let go by the stream and by the file (whose other streams stay) and
    // handed back to the system, so that it is not held beside the one the
    // engine writes. A stream that is no plain BIFF8 workbook stays whole.
    // Never for a book whose sheets are gathered into another: the linked
    // values read its cells.
    void compactLoadedStream();

    // Closes the book; the references it held go into `parts` when given
    // (to be let go later), else at once.
    void closeDoc(std::vector<css::uno::Reference<css::uno::XInterface>>* parts = nullptr);
    // The book as a spreadsheet document and its sheets, asked of the engine
    // once and held until the book closes: every call over the bridge costs
    // a round trip, and the sheets are looked up by nearly every step.
    css::uno::Reference<css::sheet::XSpreadsheetDocument> sdoc() const;
    css::uno::Reference<css::sheet::XSpreadsheets> sheets() const;
    // The book's page styles, held as its sheets are.
    css::uno::Reference<css::container::XNameContainer> pageStyles() const;
    // These throw when the name is unknown; callers turn that into a Status.
    css::uno::Reference<css::sheet::XSpreadsheet> sheet(const QString& name) const;
    int sheetIndex(const QString& name) const;
    css::uno::Reference<css::table::XCellRange> range(const QString& sheetName,
                                                      const QString& rangeText) const;
    css::uno::Reference<css::chart::XChartDocument> chart(const QString& sheetName,
                                                          const QString& chartName) const;

    // A drawing object has one wrapper in the engine at a time, made when it
    // is first asked for. A wrapper released over the bridge is torn down in
    // the engine while the next call may already be making a new one for the
    // same object, and for that moment the new one answers as a shape of no
    // kind and no name: a chart looked up then is not found. So every
    // wrapper handed to us is held until the book closes, and the engine
    // hands out the same one each time.
    void holdShape(const css::uno::Reference<css::uno::XInterface>& shape) const;

private:
    mutable css::uno::Reference<css::sheet::XSpreadsheetDocument> sdoc_;
    mutable css::uno::Reference<css::sheet::XSpreadsheets> sheets_;
    mutable css::uno::Reference<css::container::XNameContainer> pageStyles_;
    mutable std::map<const css::uno::XInterface*, css::uno::Reference<css::uno::XInterface>> heldShapes_;
    struct Loaded {
        std::optional<xls::CompoundFile> file;
        QByteArray stream;
    };
    mutable std::optional<Loaded> loaded_;
};

// Before a save as .xls: whether the engine writes the macro storage anew
// from its own copy of the code, or writes back the storage the book was
// loaded with, byte for byte.
void chooseMacroExport(const css::uno::Reference<css::uno::XComponentContext>& context, bool anew);
// After a save as .xls of a book loaded from the .xls `loaded`: its macro
// storage put into the file written where the engine left it out. Whether
// the file changed.
bool keepMacroStorage(const xls::CompoundFile& loaded, xls::CompoundFile& written);

// A new page style of the book, named for the sheet, holding everything the
// source style holds, its scale or fit to pages as it was, given to the sheet.
css::uno::Reference<css::beans::XPropertySet> givePageStyleOf(
    const WorkbookState& d, const QString& sheetName,
    const css::uno::Reference<css::beans::XPropertySet>& source);

// A page style of the imported sheet's own with everything the source
// sheet's style holds.
void giveImportedPageStyle(const WorkbookState& from, const QString& sourceSheet, const WorkbookState& to,
                           const QString& sheetName);

// The page style the sheet uses now.
css::uno::Reference<css::beans::XPropertySet> sheetPageStyle(const WorkbookState& d,
                                                             const QString& sheetName);

// A page style of the sheet's own, made on first need, so that setting up one
// sheet never changes another that shares the book's default style.
css::uno::Reference<css::beans::XPropertySet> ownPageStyle(const WorkbookState& d, const QString& sheetName);

// Runs body while the sheet (at index in its book), when it prints whole,
// prints its first cell alone. Each change of a sheet's page style or titles
// has the engine count the sheet's pages, and to count them over the whole
// sheet it measures every text that might run on into the next column,
// formulas' results included: seconds on a sheet of tens of thousands of
// rows, for a count the book does not keep. Over one cell the count costs
// nothing. The sheet prints whole again afterwards, also when the body fails.
void withFirstCellPrinted(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, int index,
                          bool printsWhole, const std::function<void()>& body);

// Lays the given sheets' pages landscape where the engine loaded them
// portrait, each sheet in a page style of its own; a sheet it cannot reach
// stays as loaded.
void keepLandscape(const WorkbookState& d, const QStringList& sheets);

// The engine takes the values of a book it has open from the book itself,
// not from its copy of them beside the link: the formulas of a gathered
// sheet whose dates were moved, worked out while its book was open, show
// that book's dates unmoved. Before the book's formulas are checked or
// saved (its sources closed), those naming another book's sheets are worked
// out anew from the copy, whose dates are moved.
void workOutLinkedDatesAgain(const WorkbookState& d);

// Whether the formula text (the engine's notation) names one of the sheets
// of its own book, as $Name. or $'Name'. (a sheet of another book reads
// '<url>'#$Name.).
bool namesOwnSheet(const QString& formula, const QStringList& sheets);

// The names of the book, and of its sheet given, whose formulas refer to the
// file at url (written '<url>'#$Sheet.A1), or use such a name in turn.
QStringList namesReferringTo(const WorkbookState& d, const QString& sheet, const QString& url);
// Whether the formula text (the engine's notation) uses one of the names.
bool usesName(const QString& formula, const QStringList& names);

// Why the sheet of the source cannot be gathered for a name it uses that the
// engine read without the sheets of the names it uses in turn; empty when
// there is none.
QString lostNameUse(const WorkbookState& from, const QString& source);

// Why the engine read a name wrongly, to go before "ため": "シート名付きで…を使っている".
QString lostNameReason(const xls::LostName& name);

// Whether the book's cells cannot be changed: it was opened read-only, and
// its cells were not made changeable (as they are for a book its file only
// recommends opening read-only).
bool cellsReadOnly(const css::uno::Reference<css::lang::XComponent>& doc);

// Where a range of the engine lies.
css::table::CellRangeAddress addressOf(const css::uno::Reference<css::table::XCellRange>& r);

// Writes formulas (the engine's own notation) into the range a of the sheet,
// so that each is worked out anew. A block write empties the notes of the
// cells it writes, and an array formula ("{=...}") cannot be written in
// parts: runs of plain cells go in one call each, a cell with a note alone,
// and array formulas are left as they are.
void enterFormulas(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                   const css::table::CellRangeAddress& a,
                   const css::uno::Sequence<css::uno::Sequence<rtl::OUString>>& formulas);
// Writes numbers and texts into the range a the same way, each cell with a
// note alone.
void enterValues(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                 const css::table::CellRangeAddress& a,
                 const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& values);

// Holds back the engine's fitting of row heights while it lives.
class HeightHold {
public:
    explicit HeightHold(const css::uno::Reference<css::lang::XComponent>& doc);
    ~HeightHold();
    HeightHold(const HeightHold&) = delete;
    HeightHold& operator=(const HeightHold&) = delete;

private:
    css::uno::Reference<css::beans::XPropertySet> settings_;
    bool held_ = false;
};

// Thrown inside the layer for our own checks; caught with the engine's exceptions.
struct LayerError {
    QString text;
};

// A folder of our own beside a file the engine writes, which replaces the
// target only when whole; throws a LayerError with what when there is none.
io::OwnFolder saveFolder(const QFileInfo& target, const QString& what);
// The name the engine writes the target under in its save folder: a short
// one with the target's suffix. The engine keeps a lock file of its own
// beside what it writes, named after it with eight characters more, which a
// name near the system's limit would exceed; the rename into place gives the
// file its own name.
QString savedName(const QFileInfo& target);

// Runs one call of the layer: our own refusals and the engine's exceptions
// become a failed Status; an engine that has gone ends the session, so the
// next open starts a new one.
template <class F>
Status guarded(Session& session, const QString& what, F&& body) {
    try {
        body();
        return Status::success();
    } catch (const LayerError& e) {
        return Status::failure(e.text);
    } catch (...) {
        const QString why = uno_util::currentExceptionText();
        if (uno_util::engineGone()) session.shutdown();
        return Status::failure(ui::reasons::withReason(what, why));
    }
}

// The same for calls that read a value: nothing when they fail.
template <class T, class F>
std::optional<T> guardedValue(Session& session, F&& body) {
    try {
        return body();
    } catch (const LayerError&) {
        return std::nullopt;
    } catch (...) {
        if (uno_util::engineGone()) session.shutdown();
        return std::nullopt;
    }
}

}  // namespace kx::office
