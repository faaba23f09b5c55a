/*
 * Tests the byte-level record helpers: fixed-width text fields, little-endian integers, the
 * length-prefixed texts and typed values that RecordWriter appends and RecordReader reads back,
 * and reading and writing a record at the start of a file. The writer and the reader each keep a
 * position and an ok flag. Running past the record's end clears ok and leaves the bytes alone.
 */
#include "shared/records/RecordFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace kx;
using namespace kx::records;

TEST(Records, FixedTextPadsAndCutsAtCharacterBoundary) {
    QByteArray rec(8, 'Z');
    setFixedText(rec, 1, 5, QStringLiteral("あいう"));  // 6 bytes: cut to "あい" + 1 blank
    // The field starts at byte 1 and spans 5 bytes, so bytes 0, 6 and 7 stay Z.
    EXPECT_EQ(rec, QByteArray("Z") + test::hex("82 A0 82 A2 20") + "ZZ");
    EXPECT_EQ(fixedText(rec, 1, 5), QStringLiteral("あい "));
    setFixedText(rec, 0, 3, QStringLiteral("LPT"));
    EXPECT_EQ(rec.left(3), "LPT");
    // A field starting at 6 with length 5 runs past the 8-byte record and reads as a null string.
    EXPECT_EQ(fixedText(rec, 6, 5), QString());  // beyond the record
}

TEST(Records, LittleEndianIntegers) {
    QByteArray rec(6, '\0');
    // Both integers are stored low byte first: -2 as FE FF, 0x01020304 as 04 03 02 01.
    setInt16(rec, 0, -2);
    setInt32(rec, 2, 0x01020304);
    EXPECT_EQ(rec, test::hex("FE FF 04 03 02 01"));
    EXPECT_EQ(int16At(rec, 0), -2);
    EXPECT_EQ(int32At(rec, 2), 0x01020304);
}

TEST(Records, VariableFieldsLayout) {
    // "YUK","1","0","1","0", 64 empty texts, 27 empty typed values: 199 bytes.
    QByteArray rec(32640, '\0');
    // Each text is a two-byte length followed by its bytes, so YUK takes 5 bytes, each
    // one-character text 3 and each empty text 2; an empty typed value also takes 2. That gives 5
    // + 4 × 3 + 64 × 2 + 27 × 2 = 199.
    RecordWriter w(rec);
    w.varText(QStringLiteral("YUK"));
    for (const char* s : {"1", "0", "1", "0"})
        w.varText(QString::fromLatin1(s));
    for (int i = 0; i < 64; ++i)
        w.varText(QString());
    for (int i = 0; i < 27; ++i)
        w.typed(TypedValue{});
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.pos(), 199);
    EXPECT_EQ(rec.left(17), test::hex("03 00 59 55 4B 01 00 31 01 00 30 01 00 31 01 00 30"));

    const TypedValue values[] = {TypedValue::fromText(QStringLiteral("$1:$2")), TypedValue::fromDouble(1.5),
                                 TypedValue::fromBool(true), TypedValue::fromInt16(9),
                                 TypedValue::fromInt32(-1)};
    // 199 - 27 × 2 is where the first typed value began, so w2 overwrites the empty typed values
    // with five filled ones and the reader starts at the same place.
    RecordWriter w2(rec, 199 - 27 * 2);
    for (const auto& v : values)
        w2.typed(v);
    RecordReader r(rec, 199 - 27 * 2);
    for (const auto& v : values)
        EXPECT_EQ(r.typed(), v);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(values[1].toDouble(), 1.5);
    // A true value converts to -1 as a double.
    EXPECT_EQ(values[2].toDouble(), -1);
    EXPECT_EQ(values[0].toText(), "$1:$2");
}

TEST(Records, ReadPastEndIsDefinedNotACrash) {
    QByteArray rec = test::hex("05 00 41");  // says 5 bytes, holds 1
    RecordReader r(rec);
    // The length says 5 but only one byte follows, so the reader returns an empty string and
    // clears ok.
    EXPECT_EQ(r.varText(), QString());
    EXPECT_FALSE(r.ok());
    QByteArray small(3, '\0');
    RecordWriter w(small);
    w.varText(QStringLiteral("long text"));
    EXPECT_FALSE(w.ok());
    // A text that does not fit leaves the buffer unwritten, not half-filled.
    EXPECT_EQ(small, QByteArray(3, '\0'));
}

TEST(Records, ReadModifyWriteKeepsUnknownBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.PRM"));
    QByteArray original(300, 'q');
    original[10] = '\x7F';
    test::writeBytes(path, original);

    QByteArray rec;
    // Only 256 of the 300 bytes are read. After the write, every byte outside the changed field,
    // in the record or beyond it, must be as before.
    ASSERT_EQ(readRecord(path, 256, rec), ReadResult::Ok);
    setFixedText(rec, 0, 4, QStringLiteral("AB"));
    ASSERT_TRUE(writeRecord(path, rec));
    QByteArray after = test::readBytes(path);
    EXPECT_EQ(after.size(), 300);
    // setFixedText pads AB with blanks to the field's 4 bytes.
    EXPECT_EQ(after.left(4), "AB  ");
    EXPECT_EQ(after.mid(4), original.mid(4));

    test::writeBytes(path, "short");
    // A file shorter than asked gives Short, and the record is padded with blanks to the full 16
    // bytes.
    EXPECT_EQ(readRecord(path, 16, rec), ReadResult::Short);
    EXPECT_EQ(rec, QByteArray("short") + QByteArray(11, ' '));
    EXPECT_EQ(readRecord(dir.filePath(QStringLiteral("none")), 4, rec), ReadResult::Missing);
    // A missing file and a folder are told apart as Missing and Unreadable.
    EXPECT_EQ(readRecord(dir.path(), 4, rec), ReadResult::Unreadable);
}
