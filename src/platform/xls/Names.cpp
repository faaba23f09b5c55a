// The book's defined names as the engine misreads or renames them.
#include "platform/xls/Names.h"

#include "platform/xls/Records.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace kx::xls {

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

std::vector<LostName> lostNames(const QByteArray& stream) {
    constexpr quint16 kName = 0x0018, kExternSheet = 0x0017, kSupBook = 0x01AE;
    const QByteArray wb = bookStreamOf(stream).wb;
    std::vector<LostName> out;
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
        std::optional<LostName> lost;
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
                        lost = LostName{names[own].name, QString()};
                        break;
                    }
                    if ((used.ofSheet || later) && !lost) lost = LostName{names[own].name, used.name};
                }
            }
            at += 1 + length;
        }
        if (lost) out.push_back(*lost);
    }
    return out;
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

QByteArray streamWithOwnNames(QByteArray written, const SheetSources& sources, const QByteArray& loaded,
                              bool* changed) {
    // Each book's own names: each code with the name of its sheet (empty for the book's).
    const auto ownNamesOf = [](const BookStream& book) {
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
    };
    QStringList inSheets;
    // The program's own names the engine wrote as such: where it also wrote
    // the name of the user's it made of one (a print area over part of a
    // sheet, print titles), that one is a copy and stays the user's, or the
    // book would hold the program's name twice.
    std::set<std::pair<int, QString>> writtenOwn;
    {
        const BookStream in = bookStreamOf(written);
        if (in.wb.isEmpty()) return {};
        inSheets = sheetOrder(in);
        writtenOwn = ownNamesOf(in);
    }
    PerStream<std::set<std::pair<int, QString>>> books(ownNamesOf);
    // Those of the sheets of the written book, by their names there.
    std::set<std::pair<int, QString>> own;
    for (const auto& [sheet, source] : sources)
        for (const auto& [code, of] : books.of(source.stream))
            if (of == source.sheet) own.emplace(code, sheet);
    if (!loaded.isEmpty())
        for (const auto& [code, of] : books.of(loaded))
            if (of.isEmpty()) own.emplace(code, of);
    const QString prefix = QStringLiteral("Excel_BuiltIn_");
    const RecordEdit edit = [&](const StreamRecord& r) -> QByteArray {
        if (r.type != kName || !r.sheet.isEmpty() || r.bytes.size() < 20) return r.bytes;
        const NameRecord name = nameRecord(r.bytes, 4);
        if (name.builtIn || !name.text.startsWith(prefix)) return r.bytes;
        const auto code = std::find(kBuiltInNames.begin(), kBuiltInNames.end(), name.text.mid(prefix.size()));
        if (code == kBuiltInNames.end()) return r.bytes;
        const std::pair<int, QString> which{int(code - kBuiltInNames.begin()),
                                            inSheets.value(name.sheet - 1)};
        if (!own.count(which) || writtenOwn.count(which)) return r.bytes;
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
    };
    return rewriteRecords(
        std::move(written), [&] { return edit; }, changed);
}

}  // namespace kx::xls
