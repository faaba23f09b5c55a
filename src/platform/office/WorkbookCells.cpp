// Writing cells of a user's book again without losing what they carry
// besides their content.
#include "platform/office/WorkbookState.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>

#include <set>
#include <utility>

namespace kx::office {

using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// The cells of the range that carry a note, as (row, column).
std::set<std::pair<sal_Int32, sal_Int32>> notedCells(const Reference<sheet::XSpreadsheet>& sheet,
                                                     const table::CellRangeAddress& a) {
    std::set<std::pair<sal_Int32, sal_Int32>> out;
    const auto found =
        Reference<sheet::XCellRangesQuery>(
            sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow), UNO_QUERY_THROW)
            ->queryContentCells(sheet::CellFlags::ANNOTATION);
    for (const table::CellRangeAddress& n : found->getRangeAddresses())
        for (sal_Int32 r = n.StartRow; r <= n.EndRow; ++r)
            for (sal_Int32 c = n.StartColumn; c <= n.EndColumn; ++c)
                out.emplace(r, c);
    return out;
}

// The part of a block of rows from top to bottom, first to last column.
template <class T>
Sequence<Sequence<T>> part(const Sequence<Sequence<T>>& rows, sal_Int32 top, sal_Int32 bottom,
                           sal_Int32 first, sal_Int32 last) {
    Sequence<Sequence<T>> out(bottom - top + 1);
    for (sal_Int32 r = top; r <= bottom; ++r)
        out.getArray()[r - top] = Sequence<T>(rows[r].getConstArray() + first, last - first + 1);
    return out;
}

// Writes rows into the range a: block(range, rows) for each part that a
// block write may take, and single(cell, value) for each noted cell; cells
// skip(row, column) names (positions within the range) are left alone. A
// range without notes and skipped cells is one block, any other is gone
// through row by row.
template <class T, class Skip, class BlockWrite, class SingleWrite>
void inRuns(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& a,
            const Sequence<Sequence<T>>& rows, Skip skip, BlockWrite block, SingleWrite single) {
    const auto noted = notedCells(sheet, a);
    const sal_Int32 height = a.EndRow - a.StartRow + 1, width = a.EndColumn - a.StartColumn + 1;
    const auto apart = [&](sal_Int32 r, sal_Int32 c) {
        return skip(r, c) || noted.count({a.StartRow + r, a.StartColumn + c}) > 0;
    };
    const auto write = [&](sal_Int32 top, sal_Int32 bottom, sal_Int32 first, sal_Int32 last) {
        block(sheet->getCellRangeByPosition(a.StartColumn + first, a.StartRow + top, a.StartColumn + last,
                                            a.StartRow + bottom),
              part(rows, top, bottom, first, last));
    };
    bool whole = true;
    for (sal_Int32 r = 0; r < height && whole; ++r)
        for (sal_Int32 c = 0; c < width && whole; ++c)
            whole = !apart(r, c);
    if (whole) {
        write(0, height - 1, 0, width - 1);
        return;
    }
    for (sal_Int32 r = 0; r < height; ++r) {
        for (sal_Int32 c = 0; c < width;) {
            if (apart(r, c)) {
                if (!skip(r, c))
                    single(sheet->getCellByPosition(a.StartColumn + c, a.StartRow + r), rows[r][c]);
                ++c;
                continue;
            }
            sal_Int32 end = c;
            while (end < width && !apart(r, end))
                ++end;
            write(r, r, c, end - 1);
            c = end;
        }
    }
}

}  // namespace

void enterFormulas(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& a,
                   const Sequence<Sequence<OUString>>& formulas) {
    inRuns(
        sheet, a, formulas, [&](sal_Int32 r, sal_Int32 c) { return formulas[r][c].startsWith("{"); },
        [](const Reference<table::XCellRange>& range, const Sequence<Sequence<OUString>>& cells) {
            Reference<sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->setFormulaArray(cells);
        },
        [](const Reference<table::XCell>& cell, const OUString& formula) { cell->setFormula(formula); });
}

void enterValues(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& a,
                 const Sequence<Sequence<Any>>& values) {
    inRuns(
        sheet, a, values, [](sal_Int32, sal_Int32) { return false; },
        [](const Reference<table::XCellRange>& range, const Sequence<Sequence<Any>>& cells) {
            Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(cells);
        },
        [](const Reference<table::XCell>& cell, const Any& value) {
            double number = 0;
            OUString text;
            if (value >>= number)
                cell->setValue(number);
            else if (value >>= text)
                Reference<text::XText>(cell, UNO_QUERY_THROW)->setString(text);
        });
}

}  // namespace kx::office
