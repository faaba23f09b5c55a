#!/usr/bin/python3
"""Lists the page-setup records of a saved .xls, sheet by sheet.

Reads the workbook stream with xlrd's compound-document reader and walks its
BIFF8 records itself, so that what the file holds is seen as written, not as a
reader interprets it. Prints one line per record of interest:

    <sheet name>\t<RECORD>\t<value>

where the value is the text of HEADER/FOOTER, the number of a margin, the flag
of HCENTER, VCENTER, PRINTHEADERS and PRINTGRIDLINES, the paper size, scale,
fit counts and flags of SETUP with its start page and header and footer margins,
the byte count of PLS, the active sheet's index of WINDOW1 and the active cell
of SELECTION ("row,col", 0-based). The records of a chart embedded in a sheet
(a substream of its own inside the sheet's) are listed under "<sheet>/chart".
"""
import struct
import sys

from xlrd import compdoc

NAMES = {
    0x004D: "PLS",
    0x00A1: "SETUP",
    0x0026: "LEFTMARGIN",
    0x0027: "RIGHTMARGIN",
    0x0028: "TOPMARGIN",
    0x0029: "BOTTOMMARGIN",
    0x0014: "HEADER",
    0x0015: "FOOTER",
    0x0083: "HCENTER",
    0x0084: "VCENTER",
    0x002A: "PRINTHEADERS",
    0x002B: "PRINTGRIDLINES",
    0x003D: "WINDOW1",
    0x001D: "SELECTION",
}
BOF, EOF, BOUNDSHEET = 0x0809, 0x000A, 0x0085


def unicode_string(data, pos, length_bytes=2):
    """A BIFF8 unicode string: its text and the position after it."""
    if length_bytes == 2:
        (count,) = struct.unpack_from("<H", data, pos)
    else:
        count = data[pos]
    pos += length_bytes
    flags = data[pos]
    pos += 1
    rich = runs = 0
    if flags & 0x08:
        (rich,) = struct.unpack_from("<H", data, pos)
        pos += 2
    if flags & 0x04:
        (runs,) = struct.unpack_from("<I", data, pos)
        pos += 4
    if flags & 0x01:
        text = data[pos:pos + 2 * count].decode("utf-16-le")
        pos += 2 * count
    else:
        text = data[pos:pos + count].decode("latin-1")
        pos += count
    return text, pos + 4 * rich + runs


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        yield pos, rtype, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def value(rtype, data):
    if rtype in (0x0014, 0x0015):
        return unicode_string(data, 0)[0] if data else ""
    if rtype in (0x0026, 0x0027, 0x0028, 0x0029):
        return repr(struct.unpack_from("<d", data)[0])
    if rtype in (0x0083, 0x0084, 0x002A, 0x002B):
        return str(struct.unpack_from("<H", data)[0])
    if rtype == 0x00A1:
        paper, scale, start, fit_w, fit_h, flags = struct.unpack_from("<6H", data)
        header, footer = struct.unpack_from("<2d", data, 16)
        return "paper=%d scale=%d fitw=%d fith=%d flags=0x%04x start=%d header=%r footer=%r" % (
            paper, scale, fit_w, fit_h, flags, start, header, footer)
    if rtype == 0x003D:
        return str(struct.unpack_from("<H", data, 10)[0])
    if rtype == 0x001D:
        row, col = struct.unpack_from("<HH", data, 1)
        return "%d,%d" % (row, col)
    return str(len(data))


def main(path):
    doc = compdoc.CompDoc(open(path, "rb").read())
    stream = doc.get_named_stream("Workbook") or doc.get_named_stream("Book")
    sheets = {}
    depth = 0
    for pos, rtype, data in records(stream):
        if rtype == BOUNDSHEET:
            (offset,) = struct.unpack_from("<I", data)
            sheets[offset] = unicode_string(data, 6, length_bytes=1)[0]
    current = "(globals)"
    for pos, rtype, data in records(stream):
        if rtype == BOF:
            depth += 1
            if pos in sheets:
                current = sheets[pos]
        elif rtype == EOF:
            depth -= 1
        elif rtype in NAMES:
            where = current if depth <= 1 else current + "/chart"
            print("%s\t%s\t%s" % (where, NAMES[rtype], value(rtype, data)))


if __name__ == "__main__":
    main(sys.argv[1])
