// The results an .xls stores for its formulas, and its typed truth values and
// errors, read from a book and put back into one the engine wrote.
#include "platform/xls/StoredResults.h"

#include "platform/xls/Records.h"
#include "platform/xls/WorkbookStream.h"

#include <algorithm>
#include <cstring>

namespace kx::xls {

std::map<QString, std::map<std::pair<int, int>, StoredResult>> storedResults(const QString& path) {
    constexpr quint16 kFormula = 0x0006;
    const BookStream book = bookStreamOf(workbookStream(path));
    std::map<QString, std::map<std::pair<int, int>, StoredResult>> out;
    for (const auto& [start, name] : book.sheets) {
        auto& cells = out[name];
        forEachSheetRecord(book.wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type != kFormula || length < 20) return;
            StoredResult result;
            // A result that is no number ends with 0xFFFF, its kind in its first byte.
            if (u16(book.wb, data + 12) != 0xFFFF) {
                const quint64 bits = quint64(u32(book.wb, data + 10)) << 32 | u32(book.wb, data + 6);
                std::memcpy(&result.number, &bits, sizeof bits);
            } else if (const uchar kind = u8(book.wb, data + 6); kind == 1) {
                result.kind = StoredResult::Kind::Truth;
                result.number = u8(book.wb, data + 8) ? 1 : 0;
            } else {
                result.kind = kind == 2 ? StoredResult::Kind::Error : StoredResult::Kind::Text;
            }
            cells[{u16(book.wb, data), u16(book.wb, data + 2)}] = result;
        });
    }
    return out;
}

namespace {

constexpr quint16 kFormula = 0x0006, kString = 0x0207, kContinue = 0x003C, kBoolErr = 0x0205;

// The records that may stand between a formula and the STRING record of its
// text result: a shared formula's, an array formula's and a data table's.
bool formulaPart(quint16 type) { return type == 0x04BC || type == 0x0221 || type == 0x0236; }

// A formula's stored result as its records hold it: the eight bytes of the
// FORMULA record, for a text its STRING record with its CONTINUE records, and
// whether it is an empty text. For a truth value or an error typed into the
// cell, the two bytes of its BOOLERR record instead.
struct ResultRecords {
    QByteArray result, text, typed;
    bool empty = false;
};
using CellResults = std::map<std::pair<quint16, quint16>, ResultRecords>;

// Every formula cell's result records, by sheet name and cell (row, column).
// A result stored as an empty text is marked empty only in a book none of
// whose formulas stores another result: programs that write books without
// working their formulas out store an empty text for every formula, while a
// book whose formulas were worked out holds the empty texts they gave.
std::map<QString, CellResults> resultRecords(const BookStream& book) {
    std::map<QString, CellResults> out;
    for (const auto& [start, name] : book.sheets) {
        CellResults& cells = out[name];
        ResultRecords* last = nullptr;  // of the formula whose text may follow
        bool inText = false;
        forEachSheetRecord(book.wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type == kFormula && length >= 20) {
                last = &cells[{u16(book.wb, data), u16(book.wb, data + 2)}];
                last->result = book.wb.mid(data + 6, 8);
                // A result that is no number ends with 0xFFFF, its kind in its
                // first byte: 0 a text in a STRING record, 3 an empty text.
                const bool kinded = u16(book.wb, data + 12) == 0xFFFF;
                last->empty = kinded && u8(book.wb, data + 6) == 3;
                if (!kinded || u8(book.wb, data + 6) != 0) last = nullptr;
                inText = false;
            } else if (type == kBoolErr && length >= 8) {
                cells[{u16(book.wb, data), u16(book.wb, data + 2)}].typed = book.wb.mid(data + 6, 2);
                last = nullptr;
                inText = false;
            } else if (type == kString && last) {
                last->text = book.wb.mid(data - 4, length + 4);
                last->empty = u16(book.wb, data) == 0;
                inText = true;
            } else if (type == kContinue && inText) {
                last->text += book.wb.mid(data - 4, length + 4);
            } else if (!formulaPart(type)) {
                last = nullptr;
                inText = false;
            }
        });
    }
    const bool workedOut = std::any_of(out.begin(), out.end(), [](const auto& sheet) {
        return std::any_of(sheet.second.begin(), sheet.second.end(), [](const auto& cell) {
            return cell.second.typed.isEmpty() && !cell.second.empty;
        });
    });
    if (workedOut)
        for (auto& [name, cells] : out)
            for (auto& [cell, result] : cells)
                result.empty = false;
    return out;
}

}  // namespace

namespace {

// The stored results of each sheet of the written book that has a source,
// held by `books`.
std::map<QString, const CellResults*> storedBySheet(const SheetSources& sources,
                                                    PerStream<std::map<QString, CellResults>>& books) {
    std::map<QString, const CellResults*> stored;
    for (const auto& [sheet, source] : sources) {
        const auto& results = books.of(source.stream);
        if (const auto found = results.find(source.sheet); found != results.end())
            stored[sheet] = &found->second;
    }
    return stored;
}

}  // namespace

QByteArray streamWithStoredResults(const QByteArray& written, const SheetSources& sources,
                                   const std::set<QString>& allAsStored) {
    PerStream<std::map<QString, CellResults>> books(resultRecords);
    const std::map<QString, const CellResults*> stored = storedBySheet(sources, books);
    const ResultRecords* pending = nullptr;  // of the formula just put back
    bool droppingText = false;
    return rewriteRecords(written, [&](const StreamRecord& r) -> QByteArray {
        QByteArray before;  // the text of the formula put back before
        if (pending && !formulaPart(r.type)) {
            // The engine's own text goes; the stored one follows the formula.
            if (r.type == kString || (droppingText && r.type == kContinue)) {
                droppingText = true;
                return {};
            }
            before = pending->text;
            pending = nullptr;
            droppingText = false;
        }
        const auto sheet = stored.find(r.sheet);
        if (r.type != kFormula || !r.own || sheet == stored.end() || r.bytes.size() < 24)
            return before + r.bytes;
        const auto cell = sheet->second->find({u16(r.bytes, 4), u16(r.bytes, 6)});
        if (cell == sheet->second->end() || (cell->second.empty && !allAsStored.count(r.sheet)))
            return before + r.bytes;
        pending = &cell->second;
        if (!cell->second.typed.isEmpty()) {
            // The engine writes a typed truth value or error as a formula of it.
            QByteArray typed = r.bytes.left(10) + cell->second.typed;
            typed[0] = char(kBoolErr & 0xFF);
            typed[1] = char(kBoolErr >> 8);
            typed[2] = 8;
            typed[3] = 0;
            return before + typed;
        }
        return before + QByteArray(r.bytes).replace(10, 8, cell->second.result);
    });
}

QByteArray streamWithTruthValues(const QByteArray& written, const SheetSources& sources) {
    PerStream<std::map<QString, CellResults>> books(resultRecords);
    const std::map<QString, const CellResults*> stored = storedBySheet(sources, books);
    return rewriteRecords(written, [&](const StreamRecord& r) -> QByteArray {
        const auto sheet = stored.find(r.sheet);
        // A number's result has no 0xFFFF in its last two bytes.
        if (r.type != kFormula || !r.own || sheet == stored.end() || r.bytes.size() < 24 ||
            u16(r.bytes, 16) == 0xFFFF)
            return r.bytes;
        const auto cell = sheet->second->find({u16(r.bytes, 4), u16(r.bytes, 6)});
        if (cell == sheet->second->end() || cell->second.result.size() != 8 ||
            u8(cell->second.result, 0) != 1 || u16(cell->second.result, 6) != 0xFFFF)
            return r.bytes;
        double number = 0;
        const quint64 bits = quint64(u32(r.bytes, 14)) << 32 | u32(r.bytes, 10);
        std::memcpy(&number, &bits, sizeof bits);
        if (number != 0 && number != 1) return r.bytes;
        QByteArray truth(8, '\0');
        truth[0] = 1;
        truth[2] = char(number == 1 ? 1 : 0);
        truth[6] = truth[7] = char(0xFF);
        return QByteArray(r.bytes).replace(10, 8, truth);
    });
}

std::set<std::pair<int, int>> resultsPutBack(const QByteArray& stream, const QString& sheet) {
    auto all = resultsPutBack(stream);
    const auto found = all.find(sheet);
    return found == all.end() ? std::set<std::pair<int, int>>() : std::move(found->second);
}

std::map<QString, std::set<std::pair<int, int>>> resultsPutBack(const QByteArray& stream) {
    std::map<QString, std::set<std::pair<int, int>>> out;
    for (const auto& [sheet, cells] : resultRecords(bookStreamOf(stream))) {
        auto& kept = out[sheet];
        for (const auto& [cell, result] : cells)
            if (!result.empty) kept.insert(kept.end(), cell);
    }
    return out;
}

}  // namespace kx::xls
