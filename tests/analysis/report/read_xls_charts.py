#!/usr/bin/env python3
# Reads the charts of a saved .xls from its records, independently of the
# engine that wrote it, and prints as JSON, for each sheet, its embedded
# charts in order, each a list of the formats its series and points keep:
# series, point (-1 for the whole series) and the colours (RRGGBB, or null
# where the format has none) of the line, the area and the marker.
#   read_xls_charts.py FILE
import json
import struct
import sys

from xlrd import compdoc

BOUNDSHEET, BOF, EOF = 0x0085, 0x0809, 0x000A
DATAFORMAT, LINEFORMAT, AREAFORMAT, MARKERFORMAT = 0x1006, 0x1007, 0x100A, 0x1009
BEGIN, END = 0x1033, 0x1034
WORKSHEET, CHART = 0x0010, 0x0020
ALL_POINTS = 0xFFFF


def rgb(body):
    return "%02X%02X%02X" % (body[0], body[1], body[2])


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack("<HH", stream[pos:pos + 4])
        yield rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def main():
    doc = compdoc.CompDoc(open(sys.argv[1], "rb").read())
    stream = doc.get_named_stream("Workbook") or doc.get_named_stream("Book")
    names, charts = [], {}
    kinds = []  # the substreams open at this record, innermost last
    sheet = -1
    chart = None
    fmt = None
    depth = 0  # of the chart's nested record blocks
    fmt_depth = 0  # a data format's own records are one block deeper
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
                sheet += 1
            elif kind == CHART and 0 <= sheet < len(names):
                chart = []
                charts.setdefault(names[sheet], []).append(chart)
        elif rid == EOF:
            if kinds and kinds.pop() == CHART:
                chart = fmt = None
                depth = 0
        elif chart is not None and rid == BEGIN:
            depth += 1
        elif chart is not None and rid == END:
            depth -= 1
            if fmt is not None and depth < fmt_depth:
                fmt = None
        elif chart is not None and rid == DATAFORMAT:
            point, series = struct.unpack("<HH", body[0:4])
            fmt = {"series": series, "point": -1 if point == ALL_POINTS else point,
                   "line": None, "area": None, "marker": None}
            chart.append(fmt)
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
    json.dump(charts, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
