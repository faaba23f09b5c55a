#!/usr/bin/env python3
"""Compares sheets of two saved books with an independent .xls reader.

    same_cells.py SOURCE RESULT SHEET[=RESULTSHEET] ...

For each pair it compares every cell's stored value and type (a date by its
calendar date in each book's own date system) and the sheet's visibility
(0 visible, 1 hidden, 2 very hidden). Prints one line per difference and
nothing when the sheets agree.
"""
import sys

import xlrd


def shown(book, cell):
    if cell.ctype == xlrd.XL_CELL_DATE:
        return ("date", xlrd.xldate_as_tuple(cell.value, book.datemode))
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return ("error", xlrd.error_text_from_code.get(cell.value, cell.value))
    if cell.ctype == xlrd.XL_CELL_BLANK:
        return ("empty", "")
    return (cell.ctype, cell.value)


def cell_at(sheet, row, col):
    if row < sheet.nrows and col < sheet.ncols:
        return sheet.cell(row, col)
    return xlrd.sheet.Cell(xlrd.XL_CELL_EMPTY, "")


def main():
    source = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    result = xlrd.open_workbook(sys.argv[2], formatting_info=True)
    for pair in sys.argv[3:]:
        name, _, other = pair.partition("=")
        a = source.sheet_by_name(name)
        b = result.sheet_by_name(other or name)
        if a.visibility != b.visibility:
            print(f"{pair}: visibility {a.visibility} became {b.visibility}")
        for row in range(max(a.nrows, b.nrows)):
            for col in range(max(a.ncols, b.ncols)):
                was = shown(source, cell_at(a, row, col))
                now = shown(result, cell_at(b, row, col))
                if (was[0] in ("empty", 0)) and (now[0] in ("empty", 0)):
                    continue
                if was != now:
                    print(f"{pair}!{xlrd.formula.cellname(row, col)}: {was} became {now}")


main()
