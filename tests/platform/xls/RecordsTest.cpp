// The rewrite of a workbook stream's records that every pass shares makes
// its stream in the bytes of the one it reads: it must make what a rewrite
// into a new array would, wherever the stream grows or shrinks, with the
// positions of the sheets moved along, and leave a stream it was given
// without handing it over as it was.

#include "platform/xls/Records.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kx::xls;

namespace {

QByteArray word(quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }

QByteArray dword(quint32 v) { return word(quint16(v & 0xFFFF)) + word(quint16(v >> 16)); }

QByteArray record(quint16 type, const QByteArray& data) {
    return word(type) + word(quint16(data.size())) + data;
}

QByteArray bof(quint16 kind) { return record(0x0809, word(0x0600) + word(kind) + QByteArray(12, '\0')); }

QByteArray eof() { return record(0x000A, {}); }

QByteArray boundSheet(quint32 at, const QByteArray& name) {
    return record(0x0085, dword(at) + word(0) + char(name.size()) + char(0) + name);
}

// A cell-like record of the sheet, of its own type and length.
QByteArray filler(quint16 type, int length, char fill) { return record(type, QByteArray(length, fill)); }

// A book of three sheets, each of many records of different lengths (the
// BOUNDSHEET records point at nothing yet).
QByteArray threeSheets() {
    QByteArray out = bof(0x0005) + filler(0x0042, 2, 'g') + filler(0x0031, 30, 'f');
    for (const char* name : {"One", "Two", "Three"})
        out += boundSheet(0, name);
    out += eof();
    for (int s = 0; s < 3; ++s) {
        out += bof(0x0010);
        for (int r = 0; r < 40; ++r)
            out += filler(quint16(0x0200 + r % 3), 4 + (r * 5 + s) % 23, char('a' + r % 26));
        out += eof();
    }
    return out;
}

// The stream with the n-th BOUNDSHEET pointing at the n-th sheet's BOF.
QByteArray pointed(QByteArray stream) {
    std::vector<qsizetype> bofs, bounds;
    for (qsizetype pos = 0, depth = 0; pos + 4 <= stream.size();) {
        const quint16 type = quint16(uchar(stream[pos]) | uchar(stream[pos + 1]) << 8);
        const quint16 length = quint16(uchar(stream[pos + 2]) | uchar(stream[pos + 3]) << 8);
        if (type == 0x0809 && depth++ == 0 && pos > 0) bofs.push_back(pos);
        if (type == 0x000A) --depth;
        if (type == 0x0085) bounds.push_back(pos + 4);
        pos += 4 + length;
    }
    for (size_t i = 0; i < bounds.size() && i < bofs.size(); ++i)
        stream.replace(bounds[i], 4, dword(quint32(bofs[i])));
    return stream;
}

// What a rewrite into a new array makes: each record's edit, one after the
// other, and the sheets' positions set anew.
QByteArray expected(const QByteArray& stream, const RecordEdit& edit) {
    QByteArray out;
    QString sheet;
    int depth = 0, sheets = 0;
    const QString names[] = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 type = quint16(uchar(stream[pos]) | uchar(stream[pos + 1]) << 8);
        const quint16 length = quint16(uchar(stream[pos + 2]) | uchar(stream[pos + 3]) << 8);
        bool own = depth == 1;
        if (type == 0x0809) {
            if (depth++ == 0 && pos > 0) sheet = names[sheets++];
            own = depth == 1;
        } else if (type == 0x000A) {
            --depth;
        }
        out += edit(StreamRecord{type, stream.mid(pos, 4 + length), sheet, own});
        if (type == 0x000A && depth == 0) sheet.clear();
        pos += 4 + length;
    }
    return pointed(out);
}

}  // namespace

// Edits that grow the stream at its start, shrink it after, grow and shrink
// it by turns, add a record before a sheet's BOF, change it nowhere, and one
// that remembers the record before: each makes what a rewrite into a new
// array would, from a stream handed over and from one that stays the caller's.
TEST(Records, ARewriteInTheStreamsOwnBytesMakesWhatANewArrayWould) {
    const QByteArray book = pointed(threeSheets());
    ASSERT_FALSE(bookStreamOf(book).wb.isEmpty());
    ASSERT_EQ(bookStreamOf(book).sheets.size(), 3U);
    const QByteArray added = filler(0x0099, 300, 'z');
    std::vector<std::pair<std::string, std::function<RecordEdit()>>> cases;
    const auto plain = [](RecordEdit edit) { return [edit] { return edit; }; };
    cases.emplace_back("grown in the globals, shrunk in the sheets", plain([&](const StreamRecord& r) {
                           if (r.type == 0x0042) return r.bytes + added + added;
                           if (r.type == 0x0201) return QByteArray();
                           return r.bytes;
                       }));
    cases.emplace_back("shrunk first, grown after", plain([&](const StreamRecord& r) {
                           if (r.type == 0x0031) return QByteArray();
                           if (r.type == 0x0202 && r.sheet == QLatin1String("Three")) return r.bytes + added;
                           return r.bytes;
                       }));
    cases.emplace_back("grown and shrunk by turns", plain([&](const StreamRecord& r) {
                           if (r.type == 0x0200) return r.bytes + r.bytes;
                           if (r.type == 0x0202) return QByteArray();
                           return r.bytes;
                       }));
    cases.emplace_back("a record before each sheet's BOF", plain([&](const StreamRecord& r) {
                           if (r.type == 0x0809 && !r.sheet.isEmpty()) return added + r.bytes;
                           return r.bytes;
                       }));
    cases.emplace_back("nothing changed", plain([](const StreamRecord& r) { return r.bytes; }));
    cases.emplace_back("each record after the one before", [] {
        return [before = QByteArray()](const StreamRecord& r) mutable {
            if (!r.own || r.sheet.isEmpty() || r.type == 0x0809 || r.type == 0x000A) return r.bytes;
            QByteArray out = before + r.bytes;
            before = r.bytes;
            return out;
        };
    });
    for (const auto& [what, edits] : cases) {
        SCOPED_TRACE(what);
        const QByteArray want = expected(book, edits());
        bool changed = true;
        QByteArray given = book;
        EXPECT_EQ(rewriteRecords(std::move(given), edits, &changed), want);
        EXPECT_EQ(changed, want != book);
        const QByteArray kept = book;
        EXPECT_EQ(rewriteRecords(kept, edits), want);
        EXPECT_EQ(kept, book);
    }
}

// An edit that makes more the second time it meets the stream than the
// first stops the rewrite rather than writing over what it has still to read.
TEST(Records, AnEditThatChangesBetweenItsWalksStopsTheRewrite) {
    const QByteArray book = pointed(threeSheets());
    int walks = 0;
    const auto edits = [&]() -> RecordEdit {
        const int walk = ++walks;
        return [walk](const StreamRecord& r) {
            if (walk == 1 && r.type == 0x0031) return r.bytes + filler(0x0099, 0, 'x');
            if (walk == 2 && r.type == 0x0042) return r.bytes + r.bytes;
            return r.bytes;
        };
    };
    EXPECT_TRUE(rewriteRecords(book, edits).isEmpty());
}
