"""The layout of a compound file (an .xls) as the book writers of the tests
patch it in place: its sector size, its allocation table and where each
directory entry lies. Files with more than 109 table sectors are not handled.
Also a compound file made anew around one workbook stream.
"""
import struct

FREE = 0xFFFFFFFF
END = 0xFFFFFFFE
FATSECT = 0xFFFFFFFD
DIFSECT = 0xFFFFFFFC
NOSTREAM = 0xFFFFFFFF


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


def directory_entry(name, kind, child, start, size):
    encoded = (name + "\0").encode("utf-16-le")
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child) + b"\0" * 36
            + struct.pack("<III", start, size, 0))


def single_stream_file(stream):
    """A compound file of 512-byte sectors holding the one stream "Workbook",
    made 4096 bytes long at least (zeros after its last record), so that it
    lies in ordinary sectors. The FAT's sectors beyond the 109 the header
    lists are listed in sectors of their own (the DIFAT) after the FAT."""
    stream = stream.ljust(max(len(stream), 4096), b"\0")
    data = stream + b"\0" * (-len(stream) % 512)
    count = len(data) // 512
    fat_sectors = 1
    while True:
        list_sectors = max(0, -(-(fat_sectors - 109) // 127))
        if fat_sectors * 128 >= fat_sectors + list_sectors + 1 + count:
            break
        fat_sectors += 1
    # The FAT, the lists of its sectors, then the directory.
    fat = [FATSECT] * fat_sectors + [DIFSECT] * list_sectors + [END]
    first = len(fat)
    fat += [first + i + 1 for i in range(count - 1)] + [END]
    fat += [FREE] * (fat_sectors * 128 - len(fat))
    difat = list(range(min(fat_sectors, 109))) + [FREE] * (109 - min(fat_sectors, 109))
    lists = b""
    for n in range(list_sectors):
        ids = list(range(109 + 127 * n, min(fat_sectors, 109 + 127 * (n + 1))))
        ids += [FREE] * (127 - len(ids))
        ids.append(fat_sectors + n + 1 if n + 1 < list_sectors else END)
        lists += struct.pack("<128I", *ids)
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, fat_sectors, first - 1, 0, 4096, END, 0,
                            fat_sectors if list_sectors else END, list_sectors)
              + struct.pack("<109I", *difat))
    directory = (directory_entry("Root Entry", 5, 1, END, 0)
                 + directory_entry("Workbook", 2, NOSTREAM, first, len(stream))).ljust(512, b"\0")
    return header + struct.pack("<%dI" % len(fat), *fat) + lists + directory + data
