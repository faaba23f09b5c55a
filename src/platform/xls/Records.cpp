// The walk over an .xls's workbook stream the passes share: its sheets, their
// records, and a rewrite that keeps the positions the stream holds right.
#include "platform/xls/Records.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kx::xls {

namespace {

constexpr quint16 kBoundSheet = 0x0085;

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

QByteArray rewriteRecords(const QByteArray& stream,
                          const std::function<QByteArray(const StreamRecord&)>& edit) {
    constexpr quint16 kExtSst = 0x00FF;
    const BookStream in = bookStreamOf(stream);
    if (in.wb.isEmpty()) return {};
    QByteArray out;
    out.reserve(in.wb.size() + in.wb.size() / 8);
    // Each record that went out as it came and that such a position may
    // name (a sheet's BOF, the globals' records): where it began and begins
    // now. Not the sheets' cells, which would make it as large as the stream.
    std::map<qsizetype, qsizetype> kept;
    QString sheet;
    int depth = 0;
    for (qsizetype pos = 0; pos + 4 <= in.wb.size();) {
        const quint16 type = u16(in.wb, pos), length = u16(in.wb, pos + 2);
        const qsizetype next = std::min(pos + 4 + length, in.wb.size());
        bool own = depth == 1;
        if (type == kBof) {
            if (depth++ == 0) sheet = in.sheets.count(quint32(pos)) ? in.sheets.at(quint32(pos)) : QString();
            own = depth == 1;
        } else if (type == kEof) {
            depth = std::max(depth - 1, 0);
        }
        const StreamRecord record{type, in.wb.mid(pos, next - pos), sheet, own};
        const QByteArray made = edit(record);
        const bool named = type == kBof || sheet.isEmpty();
        if (named && made.startsWith(record.bytes))
            kept[pos] = out.size();
        else if (named && made.endsWith(record.bytes))
            kept[pos] = out.size() + made.size() - record.bytes.size();
        out += made;
        if (type == kEof && depth == 0) sheet.clear();
        pos = next;
    }
    // A position inside a record that went out as it came.
    const auto moved = [&](qsizetype old) -> std::optional<qsizetype> {
        auto at = kept.upper_bound(old);
        if (at == kept.begin()) return std::nullopt;
        --at;
        if (old - at->first >= 4 + u16(in.wb, at->first + 2)) return std::nullopt;
        return at->second + (old - at->first);
    };
    const auto put32 = [&](qsizetype at, qsizetype value) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // In the globals: each sheet's first record, and the place of every
    // eighth text of the shared strings (after the count of each bucket).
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
            put32(at, *now);
        }
        pos += 4 + length;
    }
    return out;
}

}  // namespace kx::xls
