#!/usr/bin/env python3
"""Writes a book whose cells hold typed error values, as users' books have them.

    error_book.py PATH

Sheet "Consts": A1:A6 the error constants #NULL!, #DIV/0!, #VALUE!, #REF!,
#NAME?, #NUM! and A7 #N/A, B1 the number 7. Sheet "Refs": the same constants
in C1:C7, and in A1:A7 formulas that repeat Consts!A1:A7, B1 one that
divides by zero. Sheet "Alone": the constants in A1:A7 and nothing else.
"""
import sys

import xlwt

# By code: xlwt spells some of them wrongly.
ERRORS = [0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A]

book = xlwt.Workbook()
consts = book.add_sheet("Consts")
refs = book.add_sheet("Refs")
alone = book.add_sheet("Alone")
for row, error in enumerate(ERRORS):
    consts.row(row).set_cell_error(0, error)
    refs.row(row).set_cell_error(2, error)
    alone.row(row).set_cell_error(0, error)
    refs.write(row, 0, xlwt.Formula("Consts!A%d" % (row + 1)))
consts.write(0, 1, 7)
refs.write(0, 1, xlwt.Formula("Consts!B1/0"))
book.save(sys.argv[1])
