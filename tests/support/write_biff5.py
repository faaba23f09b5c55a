#!/usr/bin/python3
"""Writes a small Excel 95 (BIFF5) workbook: the compound file with its "Book"
stream, one worksheet named by the second argument holding the text "abc" in
A1 and the numbers 1, 2, ... down column B. The engine reads such books but
no longer writes them, so tests make them here.

    write_biff5.py OUT.xls SHEET
"""
import struct
import sys

ENDOFCHAIN, FREESECT, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


def record(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def book_stream(sheet):
    name = sheet.encode("cp1252")
    rows = 300  # enough for a stream beyond the mini-stream cutoff of 4096 bytes
    cells = record(0x0204, struct.pack("<HHHH", 0, 0, 15, 3) + b"abc")
    for r in range(rows):
        cells += record(0x0203, struct.pack("<HHHd", r, 1, 15, float(r + 1)))
    sheet_part = (record(0x0809, struct.pack("<HHHH", 0x0500, 0x0010, 0, 0))
                  + record(0x0000, struct.pack("<HHHHH", 0, rows, 0, 2, 0)) + cells + record(0x000A))
    def globals_part(offset):
        return (record(0x0809, struct.pack("<HHHH", 0x0500, 0x0005, 0, 0))
                + record(0x0042, struct.pack("<H", 1252))
                + record(0x0031, struct.pack("<HHHHHBBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0, 5) + b"Arial") * 5
                + record(0x00E0, struct.pack("<HHHHII", 0, 0, 0xFFF5, 0x20, 0, 0)) * 15
                + record(0x00E0, struct.pack("<HHHHII", 0, 0, 0x0001, 0x20, 0, 0))
                + record(0x0085, struct.pack("<IHB", offset, 0, len(name)) + name) + record(0x000A))
    head = globals_part(0)
    return globals_part(len(head)) + sheet_part


def directory_entry(name, kind, child, start, size):
    encoded = (name + "\0").encode("utf-16-le")
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
            + struct.pack("<III", start, size, 0))


def compound_file(stream):
    data = stream + b"\0" * (-len(stream) % 512)
    count = len(data) // 512
    fat = [FATSECT, ENDOFCHAIN] + [3 + i for i in range(count - 1)] + [ENDOFCHAIN]
    fat += [FREESECT] * (128 - len(fat))
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
              + struct.pack("<I", 0) + struct.pack("<I", FREESECT) * 108)
    directory = (directory_entry("Root Entry", 5, 1, ENDOFCHAIN, 0)
                 + directory_entry("Book", 2, NOSTREAM, 2, len(stream))).ljust(512, b"\0")
    return header + struct.pack("<128I", *fat) + directory + data


with open(sys.argv[1], "wb") as out:
    out.write(compound_file(book_stream(sys.argv[2])))
