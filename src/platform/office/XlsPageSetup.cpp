// Reads what the engine does not take from an .xls: the compound file's
// "Workbook" stream, its sheet list, each sheet's SETUP and view records, and
// the book's defined names.
#include "platform/office/XlsPageSetup.h"

#include "platform/office/CompoundFile.h"
#include "platform/office/XlsRecords.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace kx::office {

namespace {

constexpr qint64 kLargestFile = CompoundFile::kLargestRead;

constexpr quint16 kBoundSheet = 0x0085, kSetup = 0x00A1;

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

namespace {

BookStream bookStream(const QString& path) {
    const auto file = xlsFile(path);
    return file ? bookStreamOf(file->stream(QStringLiteral("Workbook"))) : BookStream();
}

}  // namespace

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

namespace {

// The length of a formula token's data after its first byte, for the tokens
// of a defined name's formula; -1 for one not known here.
int tokenLength(const QByteArray& f, qsizetype at) {
    const uchar token = u8(f, at);
    if (token >= 0x03 && token <= 0x16) return 0;  // operators, parentheses, a missing argument
    switch (token) {
        case 0x01:
        case 0x02: return 4;
        case 0x17: return 2 + u8(f, at + 1) * ((u8(f, at + 2) & 0x01) ? 2 : 1);  // a text
        case 0x19:                                                               // an attribute
            return (u8(f, at + 1) & 0x04) ? 3 + 2 * (u16(f, at + 2) + 1) : 3;
        case 0x1C:
        case 0x1D: return 1;
        case 0x1E: return 2;
        case 0x1F: return 8;
        default: break;
    }
    if (token < 0x20 || token >= 0x80) return -1;
    switch ((token & 0x1F) | 0x20) {
        case 0x20: return 7;  // an array; its values follow the formula
        case 0x21: return 2;  // a function
        case 0x22: return 3;  // a function of several arguments
        case 0x23: return 4;  // a name
        case 0x24: return 4;  // a cell
        case 0x25: return 8;  // a range
        case 0x26:
        case 0x27:
        case 0x28: return 6;
        case 0x29: return 2;
        case 0x2A: return 4;
        case 0x2B: return 8;
        case 0x2C: return 4;
        case 0x2D: return 8;
        case 0x39: return 6;   // a name through a sheet or another book
        case 0x3A: return 6;   // a cell of a sheet
        case 0x3B: return 10;  // a range of a sheet
        case 0x3C: return 6;
        case 0x3D: return 10;
        default: return -1;
    }
}

}  // namespace

std::optional<CompoundFile> xlsFile(const QString& path) {
    QFile f(path);
    if (f.size() > kLargestFile || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return CompoundFile::read(f.readAll());
}

QByteArray xlsWorkbookStream(const QString& path) { return bookStream(path).wb; }

QByteArray xlsWorkbookStream(const CompoundFile& file) {
    return bookStreamOf(file.stream(QStringLiteral("Workbook"))).wb;
}

std::vector<XlsLostName> xlsLostNames(const QByteArray& stream) {
    constexpr quint16 kName = 0x0018, kExternSheet = 0x0017, kSupBook = 0x01AE;
    const QByteArray wb = bookStreamOf(stream).wb;
    std::vector<XlsLostName> out;
    if (wb.isEmpty()) return out;
    std::vector<bool> ownBook;    // each SUPBOOK: whether it is the book itself
    std::vector<quint16> books;   // each EXTERNSHEET entry's SUPBOOK
    std::vector<bool> wholeBook;  // each EXTERNSHEET entry: whether it names no sheet of its book
    struct Name {
        QString name;
        bool ofSheet = false;  // scoped to a sheet
        QByteArray formula;
    };
    std::vector<Name> names;  // the book's own, in the order formulas number them from 1
    for (qsizetype pos = 0; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), length = u16(wb, pos + 2);
        const qsizetype data = pos + 4;
        pos = data + length;
        if (type == kEof) break;
        if (type == kSupBook && length >= 4) {
            ownBook.push_back(u16(wb, data + 2) == 0x0401);
        } else if (type == kExternSheet && length >= 2) {
            for (int i = 0, n = u16(wb, data); i < n && 2 + 6 * i + 6 <= length; ++i) {
                books.push_back(u16(wb, data + 2 + 6 * i));
                wholeBook.push_back(u16(wb, data + 4 + 6 * i) == 0xFFFE);
            }
        } else if (type == kName && length >= 15) {
            const int chars = u8(wb, data + 3);
            const bool wide = u8(wb, data + 14) & 0x01;
            QString name;
            for (int i = 0; i < chars; ++i)
                name += wide ? QChar(u16(wb, data + 15 + 2 * i)) : QChar(u8(wb, data + 15 + i));
            const qsizetype formula = data + 15 + chars * (wide ? 2 : 1);
            names.push_back({name, u16(wb, data + 8) != 0,
                             wb.mid(formula, std::min<qsizetype>(u16(wb, data + 4), pos - formula))});
        }
    }
    for (size_t own = 0; own < names.size(); ++own) {
        const QByteArray& f = names[own].formula;
        std::optional<XlsLostName> lost;
        for (qsizetype at = 0; at < f.size();) {
            const int length = tokenLength(f, at);
            if (length < 0) break;
            // A name through a reference of the book itself, by its number.
            if (u8(f, at) >= 0x20 && ((u8(f, at) & 0x1F) | 0x20) == 0x39) {
                const quint16 sheetRef = u16(f, at + 1), number = u16(f, at + 3);
                if (sheetRef < books.size() && books[sheetRef] < ownBook.size() && ownBook[books[sheetRef]] &&
                    number >= 1 && number <= names.size()) {
                    const Name& used = names[number - 1];
                    const bool later = size_t(number - 1) > own;
                    // A sheet's own name used through its sheet, or listed
                    // later (the engine writes its own uses of a sheet's name
                    // through the book itself so). One listed before, used
                    // through the book itself, is how the workbook program
                    // writes the cells it shares with another name: the
                    // engine shows it without its sheet.
                    if (used.ofSheet && (!wholeBook[sheetRef] || later)) {
                        lost = XlsLostName{names[own].name, QString()};
                        break;
                    }
                    if ((used.ofSheet || later) && !lost) lost = XlsLostName{names[own].name, used.name};
                }
            }
            at += 1 + length;
        }
        if (lost) out.push_back(*lost);
    }
    return out;
}

QStringList xlsLandscapeWithoutPrinter(const QByteArray& stream) {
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

std::map<QString, XlsSheetView> xlsSheetViews(const QByteArray& stream) {
    constexpr quint16 kWindow2 = 0x023E, kPane = 0x0041, kSelection = 0x001D, kScl = 0x00A0;
    const BookStream book = bookStreamOf(stream);
    const QByteArray& wb = book.wb;
    std::map<QString, XlsSheetView> out;
    for (const auto& [start, name] : book.sheets) {
        XlsSheetView v;
        std::map<int, std::pair<int, int>> cells;  // the active cell of each pane
        QByteArray pane;
        std::vector<std::pair<int, QByteArray>> selections;  // each with its pane
        forEachSheetRecord(wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type == kWindow2 && length >= 6) {
                v.stored = true;
                v.windowOptions = u16(wb, data);
                v.frozen = u16(wb, data) & 0x0008;
                v.topRow = u16(wb, data + 2);
                v.leftCol = u16(wb, data + 4);
            } else if (type == kPane && length >= 9) {
                v.splitCols = u16(wb, data);
                v.splitRows = u16(wb, data + 2);
                v.farRow = u16(wb, data + 4);
                v.farCol = u16(wb, data + 6);
                v.activePane = u8(wb, data + 8);
                pane = wb.mid(data - 4, length + 4);
            } else if (type == kSelection && length >= 5) {
                cells[u8(wb, data)] = {u16(wb, data + 1), u16(wb, data + 3)};
                selections.emplace_back(u8(wb, data), wb.mid(data - 4, length + 4));
            } else if (type == kScl && length >= 4 && u16(wb, data + 2) > 0) {
                v.zoom = u16(wb, data) * 100 / u16(wb, data + 2);
            }
        });
        const auto cell = cells.find(v.activePane);
        if (cell != cells.end()) std::tie(v.cursorRow, v.cursorCol) = cell->second;
        // The top-left pane is always there; the others where the panes part.
        // A selection of a pane the sheet does not have is of no use to a reader.
        v.paneRecords = pane;
        for (const auto& [which, record] : selections)
            if (which == 3 || (which == 1 && v.splitCols > 0) || (which == 2 && v.splitRows > 0) ||
                (which == 0 && v.splitCols > 0 && v.splitRows > 0))
                v.paneRecords += record;
        out[name] = v;
    }
    return out;
}

std::map<QString, std::map<std::pair<int, int>, XlsStoredResult>> xlsStoredResults(const QString& path) {
    constexpr quint16 kFormula = 0x0006;
    const BookStream book = bookStream(path);
    std::map<QString, std::map<std::pair<int, int>, XlsStoredResult>> out;
    for (const auto& [start, name] : book.sheets) {
        auto& cells = out[name];
        forEachSheetRecord(book.wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type != kFormula || length < 20) return;
            XlsStoredResult result;
            // A result that is no number ends with 0xFFFF, its kind in its first byte.
            if (u16(book.wb, data + 12) != 0xFFFF) {
                const quint64 bits = quint64(u32(book.wb, data + 10)) << 32 | u32(book.wb, data + 6);
                std::memcpy(&result.number, &bits, sizeof bits);
            } else if (const uchar kind = u8(book.wb, data + 6); kind == 1) {
                result.kind = XlsStoredResult::Kind::Truth;
                result.number = u8(book.wb, data + 8) ? 1 : 0;
            } else {
                result.kind = kind == 2 ? XlsStoredResult::Kind::Error : XlsStoredResult::Kind::Text;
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

namespace {

// Each source stream's records read once, by where its bytes lie.
template <class T>
class PerStream {
public:
    explicit PerStream(std::function<T(const BookStream&)> read) : read_(std::move(read)) {}
    const T& of(const QByteArray& stream) {
        auto at = books_.find(stream.constData());
        if (at == books_.end()) at = books_.emplace(stream.constData(), read_(bookStreamOf(stream))).first;
        return at->second;
    }

private:
    std::function<T(const BookStream&)> read_;
    std::map<const char*, T> books_;
};

// The stored results of each sheet of the written book that has a source,
// held by `books`.
std::map<QString, const CellResults*> storedBySheet(const XlsSheetSources& sources,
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

QByteArray xlsStreamWithStoredResults(const QByteArray& written, const XlsSheetSources& sources,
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

QByteArray xlsStreamWithTruthValues(const QByteArray& written, const XlsSheetSources& sources) {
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

std::set<std::pair<int, int>> xlsResultsPutBack(const QByteArray& stream, const QString& sheet) {
    auto all = xlsResultsPutBack(stream);
    const auto found = all.find(sheet);
    return found == all.end() ? std::set<std::pair<int, int>>() : std::move(found->second);
}

std::map<QString, std::set<std::pair<int, int>>> xlsResultsPutBack(const QByteArray& stream) {
    std::map<QString, std::set<std::pair<int, int>>> out;
    for (const auto& [sheet, cells] : resultRecords(bookStreamOf(stream))) {
        auto& kept = out[sheet];
        for (const auto& [cell, result] : cells)
            if (!result.empty) kept.insert(kept.end(), cell);
    }
    return out;
}

QByteArray xlsStreamWithZoom(const QByteArray& written, const std::map<QString, int>& zoom) {
    constexpr quint16 kWindow2 = 0x023E, kScl = 0x00A0;
    return rewriteRecords(written, [&](const StreamRecord& r) -> QByteArray {
        const auto z = zoom.find(r.sheet);
        if (!r.own || z == zoom.end() || (r.type != kWindow2 && r.type != kScl)) return r.bytes;
        // Each sheet's zoom goes into its view's record, and its SCL record
        // (of a zoom other than 100 %) follows, as a fraction in lowest terms.
        if (r.type == kScl) return {};
        const int percent = z->second == 100 ? 0 : z->second;
        QByteArray window = r.bytes;
        if (window.size() >= 18) {
            window[16] = char(percent & 0xFF);
            window[17] = char(percent >> 8);
        }
        if (percent == 0) return window;
        const int common = std::gcd(percent, 100);
        const quint16 scl[] = {kScl, 4, quint16(percent / common), quint16(100 / common)};
        QByteArray record;
        for (const quint16 word : scl) {
            record += char(word & 0xFF);
            record += char(word >> 8);
        }
        return window + record;
    });
}

QByteArray xlsStreamWithViews(const QByteArray& written, const std::map<QString, XlsSheetView>& views) {
    constexpr quint16 kWindow2 = 0x023E, kPane = 0x0041, kSelection = 0x001D, kScl = 0x00A0, kPlv = 0x088B;
    // The options the panes set: frozen, and frozen without a split to come
    // back when they are unfrozen.
    constexpr quint16 kPaneOptions = 0x0008 | 0x0100;
    // The panes' records of the sheet whose WINDOW2 record went out last;
    // they follow it and its zoom records.
    std::optional<QByteArray> pending;
    return rewriteRecords(written, [&](const StreamRecord& r) -> QByteArray {
        const auto view = views.find(r.sheet);
        const bool kept = r.own && view != views.end() && view->second.stored;
        if (kept && (r.type == kPane || r.type == kSelection)) return {};
        if (pending && kept && (r.type == kScl || r.type == kPlv)) return r.bytes;
        QByteArray out = pending.value_or(QByteArray());
        pending.reset();
        if (!kept || r.type != kWindow2 || r.bytes.size() < 10) return out + r.bytes;
        const XlsSheetView& v = view->second;
        QByteArray window = r.bytes;
        const quint16 options = (u16(window, 4) & ~kPaneOptions) | (v.windowOptions & kPaneOptions);
        for (const auto& [at, value] : {std::pair<int, int>{4, options}, {6, v.topRow}, {8, v.leftCol}}) {
            window[at] = char(value & 0xFF);
            window[at + 1] = char((value >> 8) & 0xFF);
        }
        pending = v.paneRecords;
        return out + window;
    });
}

namespace {

// The workbook program's own names by their codes.
constexpr std::array<const char*, 14> kBuiltInNames{
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",        "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder",       "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase"};

// A NAME record's text (of its data at `data`), its sheet (0 for the book)
// and whether it is one of the program's own, whose text is its code.
struct NameRecord {
    QString text;
    quint16 sheet = 0;
    bool builtIn = false;
};

NameRecord nameRecord(const QByteArray& b, qsizetype data) {
    NameRecord out;
    out.builtIn = u16(b, data) & 0x0020;
    out.sheet = u16(b, data + 8);
    const int chars = u8(b, data + 3);
    const bool wide = u8(b, data + 14) & 0x01;
    for (int i = 0; i < chars; ++i)
        out.text += wide ? QChar(u16(b, data + 15 + 2 * i)) : QChar(u8(b, data + 15 + i));
    return out;
}

// The sheets' names in the book's order, which the NAME records count from 1.
QStringList sheetOrder(const BookStream& book) {
    QStringList out;
    for (const auto& [start, name] : book.sheets)
        out << name;
    return out;
}

constexpr quint16 kName = 0x0018;

}  // namespace

QByteArray xlsStreamWithSheetRecordsKept(const QByteArray& written, const XlsSheetSources& sources) {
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
    const BookStream in = bookStreamOf(written);
    std::set<QString> veryHidden;
    std::map<QString, QByteArray> setups;
    for (const auto& [sheet, source] : sources) {
        const SheetRecords& records = books.of(source.stream);
        if (records.veryHidden.count(source.sheet)) veryHidden.insert(sheet);
        if (const auto setup = records.setups.find(source.sheet); setup != records.setups.end())
            setups[sheet] = setup->second;
    }
    return rewriteRecords(written, [&](const StreamRecord& r) -> QByteArray {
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
            veryHidden.count(in.sheets.count(u32(r.bytes, 4)) ? in.sheets.at(u32(r.bytes, 4)) : QString())) {
            QByteArray made = r.bytes;
            made[8] = char((u8(made, 8) & ~0x03) | 2);
            return made;
        }
        return r.bytes;
    });
}

QByteArray xlsStreamWithOwnNames(const QByteArray& written, const XlsSheetSources& sources,
                                 const QByteArray& loaded) {
    const BookStream in = bookStreamOf(written);
    if (in.wb.isEmpty()) return {};
    // Each book's own names: each code with the name of its sheet (empty for the book's).
    PerStream<std::set<std::pair<int, QString>>> books([](const BookStream& book) {
        std::set<std::pair<int, QString>> out;
        const QStringList sheets = sheetOrder(book);
        for (qsizetype pos = 0; pos + 4 <= book.wb.size();) {
            const quint16 type = u16(book.wb, pos), length = u16(book.wb, pos + 2);
            if (type == kEof) break;
            if (type == kName && length >= 16) {
                const NameRecord name = nameRecord(book.wb, pos + 4);
                if (name.builtIn && !name.text.isEmpty())
                    out.emplace(name.text.front().unicode(), sheets.value(name.sheet - 1));
            }
            pos += 4 + length;
        }
        return out;
    });
    // Those of the sheets of the written book, by their names there.
    std::set<std::pair<int, QString>> own;
    for (const auto& [sheet, source] : sources)
        for (const auto& [code, of] : books.of(source.stream))
            if (of == source.sheet) own.emplace(code, sheet);
    if (!loaded.isEmpty())
        for (const auto& [code, of] : books.of(loaded))
            if (of.isEmpty()) own.emplace(code, of);
    const QStringList inSheets = sheetOrder(in);
    const QString prefix = QStringLiteral("Excel_BuiltIn_");
    return rewriteRecords(written, [&](const StreamRecord& r) -> QByteArray {
        if (r.type != kName || !r.sheet.isEmpty() || r.bytes.size() < 20) return r.bytes;
        const NameRecord name = nameRecord(r.bytes, 4);
        if (name.builtIn || !name.text.startsWith(prefix)) return r.bytes;
        const auto code = std::find(kBuiltInNames.begin(), kBuiltInNames.end(), name.text.mid(prefix.size()));
        if (code == kBuiltInNames.end() ||
            !own.count({int(code - kBuiltInNames.begin()), inSheets.value(name.sheet - 1)}))
            return r.bytes;
        // The same record with the name's code for its text.
        const qsizetype textBytes = name.text.size() * ((u8(r.bytes, 18) & 0x01) ? 2 : 1);
        QByteArray made = r.bytes.left(19) + char(code - kBuiltInNames.begin()) + r.bytes.mid(19 + textBytes);
        made[4] = char(u8(made, 4) | 0x20);
        made[7] = 1;
        made[18] = 0;
        const qsizetype length = made.size() - 4;
        made[2] = char(length & 0xFF);
        made[3] = char(length >> 8);
        return made;
    });
}

bool xlsReadOnlyRecommended(const QByteArray& stream) {
    constexpr quint16 kFileSharing = 0x005B;
    const BookStream book = bookStreamOf(stream);
    for (qsizetype pos = 0; pos + 4 <= book.wb.size();) {
        const quint16 type = u16(book.wb, pos), length = u16(book.wb, pos + 2);
        if (type == kEof) break;
        if (type == kFileSharing && length >= 4)
            return u16(book.wb, pos + 4) != 0 && u16(book.wb, pos + 6) == 0;
        pos += 4 + length;
    }
    return false;
}

}  // namespace kx::office
