// A compound file read whole and written anew: a header, then sectors
// chained through an allocation table, a directory of storages and streams
// kept as a tree of names, and small streams kept in sectors of 64 bytes
// inside a stream of the root.
#include "platform/xls/CompoundFile.h"

#include <algorithm>
#include <functional>

namespace kx::xls {

namespace {

constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kTableSector = 0xFFFFFFFD, kListSector = 0xFFFFFFFC;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr quint32 kLastSector = 0xFFFFFFFA;  // the ids from here on mark ends and free sectors
constexpr int kStorage = 1, kStream = 2, kRoot = 5;
constexpr qsizetype kSector = 512, kMiniSector = 64, kSmallest = 4096;  // what this writer writes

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

// The order of names in a storage's tree: shorter first, then by their
// letters in upper case.
bool before(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ushort x = a[i].toUpper().unicode(), y = b[i].toUpper().unicode();
        if (x != y) return x < y;
    }
    return false;
}

QByteArray emptyEntry() {
    QByteArray raw(128, '\0');
    put32(raw, 0x44, kNoEntry);
    put32(raw, 0x48, kNoEntry);
    put32(raw, 0x4C, kNoEntry);
    return raw;
}

}  // namespace

QString CompoundFile::Entry::name() const {
    const int bytes = std::min<int>(u16(raw, 0x40), 64);
    QString out;
    for (int i = 0; i + 1 < bytes; i += 2)
        out += QChar(u16(raw, i));
    if (out.endsWith(QChar(0))) out.chop(1);
    return out;
}

int CompoundFile::Entry::type() const { return u8(raw, 0x42); }

bool CompoundFile::isCompound(const QByteArray& start) {
    return start.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
}

std::optional<CompoundFile> CompoundFile::read(const QByteArray& bytes) { return check(bytes).file; }

namespace {

struct Damaged {};

// The sectors of a file, each handed out once: a second claim on one, or a
// claim beyond the end of the file, is a file that does not hold together.
class Sectors {
public:
    Sectors(const std::function<QByteArray(qint64, qint64)>& file, qint64 fileSize, qsizetype size,
            qint64& read)
        : file_(file),
          size_(size),
          read_(read),
          claimed_(size_t(fileSize > size ? (fileSize - 1) / size : 0), false) {}
    qsizetype size() const { return size_; }
    bool exists(quint32 id) const { return id < claimed_.size(); }
    // The bytes of the sector in the file; fewer for the last sector of a
    // file that ends within it.
    QByteArray take(quint32 id) {
        if (!exists(id) || claimed_[id]) throw Damaged{};
        claimed_[id] = true;
        ++read_;
        return file_((qint64(id) + 1) * size_, size_);
    }
    // The same, filled up to a whole sector with `fill`.
    QByteArray takeWhole(quint32 id, char fill) {
        QByteArray out = take(id);
        return out + QByteArray(size_ - out.size(), fill);
    }

private:
    const std::function<QByteArray(qint64, qint64)>& file_;
    const qsizetype size_;
    qint64& read_;
    std::vector<bool> claimed_;
};

void appendWords(std::vector<quint32>& to, const QByteArray& b) {
    for (qsizetype i = 0; i + 4 <= b.size(); i += 4)
        to.push_back(u32(b, i));
}

// The first `size` bytes of a chain of units through `table` from `first`,
// the chain no shorter. No more is set aside for the size an entry claims
// than the file holds (`most`): a file may make it far larger than itself.
template <typename Take>
QByteArray chainOf(quint32 first, qsizetype size, qsizetype unit, const std::vector<quint32>& table,
                   qint64 most, Take take, qsizetype room = 0) {
    QByteArray out;
    out.reserve(qsizetype(std::min<qint64>(size, most)) + room);
    quint32 id = first;
    for (qsizetype at = 0; at < size; at += unit) {
        if (id >= table.size()) throw Damaged{};
        const QByteArray part = take(id);
        const qsizetype needed = std::min(unit, size - at);
        if (part.size() < needed) throw Damaged{};
        out += part.left(needed);
        id = table[id];
    }
    return out;
}

// The bytes of a chain of sectors that ends with an end mark.
QByteArray chainToEnd(quint32 first, const std::vector<quint32>& table, Sectors& sectors, char fill) {
    QByteArray out;
    for (quint32 id = first; id != kEnd; id = table[id]) {
        if (id >= table.size()) throw Damaged{};
        out += sectors.takeWhole(id, fill);
    }
    return out;
}

}  // namespace

CompoundFile::Reading CompoundFile::check(const QByteArray& bytes) {
    return checkBytes(bytes.size(), [&](qint64 at, qint64 size) { return bytes.mid(at, size); });
}

namespace {

// A file's bytes from the device, `size` from `at` (fewer at its end).
std::function<QByteArray(qint64, qint64)> bytesOf(QIODevice& device) {
    return [&device](qint64 at, qint64 size) { return device.seek(at) ? device.read(size) : QByteArray(); };
}

}  // namespace

std::optional<CompoundFile> CompoundFile::read(QIODevice& file, qsizetype room) {
    return checkBytes(file.size(), bytesOf(file), room).file;
}

CompoundFile::Reading CompoundFile::check(QIODevice& device) {
    return checkBytes(device.size(), bytesOf(device));
}

CompoundFile::Reading CompoundFile::checkBytes(qint64 fileSize,
                                               const std::function<QByteArray(qint64, qint64)>& at,
                                               qsizetype room) {
    Reading reading;
    // The header, all the bytes below that are read whole.
    const QByteArray file = at(0, 512);
    if (!isCompound(file)) return reading;
    reading.damaged = true;
    if (file.size() < 512) return reading;
    const int shift = u16(file, 0x1E), miniShift = u16(file, 0x20);
    if (shift < 7 || shift > 16 || miniShift < 1 || miniShift > shift) return reading;
    try {
        Sectors sectors(at, fileSize, qsizetype(1) << shift, reading.sectorsRead);
        const qsizetype perSector = sectors.size() / 4;
        // The allocation table lies in the sectors the header lists, then in
        // those of the further lists, as many as the header counts: what comes
        // after the last of them is not looked at (the engine ends its last
        // list with a free mark where others put an end mark).
        const qsizetype tableSectors =
            qsizetype(std::min<qint64>(u32(file, 0x2C), fileSize / sectors.size()));
        std::vector<quint32> table;
        qsizetype listed = 0;
        const auto addTableSector = [&](quint32 id) {
            if (id >= kLastSector || listed >= tableSectors) return;
            ++listed;
            appendWords(table, sectors.takeWhole(id, '\xFF'));
        };
        for (int i = 0; i < 109; ++i)
            addTableSector(u32(file, 0x4C + 4 * i));
        for (quint32 more = u32(file, 0x44); listed < tableSectors && more < kLastSector;) {
            const QByteArray list = sectors.takeWhole(more, '\xFF');
            for (qsizetype i = 0; i + 1 < perSector; ++i)
                addTableSector(u32(list, 4 * i));
            more = u32(list, sectors.size() - 4);
        }

        const QByteArray dir = chainToEnd(u32(file, 0x30), table, sectors, '\0');
        if (dir.size() < 128) throw Damaged{};
        CompoundFile out;
        out.entries_.resize(size_t(dir.size() / 128));
        for (size_t i = 0; i < out.entries_.size(); ++i) {
            Entry& e = out.entries_[i];
            e.raw = dir.mid(qsizetype(i) * 128, 128);
            if (e.type() != kStream && e.type() != kStorage && e.type() != kRoot) e.raw = emptyEntry();
        }
        if (out.entries_.front().type() != kRoot) throw Damaged{};

        // Each storage's children in the order of its tree, walked without
        // recursion: a tree may be as deep as it has entries. An entry
        // reached twice, or a link to none the directory holds, is damage.
        std::vector<bool> reached(out.entries_.size(), false);
        reached[0] = true;
        std::vector<size_t> storages{0}, path;
        const auto follow = [&](quint32 id) {
            for (; id != kNoEntry; id = u32(out.entries_[id].raw, 0x44)) {
                if (id >= out.entries_.size() || reached[id]) throw Damaged{};
                reached[id] = true;
                path.push_back(id);
            }
        };
        while (!storages.empty()) {
            Entry& storage = out.entries_[storages.back()];
            storages.pop_back();
            follow(u32(storage.raw, 0x4C));
            while (!path.empty()) {
                const size_t id = path.back();
                path.pop_back();
                storage.children.push_back(int(id));
                if (out.entries_[id].type() == kStorage) storages.push_back(id);
                follow(u32(out.entries_[id].raw, 0x48));
            }
        }

        // The streams the tree reaches, small ones from the stream of small
        // sectors, each sector and small sector claimed once.
        const quint32 cutoff = u32(file, 0x38);
        const qsizetype mini = qsizetype(1) << miniShift;
        std::optional<QByteArray> miniStream;
        std::vector<quint32> miniTable;
        std::vector<bool> miniClaimed;
        const auto bigUnit = [&](quint32 id) { return sectors.take(id); };
        const auto miniUnit = [&](quint32 id) {
            if (qsizetype(id) >= qsizetype(miniClaimed.size()) || miniClaimed[id]) throw Damaged{};
            miniClaimed[id] = true;
            return miniStream->mid(qsizetype(id) * mini, mini);
        };
        for (size_t i = 0; i < out.entries_.size(); ++i) {
            Entry& e = out.entries_[i];
            if (!reached[i] || e.type() != kStream) continue;
            const quint32 size = u32(e.raw, 0x78), first = u32(e.raw, 0x74);
            if (size == 0) continue;
            if (size >= cutoff) {
                e.data = chainOf(first, size, sectors.size(), table, fileSize, bigUnit, room);
                continue;
            }
            if (!miniStream) {
                const Entry& root = out.entries_.front();
                miniStream = chainOf(u32(root.raw, 0x74), u32(root.raw, 0x78), sectors.size(), table,
                                     fileSize, bigUnit);
                const quint32 miniFirst = u32(file, 0x3C);
                if (miniFirst < kLastSector)
                    appendWords(miniTable, chainToEnd(miniFirst, table, sectors, '\xFF'));
                miniClaimed.assign(size_t(miniStream->size() / mini + 1), false);
            }
            e.data = chainOf(first, size, mini, miniTable, fileSize, miniUnit);
        }
        // Entries the tree does not reach are no part of the file.
        for (size_t i = 0; i < out.entries_.size(); ++i)
            if (!reached[i]) out.entries_[i].raw = emptyEntry();
        reading.file = std::move(out);
        reading.damaged = false;
    } catch (const Damaged&) {
    }
    return reading;
}

int CompoundFile::child(int storage, const QString& name) const {
    for (const int c : entries_[size_t(storage)].children)
        if (entries_[size_t(c)].name().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool CompoundFile::has(const QString& name) const { return child(0, name) >= 0; }

QByteArray CompoundFile::stream(const QString& name) const {
    const int c = child(0, name);
    return c >= 0 && entries_[size_t(c)].type() == kStream ? entries_[size_t(c)].data : QByteArray();
}

void CompoundFile::link(int storage, int entry) { entries_[size_t(storage)].children.push_back(entry); }

void CompoundFile::setStream(const QString& name, const QByteArray& bytes) {
    int c = child(0, name);
    if (c < 0) {
        Entry e;
        e.raw = emptyEntry();
        for (qsizetype i = 0; i < name.size() && i < 31; ++i)
            put16(e.raw, 2 * i, name[i].unicode());
        put16(e.raw, 0x40, quint16(2 * (std::min<qsizetype>(name.size(), 31) + 1)));
        e.raw[0x42] = char(kStream);
        entries_.push_back(std::move(e));
        c = int(entries_.size() - 1);
        link(0, c);
    }
    entries_[size_t(c)].data = bytes;
}

int CompoundFile::copyIn(const CompoundFile& from, int entry) {
    // Storage by storage, not by recursion: storages may lie as deep in
    // one another as the file has entries.
    const auto copy = [&](int source) {
        entries_.push_back(Entry{from.entries_[size_t(source)].raw, from.entries_[size_t(source)].data, {}});
        return int(entries_.size() - 1);
    };
    const int made = copy(entry);
    std::vector<std::pair<int, int>> todo{{entry, made}};  // each source and its copy
    while (!todo.empty()) {
        const auto [source, into] = todo.back();
        todo.pop_back();
        for (const int c : from.entries_[size_t(source)].children) {
            const int copied = copy(c);
            link(into, copied);
            todo.emplace_back(c, copied);
        }
    }
    return made;
}

void CompoundFile::putStorage(const CompoundFile& from, const QString& name) {
    const int source = from.child(0, name);
    if (source < 0) return;
    if (const int old = child(0, name); old >= 0) {
        auto& children = entries_.front().children;
        children.erase(std::find(children.begin(), children.end(), old));
        // Its entries stay unused in the directory.
        for (std::vector<int> todo{old}; !todo.empty();) {
            const int e = todo.back();
            todo.pop_back();
            todo.insert(todo.end(), entries_[size_t(e)].children.begin(), entries_[size_t(e)].children.end());
            entries_[size_t(e)] = Entry{emptyEntry(), {}, {}};
        }
    }
    link(0, copyIn(from, source));
}

void CompoundFile::writeTo(const std::function<bool(const QByteArray&)>& put) const {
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
            const qsizetype middle = (from + to) / 2;
            QByteArray& node = raw[size_t(sorted[size_t(middle)])];
            put32(node, 0x44, tree(from, middle));
            put32(node, 0x48, tree(middle + 1, to));
            node[0x43] = 1;
            return quint32(sorted[size_t(middle)]);
        };
        put32(raw[i], 0x4C, tree(0, qsizetype(sorted.size())));
    }
    raw.front()[0x43] = 1;

    // The small streams in the mini stream, the others in sectors of their
    // own, after the header's place, in the order of the entries. Where each
    // lies is worked out first and the file goes out after, sector by
    // sector: a large stream is not copied into a whole file held besides.
    QByteArray miniStream;
    std::vector<quint32> miniTable, table;
    std::vector<size_t> large;  // the entries of the streams in sectors of their own, in order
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
        if (size >= kSmallest) {
            first = chain(table, (size + kSector - 1) / kSector);
            large.push_back(i);
        } else if (size > 0) {
            first = chain(miniTable, (size + kMiniSector - 1) / kMiniSector);
            miniStream += e.data;
            pad(miniStream, kMiniSector);
        }
        put32(raw[i], 0x74, first);
        put32(raw[i], 0x78, quint32(size));
        put32(raw[i], 0x7C, 0);
    }
    put32(raw.front(), 0x74, chain(table, (miniStream.size() + kSector - 1) / kSector));
    put32(raw.front(), 0x78, quint32(miniStream.size()));
    put32(raw.front(), 0x7C, 0);
    pad(miniStream, kSector);

    QByteArray miniTableBytes;
    for (const quint32 id : miniTable) {
        miniTableBytes += QByteArray(4, '\0');
        put32(miniTableBytes, miniTableBytes.size() - 4, id);
    }
    pad(miniTableBytes, kSector);
    const qsizetype miniTableSectors = miniTableBytes.size() / kSector;
    const quint32 miniTableFirst = chain(table, miniTableSectors);

    QByteArray directory;
    for (const QByteArray& r : raw)
        directory += r;
    while (directory.size() % kSector)
        directory += emptyEntry();
    const quint32 directoryFirst = chain(table, directory.size() / kSector);

    // The allocation table covers itself and the lists of its sectors beyond
    // the 109 the header holds.
    const qsizetype perSector = kSector / 4;
    qsizetype tableSectors = 0, listSectors = 0;
    for (;;) {
        const qsizetype all = qsizetype(table.size()) + tableSectors + listSectors;
        const qsizetype needTable = (all + perSector - 1) / perSector;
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

    QByteArray header(kSector, '\0');
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    put16(header, 0x18, 0x003E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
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

    if (!put(header)) return;
    for (const size_t i : large) {
        const QByteArray& data = entries_[i].data;
        if (!put(data)) return;
        if (data.size() % kSector && !put(QByteArray(kSector - data.size() % kSector, '\0'))) return;
    }
    if (!put(miniStream) || !put(miniTableBytes) || !put(directory)) return;
    // The table and its lists a sector at a time.
    QByteArray part;
    for (const quint32 id : table) {
        part += QByteArray(4, '\0');
        put32(part, part.size() - 4, id);
        if (part.size() == kSector) {
            if (!put(part)) return;
            part.clear();
        }
    }
    for (qsizetype l = 0; l < listSectors; ++l) {
        QByteArray list(kSector, '\xFF');
        for (qsizetype i = 0; i < perSector - 1; ++i) {
            const qsizetype n = 109 + l * (perSector - 1) + i;
            if (n < tableSectors) put32(list, 4 * i, tableFirst + quint32(n));
        }
        put32(list, kSector - 4, l + 1 < listSectors ? listFirst + quint32(l) + 1 : kEnd);
        if (!put(list)) return;
    }
}

QByteArray CompoundFile::write() const {
    QByteArray out;
    writeTo([&](const QByteArray& part) {
        out += part;
        return true;
    });
    return out;
}

bool CompoundFile::write(QIODevice& device) const {
    bool ok = true;
    writeTo([&](const QByteArray& part) {
        ok = device.write(part) == part.size();
        return ok;
    });
    return ok;
}

}  // namespace kx::xls
