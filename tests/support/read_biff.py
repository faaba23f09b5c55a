#!/usr/bin/python3
"""Lists the page-setup and protection records of a saved .xls, sheet by sheet.

Reads the workbook stream with xlrd's compound-document reader and walks its
BIFF8 records itself, so that what the file holds is seen as written, not as a
reader interprets it. Prints one line per record of interest:

    <sheet name>\t<RECORD>\t<value>

where the value is the text of HEADER/FOOTER, the number of a margin, the flag
of HCENTER, VCENTER, PRINTHEADERS and PRINTGRIDLINES, the paper size, scale,
fit counts and flags of SETUP with its start page, header and footer margins and print quality,
the byte count of PLS, the active sheet's index of WINDOW1, the active cell
of SELECTION ("row,col", 0-based), the flag of PROTECT, the password hash
of PASSWORD and, of FILESHARING, whether opening read-only is recommended
and the hash of the password to modify. The records of a chart embedded in a sheet
(a substream of its own inside the sheet's) are listed under "<sheet>/chart".

    read_biff.py --view FILE

lists instead each sheet's view, one line a sheet, as its WINDOW2, PANE,
SELECTION and SCL records hold it:

    <sheet>\tVIEW\t<panes> top=<row,col> [far=<row,col>] cell=<row,col> [panes=<pane>:<row,col>;...] zoom=<percent>

where panes is "frozen <rows>,<cols>" (the rows and columns above and left of
frozen panes), "split <height>,<width>" (of the top and left panes, in twips)
or "none"; top is the first cell shown, far the first cell of the panes below
and right of a split; cell is the active cell of the pane that holds it,
panes the active cells of the other panes where the sheet stores any, each
after its pane's number (0 bottom right, 1 top right, 2 bottom left; all
0-based).

    read_biff.py --validations FILE

lists each data validation (DV): its kind (type and operator) and its ranges
("r1,c1:r2,c2", 0-based).

    read_biff.py --links FILE

lists the other books the book's formulas link to, each with the names of
its sheets, and the values of them the book keeps (XCT and CRN records):

    SUPBOOK\t<file as stored>\t<sheet>|<sheet>...
    CRN\t<sheet>\t<row>,<col>\t<number, text or (type)>

    read_biff.py --cells FILE

lists how each sheet is shown and the records of its formulas and of the
truth values and errors typed into its cells:

    <sheet>\tSHEET\t<visible, hidden or very hidden>
    <sheet>\t<FORMULA or BOOLERR>\t<row>,<col>
"""
import bisect
import itertools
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
    0x0012: "PROTECT",
    0x0013: "PASSWORD",
    0x005B: "FILESHARING",
}
BOF, EOF, BOUNDSHEET, EXTSST, INDEX = 0x0809, 0x000A, 0x0085, 0x00FF, 0x020B
CELLS = {0x0006: "FORMULA", 0x0205: "BOOLERR"}
SHOWN = ["visible", "hidden", "very hidden", "(3)"]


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


def insert_records(stream, added):
    """The stream with the bytes of added ({position: records}) put in before
    the records at those positions, and every stream position its BOUNDSHEET,
    EXTSST and INDEX records hold moved along."""
    # The positions in order, each with the length of all added at or before it.
    places = sorted(added)
    grown = list(itertools.accumulate(len(added[at]) for at in places))

    def moved(old):
        n = bisect.bisect_right(places, old)
        return old + (grown[n - 1] if n else 0)
    out = bytearray()
    for pos, rtype, data in records(stream):
        out += added.get(pos, b"")
        body = len(out) + 4
        out += struct.pack("<HH", rtype, len(data)) + data
        if rtype == BOUNDSHEET:
            struct.pack_into("<I", out, body, moved(struct.unpack_from("<I", data)[0]))
        elif rtype == EXTSST:
            for i in range(2, len(data) - 7, 8):
                struct.pack_into("<I", out, body + i, moved(struct.unpack_from("<I", data, i)[0]))
        elif rtype == INDEX:
            for i in range(12, len(data) - 3, 4):
                (offset,) = struct.unpack_from("<I", data, i)
                if offset:
                    struct.pack_into("<I", out, body + i, moved(offset))
    return bytes(out + added.get(len(stream), b""))


def value(rtype, data):
    if rtype in (0x0014, 0x0015):
        return unicode_string(data, 0)[0] if data else ""
    if rtype in (0x0026, 0x0027, 0x0028, 0x0029):
        return repr(struct.unpack_from("<d", data)[0])
    if rtype in (0x0083, 0x0084, 0x002A, 0x002B, 0x0012, 0x0013):
        return str(struct.unpack_from("<H", data)[0])
    if rtype == 0x00A1:
        paper, scale, start, fit_w, fit_h, flags, quality = struct.unpack_from("<7H", data)
        header, footer = struct.unpack_from("<2d", data, 16)
        return "paper=%d scale=%d fitw=%d fith=%d flags=0x%04x start=%d header=%r footer=%r quality=%d" % (
            paper, scale, fit_w, fit_h, flags, start, header, footer, quality)
    if rtype == 0x003D:
        return str(struct.unpack_from("<H", data, 10)[0])
    if rtype == 0x005B:
        return "recommended=%d password=0x%04x" % struct.unpack_from("<HH", data)
    if rtype == 0x001D:
        row, col = struct.unpack_from("<HH", data, 1)
        return "%d,%d" % (row, col)
    return str(len(data))


WINDOW2, PANE, SELECTION, SCL = 0x023E, 0x0041, 0x001D, 0x00A0
VIEW = (WINDOW2, PANE, SELECTION, SCL)
VALIDATIONS = {0x01BE: "DV"}


def view_line(records_of_sheet):
    """One sheet's view from its WINDOW2, PANE, SELECTION and SCL records."""
    panes, top, far, zoom, pane, cells, frozen = "none", (0, 0), None, 100, 3, {}, 0
    for rtype, data in records_of_sheet:
        if rtype == WINDOW2:
            flags, row, col = struct.unpack_from("<HHH", data)
            frozen = (flags >> 3) & 1
            top = (row, col)
        elif rtype == PANE:
            x, y, row, col, pane = struct.unpack_from("<HHHHB", data)
            far = (row, col)
            panes = "%s %d,%d" % ("frozen" if frozen else "split", y, x)
        elif rtype == SELECTION:
            which, row, col = struct.unpack_from("<BHH", data)
            cells[which] = (row, col)
        elif rtype == SCL:
            num, den = struct.unpack_from("<HH", data)
            zoom = num * 100 // den
    line = "%s top=%d,%d" % (panes, top[0], top[1])
    if far is not None:
        line += " far=%d,%d" % far
    cell = cells.get(pane, (0, 0))
    line += " cell=%d,%d" % cell
    others = sorted((which, at) for which, at in cells.items() if which != pane)
    if others:
        line += " panes=" + ";".join("%d:%d,%d" % (which, at[0], at[1]) for which, at in others)
    return line + " zoom=%d" % zoom


def dv_value(data):
    """The kind (type and operator bits of the options) and the ranges of a DV record."""
    (options,) = struct.unpack_from("<I", data)
    pos = 4
    for _ in range(4):  # prompt title, error title, prompt text, error text
        pos = unicode_string(data, pos)[1]
    for _ in range(2):  # the two rules: their size, two unused bytes, their tokens
        (size,) = struct.unpack_from("<H", data, pos)
        pos += 4 + size
    (count,) = struct.unpack_from("<H", data, pos)
    ranges = [struct.unpack_from("<4H", data, pos + 2 + 8 * i) for i in range(count)]
    return "type=%d op=%d ranges=%s" % (options & 0x0F, (options >> 20) & 0x0F, " ".join(
        "%d,%d:%d,%d" % (r1, c1, r2, c2) for r1, r2, c1, c2 in ranges))


SUPBOOK, XCT, CRN = 0x01AE, 0x0059, 0x005A


class Links:
    """The lines of the other books' SUPBOOK and CRN records, in turn."""

    def __init__(self):
        self.sheets = []
        self.sheet = ""

    def line(self, rtype, data):
        if rtype == SUPBOOK:
            (count,) = struct.unpack_from("<H", data)
            if data[2:4] in (b"\x01\x04", b"\x01\x3a"):
                self.sheets = []  # this book's own, or add-in functions
                return
            name, pos = unicode_string(data, 2)
            self.sheets = []
            for _ in range(count):
                sheet, pos = unicode_string(data, pos)
                self.sheets.append(sheet)
            print("SUPBOOK\t%s\t%s" % (name, "|".join(self.sheets)))
        elif rtype == XCT:
            (index,) = struct.unpack_from("<H", data, 2)
            self.sheet = self.sheets[index] if index < len(self.sheets) else str(index)
        else:
            last, first, row = struct.unpack_from("<BBH", data)
            pos = 4
            for col in range(first, last + 1):
                kind = data[pos]
                if kind == 0x01:
                    shown = "%g" % struct.unpack_from("<d", data, pos + 1)[0]
                    pos += 9
                elif kind == 0x02:
                    shown, pos = unicode_string(data, pos + 1)
                else:
                    shown = "(%d)" % kind
                    pos += 9
                print("CRN\t%s\t%d,%d\t%s" % (self.sheet, row, col, shown))


def main(path, wanted=None):
    doc = compdoc.CompDoc(open(path, "rb").read())
    stream = doc.get_named_stream("Workbook") or doc.get_named_stream("Book")
    sheets = {}
    depth = 0
    for pos, rtype, data in records(stream):
        if rtype == BOUNDSHEET:
            (offset,) = struct.unpack_from("<I", data)
            sheets[offset] = unicode_string(data, 6, length_bytes=1)[0]
            if wanted == "--cells":
                print("%s\tSHEET\t%s" % (sheets[offset], SHOWN[data[4] & 0x03]))
    current = "(globals)"
    views = {}
    links = Links()
    for pos, rtype, data in records(stream):
        if rtype == BOF:
            depth += 1
            if pos in sheets:
                current = sheets[pos]
        elif rtype == EOF:
            depth -= 1
        elif wanted is None and rtype in NAMES:
            where = current if depth <= 1 else current + "/chart"
            print("%s\t%s\t%s" % (where, NAMES[rtype], value(rtype, data)))
        elif depth > 1:
            continue
        elif wanted == "--view" and rtype in VIEW:
            views.setdefault(current, []).append((rtype, data))
        elif wanted == "--links" and rtype in (SUPBOOK, XCT, CRN):
            links.line(rtype, data)
        elif wanted == "--cells" and rtype in CELLS:
            print("%s\t%s\t%d,%d" % ((current, CELLS[rtype]) + struct.unpack_from("<HH", data)))
        elif wanted == "--validations" and rtype in VALIDATIONS:
            print("%s\t%s\t%s" % (current, VALIDATIONS[rtype], dv_value(data)))
    for sheet, found in views.items():
        print("%s\tVIEW\t%s" % (sheet, view_line(found)))


if __name__ == "__main__":
    if sys.argv[1].startswith("--"):
        main(sys.argv[2], sys.argv[1])
    else:
        main(sys.argv[1])
