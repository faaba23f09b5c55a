// The values a saved .xls keeps of a linked book, taken from that book's
// workbook stream: built record by record here, so that every kind of cell
// record and a text continued in the next record is met.

#include "platform/xls/LinkedValues.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

using namespace kx::xls;

namespace {

QByteArray word(quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }

QByteArray dword(quint32 v) { return word(quint16(v & 0xFFFF)) + word(quint16(v >> 16)); }

QByteArray number(double d) {
    QByteArray out(8, '\0');
    std::memcpy(out.data(), &d, 8);
    return out;
}

QByteArray record(quint16 type, const QByteArray& data) {
    return word(type) + word(quint16(data.size())) + data;
}

// A text of one-byte characters with a two-byte count.
QByteArray narrow(const QByteArray& text) { return word(quint16(text.size())) + char(0) + text; }

QByteArray bof(quint16 kind) { return record(0x0809, word(0x0600) + word(kind) + QByteArray(12, '\0')); }

QByteArray eof() { return record(0x000A, {}); }

QByteArray cell(int row, int col) { return word(quint16(row)) + word(quint16(col)) + word(15); }

QByteArray formula(int row, int col, const QByteArray& result) {
    return record(0x0006, cell(row, col) + result + word(0) + dword(0) + word(0));
}

QByteArray kinded(uchar kind, uchar value = 0) {
    QByteArray out(8, '\0');
    out[0] = char(kind);
    out[2] = char(value);
    out[6] = out[7] = char(0xFF);
    return out;
}

// A book of globals and one sheet, its BOUNDSHEET pointing at the sheet.
QByteArray book(const QByteArray& globals, const QByteArray& sheetName, const QByteArray& sheet) {
    const QByteArray head = bof(0x0005) + globals;
    const QByteArray bound =
        record(0x0085, dword(0) + word(0) + char(sheetName.size()) + char(0) + sheetName);
    QByteArray out = head + bound + eof();
    const int start = int(out.size());
    out.replace(head.size() + 4, 4, dword(quint32(start)));
    return out + bof(0x0010) + sheet + eof();
}

// The values after the SUPBOOK of another book, "<sheet> <row>,<col> <kind><value>".
QStringList linkedValues(const QByteArray& wb) {
    QStringList out, sheets;
    QString sheet;
    for (qsizetype pos = 0; pos + 4 <= wb.size();) {
        const auto u16 = [&](qsizetype at) { return quint16(uchar(wb[at]) | uchar(wb[at + 1]) << 8); };
        const quint16 type = u16(pos), length = u16(pos + 2);
        const qsizetype data = pos + 4;
        pos = data + length;
        if (type == 0x000A) break;
        if (type == 0x01AE && u16(data + 2) != 0x0401) {
            sheets.clear();
            qsizetype at = data + 2;
            for (int i = 0; i <= u16(data); ++i) {
                const QString name = QString::fromLatin1(wb.mid(at + 3, u16(at)));
                if (i > 0) sheets << name;
                at += 3 + u16(at);
            }
        } else if (type == 0x0059) {
            sheet = sheets.value(u16(data + 2));
        } else if (type == 0x005A) {
            qsizetype at = data + 4;
            for (int col = uchar(wb[data + 1]); col <= uchar(wb[data]); ++col) {
                const uchar kind = uchar(wb[at]);
                QString value;
                if (kind == 0x01) {
                    double d = 0;
                    std::memcpy(&d, wb.constData() + at + 1, 8);
                    value = QStringLiteral("n") + QString::number(d);
                    at += 9;
                } else if (kind == 0x02) {
                    const int chars = u16(at + 1);
                    const bool wide = uchar(wb[at + 3]) & 0x01;
                    value = QStringLiteral("t");
                    for (int i = 0; i < chars; ++i)
                        value += wide ? QChar(u16(at + 4 + 2 * i)) : QChar(uchar(wb[at + 4 + i]));
                    at += 4 + chars * (wide ? 2 : 1);
                } else {
                    value = (kind == 0x04 ? QStringLiteral("b") : QStringLiteral("e")) +
                            QString::number(uchar(wb[at + 1]));
                    at += 9;
                }
                out << QStringLiteral("%1 %2,%3 %4").arg(sheet).arg(u16(data + 2)).arg(col).arg(value);
            }
        }
    }
    return out;
}

// The linked book: every kind of cell record, texts shared (one continued
// in the next record, its characters wide there) and of formulas (one
// continued too), and a text too long for the values.
QByteArray linkedBook() {
    const QByteArray sst = record(0x00FC, dword(2) + dword(2) + narrow("abc") + word(4) + char(0) + "xy");
    const QByteArray more = record(0x003C, QByteArray(1, char(1)) + word(0x65E5) + word(0x672C));
    QByteArray sheet;
    sheet += record(0x0203, cell(0, 0) + number(25147));
    sheet += record(0x027E, cell(0, 1) + dword(3 << 2 | 2));
    sheet += record(
        0x00BD, cell(1, 0).left(4) + word(15) + dword(0x3FF80000) + word(15) + dword(250 << 2 | 3) + word(1));
    sheet += record(0x00FD, cell(2, 0) + dword(0));
    sheet += record(0x00FD, cell(2, 1) + dword(1));
    sheet += record(0x0205, cell(3, 0) + char(1) + char(0));
    sheet += record(0x0205, cell(3, 1) + char(0x07) + char(1));
    sheet += formula(4, 0, kinded(0));
    sheet += record(0x0207, word(5) + char(0) + "hel") + record(0x003C, QByteArray(1, char(0)) + "lo");
    sheet += formula(4, 1, kinded(1, 0));
    sheet += formula(4, 2, kinded(2, 0x2A));
    sheet += formula(5, 0, kinded(3));
    sheet += formula(5, 1, kinded(0)) + record(0x0207, narrow(""));
    sheet += formula(6, 0, number(12.5));
    sheet += record(0x0204, cell(7, 0) + narrow(QByteArray(300, 'a')));
    return book(sst + more, "Data", sheet);
}

TEST(XlsLinkedValues, EveryValueTheLinkedFileStoresFollowsItsSupBook) {
    // The saved book: its own SUPBOOK, the linked file's (as a path from the
    // root) with the engine's values of two sheets, one the file has not.
    QByteArray path("\x01\x02tmp\x03linked\x03src.xls");
    const QByteArray supBook = record(0x01AE, word(2) + narrow(path) + narrow("Data") + narrow("Gone"));
    const QByteArray engines =
        record(0x0059, word(2) + word(0)) +
        record(0x005A, QByteArray(1, char(0)) + char(0) + word(0) + char(1) + number(99)) +
        record(0x005A, QByteArray(1, char(0)) + char(0) + word(5) + char(1) + number(42)) +
        record(0x0059, word(1) + word(1)) +
        record(0x005A, QByteArray(1, char(0)) + char(0) + word(0) + char(1) + number(7));
    const QByteArray own = record(0x01AE, word(1) + word(0x0401));
    const QByteArray written =
        book(own + supBook + engines + record(0x0017, word(0)), "F", record(0x0203, cell(0, 0) + number(1)));

    const QByteArray out =
        streamWithLinkedValues(written, {{QStringLiteral("/tmp/linked/src.xls"), linkedBook()}}, "/tmp/out");
    ASSERT_FALSE(out.isEmpty());
    // The file's values, the engine's where the file stores an empty text
    // result, its values of a sheet the file has not; no text too long.
    EXPECT_EQ(linkedValues(out), (QStringList{
                                     "Data 0,0 n25147",
                                     "Data 0,1 n3",
                                     "Data 1,0 n1.5",
                                     "Data 1,1 n2.5",
                                     "Data 2,0 tabc",
                                     "Data 2,1 txy日本",
                                     "Data 3,0 b1",
                                     "Data 3,1 e7",
                                     "Data 4,0 thello",
                                     "Data 4,1 b0",
                                     "Data 4,2 e42",
                                     "Data 5,0 n42",
                                     "Data 5,1 t",
                                     "Data 6,0 n12.5",
                                     "Gone 0,0 n7",
                                 }));
    // The sheet's place moved along.
    qsizetype bound = 0;
    while (bound + 4 <= out.size() && out.mid(bound, 2) != QByteArray("\x85\x00", 2))
        bound += 4 + (uchar(out[bound + 2]) | uchar(out[bound + 3]) << 8);
    ASSERT_LT(bound + 8, out.size());
    const quint32 start = quint32(uchar(out[bound + 4])) | quint32(uchar(out[bound + 5])) << 8;
    EXPECT_EQ(out.mid(start, 2), QByteArray("\x09\x08", 2));
    EXPECT_EQ(out.mid(start + 20, 2), QByteArray("\x03\x02", 2));  // the sheet's NUMBER record

    // A book linked to no file given, or to another, stays as it is.
    EXPECT_EQ(streamWithLinkedValues(written, {{QStringLiteral("/tmp/other/src.xls"), linkedBook()}}, "/tmp"),
              written);
    // A path relative to the folder the book was written in.
    const QByteArray relative =
        book(own + record(0x01AE, word(1) + narrow("\x01\x04linked\x03src.xls") + narrow("Data")), "F",
             QByteArray());
    EXPECT_TRUE(
        linkedValues(streamWithLinkedValues(relative, {{QStringLiteral("/tmp/linked/src.xls"), linkedBook()}},
                                            "/tmp/out"))
            .contains(QStringLiteral("Data 4,0 thello")));

    // Dates moved to the book's count of days go in for the file's (a
    // formula's result and a typed number alike); a sheet of the file not
    // among the values, or a file not linked, changes nothing.
    const QStringList movedValues = linkedValues(streamWithLinkedValues(
        written, {{QStringLiteral("/tmp/linked/src.xls"), linkedBook()}}, "/tmp/out",
        {{QStringLiteral("/tmp/linked/src.xls"),
          {{QStringLiteral("Data"), {{{0, 0}, 26609}, {{6, 0}, 1474.5}}},
           {QStringLiteral("None"), {{{0, 0}, 1}}}}},
         {QStringLiteral("/tmp/other/src.xls"), {{QStringLiteral("Data"), {{{0, 1}, 1}}}}}}));
    EXPECT_TRUE(movedValues.contains(QStringLiteral("Data 0,0 n26609")))
        << movedValues.join(u'|').toStdString();
    EXPECT_TRUE(movedValues.contains(QStringLiteral("Data 6,0 n1474.5")))
        << movedValues.join(u'|').toStdString();
    EXPECT_TRUE(movedValues.contains(QStringLiteral("Data 0,1 n3"))) << movedValues.join(u'|').toStdString();
    EXPECT_EQ(movedValues.size(), 15);

    EXPECT_EQ(textTooLongToLink(linkedBook(), QStringLiteral("Data")), QString(300, QLatin1Char('a')));
}

}  // namespace
