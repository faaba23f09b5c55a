#!/usr/bin/python3
"""Takes records out of the workbook stream of an .xls in place, as books of
other writers come without them: each record of the given type (hex, "00D3")
in the book's globals gets the type of an INTERFACEEND record, which
readers pass over, so that no offset of the stream moves. Records of a
length other than zero are not handled.

    mask_biff_record.py FILE TYPE...
"""
import struct
import sys

from compound_file import Layout

INTERFACEEND = 0x00E2


def main(path, types):
    data = bytearray(open(path, 'rb').read())
    layout = Layout(data)
    sector = layout.sector
    mini = 1 << struct.unpack_from('<H', data, 0x20)[0]
    cutoff = struct.unpack_from('<I', data, 0x38)[0]
    chain, entries, name = layout.chain, layout.entries, layout.name

    book = next(o for o in entries if data[o + 0x42] == 2 and name(o) in ('Workbook', 'Book'))
    start, size = struct.unpack_from('<II', data, book + 0x74)
    # The file position of every byte of the stream, in order.
    if size >= cutoff:
        places = [layout.at(s) + i for s in chain(start) for i in range(sector)]
    else:
        root = entries[0]
        mini_fat = []
        for s in chain(struct.unpack_from('<I', data, 0x3C)[0]):
            mini_fat += struct.unpack_from('<%dI' % (sector // 4), data, layout.at(s))
        container = [layout.at(s) + i for s in chain(struct.unpack_from('<I', data, root + 0x74)[0])
                     for i in range(sector)]
        places = [p for s in chain(start, mini_fat) for p in container[s * mini:(s + 1) * mini]]
    stream = bytes(data[p] for p in places[:size])
    wanted = {int(t, 16) for t in types}
    pos, masked = 0, 0
    while pos + 4 <= size:
        rtype, length = struct.unpack_from('<HH', stream, pos)
        if rtype in wanted:
            if length:
                raise SystemExit('record %04X has a length' % rtype)
            for k, b in enumerate(struct.pack('<H', INTERFACEEND)):
                data[places[pos + k]] = b
            masked += 1
        # The globals end at their EOF.
        if rtype == 0x000A:
            break
        pos += 4 + length
    if not masked:
        raise SystemExit('no such record')
    open(path, 'wb').write(bytes(data))


main(sys.argv[1], sys.argv[2:])
