// Gathering a sheet of another book: the sheet copy of importSheet, and what
// such a copy must keep besides: the sheet's visibility, the calendar dates
// of a book of the other date system, and the stored results and names of
// formulas that refer to the rest of their own book.
#include "platform/office/Session.h"
#include "platform/office/SheetProtection.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"
#include "platform/xls/LinkedValues.h"
#include "platform/xls/StoredResults.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XExternalDocLink.hpp>
#include <com/sun/star/sheet/XExternalDocLinks.hpp>
#include <com/sun/star/sheet/XExternalSheetCache.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// The day a book's serial number 0 stands for.
QDate nullDate(const WorkbookState& d) {
    util::Date day;
    Reference<util::XNumberFormatsSupplier>(d.doc, UNO_QUERY_THROW)
        ->getNumberFormatSettings()
        ->getPropertyValue(A("NullDate")) >>= day;
    return QDate(day.Year, day.Month, day.Day);
}

// The ranges of the sheet whose cells are shown as dates (with or without a
// time; a time of day alone is no date).
std::vector<table::CellRangeAddress> datedRanges(const WorkbookState& d, const QString& sheetName) {
    std::vector<table::CellRangeAddress> out;
    auto formats = Reference<util::XNumberFormatsSupplier>(d.doc, UNO_QUERY_THROW)->getNumberFormats();
    auto uniform = Reference<sheet::XUniqueCellFormatRangesSupplier>(d.sheet(sheetName), UNO_QUERY_THROW)
                       ->getUniqueCellFormatRanges();
    for (sal_Int32 i = 0; i < uniform->getCount(); ++i) {
        Reference<sheet::XSheetCellRanges> ranges(uniform->getByIndex(i), UNO_QUERY_THROW);
        sal_Int32 key = 0;
        if (!(propsOf(ranges)->getPropertyValue(A("NumberFormat")) >>= key)) continue;
        sal_Int16 type = 0;
        formats->getByKey(key)->getPropertyValue(A("Type")) >>= type;
        if (!(type & util::NumberFormat::DATE)) continue;
        for (const table::CellRangeAddress& dated : ranges->getRangeAddresses())
            out.push_back(dated);
    }
    return out;
}

// Whether the cell is in one of the ranges.
bool inRanges(const std::vector<table::CellRangeAddress>& ranges, sal_Int32 row, sal_Int32 col) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const table::CellRangeAddress& a) {
        return a.StartRow <= row && row <= a.EndRow && a.StartColumn <= col && col <= a.EndColumn;
    });
}

// Moves every date written as a number on the sheet by days, so that it
// names the same calendar day in a book whose serial numbers start
// elsewhere. Only numbers shown as dates (with or without a time) move: a
// time of day alone, a plain number and a formula stay as they are.
void shiftDates(const WorkbookState& d, const QString& sheetName, int days) {
    auto sheet = d.sheet(sheetName);
    // Numbers written in cells under a date or time format, not formula results.
    const auto constants = Reference<sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                               ->queryContentCells(sheet::CellFlags::DATETIME);
    for (const table::CellRangeAddress& dated : datedRanges(d, sheetName)) {
        auto numbers =
            Reference<sheet::XCellRangesQuery>(constants, UNO_QUERY_THROW)->queryIntersection(dated);
        for (const table::CellRangeAddress& a : numbers->getRangeAddresses()) {
            Sequence<Sequence<Any>> values =
                Reference<sheet::XCellRangeData>(
                    sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                    UNO_QUERY_THROW)
                    ->getDataArray();
            for (sal_Int32 r = 0; r < values.getLength(); ++r) {
                Any* row = values.getArray()[r].getArray();
                for (sal_Int32 c = 0; c < values[r].getLength(); ++c) {
                    double serial = 0;
                    if (row[c] >>= serial) row[c] <<= serial + days;
                }
            }
            enterValues(sheet, a, values);
        }
    }
}

// The formulas of one block of a sheet, in the engine's own notation.
struct FormulaBlock {
    table::CellRangeAddress at;
    Sequence<Sequence<OUString>> formulas;
};

std::vector<FormulaBlock> formulaBlocks(const Reference<sheet::XSpreadsheet>& sheet) {
    std::vector<FormulaBlock> out;
    const auto cells = Reference<sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                           ->queryContentCells(sheet::CellFlags::FORMULA);
    for (const table::CellRangeAddress& a : cells->getRangeAddresses()) {
        Reference<sheet::XCellRangeFormula> block(
            sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow), UNO_QUERY_THROW);
        out.push_back({a, block->getFormulaArray()});
    }
    return out;
}

// An error value typed into a cell of an .xls (#DIV/0!, #REF!, ...) comes in
// as a formula cell without a formula, holding the error: the sheet copy
// turns it into #N/A, and entered again it would become the text "=". Such a
// cell of the copy gets its error as a formula of its own ("=#DIV/0!"),
// which shows and stores the same error.
void keepErrorValues(const WorkbookState& from, const QString& source, const WorkbookState& to,
                     const QString& sheetName) {
    const auto src = from.sheet(source);
    const auto copy = to.sheet(sheetName);
    for (const FormulaBlock& b : formulaBlocks(src)) {
        for (sal_Int32 r = 0; r < b.formulas.getLength(); ++r) {
            for (sal_Int32 c = 0; c < b.formulas[r].getLength(); ++c) {
                const OUString& f = b.formulas[r][c];
                if (f.getLength() > 1 && (f.startsWith("=") || f.startsWith("{"))) continue;
                const auto cell = src->getCellByPosition(b.at.StartColumn + c, b.at.StartRow + r);
                if (cell->getError() == 0) continue;
                const OUString shown = Reference<text::XText>(cell, UNO_QUERY_THROW)->getString();
                if (!shown.startsWith("#")) continue;
                copy->getCellByPosition(b.at.StartColumn + c, b.at.StartRow + r)->setFormula("=" + shown);
            }
        }
    }
}

// The sheets of the source a formula text names as the source file's,
// written '<url>'#$Sheet or '<url>'#$'Sheet name'.
QStringList namedSheets(const QString& formula, const QString& url, QStringList found) {
    const QString mark = QLatin1Char('\'') + url + QStringLiteral("'#$");
    for (qsizetype at = formula.indexOf(mark); at >= 0; at = formula.indexOf(mark, at + 1)) {
        qsizetype i = at + mark.size();
        QString name;
        if (formula.mid(i, 1) == QLatin1String("'")) {
            for (++i; i < formula.size(); ++i) {
                if (formula[i] == QLatin1Char('\'')) {
                    if (formula.mid(i + 1, 1) != QLatin1String("'")) break;
                    ++i;
                }
                name += formula[i];
            }
        } else {
            while (i < formula.size() && formula[i] != QLatin1Char('.'))
                name += formula[i++];
        }
        if (!name.isEmpty() && !found.contains(name)) found << name;
    }
    return found;
}

// A formula copied into another book refers to the other sheets of its own
// book through the source file. The engine does not read that file while
// the book is open with its links not updated, so such a formula, once
// calculated, would show an error. The values of the sheets they name are
// put into the book's copy of the source file's data (as a saved link keeps
// them), and the sheet's formulas are calculated again from it while the
// results of the source are known: what is stored is what the source shows.
// Their texts are left to the formulas themselves: a cell put into that copy
// here would keep General there for good, and a formula of a sheet gathered
// later that repeats it would be stored as 0 once calculated from the copy
// (every sheet copied into the output has the engine calculate the output's
// formulas again). Each formula is calculated before the source's text cells
// show their own formats again, and takes the texts it uses into the copy
// with the text format.
QString urlOf(const WorkbookState& d) {
    return qs(Reference<frame::XModel>(d.doc, UNO_QUERY_THROW)->getURL());
}

// The sheets of the source file the formulas of the blocks name.
QStringList namedSheets(const std::vector<FormulaBlock>& blocks, const QString& url) {
    QStringList sheets;
    for (const FormulaBlock& b : blocks)
        for (const auto& row : b.formulas)
            for (const OUString& f : row)
                sheets = namedSheets(qs(f), url, sheets);
    return sheets;
}

// Written again, a block's formulas are calculated anew; reading their
// results calculates them now.
void workOutAgain(const Reference<sheet::XSpreadsheet>& sheet, const FormulaBlock& b) {
    enterFormulas(sheet, b.at, b.formulas);
    Reference<sheet::XCellRangeData>(
        sheet->getCellRangeByPosition(b.at.StartColumn, b.at.StartRow, b.at.EndColumn, b.at.EndRow),
        UNO_QUERY_THROW)
        ->getDataArray();
}

// Where the copy's dates were moved by days, the dates of those sheets (the
// numbers shown as dates, typed or worked out) go into the copy moved so
// too, and are noted for the save to keep them so beside the link. The
// engine keeps a value it put into the copy itself (a formula looked it up
// as the sheet came in), not the one given here: the formulas using it then
// show another day than their book, and the check of what a save stores
// leaves the sheet out.
void keepOuterReferences(const WorkbookState& from, WorkbookState& to,
                         const Reference<sheet::XSpreadsheet>& sheet, const std::vector<FormulaBlock>& blocks,
                         const QStringList& sheets, int days) {
    if (sheets.isEmpty()) return;
    const QString url = urlOf(from);

    Reference<sheet::XExternalDocLinks> links(propsOf(to.doc)->getPropertyValue(A("ExternalDocLinks")),
                                              UNO_QUERY_THROW);
    const auto link = links->addDocLink(ou(url));
    for (const QString& name : sheets) {
        if (!from.sheets()->hasByName(ou(name))) continue;
        const auto src = from.sheet(name);
        // A cache of the whole sheet: a cell not in it is empty.
        const auto cache = link->addSheetCache(ou(name), false);
        const auto filled = Reference<sheet::XCellRangesQuery>(src, UNO_QUERY_THROW)
                                ->queryContentCells(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                                                    sheet::CellFlags::STRING | sheet::CellFlags::FORMULA);
        const std::vector<table::CellRangeAddress> dated =
            days == 0 ? std::vector<table::CellRangeAddress>() : datedRanges(from, name);
        for (const table::CellRangeAddress& a : filled->getRangeAddresses()) {
            Reference<sheet::XCellRangeData> block(
                src->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                UNO_QUERY_THROW);
            const Sequence<Sequence<Any>> values = block->getDataArray();
            for (sal_Int32 r = 0; r < values.getLength(); ++r) {
                for (sal_Int32 c = 0; c < values[r].getLength(); ++c) {
                    if (values[r][c].getValueTypeClass() == uno::TypeClass_STRING) continue;
                    const sal_Int32 row = a.StartRow + r, col = a.StartColumn + c;
                    double serial = 0;
                    if (inRanges(dated, row, col) && (values[r][c] >>= serial)) {
                        cache->setCellValue(col, row, Any(serial + days));
                        to.linkedDatesMoved[from.path][name][{row, col}] = serial + days;
                    } else {
                        cache->setCellValue(col, row, values[r][c]);
                    }
                }
            }
        }
    }

    for (const FormulaBlock& b : blocks)
        workOutAgain(sheet, b);
}

// The save keeps the values of the sheets of an .xls the copy's formulas
// name beside the links to them, as its file stores them; a text longer than
// such a value may be cannot be kept there (the cell would show nothing), so
// the sheet is not gathered. Empty when all can be kept.
QString linkedValuesRefusal(const WorkbookState& from, const QStringList& sheets) {
    const QByteArray& stream = from.loadedStream();
    if (stream.isEmpty()) return {};
    for (const QString& name : sheets)
        if (!xls::textTooLongToLink(stream, name).isEmpty())
            return QStringLiteral(
                       "参照するシート「%1」に 255 文字を超える文字列があり、"
                       "リンク先の値として保存できません。")
                .arg(name);
    return {};
}

// A formula that refers to another book comes out of the sheet copy without
// that reference. The values the source holds of the other books (as its
// file stored them, not read again) go into the output's copy of their data,
// and each such formula is written again as the source has it, so it stays
// a link and shows its value. A formula that refers to another book and to
// a sheet of its own book cannot be written so: the sheet is not gathered.
void keepOtherBooksLinks(const WorkbookState& from, const QString& source, const WorkbookState& to,
                         const QString& sheetName, const QString& own) {
    Reference<sheet::XExternalDocLinks> fromLinks(propsOf(from.doc)->getPropertyValue(A("ExternalDocLinks")),
                                                  UNO_QUERY_THROW);
    QStringList urls;
    for (const OUString& url : fromLinks->getElementNames())
        if (qs(url) != own) urls << qs(url);
    if (urls.isEmpty()) return;
    struct Linking {
        sal_Int32 col, row;
        OUString formula;
    };
    std::vector<Linking> cells;
    QStringList sheets;
    for (const OUString& name : from.sheets()->getElementNames())
        sheets << qs(name);
    for (const FormulaBlock& b : formulaBlocks(from.sheet(source))) {
        for (sal_Int32 r = 0; r < b.formulas.getLength(); ++r) {
            for (sal_Int32 c = 0; c < b.formulas[r].getLength(); ++c) {
                const QString f = qs(b.formulas[r][c]);
                if (std::none_of(urls.begin(), urls.end(), [&](const QString& url) {
                        return f.contains(QLatin1Char('\'') + url + QStringLiteral("'#"));
                    }))
                    continue;
                if (namesOwnSheet(f, sheets))
                    throw LayerError{
                        QStringLiteral("シート「%1」の数式は他のブックとこのブックのシートを参照して"
                                       "いるため、まとめられません。")
                            .arg(source)};
                cells.push_back({b.at.StartColumn + c, b.at.StartRow + r, b.formulas[r][c]});
            }
        }
    }
    if (cells.empty()) return;
    Reference<sheet::XExternalDocLinks> toLinks(propsOf(to.doc)->getPropertyValue(A("ExternalDocLinks")),
                                                UNO_QUERY_THROW);
    for (const QString& url : urls) {
        const Reference<sheet::XExternalDocLink> held(fromLinks->getByName(ou(url)), UNO_QUERY_THROW);
        const auto link = toLinks->addDocLink(ou(url));
        for (const OUString& name : held->getElementNames()) {
            const Reference<sheet::XExternalSheetCache> values(held->getByName(name), UNO_QUERY_THROW);
            const auto cache = link->addSheetCache(name, false);
            for (const sal_Int32 row : values->getAllRows())
                for (const sal_Int32 col : values->getAllColumns(row))
                    cache->setCellValue(col, row, values->getCellValue(col, row));
        }
    }
    const auto sheet = to.sheet(sheetName);
    for (const Linking& cell : cells)
        sheet->getCellByPosition(cell.col, cell.row)->setFormula(cell.formula);
}

// A formula whose whole result is a cell of another book takes the kind of
// its result from the number format of that cell, and the .xls filter
// stores a result by its kind: a text cell under General gives a number
// kind, stored as 0. The engine keeps that format with the cell in the
// book's copy of the other file's data, taken when the copied sheet first
// looks the cell up, and keeps it for good (neither the values put in later
// nor a calculation after the source is closed change it). So while a sheet
// is copied, the text cells of the other sheets of its book (and the
// formulas there whose result is text) show the text format. The source is
// open read-only and never saved; the change is undone once the sheet is
// gathered, so the source's sheets, and the copies made of them, keep their
// own formats. A sheet protected without a password is opened for the change
// and protected again after it; one protected with a password keeps its
// formats, and is noted.
class TextCellsShownAsText {
public:
    TextCellsShownAsText(const WorkbookState& from, const QString& except) : doc_(from.doc) {
        // A book of one sheet has no other sheet to show so.
        if (from.sheets()->getElementNames().getLength() <= 1) return;
        if (Reference<sheet::XCellRangesQuery>(from.sheet(except), UNO_QUERY_THROW)
                ->queryContentCells(sheet::CellFlags::FORMULA)
                ->getCount() == 0)
            return;
        // An undo manager that is locked does not record the change: the source is left alone.
        const auto undo = Reference<document::XUndoManagerSupplier>(doc_, UNO_QUERY_THROW)->getUndoManager();
        if (!undo.is() || undo->isLocked()) return;
        undo_ = undo;
        try {
            showAsText(from, except);
        } catch (...) {
            try {
                restore();
            } catch (const uno::Exception&) {
                // What cannot be restored is lost with the engine.
            }
            throw;
        }
    }
    // The sheets protected with a password, whose text cells could not be shown so.
    const QStringList& lockedSheets() const { return locked_; }
    TextCellsShownAsText(const TextCellsShownAsText&) = delete;
    TextCellsShownAsText& operator=(const TextCellsShownAsText&) = delete;
    // The source's own formats back; the book is left as it was opened.
    void restore() {
        if (!undo_.is() || restored_) return;
        restored_ = true;
        closeContext();
        if (undo_->getAllUndoActionTitles().getLength() > steps_) undo_->undo();
        for (auto& lift : lifts_)
            lift->protectAgain();
        lifts_.clear();
        propsOf(doc_)->setPropertyValue(A("IsChangeReadOnlyEnabled"), Any(changeReadOnly_));
        Reference<util::XModifiable> modifiable(doc_, UNO_QUERY);
        if (modifiable.is()) modifiable->setModified(modified_);
    }
    ~TextCellsShownAsText() {
        try {
            restore();
        } catch (const uno::Exception&) {
            // The engine is gone or the book closed: nothing is left to restore.
        }
    }

private:
    void showAsText(const WorkbookState& from, const QString& except) {
        const auto props = propsOf(doc_);
        props->getPropertyValue(A("IsChangeReadOnlyEnabled")) >>= changeReadOnly_;
        Reference<util::XModifiable> modifiable(doc_, UNO_QUERY);
        modified_ = modifiable.is() && modifiable->isModified();
        props->setPropertyValue(A("IsChangeReadOnlyEnabled"), Any(true));
        auto formats = Reference<util::XNumberFormatsSupplier>(doc_, UNO_QUERY_THROW)->getNumberFormats();
        sal_Int32 text = formats->queryKey(A("@"), lang::Locale(), false);
        if (text < 0) text = formats->addNew(A("@"), lang::Locale());
        // The protections are lifted outside the step undone.
        std::vector<Reference<sheet::XSpreadsheet>> open;
        for (const OUString& name : from.sheets()->getElementNames()) {
            if (qs(name) == except) continue;
            const auto other = from.sheet(qs(name));
            lifts_.push_back(std::make_unique<SheetProtectionLift>(other));
            if (lifts_.back()->isOpen())
                open.push_back(other);
            else
                locked_ << qs(name);
        }
        steps_ = undo_->getAllUndoActionTitles().getLength();
        undo_->enterUndoContext(A("kx-text-kinds"));
        open_ = true;
        for (const auto& other : open) {
            Reference<sheet::XCellRangesQuery> query(other, UNO_QUERY_THROW);
            for (const auto& cells : {query->queryContentCells(sheet::CellFlags::STRING),
                                      query->queryFormulaCells(sheet::FormulaResult::STRING)})
                if (cells->getCount() > 0) propsOf(cells)->setPropertyValue(A("NumberFormat"), Any(text));
        }
        closeContext();
    }
    void closeContext() {
        if (!open_) return;
        open_ = false;
        undo_->leaveUndoContext();
    }

    Reference<lang::XComponent> doc_;
    Reference<document::XUndoManager> undo_;  // set once the source is changed
    std::vector<std::unique_ptr<SheetProtectionLift>> lifts_;
    QStringList locked_;
    bool changeReadOnly_ = false;
    bool modified_ = false;
    bool open_ = false;  // inside the undo context
    // The steps there were to undo before the change; a change that left no
    // step (no text cell anywhere) leaves nothing to undo.
    sal_Int32 steps_ = std::numeric_limits<sal_Int32>::max();
    bool restored_ = false;
};

// Whether a formula's result may change from one calculation to the next.
bool volatileFormula(const QString& formula) {
    static const QRegularExpression functions(
        QStringLiteral("\\b(NOW|TODAY|RAND|RANDBETWEEN|OFFSET|INDIRECT|INFO|CELL)\\("),
        QRegularExpression::CaseInsensitiveOption);
    return formula.contains(functions);
}

// Whether every cell of the ranges is one of the cells.
bool allCellsIn(const Sequence<table::CellRangeAddress>& ranges, const std::set<std::pair<int, int>>& cells) {
    for (const table::CellRangeAddress& a : ranges)
        for (sal_Int32 r = a.StartRow; r <= a.EndRow; ++r)
            for (sal_Int32 c = a.StartColumn; c <= a.EndColumn; ++c)
                if (!cells.count({r, c})) return false;
    return true;
}

// Notes what the formulas of the copy that name the rest of the source show
// in the source, for the check of what a save stores; but for the cells whose
// results the save takes from the source's file. Where the copy's dates were
// moved by days, a result shown as a date is to name the same day as in the
// source, so it is noted moved as the dates are: one worked out from a
// number that is no date (which stays as it is) then differs, and the sheet
// is not gathered.
void noteGatheredResults(const WorkbookState& from, const QString& source, WorkbookState& to,
                         const QString& sheetName, const QString& url,
                         const std::set<std::pair<int, int>>& putBack, int days) {
    const auto sheet = to.sheet(sheetName);
    const std::vector<table::CellRangeAddress> dated =
        days == 0 ? std::vector<table::CellRangeAddress>() : datedRanges(to, sheetName);
    const auto src = from.sheet(source);
    // A formula using a name that refers to the rest of the source (=Day)
    // names it too.
    const QStringList linked = namesReferringTo(to, sheetName, url);
    std::map<std::pair<int, int>, WorkbookState::GatheredResult> results;
    const auto shown = Reference<sheet::XCellRangesQuery>(src, UNO_QUERY_THROW)
                           ->queryFormulaCells(sheet::FormulaResult::VALUE | sheet::FormulaResult::STRING);
    for (const table::CellRangeAddress& a : shown->getRangeAddresses()) {
        const Sequence<Sequence<OUString>> formulas =
            Reference<sheet::XCellRangeFormula>(
                sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                UNO_QUERY_THROW)
                ->getFormulaArray();
        const Sequence<Sequence<Any>> values =
            Reference<sheet::XCellRangeData>(
                src->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                UNO_QUERY_THROW)
                ->getDataArray();
        for (sal_Int32 r = 0; r < formulas.getLength(); ++r) {
            for (sal_Int32 c = 0; c < formulas[r].getLength(); ++c) {
                const QString f = qs(formulas[r][c]);
                if ((namedSheets(f, url, {}).isEmpty() && !usesName(f, linked)) || volatileFormula(f) ||
                    putBack.count({a.StartRow + r, a.StartColumn + c}))
                    continue;
                WorkbookState::GatheredResult result;
                result.text = !(values[r][c] >>= result.number);
                if (!result.text && inRanges(dated, a.StartRow + r, a.StartColumn + c)) result.number += days;
                results[{a.StartRow + r, a.StartColumn + c}] = result;
            }
        }
    }
    if (results.empty())
        to.gatheredResults.erase(sheetName);
    else
        to.gatheredResults[sheetName] = std::move(results);
}

// A sheet of the source protected with a password that a formula of the copy
// names while the copy has text results: such a result may be saved as a
// number, so the sheet is not gathered. Empty when there is none.
QString lockedSource(const QStringList& locked, const WorkbookState& to, const QString& sheetName,
                     const QString& url) {
    if (locked.isEmpty()) return {};
    const auto sheet = to.sheet(sheetName);
    if (Reference<sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
            ->queryFormulaCells(sheet::FormulaResult::STRING)
            ->getCount() == 0)
        return {};
    for (const QString& name : namedSheets(formulaBlocks(sheet), url))
        if (locked.contains(name)) return name;
    return {};
}

}  // namespace

bool namesOwnSheet(const QString& formula, const QStringList& sheets) {
    for (const QString& name : sheets) {
        QString quoted = name;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        for (const QString& mark : {QLatin1Char('$') + name + QLatin1Char('.'),
                                    QStringLiteral("$'") + quoted + QStringLiteral("'.")})
            for (qsizetype at = formula.indexOf(mark); at >= 0; at = formula.indexOf(mark, at + 1))
                if (at == 0 || formula[at - 1] != QLatin1Char('#')) return true;
    }
    return false;
}

void workOutLinkedDatesAgain(const WorkbookState& d) {
    if (d.linkedDatesMoved.empty()) return;
    for (const QString& name : d.datesMoved) {
        const auto sheet = d.sheet(name);
        // One protected with a password names no other sheet (it is not gathered so).
        SheetProtectionLift lift(sheet);
        if (!lift.isOpen()) continue;
        for (const FormulaBlock& b : formulaBlocks(sheet)) {
            if (std::none_of(b.formulas.begin(), b.formulas.end(), [](const Sequence<OUString>& row) {
                    return std::any_of(row.begin(), row.end(),
                                       [](const OUString& f) { return f.indexOf("'#$") >= 0; });
                }))
                continue;
            workOutAgain(sheet, b);
        }
        lift.protectAgain();
    }
}

Status Workbook::gatherSheet(Workbook& from, const QString& source, int position, QString* newName) {
    // Only the stored kind of some results hangs on it: the sheet is gathered
    // without it when the source cannot show its text cells so.
    QString lost;
    if (Status st = guarded(session_, QStringLiteral("シートを取り込めません。"),
                            [&] { lost = office::lostNameUse(*from.d_, source); });
        !st || !lost.isEmpty())
        return st ? Status::failure(lost) : st;
    std::unique_ptr<TextCellsShownAsText> shown;
    guarded(session_, QString(), [&] { shown = std::make_unique<TextCellsShownAsText>(*from.d_, source); });
    QString got;
    if (Status st = importSheet(from, source, position, &got); !st) return st;
    // A copy whose name is taken is named "<name>_2" (or _3, ...), which may
    // pass the 31 characters a sheet name of the workbook format holds: the
    // name is then cut before its number.
    constexpr int kLongestName = 31;
    for (int n = 2; got.size() > kLongestName; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        const QString shorter = source.left(kLongestName - suffix.size()) + suffix;
        if (!findSheet(shorter).isEmpty()) continue;
        if (Status st = renameSheet(got, shorter); !st) return st;
        got = shorter;
    }
    if (newName) *newName = got;
    return guarded(session_, QStringLiteral("シートを取り込めません。"), [&] {
        // The copy of a shown sheet is shown.
        bool visible = true;
        propsOf(from.d_->sheet(source))->getPropertyValue(A("IsVisible")) >>= visible;
        if (!visible) propsOf(d_->sheet(got))->setPropertyValue(A("IsVisible"), Any(false));
        // A copy protected without a password is opened for what follows and
        // protected again as it came. One protected with a password can be
        // changed neither here nor when its text results are written at the
        // save: such a sheet with text results, or with formulas to work out
        // again, is not gathered.
        // The results of an .xls a save takes from its file (none where the
        // dates move), and whether they hold all of the copy's text results:
        // then nothing of them is worked out in the output.
        const int days = nullDate(*d_).daysTo(nullDate(*from.d_));
        const auto copy = d_->sheet(got);
        // How the copy's formulas name the rest of their book.
        const QString url = urlOf(*from.d_);
        const std::set<std::pair<int, int>> putBack =
            days == 0 ? xls::resultsPutBack(from.d_->loadedStream(), source)
                      : std::set<std::pair<int, int>>();
        const bool textsPutBack = allCellsIn(Reference<sheet::XCellRangesQuery>(copy, UNO_QUERY_THROW)
                                                 ->queryFormulaCells(sheet::FormulaResult::STRING)
                                                 ->getRangeAddresses(),
                                             putBack);
        SheetProtectionLift lift(copy);
        if (!lift.isOpen() && (!textsPutBack || !namedSheets(formulaBlocks(copy), url).isEmpty()))
            throw LayerError{protectedResultsRefusal(source)};
        if (days != 0) {
            shiftDates(*d_, got, days);
            d_->datesMoved.insert(got);
        }
        keepErrorValues(*from.d_, source, *d_, got);
        // The copy's formulas as they stay (an error typed in comes as a formula of its own).
        const std::vector<FormulaBlock> blocks = formulaBlocks(copy);
        const QStringList named = namedSheets(blocks, url);
        keepOuterReferences(*from.d_, *d_, copy, blocks, named, days);
        if (const QString refusal = linkedValuesRefusal(*from.d_, named); !refusal.isEmpty())
            throw LayerError{refusal};
        keepOtherBooksLinks(*from.d_, source, *d_, got, url);
        noteGatheredResults(*from.d_, source, *d_, got, url, putBack, days);
        if (shown) {
            const QString locked =
                textsPutBack ? QString() : lockedSource(shown->lockedSheets(), *d_, got, url);
            if (!locked.isEmpty()) throw LayerError{protectedResultsRefusal(locked)};
            shown->restore();
        }
        lift.protectAgain();
        if (!from.d_->loadedStream().isEmpty()) d_->gatheredFrom[got] = {from.d_->path, source, days == 0};
    });
}

}  // namespace kx::office
