#!/usr/bin/python3
"""Gives a book the engine saved the values its links to another book show,
as the workbook program stores them: an XCT record and CRN records for each
sheet of the other book, after that book's SUPBOOK record. The engine writes
the links (SUPBOOK, EXTERNSHEET and the formulas) but not these values, and
reads a link's value from them when it loads the book.

    link_values.py FILE JSON

JSON maps a sheet name of the other book to its values, [[row, col, number],
...] (0-based). The book is written back with its workbook stream alone.
"""
import json
import os
import struct
import sys

from xlrd import compdoc

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from compound_file import single_stream_file  # noqa: E402
from read_biff import insert_records, records, unicode_string  # noqa: E402

SUPBOOK, XCT, CRN = 0x01AE, 0x0059, 0x005A


def record(rtype, data):
    return struct.pack("<HH", rtype, len(data)) + data


def sheet_names(supbook):
    (count,) = struct.unpack_from("<H", supbook)
    _, pos = unicode_string(supbook, 2)
    names = []
    for _ in range(count):
        name, pos = unicode_string(supbook, pos)
        names.append(name)
    return names


def values_of(names, wanted):
    out = b""
    for sheet, cells in wanted.items():
        out += record(XCT, struct.pack("<hH", len(cells), names.index(sheet)))
        for row, col, number in cells:
            out += record(CRN, struct.pack("<BBHBd", col, col, row, 0x01, float(number)))
    return out


def with_values(stream, wanted):
    """The stream with the values after the other book's SUPBOOK, and every
    stream position the records hold moved by what went in."""
    at = added = None
    for pos, rtype, data in records(stream):
        if rtype == SUPBOOK and data[2:4] not in (b"\x01\x04", b"\x01\x3a"):
            added = values_of(sheet_names(data), wanted)
            at = pos + 4 + len(data)
            break
    if at is None:
        raise SystemExit("no SUPBOOK of another book")
    return insert_records(stream, {at: added})


def main():
    path, wanted = sys.argv[1], json.loads(sys.argv[2])
    with open(path, "rb") as f:
        stream = compdoc.CompDoc(f.read()).get_named_stream("Workbook")
    book = with_values(stream, wanted)
    with open(path, "wb") as f:
        f.write(single_stream_file(book))


main()
