// What the engine does not keep of each sheet's own records: its orientation
// without printer values, very hidden sheets, draft and black-and-white
// printing and print quality.
#include "platform/xls/SheetRecords.h"

#include "platform/xls/Records.h"

#include <cmath>
#include <cstring>
#include <set>

namespace kx::xls {

namespace {

constexpr quint16 kBoundSheet = 0x0085, kSetup = 0x00A1;

}  // namespace

QStringList landscapeWithoutPrinter(const QByteArray& stream) {
    constexpr quint16 kPortrait = 0x02, kNoPrinter = 0x04, kNoOrientation = 0x40;
    const BookStream book = bookStreamOf(stream);
    QStringList out;
    for (const auto& [start, name] : book.sheets)
        forEachSheetRecord(book.wb, start, [&, &name = name](quint16 type, qsizetype data, quint16 length) {
            if (type != kSetup || length < 12) return;
            const quint16 flags = u16(book.wb, data + 10);
            if ((flags & kNoPrinter) && !(flags & (kPortrait | kNoOrientation))) out << name;
        });
    return out;
}

std::optional<BandMargins> bandMargins(const QByteArray& stream, const QString& sheet) {
    const BookStream book = bookStreamOf(stream);
    std::optional<BandMargins> out;
    for (const auto& [start, name] : book.sheets) {
        if (name != sheet) continue;
        forEachSheetRecord(book.wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type != kSetup || length < 32) return;
            // The margins stand after the paper, the scale, the first page,
            // the fit, the flags and the resolutions: 16 bytes in.
            double m[2];
            for (int i = 0; i < 2; ++i) {
                const quint64 bits =
                    quint64(u32(book.wb, data + 16 + 8 * i)) | quint64(u32(book.wb, data + 20 + 8 * i)) << 32;
                std::memcpy(&m[i], &bits, sizeof bits);
            }
            if (std::isfinite(m[0]) && std::isfinite(m[1]) && m[0] >= 0 && m[1] >= 0)
                out = BandMargins{m[0], m[1]};
        });
        break;
    }
    return out;
}

QByteArray streamWithSheetRecordsKept(QByteArray written, const SheetSources& sources, bool* changed) {
    struct SheetRecords {
        std::set<QString> veryHidden;
        std::map<QString, QByteArray> setups;  // each sheet's SETUP record
    };
    PerStream<SheetRecords> books([](const BookStream& book) {
        SheetRecords out;
        for (const auto& [start, sheet] : book.sheets)
            forEachSheetRecord(book.wb, start,
                               [&, &sheet = sheet](quint16 type, qsizetype data, quint16 length) {
                                   if (type == kSetup && length >= 16)
                                       out.setups[sheet] = book.wb.mid(data - 4, length + 4);
                               });
        for (qsizetype pos = 0; pos + 4 <= book.wb.size();) {
            const quint16 type = u16(book.wb, pos), length = u16(book.wb, pos + 2);
            if (type == kEof) break;
            if (type == kBoundSheet && length >= 8 && (u8(book.wb, pos + 8) & 0x03) == 2)
                out.veryHidden.insert(book.sheets.at(u32(book.wb, pos + 4)));
            pos += 4 + length;
        }
        return out;
    });
    const std::map<quint32, QString> inSheets = bookStreamOf(written).sheets;
    std::set<QString> veryHidden;
    std::map<QString, QByteArray> setups;
    for (const auto& [sheet, source] : sources) {
        const SheetRecords& records = books.of(source.stream);
        if (records.veryHidden.count(source.sheet)) veryHidden.insert(sheet);
        if (const auto setup = records.setups.find(source.sheet); setup != records.setups.end())
            setups[sheet] = setup->second;
    }
    const RecordEdit edit = [&](const StreamRecord& r) -> QByteArray {
        // The engine has no draft or black-and-white printing and no print
        // quality of its own, and writes the sheet's page setup without them.
        if (r.type == kSetup && r.own && r.bytes.size() >= 20 && setups.count(r.sheet)) {
            constexpr quint16 kNoPrinter = 0x04, kBlackAndWhite = 0x08, kDraft = 0x10;
            const QByteArray& setup = setups.at(r.sheet);
            QByteArray made = r.bytes;
            const quint16 flags = u16(setup, 14);
            made[14] =
                char((u8(made, 14) & ~(kBlackAndWhite | kDraft)) | (flags & (kBlackAndWhite | kDraft)));
            // The print quality, where both hold printer values.
            if (!(flags & kNoPrinter) && !(u8(made, 14) & kNoPrinter)) made.replace(16, 4, setup.mid(16, 4));
            return made;
        }
        // The engine knows no very hidden sheets and writes them hidden.
        if (r.type == kBoundSheet && r.sheet.isEmpty() && r.bytes.size() >= 12 &&
            (u8(r.bytes, 8) & 0x03) == 1 &&
            veryHidden.count(inSheets.count(u32(r.bytes, 4)) ? inSheets.at(u32(r.bytes, 4)) : QString())) {
            QByteArray made = r.bytes;
            made[8] = char((u8(made, 8) & ~0x03) | 2);
            return made;
        }
        return r.bytes;
    };
    return rewriteRecords(
        std::move(written), [&] { return edit; }, changed);
}

}  // namespace kx::xls
