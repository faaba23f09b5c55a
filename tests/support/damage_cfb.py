#!/usr/bin/python3
"""Copies of a compound file, each with one word changed as a damaged disk or
a cut copy changes it:

    damage_cfb.py FILE OUT_PREFIX

writes OUT_PREFIX-<kind>.xls for each kind: "crossed" (a word of the
allocation table sends the workbook stream's chain into the directory's
sectors), "cut" (the chain ends after its second sector), "loop" (the chain
turns back to its start after its third) and "header" (the header puts the
directory beyond the end of the file). The workbook stream must lie in
three sectors at least.
"""
import struct
import sys

from compound_file import END, Layout


def main(path, prefix):
    data = open(path, 'rb').read()
    layout = Layout(data)
    per = layout.sector // 4
    fat_sectors = [s for s in struct.unpack_from('<109I', data, 0x4C) if s < END]
    book = next(o for o in layout.entries if layout.name(o) in ('Workbook', 'Book'))
    chain = layout.chain(struct.unpack_from('<I', data, book + 0x74)[0])
    if len(chain) < 3:
        raise SystemExit('the workbook stream is too short')
    directory = layout.chain(struct.unpack_from('<I', data, 0x30)[0])

    def table_word(sector, value):
        out = bytearray(data)
        struct.pack_into('<I', out, layout.at(fat_sectors[sector // per]) + 4 * (sector % per), value)
        return out

    header = bytearray(data)
    struct.pack_into('<I', header, 0x30, (len(data) - 512) // layout.sector + 5)
    for kind, out in (('crossed', table_word(chain[1], directory[0])), ('cut', table_word(chain[1], END)),
                      ('loop', table_word(chain[2], chain[0])), ('header', header)):
        open('%s-%s.xls' % (prefix, kind), 'wb').write(bytes(out))


main(sys.argv[1], sys.argv[2])
