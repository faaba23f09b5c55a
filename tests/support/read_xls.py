#!/usr/bin/env python3
# Reads a saved report with an independent .xls reader and prints what the
# test asks for as JSON: sheet names, cells (value, type, fill colour index,
# number format, the date tuple of a date cell) and the hyperlinks of one
# sheet, which sheets are selected, and the smallest number of the whole book.
#   read_xls.py FILE LINKSHEET SHEET!CELL ...
import json
import sys

import xlrd


def cell_pos(name):
    col = 0
    i = 0
    while name[i].isalpha():
        col = col * 26 + ord(name[i].upper()) - 64
        i += 1
    return int(name[i:]) - 1, col - 1


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    out = {"sheets": book.sheet_names(), "cells": {}, "links": [],
           "selected": [sheet.sheet_selected for sheet in book.sheets()]}
    numbers = [c.value for sheet in book.sheets() for row in range(sheet.nrows)
               for c in sheet.row(row) if c.ctype == xlrd.XL_CELL_NUMBER]
    out["smallest"] = min(numbers) if numbers else None
    link_sheet = sys.argv[2]
    if link_sheet in book.sheet_names():
        for link in book.sheet_by_name(link_sheet).hyperlink_list:
            out["links"].append({"row": link.frowx, "col": link.fcolx, "type": link.type,
                                 "textmark": link.textmark, "desc": link.desc})
    for spec in sys.argv[3:]:
        sheet_name, cell = spec.rsplit("!", 1)
        sheet = book.sheet_by_name(sheet_name)
        row, col = cell_pos(cell)
        if row >= sheet.nrows or col >= sheet.ncols:
            out["cells"][spec] = None
            continue
        c = sheet.cell(row, col)
        xf = book.xf_list[c.xf_index]
        out["cells"][spec] = {"value": c.value, "type": c.ctype,
                              "fill": xf.background.pattern_colour_index,
                              "format": book.format_map[xf.format_key].format_str}
        if c.ctype == xlrd.XL_CELL_DATE:
            out["cells"][spec]["date"] = list(xlrd.xldate_as_tuple(c.value, book.datemode))
    json.dump(out, sys.stdout, ensure_ascii=False)


main()
