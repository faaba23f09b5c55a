// A compound file read whole and written anew: a header, then sectors
// chained through an allocation table, a directory of storages and streams
// kept as a tree of names, and small streams kept in sectors of 64 bytes
// inside a stream of the root.
#include "platform/office/CompoundFile.h"

#include <algorithm>
#include <functional>
#include <set>

namespace kx::office {

namespace {

// Ids at or above kLastSector are markers rather than places. kEnd closes a chain, kFree fills
// unused slots, and kTableSector and kListSector mark the table's own sectors and the sectors of
// its further lists.
constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kTableSector = 0xFFFFFFFD, kListSector = 0xFFFFFFFC;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr quint32 kLastSector = 0xFFFFFFFA;  // the ids from here on mark ends and free sectors
constexpr int kStorage = 1, kStream = 2, kRoot = 5;
// kSmallest is the size from which a stream gets sectors of its own. write() also stores it in the
// header as the cutoff that read() compares against, so both sides pick the same table.
constexpr qsizetype kSector = 512, kMiniSector = 64, kSmallest = 4096;  // what this writer writes

// An offset outside the array reads as zero, so a short or truncated file yields zero fields
// instead of an out-of-range access.
uchar u8(const QByteArray& b, qsizetype at) { return at >= 0 && at < b.size() ? uchar(b[at]) : 0; }
quint16 u16(const QByteArray& b, qsizetype at) { return quint16(u8(b, at) | u8(b, at + 1) << 8); }
quint32 u32(const QByteArray& b, qsizetype at) { return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16; }

void put16(QByteArray& b, qsizetype at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, qsizetype at, quint32 v) {
    put16(b, at, quint16(v & 0xFFFF));
    put16(b, at + 2, quint16(v >> 16));
}

// Bytes short of a whole word are dropped, so a 10-byte array gives two words.
std::vector<quint32> words(const QByteArray& b) {
    std::vector<quint32> out;
    for (qsizetype i = 0; i + 4 <= b.size(); i += 4)
        out.push_back(u32(b, i));
    return out;
}

// The units of a chain through an allocation table, one after the other; a
// chain that loops or leaves the table ends there.
QByteArray readChain(quint32 first, const std::vector<quint32>& table,
                     const std::function<QByteArray(quint32)>& unit) {
    QByteArray out;
    std::set<quint32> seen;
    // The walk stops at the first id that is outside the table or was seen before. A loop such as
    // 3→5→3 yields units 3 and 5 once each, and kEnd stops it whenever the table is shorter than
    // that value.
    for (quint32 id = first; id < table.size() && seen.insert(id).second; id = table[id])
        out += unit(id);
    return out;
}

// The order of names in a storage's tree: shorter first, then by their
// letters in upper case.
bool before(const QString& a, const QString& b) {
    // "ab" comes before "abc" whatever the letters, and "Ab" before "ac" because B < C after
    // upper-casing; equal names are not before each other.
    if (a.size() != b.size()) return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ushort x = a[i].toUpper().unicode(), y = b[i].toUpper().unicode();
        if (x != y) return x < y;
    }
    return false;
}

// Everything but the three links is zero, so the entry's type is 0, which every loop over entries
// here skips.
QByteArray emptyEntry() {
    QByteArray raw(128, '\0');
    put32(raw, 0x44, kNoEntry);
    put32(raw, 0x48, kNoEntry);
    put32(raw, 0x4C, kNoEntry);
    return raw;
}

}  // namespace

QString CompoundFile::Entry::name() const {
    // The length at 0x40 counts bytes including the closing zero and is capped at 64, so at most
    // 32 units are read. A stored 10 for "Book" reads five units, and the trailing zero is
    // chopped.
    const int bytes = std::min<int>(u16(raw, 0x40), 64);
    QString out;
    for (int i = 0; i + 1 < bytes; i += 2)
        out += QChar(u16(raw, i));
    if (out.endsWith(QChar(0))) out.chop(1);
    return out;
}

int CompoundFile::Entry::type() const { return u8(raw, 0x42); }

std::optional<CompoundFile> CompoundFile::read(const QByteArray& file) {
    if (file.size() < 512 || !file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) return std::nullopt;
    const int shift = u16(file, 0x1E), miniShift = u16(file, 0x20);
    // Accepts sectors from 128 to 65536 bytes, and requires a mini sector no larger than a sector.
    if (shift < 7 || shift > 16 || miniShift < 1 || miniShift > shift) return std::nullopt;
    const qsizetype sector = qsizetype(1) << shift, mini = qsizetype(1) << miniShift;
    // Sector id n lies at byte (n + 1) * sector because the header takes the first sector's space:
    // with 512-byte sectors, id 0 starts at 512. A sector past the file's end comes back short or
    // empty.
    const auto bigUnit = [&](quint32 id) { return file.mid((qsizetype(id) + 1) * sector, sector); };
    // The allocation table lies in the sectors the header lists, then those of the further lists.
    std::vector<quint32> tableSectors;
    // The 109 ids from 0x4C end exactly at byte 512; marker values are skipped.
    for (int i = 0; i < 109; ++i)
        if (const quint32 id = u32(file, 0x4C + 4 * i); id < kLastSector) tableSectors.push_back(id);
    quint32 more = u32(file, 0x44);
    // No more list sectors are followed than the file has sectors, so a list chain that loops
    // still ends.
    for (qsizetype n = 0; more < kLastSector && n < file.size() / sector; ++n) {
        const std::vector<quint32> list = words(bigUnit(more));
        if (list.empty()) break;
        // The last word of each list sector links to the next list, not to a table sector.
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i] < kLastSector) tableSectors.push_back(list[i]);
        more = list.back();
    }
    std::vector<quint32> table;
    for (const quint32 id : tableSectors) {
        const std::vector<quint32> part = words(bigUnit(id));
        table.insert(table.end(), part.begin(), part.end());
    }
    const QByteArray dir = readChain(u32(file, 0x30), table, bigUnit);
    if (dir.size() < 128) return std::nullopt;
    const quint32 cutoff = u32(file, 0x38);
    // The root entry's start at 0x74 opens the mini stream, which is always read through the big
    // table. Mini sector n then sits at n * mini inside it.
    const QByteArray miniStream = readChain(u32(dir, 0x74), table, bigUnit);
    const std::vector<quint32> miniTable = words(readChain(u32(file, 0x3C), table, bigUnit));
    const auto miniUnit = [&](quint32 id) { return miniStream.mid(qsizetype(id) * mini, mini); };

    CompoundFile out;
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        Entry e;
        e.raw = dir.mid(at, 128);
        if (e.type() == kStream) {
            const quint32 size = u32(e.raw, 0x78), first = u32(e.raw, 0x74);
            e.data = size < cutoff ? readChain(first, miniTable, miniUnit) : readChain(first, table, bigUnit);
            // Cut in place: a copy would hold a large stream twice for a moment.
            e.data.truncate(qsizetype(size));
            // A chain that ends or loops before the stated size refuses the whole file; a longer
            // one is cut to size.
            if (e.data.size() != qsizetype(size)) return std::nullopt;
        } else if (e.type() != kStorage && e.type() != kRoot) {
            // Other types are blanked in place, so the indices used as links keep pointing at the
            // same entries.
            e.raw = emptyEntry();
        }
        out.entries_.push_back(std::move(e));
    }
    if (out.entries_.front().type() != kRoot) return std::nullopt;
    // Each storage's children in the order of its tree.
    std::set<quint32> seen;
    // Walks the tree in order: the link at 0x44, then the node, then the link at 0x48. The shared
    // seen set ends loops and lists an entry under one storage at most. Seeding it with 0 keeps
    // the root from ever being a child.
    std::function<void(quint32, std::vector<int>&)> walk = [&](quint32 id, std::vector<int>& into) {
        if (id >= out.entries_.size() || !seen.insert(id).second) return;
        const QByteArray& raw = out.entries_[id].raw;
        walk(u32(raw, 0x44), into);
        into.push_back(int(id));
        walk(u32(raw, 0x48), into);
    };
    seen.insert(0);
    for (size_t i = 0; i < out.entries_.size(); ++i) {
        Entry& e = out.entries_[i];
        if (e.type() != kStorage && e.type() != kRoot) continue;
        std::vector<int> children;
        walk(u32(e.raw, 0x4C), children);
        e.children = std::move(children);
    }
    return out;
}

// Searches one storage's children linearly and case-insensitively; storage must be a valid index,
// and -1 means absent.
int CompoundFile::child(int storage, const QString& name) const {
    for (const int c : entries_[size_t(storage)].children)
        if (entries_[size_t(c)].name().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool CompoundFile::has(const QString& name) const { return child(0, name) >= 0; }

QByteArray CompoundFile::stream(const QString& name) const {
    const int c = child(0, name);
    // Only names directly under the root are found, and a storage of that name gives an empty
    // array, like a missing one.
    return c >= 0 && entries_[size_t(c)].type() == kStream ? entries_[size_t(c)].data : QByteArray();
}

void CompoundFile::link(int storage, int entry) { entries_[size_t(storage)].children.push_back(entry); }

void CompoundFile::setStream(const QString& name, const QByteArray& bytes) {
    int c = child(0, name);
    if (c < 0) {
        Entry e;
        e.raw = emptyEntry();
        // At most 31 units are kept, so the 32nd of the 64-byte field stays the closing zero; the
        // length below counts it, e.g. "Book" gets 10.
        for (qsizetype i = 0; i < name.size() && i < 31; ++i)
            put16(e.raw, 2 * i, name[i].unicode());
        put16(e.raw, 0x40, quint16(2 * (std::min<qsizetype>(name.size(), 31) + 1)));
        e.raw[0x42] = char(kStream);
        entries_.push_back(std::move(e));
        c = int(entries_.size() - 1);
        link(0, c);
    }
    // Only data changes; the entry's start and size fields are rewritten from data by write().
    entries_[size_t(c)].data = bytes;
}

// Copies the entry, then depth first each child with its own, linking each copy to its new parent.
// The copied links at 0x44–0x4C still point into from's directory until write() rebuilds them.
int CompoundFile::copyIn(const CompoundFile& from, int entry) {
    const Entry& source = from.entries_[size_t(entry)];
    Entry e;
    e.raw = source.raw;
    e.data = source.data;
    entries_.push_back(std::move(e));
    const int made = int(entries_.size() - 1);
    for (const int c : source.children) {
        const int copied = copyIn(from, c);
        link(made, copied);
    }
    return made;
}

void CompoundFile::putStorage(const CompoundFile& from, const QString& name) {
    const int source = from.child(0, name);
    if (source < 0) return;
    if (const int old = child(0, name); old >= 0) {
        auto& children = entries_.front().children;
        // old was found among the root's children, so find() hits and erase gets a valid iterator.
        children.erase(std::find(children.begin(), children.end(), old));
        // Its entries stay unused in the directory.
        std::function<void(int)> drop = [&](int e) {
            for (const int c : entries_[size_t(e)].children)
                drop(c);
            // Blanked rather than erased: erasing would shift every later index that children
            // lists hold.
            entries_[size_t(e)] = Entry{emptyEntry(), {}, {}};
        };
        drop(old);
    }
    link(0, copyIn(from, source));
}

QByteArray CompoundFile::write() const {
    std::vector<QByteArray> raw;
    for (const Entry& e : entries_)
        raw.push_back(e.raw);

    // Each storage's children as a balanced tree in the order of names, all black.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].type() != kStorage && entries_[i].type() != kRoot) continue;
        std::vector<int> sorted = entries_[i].children;
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return before(entries_[size_t(a)].name(), entries_[size_t(b)].name());
        });
        std::function<quint32(qsizetype, qsizetype)> tree = [&](qsizetype from, qsizetype to) -> quint32 {
            if (from >= to) return kNoEntry;
            // With five sorted children 0..4, child 2 becomes the root, 1 (with 0 on its left)
            // goes left, and 4 (with 3 on its left) goes right.
            const qsizetype middle = (from + to) / 2;
            QByteArray& node = raw[size_t(sorted[size_t(middle)])];
            put32(node, 0x44, tree(from, middle));
            put32(node, 0x48, tree(middle + 1, to));
            node[0x43] = 1;
            return quint32(sorted[size_t(middle)]);
        };
        // A storage without children gets kNoEntry as its child link.
        put32(raw[i], 0x4C, tree(0, qsizetype(sorted.size())));
    }
    raw.front()[0x43] = 1;

    // The small streams in the mini stream, the others in sectors of their
    // own, after the header's place: the file is made in one array, so that a
    // large stream is not held in it and in copies of it at once.
    QByteArray miniStream, sectors(512, '\0');
    std::vector<quint32> miniTable, table;
    // Adds units consecutive ids, each naming the next and the last kEnd, and returns the first.
    // With 10 ids and three units it adds 11, 12, kEnd and returns 10; zero units add nothing and
    // return kEnd.
    const auto chain = [](std::vector<quint32>& t, qsizetype units) {
        const quint32 first = quint32(t.size());
        for (qsizetype u = 0; u < units; ++u)
            t.push_back(u + 1 < units ? first + quint32(u) + 1 : kEnd);
        return units > 0 ? first : kEnd;
    };
    // Filled with zeros to a whole unit (the array holds whole units before).
    const auto pad = [](QByteArray& b, qsizetype unit) { b.append((unit - b.size() % unit) % unit, '\0'); };
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.type() != kStream) {
            if (e.type() == kStorage) {
                put32(raw[i], 0x74, 0);
                put32(raw[i], 0x78, 0);
                put32(raw[i], 0x7C, 0);
            }
            continue;
        }
        const qsizetype size = e.data.size();
        quint32 first = kEnd;
        // A 4096-byte stream takes 8 sectors of its own, and a 4095-byte one 64 mini sectors; an
        // empty stream gets kEnd and no space.
        if (size >= kSmallest) {
            // Every chain() on table must be followed by appending exactly that many sectors in
            // the same order, since id n is read back from byte (n + 1) * 512 of the final array.
            first = chain(table, (size + kSector - 1) / kSector);
            sectors += e.data;
            pad(sectors, kSector);
        } else if (size > 0) {
            first = chain(miniTable, (size + kMiniSector - 1) / kMiniSector);
            miniStream += e.data;
            pad(miniStream, kMiniSector);
        }
        put32(raw[i], 0x74, first);
        put32(raw[i], 0x78, quint32(size));
        put32(raw[i], 0x7C, 0);
    }
    // The mini stream is chained only after all large streams and appended right after, so its ids
    // match its place; an empty one gives kEnd.
    put32(raw.front(), 0x74, chain(table, (miniStream.size() + kSector - 1) / kSector));
    put32(raw.front(), 0x78, quint32(miniStream.size()));
    put32(raw.front(), 0x7C, 0);
    sectors += miniStream;
    pad(sectors, kSector);

    QByteArray miniTableBytes;
    for (const quint32 id : miniTable) {
        miniTableBytes += QByteArray(4, '\0');
        put32(miniTableBytes, miniTableBytes.size() - 4, id);
    }
    // An empty mini table stays empty and takes no sector, so the header gets kEnd for it.
    pad(miniTableBytes, kSector);
    const qsizetype miniTableSectors = miniTableBytes.size() / kSector;
    const quint32 miniTableFirst = chain(table, miniTableSectors);
    sectors += miniTableBytes;

    QByteArray directory;
    for (const QByteArray& r : raw)
        directory += r;
    // Four entries fill a sector, so six entries (768 bytes) get two blank ones to reach 1024.
    while (directory.size() % kSector)
        directory += emptyEntry();
    const quint32 directoryFirst = chain(table, directory.size() / kSector);
    sectors += directory;

    // The allocation table covers itself and the lists of its sectors beyond
    // the 109 the header holds.
    const qsizetype perSector = kSector / 4;
    qsizetype tableSectors = 0, listSectors = 0;
    // The table must also list its own and its list sectors, which can raise their counts, so both
    // are recomputed until stable. With 300 ids, the first pass needs 3 table sectors; the second
    // sees 303 ids, still 3, and stops.
    for (;;) {
        const qsizetype all = qsizetype(table.size()) + tableSectors + listSectors;
        const qsizetype needTable = (all + perSector - 1) / perSector;
        // Each list sector holds 127 table ids plus a link, making this the ceiling of (needTable
        // − 109) / 127.
        const qsizetype needLists = needTable > 109 ? (needTable - 109 + perSector - 2) / (perSector - 1) : 0;
        if (needTable == tableSectors && needLists == listSectors) break;
        tableSectors = needTable;
        listSectors = needLists;
    }
    const quint32 tableFirst = quint32(table.size());
    for (qsizetype i = 0; i < tableSectors; ++i)
        table.push_back(kTableSector);
    const quint32 listFirst = quint32(table.size());
    for (qsizetype i = 0; i < listSectors; ++i)
        table.push_back(kListSector);
    table.resize(size_t(tableSectors * perSector), kFree);
    for (const quint32 id : table) {
        sectors += QByteArray(4, '\0');
        put32(sectors, sectors.size() - 4, id);
    }
    for (qsizetype l = 0; l < listSectors; ++l) {
        QByteArray list(kSector, '\xFF');
        for (qsizetype i = 0; i < perSector - 1; ++i) {
            // List l carries table sectors from 109 + 127·l on; slots past the last keep
            // 0xFFFFFFFF, which is kFree.
            const qsizetype n = 109 + l * (perSector - 1) + i;
            if (n < tableSectors) put32(list, 4 * i, tableFirst + quint32(n));
        }
        put32(list, kSector - 4, l + 1 < listSectors ? listFirst + quint32(l) + 1 : kEnd);
        sectors += list;
    }

    // The header is the 512 zero bytes reserved at the start of sectors, filled in place.
    QByteArray& header = sectors;
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    put16(header, 0x18, 0x003E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    // Shifts of 9 and 6 give the 512- and 64-byte units laid out above.
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, quint32(tableSectors));
    put32(header, 0x30, directoryFirst);
    put32(header, 0x38, quint32(kSmallest));
    put32(header, 0x3C, miniTableSectors > 0 ? miniTableFirst : kEnd);
    put32(header, 0x40, quint32(miniTableSectors));
    put32(header, 0x44, listSectors > 0 ? listFirst : kEnd);
    put32(header, 0x48, quint32(listSectors));
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i, i < tableSectors ? tableFirst + quint32(i) : kFree);
    return sectors;
}

}  // namespace kx::office
