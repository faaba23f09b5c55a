// The results an .xls stores for its formulas, and its typed truth values and
// errors, read from a book and put back into one the engine wrote.
#include "platform/xls/StoredResults.h"

#include "platform/xls/Records.h"
#include "platform/xls/WorkbookStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// A formula's stored result as its records hold it, by where its bytes lie in
// the source stream (which the results hold on to): the eight bytes of the
// FORMULA record, for a text its STRING record with its CONTINUE records, and
// whether it is an empty text. For a truth value or an error typed into the
// cell, the two bytes of its BOOLERR record instead. A book may hold a result
// for every row of its sheets, so each is kept in a few numbers rather than
// in copies of its bytes (a stream is read whole only below 2 GB).
struct ResultRecords {
    QByteArray result(const QByteArray& wb) const {
        return resultAt < 0 ? QByteArray() : wb.mid(resultAt, 8);
    }
    QByteArray typed(const QByteArray& wb) const { return typedAt < 0 ? QByteArray() : wb.mid(typedAt, 2); }
    bool hasTyped(const QByteArray& wb) const { return typedAt >= 0 && typedAt < wb.size(); }
    quint16 row = 0, col = 0;
    qint32 resultAt = -1, typedAt = -1;
    qint32 textAt = -1, textLength = 0;  // the STRING record and the CONTINUE records right after it
    qint32 textParts = -1;               // the text's records elsewhere in CellResults::parts
    bool empty = false;
};

// A sheet's results in the order of their cells (row, column), one a cell.
class CellResults {
public:
    const ResultRecords* find(quint16 row, quint16 col) const {
        const auto at = std::lower_bound(cells.begin(), cells.end(), std::make_pair(row, col),
                                         [](const ResultRecords& r, const std::pair<quint16, quint16>& c) {
                                             return std::make_pair(r.row, r.col) < c;
                                         });
        return at != cells.end() && at->row == row && at->col == col ? &*at : nullptr;
    }
    QByteArray text(const ResultRecords& r) const {
        if (r.textParts >= 0) return parts[size_t(r.textParts)];
        return r.textAt < 0 ? QByteArray() : wb.mid(r.textAt, r.textLength);
    }
    QByteArray wb;
    std::vector<ResultRecords> cells;
    // The texts whose CONTINUE records do not follow their STRING record
    // right away (another formula record between them), put together.
    std::vector<QByteArray> parts;
};

// Every formula cell's result records, by sheet name and cell (row, column).
// A result stored as an empty text is marked empty only in a book none of
// whose formulas stores another result: programs that write books without
// working their formulas out store an empty text for every formula, while a
// book whose formulas were worked out holds the empty texts they gave.
std::map<QString, CellResults> resultRecords(const BookStream& book) {
    std::map<QString, CellResults> out;
    for (const auto& [start, name] : book.sheets) {
        CellResults& sheet = out[name];
        sheet.wb = book.wb;
        // Each FORMULA record with its text, and each BOOLERR record, in the
        // order of the records; a cell met again takes what the later records say.
        std::vector<ResultRecords> met;
        std::vector<bool> formula;  // whether each of met is a FORMULA record's
        qsizetype last = -1;        // of the formula whose text may follow
        bool inText = false;
        qsizetype textEnd = 0;  // where the records of the text met last end
        forEachSheetRecord(book.wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type == kFormula && length >= 20) {
                ResultRecords r;
                r.row = u16(book.wb, data);
                r.col = u16(book.wb, data + 2);
                r.resultAt = qint32(data + 6);
                // A result that is no number ends with 0xFFFF, its kind in its
                // first byte: 0 a text in a STRING record, 3 an empty text.
                const bool kinded = u16(book.wb, data + 12) == 0xFFFF;
                r.empty = kinded && u8(book.wb, data + 6) == 3;
                met.push_back(r);
                formula.push_back(true);
                last = kinded && u8(book.wb, data + 6) == 0 ? qsizetype(met.size() - 1) : -1;
                inText = false;
            } else if (type == kBoolErr && length >= 8) {
                ResultRecords r;
                r.row = u16(book.wb, data);
                r.col = u16(book.wb, data + 2);
                r.typedAt = qint32(data + 6);
                met.push_back(r);
                formula.push_back(false);
                last = -1;
                inText = false;
            } else if (type == kString && last >= 0) {
                ResultRecords& r = met[size_t(last)];
                if (r.textParts >= 0) sheet.parts[size_t(r.textParts)].clear();
                r.textParts = -1;
                r.textAt = qint32(data - 4);
                textEnd = std::min(data + length, book.wb.size());
                r.textLength = qint32(textEnd - r.textAt);
                r.empty = u16(book.wb, data) == 0;
                inText = true;
            } else if (type == kContinue && inText) {
                ResultRecords& r = met[size_t(last)];
                const QByteArray part = book.wb.mid(data - 4, length + 4);
                if (r.textParts < 0 && data - 4 == textEnd) {
                    textEnd = std::min(data + length, book.wb.size());
                    r.textLength = qint32(textEnd - r.textAt);
                } else {
                    if (r.textParts < 0) {
                        sheet.parts.push_back(book.wb.mid(r.textAt, r.textLength));
                        r.textParts = qint32(sheet.parts.size() - 1);
                    }
                    sheet.parts[size_t(r.textParts)] += part;
                }
            } else if (!formulaPart(type)) {
                last = -1;
                inText = false;
            }
        });
        // One entry a cell, in the order of the cells: a FORMULA record met
        // later sets the result and the text anew (keeping an earlier text
        // when it has none), a BOOLERR record the typed value.
        std::vector<size_t> order(met.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::make_pair(met[a].row, met[a].col) < std::make_pair(met[b].row, met[b].col);
        });
        sheet.cells.reserve(met.size());
        for (const size_t i : order) {
            const ResultRecords& r = met[i];
            if (sheet.cells.empty() || sheet.cells.back().row != r.row || sheet.cells.back().col != r.col) {
                sheet.cells.push_back(r);
                continue;
            }
            ResultRecords& cell = sheet.cells.back();
            if (!formula[i]) {
                cell.typedAt = r.typedAt;
                continue;
            }
            cell.resultAt = r.resultAt;
            cell.empty = r.empty;
            if (r.textAt >= 0) {
                cell.textAt = r.textAt;
                cell.textLength = r.textLength;
                cell.textParts = r.textParts;
            }
        }
        sheet.cells.shrink_to_fit();
    }
    const bool workedOut = std::any_of(out.begin(), out.end(), [](const auto& sheet) {
        return std::any_of(
            sheet.second.cells.begin(), sheet.second.cells.end(),
            [&](const ResultRecords& cell) { return !cell.hasTyped(sheet.second.wb) && !cell.empty; });
    });
    if (workedOut)
        for (auto& [name, sheet] : out)
            for (ResultRecords& cell : sheet.cells)
                cell.empty = false;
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

QByteArray streamWithStoredResults(QByteArray written, const SheetSources& sources,
                                   const std::set<QString>& allAsStored, bool* changed) {
    PerStream<std::map<QString, CellResults>> books(resultRecords);
    const std::map<QString, const CellResults*> stored = storedBySheet(sources, books);
    const auto edit = [&]() -> RecordEdit {
        const ResultRecords* pending = nullptr;  // of the formula just put back
        const CellResults* pendingSheet = nullptr;
        bool droppingText = false;
        return [=, &stored, &allAsStored](const StreamRecord& r) mutable -> QByteArray {
            QByteArray before;  // the text of the formula put back before
            if (pending && !formulaPart(r.type)) {
                // The engine's own text goes; the stored one follows the formula.
                if (r.type == kString || (droppingText && r.type == kContinue)) {
                    droppingText = true;
                    return {};
                }
                before = pendingSheet->text(*pending);
                pending = nullptr;
                droppingText = false;
            }
            const auto sheet = stored.find(r.sheet);
            if (r.type != kFormula || !r.own || sheet == stored.end() || r.bytes.size() < 24)
                return before + r.bytes;
            const CellResults& results = *sheet->second;
            const ResultRecords* cell = results.find(u16(r.bytes, 4), u16(r.bytes, 6));
            if (!cell || (cell->empty && !allAsStored.count(r.sheet))) return before + r.bytes;
            pending = cell;
            pendingSheet = &results;
            if (cell->hasTyped(results.wb)) {
                // The engine writes a typed truth value or error as a formula of it.
                QByteArray typed = r.bytes.left(10) + cell->typed(results.wb);
                typed[0] = char(kBoolErr & 0xFF);
                typed[1] = char(kBoolErr >> 8);
                typed[2] = 8;
                typed[3] = 0;
                return before + typed;
            }
            return before + QByteArray(r.bytes).replace(10, 8, cell->result(results.wb));
        };
    };
    return rewriteRecords(std::move(written), edit, changed);
}

QByteArray streamWithTruthValues(QByteArray written, const SheetSources& sources, bool* changed) {
    PerStream<std::map<QString, CellResults>> books(resultRecords);
    const std::map<QString, const CellResults*> stored = storedBySheet(sources, books);
    const RecordEdit edit = [&](const StreamRecord& r) -> QByteArray {
        const auto sheet = stored.find(r.sheet);
        // A number's result has no 0xFFFF in its last two bytes.
        if (r.type != kFormula || !r.own || sheet == stored.end() || r.bytes.size() < 24 ||
            u16(r.bytes, 16) == 0xFFFF)
            return r.bytes;
        const ResultRecords* cell = sheet->second->find(u16(r.bytes, 4), u16(r.bytes, 6));
        const QByteArray result = cell ? cell->result(sheet->second->wb) : QByteArray();
        if (result.size() != 8 || u8(result, 0) != 1 || u16(result, 6) != 0xFFFF) return r.bytes;
        double number = 0;
        const quint64 bits = quint64(u32(r.bytes, 14)) << 32 | u32(r.bytes, 10);
        std::memcpy(&number, &bits, sizeof bits);
        if (number != 0 && number != 1) return r.bytes;
        QByteArray truth(8, '\0');
        truth[0] = 1;
        truth[2] = char(number == 1 ? 1 : 0);
        truth[6] = truth[7] = char(0xFF);
        return QByteArray(r.bytes).replace(10, 8, truth);
    };
    return rewriteRecords(
        std::move(written), [&] { return edit; }, changed);
}

std::set<std::pair<int, int>> resultsPutBack(const QByteArray& stream, const QString& sheet) {
    const auto all = resultsPutBack(stream);
    const auto found = all.find(sheet);
    return found == all.end() ? std::set<std::pair<int, int>>()
                              : std::set<std::pair<int, int>>(found->second.begin(), found->second.end());
}

std::map<QString, std::vector<std::pair<int, int>>> resultsPutBack(const QByteArray& stream) {
    std::map<QString, std::vector<std::pair<int, int>>> out;
    for (const auto& [sheet, results] : resultRecords(bookStreamOf(stream))) {
        auto& kept = out[sheet];
        for (const ResultRecords& cell : results.cells)
            if (!cell.empty) kept.emplace_back(cell.row, cell.col);
        kept.shrink_to_fit();
    }
    return out;
}

}  // namespace kx::xls
