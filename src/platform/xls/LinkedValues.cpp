// The values a saved .xls keeps of the books it links to (XCT and CRN
// records after each SUPBOOK record), taken from those books' own files.
#include "platform/xls/LinkedValues.h"

#include "platform/xls/Records.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kx::xls {

namespace {

constexpr quint16 kSst = 0x00FC, kContinue = 0x003C, kSupBook = 0x01AE, kXct = 0x0059, kCrn = 0x005A;
constexpr quint16 kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204,
                  kRString = 0x00D6, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;
// The most a record's data holds, and the most characters a text of the values may have.
constexpr int kLongestRecord = 8224, kLongestText = 255;
// The most CRN records one sheet's XCT record counts (a signed count).
constexpr int kMostRows = 0x7FFF;

void put16(QByteArray& out, quint16 v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// The data of a record and of the CONTINUE records after it, read as one:
// a text whose characters go on in the next record starts there again with
// the byte telling their width.
class Pieces {
public:
    // The record whose data begins at `data` in the stream, with its continuations.
    Pieces(const QByteArray& wb, qsizetype data) {
        qsizetype length = u16(wb, data - 2);
        for (;;) {
            parts_.push_back(wb.mid(data, length));
            const qsizetype next = data + length;
            if (next + 4 > wb.size() || u16(wb, next) != kContinue) break;
            data = next + 4;
            length = u16(wb, next + 2);
        }
    }
    bool failed() const { return failed_; }
    uchar byte() {
        while (part_ < parts_.size() && at_ >= parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
        if (part_ >= parts_.size()) {
            failed_ = true;
            return 0;
        }
        return uchar(parts_[part_][at_++]);
    }
    quint16 word() { return quint16(byte() | byte() << 8); }
    quint32 dword() { return quint32(word()) | quint32(word()) << 16; }
    void skip(quint32 bytes) {
        for (quint32 i = 0; i < bytes && !failed_; ++i)
            byte();
    }
    // A unicode text with a count of `countBytes` bytes before its flags.
    QString text(int countBytes) {
        const int chars = countBytes == 1 ? byte() : word();
        const uchar flags = byte();
        const quint16 runs = (flags & 0x08) ? word() : 0;
        const quint32 extra = (flags & 0x04) ? dword() : 0;
        bool wide = flags & 0x01;
        QString out;
        out.reserve(chars);
        for (int i = 0; i < chars && !failed_; ++i) {
            if (part_ < parts_.size() && at_ >= parts_[part_].size() && part_ + 1 < parts_.size()) {
                ++part_;
                at_ = 0;
                wide = byte() & 0x01;
            }
            out += QChar(wide ? word() : byte());
        }
        skip(4 * quint32(runs) + extra);
        return out;
    }

private:
    std::vector<QByteArray> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
    bool failed_ = false;
};

// One value as a CRN record holds it: its kind and eight bytes, a text with
// its count, flags and characters instead.
QByteArray numberValue(const QByteArray& eightBytes) { return char(0x01) + eightBytes; }

QByteArray numberValue(double number) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &number, 8);
    return numberValue(bytes);
}

std::optional<QByteArray> textValue(const QString& text) {
    if (text.size() > kLongestText) return std::nullopt;
    const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    QByteArray out(1, char(0x02));
    put16(out, quint16(text.size()));
    out += char(wide ? 0x01 : 0x00);
    for (const QChar c : text) {
        if (wide)
            put16(out, c.unicode());
        else
            out += char(c.unicode());
    }
    return out;
}

QByteArray truthOrError(bool error, uchar value) {
    QByteArray out(9, '\0');
    out[0] = char(error ? 0x10 : 0x04);
    out[1] = char(value);
    return out;
}

// A number of an RK value.
double rkNumber(quint32 rk) {
    double number = 0;
    if (rk & 0x02) {
        number = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&number, &bits, 8);
    }
    return (rk & 0x01) ? number / 100 : number;
}

// A cell's value for the book's values of a linked file; `unworked` for a
// formula's result stored as an empty text.
struct LinkedValue {
    QByteArray bytes;
    bool unworked = false;
};
using Cell = std::pair<int, int>;  // row, column
using SheetValues = std::map<Cell, LinkedValue>;

// The shared texts of the book's globals.
QStringList sharedTexts(const QByteArray& wb) {
    QStringList out;
    for (qsizetype pos = 0; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), length = u16(wb, pos + 2);
        if (type == kEof) break;
        if (type == kSst && length >= 8) {
            Pieces p(wb, pos + 4);
            p.skip(4);
            const quint32 count = p.dword();
            for (quint32 i = 0; i < count && !p.failed(); ++i)
                out << p.text(2);
            break;
        }
        pos += 4 + length;
    }
    return out;
}

// Every value the sheet of the book stores, and the texts too long to be kept.
struct StoredValues {
    SheetValues values;
    QString tooLong;  // the first
};

StoredValues storedValues(const BookStream& book, quint32 start, const QStringList& texts) {
    StoredValues out;
    const QByteArray& wb = book.wb;
    const auto text = [&](int row, int col, const QString& t) {
        if (const auto value = textValue(t))
            out.values[{row, col}] = {*value, false};
        else if (out.tooLong.isEmpty())
            out.tooLong = t;
    };
    std::optional<Cell> pendingText;  // a formula whose text result follows
    forEachSheetRecord(wb, start, [&](quint16 type, qsizetype data, quint16 length) {
        const int row = u16(wb, data), col = u16(wb, data + 2);
        if (type != kString && type != kContinue && type != 0x04BC && type != 0x0221 && type != 0x0236)
            pendingText.reset();
        switch (type) {
            case kNumber:
                if (length >= 14) out.values[{row, col}] = {numberValue(wb.mid(data + 6, 8)), false};
                break;
            case kRk:
                if (length >= 10) out.values[{row, col}] = {numberValue(rkNumber(u32(wb, data + 6))), false};
                break;
            case kMulRk:
                for (int i = 0; 4 + 6 * (i + 1) + 2 <= length; ++i)
                    out.values[{row, col + i}] = {numberValue(rkNumber(u32(wb, data + 4 + 6 * i + 2))),
                                                  false};
                break;
            case kLabelSst:
                if (length >= 10 && u32(wb, data + 6) < quint32(texts.size()))
                    text(row, col, texts[qsizetype(u32(wb, data + 6))]);
                break;
            case kLabel:
            case kRString:
                if (length >= 9) {
                    Pieces p(wb, data);
                    p.skip(6);
                    text(row, col, p.text(2));
                }
                break;
            case kBoolErr:
                if (length >= 8)
                    out.values[{row, col}] = {truthOrError(u8(wb, data + 7), u8(wb, data + 6)), false};
                break;
            case kFormula:
                if (length < 20) break;
                // A result that is no number ends with 0xFFFF, its kind in its
                // first byte: 0 a text in a STRING record, 1 a truth value, 2
                // an error, 3 an empty text.
                if (u16(wb, data + 12) != 0xFFFF) {
                    out.values[{row, col}] = {numberValue(wb.mid(data + 6, 8)), false};
                } else if (u8(wb, data + 6) == 0) {
                    pendingText = Cell{row, col};
                } else if (u8(wb, data + 6) == 1 || u8(wb, data + 6) == 2) {
                    out.values[{row, col}] = {truthOrError(u8(wb, data + 6) == 2, u8(wb, data + 8)), false};
                } else if (u8(wb, data + 6) == 3) {
                    out.values[{row, col}] = {*textValue(QString()), true};
                }
                break;
            case kString:
                if (pendingText) {
                    Pieces p(wb, data);
                    const QString t = p.text(2);
                    text(pendingText->first, pendingText->second, t);
                    if (t.isEmpty()) out.values[*pendingText].unworked = true;
                    pendingText.reset();
                }
                break;
            default: break;
        }
    });
    return out;
}

// The sheet of the book by its name; nothing when it has none.
std::optional<quint32> sheetStart(const BookStream& book, const QString& name) {
    for (const auto& [start, sheet] : book.sheets)
        if (sheet == name) return start;
    return std::nullopt;
}

// What a SUPBOOK record of another book names: the file as written and its sheets.
struct SupBook {
    QString file;
    QStringList sheets;
};

std::optional<SupBook> supBook(const QByteArray& wb, qsizetype data) {
    const quint16 count = u16(wb, data);
    const quint16 kind = u16(wb, data + 2);
    if (kind == 0x0401 || kind == 0x3A01) return std::nullopt;  // the book itself, add-in functions
    Pieces p(wb, data);
    p.skip(2);
    SupBook out;
    out.file = p.text(2);
    for (int i = 0; i < count && !p.failed(); ++i)
        out.sheets << p.text(2);
    if (p.failed()) return std::nullopt;
    return out;
}

// The path a SUPBOOK record writes its file as (encoded as the workbook
// program writes paths), taking a relative path from the folder.
QString decodedPath(const QString& file, const QString& folder) {
    if (file.isEmpty() || file[0] == QChar(0x02)) return {};  // the book itself
    if (file[0] != QChar(0x01)) return QDir::cleanPath(QDir(folder).absoluteFilePath(file));
    QString path;
    bool absolute = false;
    for (qsizetype i = 1; i < file.size(); ++i) {
        switch (file[i].unicode()) {
            case 0x01:  // a drive, which this system has none of, or a share
                return {};
            case 0x02:  // the root
                path += QLatin1Char('/');
                absolute = true;
                break;
            case 0x03: path += QLatin1Char('/'); break;
            case 0x04: path += QStringLiteral("../"); break;
            case 0x05: {  // an address, its length first
                const QString url = file.mid(i + 2, file[i + 1].unicode());
                return QDir::cleanPath(QUrl(url).toLocalFile());
            }
            case 0x06:
            case 0x07:
            case 0x08: return {};  // the program's own folders
            default: path += file[i];
        }
    }
    return QDir::cleanPath(absolute ? path : QDir(folder).absoluteFilePath(path));
}

// The values of the engine's CRN records after one SUPBOOK record, by its sheet.
using EngineValues = std::map<int, SheetValues>;

void readEngineValue(const QByteArray& wb, qsizetype data, quint16 length, int sheet, EngineValues& into) {
    const int last = u8(wb, data), first = u8(wb, data + 1), row = u16(wb, data + 2);
    qsizetype at = data + 4;
    const qsizetype end = data + length;
    for (int col = first; col <= last && at < end; ++col) {
        qsizetype size = 9;
        if (u8(wb, at) == 0x02) size = 4 + qsizetype(u16(wb, at + 1)) * ((u8(wb, at + 3) & 0x01) ? 2 : 1);
        if (at + size > end) return;
        if (u8(wb, at) != 0x00) into[sheet][{row, col}] = {wb.mid(at, size), false};
        at += size;
    }
}

// The XCT and CRN records of one sheet's values; nothing when they are too
// many for the XCT record's count.
std::optional<QByteArray> valueRecords(int sheet, const SheetValues& values) {
    std::vector<QByteArray> rows;
    int lastRow = -1, lastCol = -1, firstCol = 0;
    const auto close = [&] {
        if (rows.empty()) return;
        QByteArray& r = rows.back();
        r[4] = char(lastCol);
        r[5] = char(firstCol);
        r[2] = char((r.size() - 4) & 0xFF);
        r[3] = char((r.size() - 4) >> 8);
    };
    for (const auto& [cell, value] : values) {
        const auto [row, col] = cell;
        if (row > 0xFFFF || col > 0xFF) continue;
        if (rows.empty() || row != lastRow || col != lastCol + 1 ||
            rows.back().size() + value.bytes.size() > 4 + kLongestRecord) {
            close();
            QByteArray r;
            put16(r, kCrn);
            put16(r, 0);
            r += QByteArray(2, '\0');
            put16(r, quint16(row));
            rows.push_back(r);
            firstCol = col;
        }
        rows.back() += value.bytes;
        lastRow = row;
        lastCol = col;
    }
    close();
    if (rows.size() > size_t(kMostRows)) return std::nullopt;
    QByteArray out;
    put16(out, kXct);
    put16(out, 4);
    put16(out, quint16(rows.size()));
    put16(out, quint16(sheet));
    for (const QByteArray& r : rows)
        out += r;
    return out;
}

}  // namespace

QByteArray streamWithLinkedValues(QByteArray written, const std::map<QString, QByteArray>& files,
                                  const QString& folder, const std::map<QString, NumbersBySheet>& moved,
                                  bool* changed) {
    if (changed) *changed = false;
    if (bookStreamOf(written).wb.isEmpty()) return {};
    // Each file by its path as the engine would write it, read as a book,
    // and the numbers of each that go in moved.
    std::map<QString, BookStream> books;
    std::map<const BookStream*, const NumbersBySheet*> moves;
    for (const auto& [path, stream] : files) {
        BookStream book = bookStreamOf(stream);
        if (book.wb.isEmpty()) continue;
        BookStream& kept = books[QDir::cleanPath(QFileInfo(path).absoluteFilePath())] = std::move(book);
        if (const auto numbers = moved.find(path); numbers != moved.end()) moves[&kept] = &numbers->second;
    }
    // The SUPBOOK records of those files, by where their data begins; the
    // engine's values of each; and the XCT and CRN records that follow.
    struct Linked {
        const BookStream* book;
        SupBook names;
        EngineValues engines;
    };
    std::map<qsizetype, Linked> linked;
    std::set<qsizetype> replaced;
    {
        const BookStream out = bookStreamOf(written);
        Linked* current = nullptr;
        int sheet = -1;
        for (qsizetype pos = 0; pos + 4 <= out.wb.size();) {
            const quint16 type = u16(out.wb, pos), length = u16(out.wb, pos + 2);
            if (type == kEof || (type == kBof && pos > 0)) break;
            if (type == kSupBook) {
                current = nullptr;
                const auto names = supBook(out.wb, pos + 4);
                const auto book = names ? books.find(decodedPath(names->file, folder)) : books.end();
                if (book != books.end()) current = &(linked[pos] = {&book->second, *names, {}});
            } else if (current && type == kXct) {
                sheet = u16(out.wb, pos + 6);
                replaced.insert(pos);
            } else if (current && type == kCrn) {
                readEngineValue(out.wb, pos + 4, length, sheet, current->engines);
                replaced.insert(pos);
            }
            pos += 4 + length;
        }
    }
    if (linked.empty()) return written;
    std::map<const BookStream*, QStringList> texts;
    const auto edit = [&]() -> RecordEdit {
        // The start of each record as rewriteRecords meets them.
        qsizetype at = 0;
        return [=, &linked, &replaced, &texts, &moves](const StreamRecord& r) mutable -> QByteArray {
            const qsizetype pos = at;
            at += r.bytes.size();
            if (replaced.count(pos)) return {};
            const auto found = linked.find(pos);
            if (found == linked.end()) return r.bytes;
            const Linked& l = found->second;
            auto shared = texts.find(l.book);
            if (shared == texts.end()) shared = texts.emplace(l.book, sharedTexts(l.book->wb)).first;
            QByteArray values;
            const auto movedHere = moves.find(l.book);
            for (int i = 0; i < l.names.sheets.size(); ++i) {
                const auto engines = l.engines.find(i);
                const SheetValues none;
                const SheetValues& engine = engines == l.engines.end() ? none : engines->second;
                SheetValues all = engine;
                if (const auto start = sheetStart(*l.book, l.names.sheets[i])) {
                    // The file's values, but the engine's for a result it stores as an empty text.
                    for (auto& [cell, value] : storedValues(*l.book, *start, shared->second).values)
                        if (!value.unworked || !engine.count(cell)) all[cell] = std::move(value);
                }
                if (movedHere != moves.end())
                    if (const auto numbers = movedHere->second->find(l.names.sheets[i]);
                        numbers != movedHere->second->end())
                        for (const auto& [cell, number] : numbers->second)
                            all[cell] = {numberValue(number), false};
                if (all.empty()) continue;
                auto records = valueRecords(i, all);
                if (!records) records = valueRecords(i, engine);
                if (records) values += *records;
            }
            return r.bytes + values;
        };
    };
    return rewriteRecords(std::move(written), edit, changed);
}

QString textTooLongToLink(const QByteArray& stream, const QString& sheet) {
    const BookStream book = bookStreamOf(stream);
    const auto start = sheetStart(book, sheet);
    if (!start) return {};
    return storedValues(book, *start, sharedTexts(book.wb)).tooLong;
}

}  // namespace kx::xls
