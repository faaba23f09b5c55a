"""The layout of a compound file (an .xls) as the book writers of the tests
patch it in place: its sector size, its allocation table and where each
directory entry lies. Files with more than 109 table sectors are not handled.
"""
import struct

FREE = 0xFFFFFFFF
END = 0xFFFFFFFE


class Layout:
    def __init__(self, data):
        self.data = data
        self.sector = 1 << struct.unpack_from('<H', data, 0x1E)[0]
        if struct.unpack_from('<I', data, 0x48)[0]:
            raise SystemExit('books this large are not handled')
        self.fat = []
        for s in struct.unpack_from('<109I', data, 0x4C):
            if s < END:
                self.fat += struct.unpack_from('<%dI' % (self.sector // 4), data, self.at(s))
        # The file position of each directory entry, by its number.
        self.entries = [self.at(s) + i * 128 for s in self.chain(struct.unpack_from('<I', data, 0x30)[0])
                        for i in range(self.sector // 128)]

    def at(self, sector):
        return 512 + sector * self.sector

    def chain(self, start, table=None):
        table = self.fat if table is None else table
        out = []
        while start < END:
            out.append(start)
            start = table[start]
        return out

    def name(self, o):
        size = struct.unpack_from('<H', self.data, o + 0x40)[0]
        return self.data[o:o + max(size - 2, 0)].decode('utf-16-le')
