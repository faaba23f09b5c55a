// The walk over an .xls's workbook stream the passes share: its sheets, their
// records, and a rewrite that keeps the positions the stream holds right.
#include "platform/xls/Records.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace kx::xls {

namespace {

constexpr quint16 kBoundSheet = 0x0085, kContinue = 0x003C;

// The records no pass of a save reads of the stream the book was read from:
// the sheets' values (a text of the shared strings, a number, an RK number
// and several, a blank cell and several, a text of its own, a text with
// its runs of fonts), each row's record and their index (DBCELL, INDEX),
// and the globals' shared strings and their index (SST, EXTSST). A large
// book is mostly these.
bool leftOutOfCompact(quint16 type) {
    switch (type) {
        case 0x00FD:
        case 0x0203:
        case 0x027E:
        case 0x00BD:
        case 0x0201:
        case 0x00BE:
        case 0x0204:
        case 0x00D6:
        case 0x0208:
        case 0x00D7:
        case 0x020B:
        case 0x00FC:
        case 0x00FF: return true;
        default: return false;
    }
}

// The records a reader of a sheet's results takes with the formula before
// them whatever stands between (a text result, a shared formula's, an array
// formula's, a data table's), and a BOF, after which such a record may
// follow a chart embedded in the sheet, which its reader does not meet.
bool readWithRecordBefore(quint16 type) {
    return type == 0x0207 || type == 0x04BC || type == 0x0221 || type == 0x0236 || type == kBof;
}

}  // namespace

BookStream bookStreamOf(QByteArray wb) {
    constexpr quint16 kFilePass = 0x002F;
    BookStream out;
    if (u16(wb, 0) != kBof || u16(wb, 4) != 0x0600) return {};
    for (qsizetype pos = 0; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), length = u16(wb, pos + 2);
        const qsizetype data = pos + 4;
        pos = data + length;
        if (type == kFilePass) return {};
        if (type == kEof) break;
        if (type != kBoundSheet || length < 8) continue;
        const int chars = u8(wb, data + 6);
        const bool wide = u8(wb, data + 7) & 0x01;
        QString name;
        for (int i = 0; i < chars; ++i)
            name += wide ? QChar(u16(wb, data + 8 + 2 * i)) : QChar(u8(wb, data + 8 + i));
        out.sheets[u32(wb, data)] = name;
    }
    out.wb = std::move(wb);
    return out;
}

void forEachSheetRecord(const QByteArray& wb, quint32 start,
                        const std::function<void(quint16, qsizetype, quint16)>& record) {
    int depth = 0;
    for (qsizetype pos = start; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), length = u16(wb, pos + 2);
        if (type == kBof) {
            ++depth;
        } else if (type == kEof) {
            if (--depth <= 0) break;
        } else if (depth == 1) {
            record(type, pos + 4, length);
        }
        pos += 4 + length;
    }
}

QByteArray compactStream(const QByteArray& stream) {
    std::map<quint32, QString> sheets;
    {
        BookStream book = bookStreamOf(stream);
        if (book.wb.isEmpty()) return {};
        sheets = std::move(book.sheets);
    }
    const qsizetype size = stream.size();
    const char* in = stream.constData();
    // Each part of the stream kept, in order. A CONTINUE record goes with the
    // record it continues. A run of records left out ends the reading of a
    // formula's result; where the record after the run would be read with
    // the formula before it, the run's last record stays in its place.
    const auto walk = [&](const std::function<void(qsizetype, qsizetype)>& keep) {
        qsizetype leftFrom = -1, leftTo = -1;  // the last record left out, with its CONTINUE records
        for (qsizetype pos = 0; pos + 4 <= size;) {
            const quint16 type = u16(stream, pos), length = u16(stream, pos + 2);
            const qsizetype next = std::min(pos + 4 + length, size);
            if (type == kContinue && leftFrom >= 0) {
                leftTo = next;
            } else if (leftOutOfCompact(type)) {
                leftFrom = pos;
                leftTo = next;
            } else {
                if (leftFrom >= 0 && readWithRecordBefore(type)) keep(leftFrom, leftTo);
                leftFrom = -1;
                keep(pos, next);
            }
            pos = next;
        }
    };
    // Where each BOF record lies now, by where it lay; the stream's size made.
    std::map<qsizetype, qsizetype> bofs;
    qsizetype made = 0;
    walk([&](qsizetype from, qsizetype to) {
        if (u16(stream, from) == kBof) bofs[from] = made;
        made += to - from;
    });
    for (const auto& sheet : sheets)
        if (!bofs.count(qsizetype(sheet.first))) return {};
    if (made == size) return stream;
    QByteArray out(made, Qt::Uninitialized);
    char* bytes = out.data();
    qsizetype at = 0;
    walk([&](qsizetype from, qsizetype to) {
        std::memcpy(bytes + at, in + from, size_t(to - from));
        at += to - from;
    });
    // The globals' BOUNDSHEET records (those the book's sheets were read
    // from), each to its sheet's BOF where it is now.
    for (qsizetype pos = 0; pos + 4 <= out.size();) {
        const quint16 type = u16(out, pos), length = u16(out, pos + 2);
        if (type == kEof) break;
        if (type == kBoundSheet && length >= 8) {
            const qsizetype now = bofs.at(qsizetype(u32(out, pos + 4)));
            for (int i = 0; i < 4; ++i)
                bytes[pos + 4 + i] = char((now >> (8 * i)) & 0xFF);
        }
        pos += 4 + length;
    }
    return out;
}

QByteArray rewriteRecords(QByteArray stream, const std::function<RecordEdit()>& edits, bool* changed) {
    constexpr quint16 kExtSst = 0x00FF;
    if (changed) *changed = false;
    std::map<quint32, QString> sheets;
    {
        BookStream in = bookStreamOf(stream);
        if (in.wb.isEmpty()) return {};
        sheets = std::move(in.sheets);
    }
    const qsizetype size = stream.size();
    const auto le16 = [](const char* at) { return quint16(uchar(at[0]) | uchar(at[1]) << 8); };
    // Every record of the stream from `in` as the edit meets it: where it
    // begins and ends, and what the edit made of it.
    const auto walk =
        [&](const char* in,
            const std::function<bool(qsizetype, qsizetype, const StreamRecord&, const QByteArray&)>& made) {
            const RecordEdit edit = edits();
            QString sheet;
            int depth = 0;
            for (qsizetype pos = 0; pos + 4 <= size;) {
                const quint16 type = le16(in + pos), length = le16(in + pos + 2);
                const qsizetype next = std::min(pos + 4 + length, size);
                bool own = depth == 1;
                if (type == kBof) {
                    if (depth++ == 0)
                        sheet = sheets.count(quint32(pos)) ? sheets.at(quint32(pos)) : QString();
                    own = depth == 1;
                } else if (type == kEof) {
                    depth = std::max(depth - 1, 0);
                }
                const StreamRecord record{type, QByteArray(in + pos, next - pos), sheet, own};
                if (!made(pos, next, record, edit(record))) return false;
                if (type == kEof && depth == 0) sheet.clear();
                pos = next;
            }
            return true;
        };
    // How far the stream made runs ahead of the one read at most, its size,
    // and whether every record went out as it came. And each record that
    // went out as it came and that such a position may name (a sheet's BOF,
    // the globals' records): where it began and begins now, and its length.
    // Not the sheets' cells, which would make it as large as the stream.
    qsizetype ahead = 0, madeSize = 0;
    bool same = true;
    std::map<qsizetype, std::pair<qsizetype, qsizetype>> kept;
    walk(stream.constData(),
         [&](qsizetype pos, qsizetype next, const StreamRecord& record, const QByteArray& made) {
             const bool named = record.type == kBof || record.sheet.isEmpty();
             const qsizetype length = 4 + u16(record.bytes, 2);
             if (named && made.startsWith(record.bytes))
                 kept[pos] = {madeSize, length};
             else if (named && made.endsWith(record.bytes))
                 kept[pos] = {madeSize + made.size() - record.bytes.size(), length};
             madeSize += made.size();
             ahead = std::max(ahead, madeSize - next);
             if (made != record.bytes) same = false;
             return true;
         });
    if (!same) {
        // The stream read from the end of its bytes, made from their start:
        // what is made never reaches what is still to be read.
        stream.resize(ahead + size);
        char* bytes = stream.data();
        std::memmove(bytes + ahead, bytes, size_t(size));
        qsizetype at = 0;
        const bool whole =
            walk(bytes + ahead, [&](qsizetype, qsizetype next, const StreamRecord&, const QByteArray& made) {
                // An edit that makes more than it did the first time stops the rewrite.
                if (at + made.size() > ahead + next) return false;
                std::memcpy(bytes + at, made.constData(), size_t(made.size()));
                at += made.size();
                return true;
            });
        if (!whole || at != madeSize) return {};
    }
    // All the records as they came leave out only what lies beyond the last
    // whole record header.
    if (madeSize < stream.size()) stream.truncate(madeSize);
    // A position inside a record that went out as it came.
    const auto moved = [&](qsizetype old) -> std::optional<qsizetype> {
        auto at = kept.upper_bound(old);
        if (at == kept.begin()) return std::nullopt;
        --at;
        if (old - at->first >= at->second.second) return std::nullopt;
        return at->second.first + (old - at->first);
    };
    // In the globals: each sheet's first record, and the place of every
    // eighth text of the shared strings (after the count of each bucket).
    QByteArray& out = stream;
    const auto put32 = [&](qsizetype at, qsizetype value) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    for (qsizetype pos = 0; pos + 4 <= out.size();) {
        const quint16 type = u16(out, pos), length = u16(out, pos + 2);
        if (type == kEof) break;
        std::vector<qsizetype> places;
        if (type == kBoundSheet && length >= 4) places.push_back(pos + 4);
        for (qsizetype at = pos + 6; type == kExtSst && at + 4 <= pos + 4 + length; at += 8)
            places.push_back(at);
        for (const qsizetype at : places) {
            const auto now = moved(u32(out, at));
            if (!now) return {};
            if (*now != qsizetype(u32(out, at))) put32(at, *now);
        }
        pos += 4 + length;
    }
    if (changed) *changed = !same || madeSize != size;
    return stream;
}

}  // namespace kx::xls
