#!/usr/bin/env python3
# Reads the charts of a saved .xls from its records, independently of the
# engine that wrote it, and prints as JSON, for each sheet, its embedded
# charts in order, each an object of:
#   "formats": the formats its series and points keep: series, point (-1 for
#       the whole series), the colours (RRGGBB, or null where the format has
#       none) of the line, the area and the marker, and "labels": what the
#       point's data label shows ("value", "category", "series", "percent"),
#       empty for none;
#   "series": each series in order with the cells of its "name", "values" and
#       "categories" ("C4:G4", "B4"; null where it has none, "?" for a
#       reference of another form);
#   "axes": each axis in order with its "type" ("category", "value" or
#       "series"), whether it shows its "labels" and their "angle" (degrees
#       counterclockwise, null where the program reading the book turns them
#       as it sees fit), for category and series axes whether it runs
#       "reversed", for value axes the "step" between their marks and their
#       ends "min" and "max" (each null where the program reading the book
#       chooses it), and the fill of its "wall"
#       (of a 3-D chart's value axis: its floor; "none" for none);
#   "legend": whether it has one, and "legendFill" the colour of its
#       background ("none" for none, "auto" where it keeps no format of its
#       own: the workbook program's automatic white);
#   "size": its width (in 1/256 of a character of the sheet's font) and height
#       (in twips) from its anchor on the sheet and the sheet's column widths
#       and row heights.
#   read_xls_charts.py FILE
import json
import struct
import sys

from xlrd import compdoc

BOUNDSHEET, BOF, EOF = 0x0085, 0x0809, 0x000A
DATAFORMAT, LINEFORMAT, AREAFORMAT, MARKERFORMAT = 0x1006, 0x1007, 0x100A, 0x1009
ATTACHEDLABEL, SERIES, AI, AXIS, CATSERRANGE, LEGEND = 0x100C, 0x1003, 0x1051, 0x101D, 0x1020, 0x1015
TICK, AXISLINEFORMAT, VALUERANGE = 0x101E, 0x1021, 0x101F
BEGIN, END = 0x1033, 0x1034
MSODRAWING, ROW, DEFAULTROWHEIGHT, COLINFO, DEFCOLWIDTH = 0x00EC, 0x0208, 0x0225, 0x007D, 0x0055
WORKSHEET, CHART = 0x0010, 0x0020
ALL_POINTS = 0xFFFF
AXIS_TYPES = {0: "category", 1: "value", 2: "series"}
LABEL_FLAGS = [(0x01, "value"), (0x02, "percent"), (0x10, "category"), (0x40, "series")]


def rgb(body):
    return "%02X%02X%02X" % (body[0], body[1], body[2])


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack("<HH", stream[pos:pos + 4])
        yield rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def column_letters(col):
    text = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        text = chr(ord("A") + rest) + text
    return text


def cell(row, col):
    return "%s%d" % (column_letters(col & 0x00FF), row + 1)


def reference(body):
    """The cells an AI record refers to, or None when it refers to none."""
    (size,) = struct.unpack("<H", body[6:8])
    if size == 0:
        return None
    tokens = body[8:8 + size]
    ptg = tokens[0] & 0x1F | 0x20  # the token whatever its class
    if ptg == 0x3B and size == 11:  # an area on a sheet
        _, r1, r2, c1, c2 = struct.unpack("<HHHHH", tokens[1:11])
        first, last = cell(r1, c1), cell(r2, c2)
        return first if first == last else first + ":" + last
    if ptg == 0x3A and size == 7:  # one cell on a sheet
        _, r, c = struct.unpack("<HHH", tokens[1:7])
        return cell(r, c)
    return "?"


def anchors(drawing):
    """The client anchors (col1, dx1, row1, dy1, col2, dx2, row2, dy2) of a
    sheet's drawing records, in order, the drawing read as one."""
    out = []
    pos = 0
    while pos + 8 <= len(drawing):
        ver_inst, rtype, size = struct.unpack("<HHI", drawing[pos:pos + 8])
        pos += 8
        if ver_inst & 0x000F == 0x000F:
            continue  # a container: its records follow
        if rtype == 0xF010 and size >= 18:
            out.append(struct.unpack("<8H", drawing[pos + 2:pos + 18]))
        pos += size
    return out


class Sheet:
    def __init__(self):
        self.charts = []
        self.drawing = b""
        self.heights = {}
        self.default_height = 255
        self.widths = {}
        self.default_width = 8 * 256

    def height(self, row):
        return self.heights.get(row, self.default_height)

    def width(self, col):
        return self.widths.get(col, self.default_width)

    def sizes(self):
        for chart, a in zip(self.charts, anchors(self.drawing)):
            c1, dx1, r1, dy1, c2, dx2, r2, dy2 = a
            width = sum(self.width(c) for c in range(c1, c2)) + (
                dx2 * self.width(c2) - dx1 * self.width(c1)) / 1024.0
            height = sum(self.height(r) for r in range(r1, r2)) + (
                dy2 * self.height(r2) - dy1 * self.height(r1)) / 256.0
            chart["size"] = [round(width), round(height)]


def main():
    doc = compdoc.CompDoc(open(sys.argv[1], "rb").read())
    stream = doc.get_named_stream("Workbook") or doc.get_named_stream("Book")
    names, sheets = [], []
    kinds = []  # the substreams open at this record, innermost last
    sheet = None
    chart = None
    fmt = None
    series = None
    axis = None
    depth = 0  # of the chart's nested record blocks
    fmt_depth = 0  # a data format's own records are one block deeper
    axis_depth = 0
    series_depth = 0
    legend_depth = -1
    for rid, body in records(stream):
        if rid == BOUNDSHEET:
            size = body[6]
            wide = body[7] & 1
            raw = body[8:8 + size * (2 if wide else 1)]
            names.append(raw.decode("utf-16-le" if wide else "latin-1"))
        elif rid == BOF:
            kind = struct.unpack("<H", body[2:4])[0]
            kinds.append(kind)
            if kind == WORKSHEET:
                sheet = Sheet()
                sheets.append(sheet)
            elif kind == CHART and sheet is not None:
                chart = {"formats": [], "series": [], "axes": [], "legend": False, "legendFill": "auto"}
                sheet.charts.append(chart)
        elif rid == EOF:
            if kinds and kinds.pop() == CHART:
                chart = fmt = series = axis = None
                depth = 0
                legend_depth = -1
        elif chart is None:
            if sheet is None or len(kinds) != 1:
                continue
            if rid == MSODRAWING:
                sheet.drawing += body
            elif rid == ROW:
                row, _, _, height = struct.unpack("<HHHH", body[0:8])
                sheet.heights[row] = height & 0x7FFF
            elif rid == DEFAULTROWHEIGHT:
                sheet.default_height = struct.unpack("<H", body[2:4])[0]
            elif rid == DEFCOLWIDTH:
                sheet.default_width = struct.unpack("<H", body[0:2])[0] * 256
            elif rid == COLINFO:
                first, last, width = struct.unpack("<HHH", body[0:6])
                for c in range(first, min(last, 255) + 1):
                    sheet.widths[c] = width
        elif rid == BEGIN:
            depth += 1
        elif rid == END:
            depth -= 1
            if fmt is not None and depth < fmt_depth:
                fmt = None
            if axis is not None and depth < axis_depth:
                axis = None
            if series is not None and depth < series_depth:
                series = None
            if depth < legend_depth:
                legend_depth = -1
        elif rid == SERIES:
            series = {"name": None, "values": None, "categories": None}
            chart["series"].append(series)
            series_depth = depth + 1
        elif rid == AI and series is not None and depth == series_depth:
            role = {0: "name", 1: "values", 2: "categories"}.get(body[0])
            if role:
                series[role] = reference(body)
        elif rid == AXIS:
            (kind,) = struct.unpack("<H", body[0:2])
            axis = {"type": AXIS_TYPES.get(kind, str(kind)), "wall": None}
            chart["axes"].append(axis)
            axis_depth = depth + 1
        elif rid == CATSERRANGE and axis is not None and depth == axis_depth:
            (flags,) = struct.unpack("<H", body[6:8])
            axis["reversed"] = bool(flags & 0x0004)
        elif rid == VALUERANGE and axis is not None and depth == axis_depth:
            least, most, step, flags = struct.unpack("<ddd8x8xH", body[0:42])
            axis["min"] = None if flags & 0x0001 else least
            axis["max"] = None if flags & 0x0002 else most
            axis["step"] = None if flags & 0x0004 else step
        elif rid == TICK and axis is not None and depth == axis_depth:
            axis["labels"] = body[2] != 0
            flags, turn = struct.unpack("<H2xH", body[24:30])
            # 0 to 90 counterclockwise, 91 to 180 clockwise from 1 to 90.
            axis["angle"] = None if flags & 0x0020 else (turn if turn <= 90 else 90 - turn)
        elif rid == AXISLINEFORMAT and axis is not None and depth == axis_depth:
            axis["line"] = struct.unpack("<H", body[0:2])[0]
        elif rid == AREAFORMAT and axis is not None and depth == axis_depth and axis.get("line") == 3:
            (pattern,) = struct.unpack("<H", body[8:10])
            axis["wall"] = rgb(body) if pattern else "none"
        elif rid == LEGEND:
            chart["legend"] = True
            legend_depth = depth + 1
        elif rid == AREAFORMAT and fmt is None and depth == legend_depth + 1:
            # The legend's frame: its area, unless its pattern is none.
            (pattern,) = struct.unpack("<H", body[8:10])
            chart["legendFill"] = rgb(body) if pattern else "none"
        elif rid == DATAFORMAT:
            point, number = struct.unpack("<HH", body[0:4])
            fmt = {"series": number, "point": -1 if point == ALL_POINTS else point,
                   "line": None, "area": None, "marker": None, "labels": []}
            chart["formats"].append(fmt)
            fmt_depth = depth + 1
        elif fmt is None or depth != fmt_depth:
            continue
        elif rid == LINEFORMAT:
            fmt["line"] = rgb(body)
        elif rid == AREAFORMAT:
            fmt["area"] = rgb(body)
        elif rid == MARKERFORMAT:
            # The marker's fill, then its border.
            fmt["marker"] = rgb(body[4:8])
        elif rid == ATTACHEDLABEL:
            (flags,) = struct.unpack("<H", body[0:2])
            fmt["labels"] = [what for bit, what in LABEL_FLAGS if flags & bit]
    out = {}
    for name, s in zip(names, sheets):
        s.sizes()
        if s.charts:
            out[name] = s.charts
    for charts in out.values():
        for chart in charts:
            for axis in chart["axes"]:
                axis.pop("line", None)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
