#!/usr/bin/python3
"""Removes streams and storages from a compound file in place, by path
("_VBA_PROJECT_CUR/VBA/Module1"): their directory entries are marked unused
and the other children of their storage are linked again, one after the
other; the sectors they held stay, unreferenced.

    prune_cfb.py FILE PATH...
"""
import struct
import sys

from compound_file import FREE, Layout


def main(path, removed):
    data = bytearray(open(path, 'rb').read())
    layout = Layout(data)
    offsets = layout.entries

    def name(i):
        return layout.name(offsets[i])

    def links(i):
        return struct.unpack_from('<3I', data, offsets[i] + 0x44)

    def children(storage):
        out, todo = [], [links(storage)[2]]
        while todo:
            i = todo.pop()
            if i == FREE:
                continue
            out.append(i)
            left, right, _ = links(i)
            todo += [left, right]
        return out

    def find(parts):
        at = 0
        for part in parts:
            at = next((c for c in children(at) if name(c) == part), None)
            if at is None:
                raise SystemExit('not found: ' + '/'.join(parts))
        return at

    for p in removed:
        parts = p.split('/')
        parent = find(parts[:-1])
        gone = find(parts)
        left = sorted((c for c in children(parent) if c != gone), key=lambda c: (len(name(c)), name(c).upper()))
        todo = [gone]
        while todo:
            i = todo.pop()
            if data[offsets[i] + 0x42] == 1:
                todo += children(i)
            o = offsets[i]
            data[o:o + 128] = bytes(64) + struct.pack('<HBB3I', 0, 0, 0, FREE, FREE, FREE) + bytes(128 - 80)
        struct.pack_into('<I', data, offsets[parent] + 0x4C, left[0] if left else FREE)
        for k, c in enumerate(left):
            data[offsets[c] + 0x43] = 1  # black
            struct.pack_into('<II', data, offsets[c] + 0x44, FREE, left[k + 1] if k + 1 < len(left) else FREE)
    open(path, 'wb').write(bytes(data))


main(sys.argv[1], sys.argv[2:])
