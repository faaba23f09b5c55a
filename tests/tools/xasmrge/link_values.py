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
from read_biff import records, unicode_string  # noqa: E402

SUPBOOK, XCT, CRN, BOUNDSHEET, EXTSST, INDEX, BOF, EOF = (
    0x01AE, 0x0059, 0x005A, 0x0085, 0x00FF, 0x020B, 0x0809, 0x000A)
ENDOFCHAIN, FREESECT, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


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
    shift = len(added)
    out = bytearray(stream[:at] + added + stream[at:])
    for pos, rtype, data in records(bytes(out)):
        body = pos + 4
        if rtype == BOUNDSHEET:
            (offset,) = struct.unpack_from("<I", data)
            struct.pack_into("<I", out, body, offset + shift)
        elif rtype == EXTSST:
            for i in range(2, len(data) - 7, 8):
                (offset,) = struct.unpack_from("<I", data, i)
                struct.pack_into("<I", out, body + i, offset + shift)
        elif rtype == INDEX:
            for i in range(12, len(data) - 3, 4):
                (offset,) = struct.unpack_from("<I", data, i)
                if offset:
                    struct.pack_into("<I", out, body + i, offset + shift)
    return bytes(out)


def directory_entry(name, kind, child, start, size):
    encoded = (name + "\0").encode("utf-16-le")
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child) + b"\0" * 36
            + struct.pack("<III", start, size, 0))


def compound_file(stream):
    """A compound file of 512-byte sectors holding the one stream "Workbook",
    made 4096 bytes long at least (zeros after its last record), so that it
    lies in ordinary sectors."""
    stream = stream.ljust(max(len(stream), 4096), b"\0")
    data = stream + b"\0" * (-len(stream) % 512)
    count = len(data) // 512
    fat_sectors = 1
    while fat_sectors * 128 < fat_sectors + 1 + count:
        fat_sectors += 1
    fat = [FATSECT] * fat_sectors + [ENDOFCHAIN]  # the FAT, then the directory
    first = len(fat)
    fat += [first + i + 1 for i in range(count - 1)] + [ENDOFCHAIN]
    fat += [FREESECT] * (fat_sectors * 128 - len(fat))
    difat = list(range(fat_sectors)) + [FREESECT] * (109 - fat_sectors)
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, fat_sectors, fat_sectors, 0, 4096, ENDOFCHAIN, 0,
                            ENDOFCHAIN, 0)
              + struct.pack("<109I", *difat))
    directory = (directory_entry("Root Entry", 5, 1, ENDOFCHAIN, 0)
                 + directory_entry("Workbook", 2, NOSTREAM, first, len(stream))).ljust(512, b"\0")
    return header + struct.pack("<%dI" % len(fat), *fat) + directory + data


def main():
    path, wanted = sys.argv[1], json.loads(sys.argv[2])
    with open(path, "rb") as f:
        stream = compdoc.CompDoc(f.read()).get_named_stream("Workbook")
    book = with_values(stream, wanted)
    with open(path, "wb") as f:
        f.write(compound_file(book))


main()
