#!/usr/bin/python3
"""Writes a 97-2003 workbook (python3-xlwt) as the workbook program stores it,
with what the spreadsheet engine does not write itself: sheets each with a
view of its own (frozen or split panes, the active cell, the top-left cell
shown and the zoom), text centred across a selection and list validations on
whole columns.

    write_xlwt_book.py OUT.xls JSON
    write_xlwt_book.py OUT.xls @FILE    (the JSON read from FILE)

JSON is a list of sheets, each an object with
    "name"      the sheet's name (a number is written in its A1 unless
                "blank" is true);
    "cells"     [[row, col, value], ...] more values;
    "freeze"    [rows, cols] frozen above and left of the panes, or
    "split"     [height, width] of the top and left panes in twips;
    "shown"     [row, col] of the first cell shown (of the top-left pane);
    "top"       [row, col] of the first cell shown below/right of the panes;
    "cell"      [row, col] of the active cell (0-based);
    "pane cells" [[pane, row, col], ...] the active cells of the other panes
                (0 bottom right, 1 top right, 2 bottom left, 3 top left);
    "zoom"      the zoom in percent;
    "active"    true for the sheet the book opens on;
    "across"    [row, first col, last col, text]: the text centred across
                the selection of those cells;
    "formats"   [[row, col, style], ...] cells without a value, formatted
                with the xlwt style string ("pattern: pattern solid");
    "hidden"    true for a hidden sheet, "very" for a very hidden one;
    "password"  the sheet protected with this password;
    "lists"     list validations: [[first row, last row, first col, last col],
                [item, ...]] (0-based, rows up to 65535);
    "formulas"  [[row, col, formula, stored], ...]: formulas (xlwt's
                notation) with the result the workbook program stored for
                them, a number, a text, true or false, or {"error": "#NUM!"};
    "typed"     [[row, col, value], ...]: truth values (true, false) and
                errors ("#DIV/0!") typed into cells;
    "print"     {"draft": true, "black and white": true, "quality": dpi}: the
                sheet's printing in draft, in black and white, at that quality;
    "own names" the workbook program's own names of the sheet: "Print_Area"
                (over the whole sheet; a formula of the book must name the
                sheet) and "Sheet_Title" (the sheet's name);
    "uses"      [[row, col, name], ...] formulas that are a defined name of
                the book alone (=name), each with the result stored as in
                "formulas" when given ([row, col, name, stored]);
    "dates"     [[row, col], ...] the cells of "cells", "formulas" and "uses"
                there shown as dates ("yyyy-mm-dd").
Besides the sheets, JSON may be an object {"sheets": [...], "names": [...],
"read-only recommended": true, "1904 dates": true}, the book then marked so
(its FILESHARING record, without a password) and counting its days from
1904, whose names are the book's own
(workbook-level) defined names, in the book's order (the workbook program
lists them alphabetically), each
    {"name": N, "sheet": S, "cells": "B4:N4"}  a range of a sheet (with
                                               "scope": S, the name is
                                               that sheet's own), or
    {"name": N, "intersect": [A, B]}           the cells two names share
                                               ("A B"), written as the
                                               workbook program writes it:
                                               A through the book's own
                                               reference, B by its number.
xlwt writes no SELECTION, DVAL, DV or NAME record and no formula using a
name; they are written here, a SELECTION for the pane that holds the active
cell (and one for each of the "pane cells"), as the workbook program writes
them. It stores every formula's result
as an empty text; the results of "formulas" are put into the saved file.
"""
import json
import struct
import sys

import xlrd
import xlwt
from xlrd import compdoc
from xlwt import Worksheet  # the class

from compound_file import single_stream_file
from read_biff import BOF, BOUNDSHEET, insert_records, records, unicode_string

_panes = Worksheet._Worksheet__panes_rec


def _pane_of(sheet):
    """The pane the workbook program keeps the active cell in."""
    has_rows = bool(sheet.horz_split_pos)
    has_cols = bool(sheet.vert_split_pos)
    if has_rows and has_cols:
        return 0
    if has_cols:
        return 1
    if has_rows:
        return 2
    return 3


def _record(rtype, data):
    return struct.pack("<HH", rtype, len(data)) + data


def _empty_text():
    """An empty string of a DV record, as the workbook program writes it."""
    return struct.pack("<HB", 1, 0) + b"\0"


def _list_validation(rows_cols, items):
    first_row, last_row, first_col, last_col = rows_cols
    # A list (type 3) given in the rule itself, blanks allowed, error shown.
    options = 3 | 0x80 | 0x100 | 0x80000
    text = "\0".join(items).encode("latin-1")
    rule = struct.pack("<BBB", 0x17, len(text), 0) + text
    data = struct.pack("<I", options) + _empty_text() * 4
    data += struct.pack("<HH", len(rule), 0) + rule + struct.pack("<HH", 0, 0)
    data += struct.pack("<H4H", 1, first_row, last_row, first_col, last_col)
    return _record(0x01BE, data)


def _with_selection_and_validations(sheet):
    out = _panes(sheet)
    for pane, row, col in getattr(sheet, "kx_pane_cells", []):
        out += _record(0x001D, struct.pack("<BHHHH", pane, row, col, 0, 1) +
                       struct.pack("<HHBB", row, row, col, col))
    cell = getattr(sheet, "kx_cell", None)
    if cell is not None:
        row, col = cell
        out += _record(0x001D, struct.pack("<BHHHH", _pane_of(sheet), row, col, 0, 1) +
                       struct.pack("<HHBB", row, row, col, col))
    lists = getattr(sheet, "kx_lists", [])
    if lists:
        out += _record(0x01B2, struct.pack("<HIII", 0, 0, 0, 0xFFFFFFFF) + struct.pack("<I", len(lists)))
        for rows_cols, items in lists:
            out += _list_validation(rows_cols, items)
    return out


Worksheet._Worksheet__panes_rec = _with_selection_and_validations

FORMULA, STRING, EXTERNSHEET, NAME = 0x0006, 0x0207, 0x0017, 0x0018
OWN_NAMES = {"Print_Area": 0x06, "Sheet_Title": 0x0C}
ERRORS = {text: code for code, text in xlrd.error_text_from_code.items()}


def _result(stored):
    """The eight bytes of a FORMULA record's result, and the STRING record
    of a text."""
    if isinstance(stored, bool):
        return struct.pack("<BBBBHH", 1, 0, int(stored), 0, 0, 0xFFFF), b""
    if isinstance(stored, dict):
        return struct.pack("<BBBBHH", 2, 0, ERRORS[stored["error"]], 0, 0, 0xFFFF), b""
    if isinstance(stored, str):
        if not stored:
            return struct.pack("<BBBBHH", 3, 0, 0, 0, 0, 0xFFFF), b""
        text = struct.pack("<HB", len(stored), 1) + stored.encode("utf-16-le")
        return struct.pack("<BBBBHH", 0, 0, 0, 0, 0, 0xFFFF), _record(STRING, text)
    return struct.pack("<d", stored), b""


def _own_name(code, sheet, formula):
    data = struct.pack("<HBBHHHBBBB", 0x20, 0, 1, len(formula), 0, sheet + 1, 0, 0, 0, 0)
    return _record(NAME, data + bytes([0, code]) + formula)


def _own_names(stream, names, sheet_names):
    """The NAME records of the names ({sheet index: [name, ...]}) and where
    they go: after the book's names, else after the EXTERNSHEET record, else
    after the last BOUNDSHEET."""
    at, refs = None, []
    for pos, rtype, data in records(stream):
        if rtype in (EXTERNSHEET, BOUNDSHEET, NAME):
            at = pos + 4 + len(data)
        if rtype == EXTERNSHEET:
            refs = [struct.unpack_from("<HHH", data, 2 + 6 * i) for i in range(struct.unpack_from("<H", data)[0])]
    added = b""
    for sheet, wanted in sorted(names.items()):
        for name in wanted:
            if name == "Print_Area":
                formula = struct.pack("<BHHHHH", 0x3B, refs.index((0, sheet, sheet)), 0, 65535, 0, 255)
            else:
                text = sheet_names[sheet].encode("latin-1")
                formula = struct.pack("<BBB", 0x17, len(text), 0) + text
            added += _own_name(OWN_NAMES[name], sheet, formula)
    return at, added


FILESHARING = 0x005B


def _finish(path, results, names, sheet_names, read_only_recommended=False):
    """The saved book with the results stored ({sheet: {(row, col): stored}}),
    the program's own names and the mark recommending to open it read-only."""
    with open(path, "rb") as f:
        stream = compdoc.CompDoc(f.read()).get_named_stream("Workbook")
    sheets = {struct.unpack_from("<I", data)[0]: unicode_string(data, 6, length_bytes=1)[0]
              for _, rtype, data in records(stream) if rtype == BOUNDSHEET}
    patched, added, cells = bytearray(stream), {}, {}
    for pos, rtype, data in records(stream):
        if rtype == BOF and pos in sheets:
            cells = results.get(sheets[pos], {})
        elif rtype == FORMULA and struct.unpack_from("<HH", data) in cells:
            result, text = _result(cells[struct.unpack_from("<HH", data)])
            patched[pos + 10:pos + 18] = result
            if text:
                added[pos + 4 + len(data)] = text
    if names:
        at, records_of_names = _own_names(stream, names, sheet_names)
        added[at] = records_of_names
    if read_only_recommended:
        # Right after the book's BOF, as the workbook program writes it.
        first = next(records(stream))
        added[first[0] + 4 + len(first[2])] = _record(FILESHARING, struct.pack("<HHHB", 1, 0, 0, 0))
    with open(path, "wb") as f:
        f.write(single_stream_file(insert_records(bytes(patched), added)))


_OWN_BOOK = 0xFFFE  # a reference of the book itself, no sheet of it


def _cell_range(text):
    """(first row, last row, first col, last col), 0-based, of "B4:N4"."""
    def cell(a1):
        letters = a1.rstrip("0123456789")
        col = 0
        for ch in letters:
            col = col * 26 + ord(ch.upper()) - ord("A") + 1
        return int(a1[len(letters):]) - 1, col - 1
    first, _, last = text.partition(":")
    (r1, c1), (r2, c2) = cell(first), cell(last or first)
    return r1, r2, c1, c2


def _reference(book, sheet_index):
    """The EXTERNSHEET entry of the book's own sheet (or of the book itself)."""
    refs = book._Workbook__sheet_refs
    if book._ownbook_supbookx is None:
        book.setup_ownbook()
    key = (book._ownbook_supbookx, sheet_index, sheet_index)
    if key not in refs:
        refs[key] = len(refs)
    return refs[key]


def _name_formula(book, name, numbers, sheets):
    if "intersect" in name:
        first, second = name["intersect"]
        inner = (struct.pack("<BHHH", 0x39, _reference(book, _OWN_BOOK), numbers[first], 0) +
                 struct.pack("<BHH", 0x23, numbers[second], 0) + b"\x0f")
        return struct.pack("<BH", 0x29, len(inner)) + inner
    r1, r2, c1, c2 = _cell_range(name["cells"])
    return struct.pack("<BHHHHH", 0x3B, _reference(book, sheets.index(name["sheet"])), r1, r2, c1, c2)


def _name_use(number):
    """A cell formula that is the name of that number alone."""
    formula = xlwt.Formula("0")
    formula._Formula__parser.rpn = struct.pack("<BHH", 0x43, number, 0)
    return formula


def _name_records(book, names, numbers, sheets):
    out = b""
    for n in names:
        formula = _name_formula(book, n, numbers, sheets)
        text = n["name"].encode("latin-1")
        scope = sheets.index(n["scope"]) + 1 if "scope" in n else 0
        out += _record(NAME, struct.pack("<HBBHHHBBBBB", 0, 0, len(text), len(formula), 0, scope, 0, 0, 0, 0, 0) +
                       text + formula)
    return out


def main(path, spec):
    if spec.startswith("@"):
        with open(spec[1:], encoding="utf-8") as f:
            spec = f.read()
    spec = json.loads(spec)
    book_names = spec.get("names", []) if isinstance(spec, dict) else []
    recommended = isinstance(spec, dict) and spec.get("read-only recommended", False)
    sheets = spec["sheets"] if isinstance(spec, dict) else spec
    book = xlwt.Workbook()
    book.dates_1904 = isinstance(spec, dict) and spec.get("1904 dates", False)
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    results, names = {}, {}
    numbers = {n["name"]: i + 1 for i, n in enumerate(book_names)}
    if book_names:
        # The names follow the book's own references, as its NAME records must.
        references = book._Workbook__all_links_rec
        name_records = []
        book._Workbook__all_links_rec = lambda: references() + name_records[0]
    for i, s in enumerate(sheets):
        sheet = book.add_sheet(s["name"])
        dates = {tuple(cell) for cell in s.get("dates", [])}

        def format_of(row, col):
            return date_style if (row, col) in dates else xlwt.Style.default_style
        if not s.get("blank"):
            sheet.write(0, 0, i + 1)
        for row, col, style in s.get("formats", []):
            sheet.write(row, col, None, xlwt.easyxf(style))
        if s.get("hidden"):
            sheet.visibility = 2 if s["hidden"] == "very" else 1
        if s.get("password"):
            sheet.protect = True
            sheet.password = s["password"]
        for row, col, value in s.get("cells", []):
            sheet.write(row, col, value, format_of(row, col))
        for row, col, value in s.get("typed", []):
            if isinstance(value, bool):
                sheet.write(row, col, value)
            else:
                sheet.row(row).set_cell_error(col, value)
        for row, col, formula, stored in s.get("formulas", []):
            sheet.write(row, col, xlwt.Formula(formula), format_of(row, col))
            results.setdefault(s["name"], {})[(row, col)] = stored
        if s.get("own names"):
            names[i] = s["own names"]
        printing = s.get("print", {})
        sheet.print_draft = int(printing.get("draft", False))
        sheet.print_colour = int(not printing.get("black and white", False))
        if "quality" in printing:
            sheet.print_hres = sheet.print_vres = printing["quality"]
        if "freeze" in s:
            sheet.panes_frozen = True
            sheet.remove_splits = True
            sheet.horz_split_pos, sheet.vert_split_pos = s["freeze"]
        elif "split" in s:
            sheet.panes_frozen = False
            sheet.split_position_units_are_twips = True
            sheet.horz_split_pos, sheet.vert_split_pos = s["split"]
            sheet.active_pane = 0 if all(s["split"]) else (2 if s["split"][0] else 1)
        if "shown" in s:
            sheet.first_visible_row, sheet.first_visible_col = s["shown"]
        if "top" in s:
            sheet.horz_split_first_visible, sheet.vert_split_first_visible = s["top"]
        if "cell" in s:
            sheet.kx_cell = s["cell"]
        if "pane cells" in s:
            sheet.kx_pane_cells = s["pane cells"]
        if "zoom" in s:
            sheet.normal_magn = s["zoom"]
        if "across" in s:
            row, first, last, text = s["across"]
            style = xlwt.easyxf("align: horiz centre_across_selection")
            for col in range(first, last + 1):
                sheet.write(row, col, text if col == first else "", style)
        for row, col, name, *stored in s.get("uses", []):
            sheet.write(row, col, _name_use(numbers[name]), format_of(row, col))
            if stored:
                results.setdefault(s["name"], {})[(row, col)] = stored[0]
        sheet.kx_lists = s.get("lists", [])
        if s.get("active"):
            book.active_sheet = i
            sheet.selected = True
    if book_names:
        name_records.append(_name_records(book, book_names, numbers, [s["name"] for s in sheets]))
    book.save(path)
    if results or names or recommended:
        _finish(path, results, names, [s["name"] for s in sheets], recommended)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
