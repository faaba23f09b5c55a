#pragma once
// Fixed-length binary records, as the suite's record files have always been
// laid out: record 1 of a random-access file, fields one after the other
// without gaps, integers little-endian, texts in CP932. A record is read and
// written as a whole byte buffer, so bytes no field covers (filler, or fields
// this program does not know) are kept as they were.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace kx::records {

// Fixed-width text: exactly width bytes, padded with blanks on the right; a
// text longer than the field is cut at a character boundary.
QString fixedText(const QByteArray& rec, int offset, int width);
void setFixedText(QByteArray& rec, int offset, int width, QStringView text);

std::int16_t int16At(const QByteArray& rec, int offset);
std::int32_t int32At(const QByteArray& rec, int offset);
void setInt16(QByteArray& rec, int offset, std::int16_t v);
void setInt32(QByteArray& rec, int offset, std::int32_t v);

// A typed value: the variant type code and the value's bytes as stored. The
// record never interprets them; helpers make and read the common kinds.
struct TypedValue {
    enum Type : std::uint16_t {
        Empty = 0,
        Null = 1,
        I2 = 2,
        I4 = 3,
        R4 = 4,
        R8 = 5,
        Date = 7,
        Text = 8,
        Bool = 11
    };
    std::uint16_t type = Empty;
    QByteArray raw;  // the bytes after the type code (for Text: without the length)

    static TypedValue fromInt16(std::int16_t v);
    static TypedValue fromInt32(std::int32_t v);
    static TypedValue fromDouble(double v);
    static TypedValue fromBool(bool v);
    static TypedValue fromText(QStringView text);
    bool operator==(const TypedValue&) const = default;

    double toDouble() const;  // numbers, dates and booleans (true = -1)
    QString toText() const;   // texts; other kinds as their number
};

// Reads variable-length fields one after the other from a record. A read past
// the end of the record gives empty values and sets ok() false.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& rec, int offset = 0) : rec_(rec), pos_(offset) {}
    QString varText();  // 2-byte byte count, then CP932 bytes
    TypedValue typed();
    std::int16_t int16();
    std::int32_t int32();
    QString fixed(int width);
    int pos() const { return pos_; }
    bool ok() const { return ok_; }

private:
    bool take(int n);
    const QByteArray& rec_;
    int pos_;
    bool ok_ = true;
};

// Writes variable-length fields one after the other into a record of fixed
// size; bytes after the last field stay as they were. A field that would not
// fit sets ok() false and is not written.
class RecordWriter {
public:
    explicit RecordWriter(QByteArray& rec, int offset = 0) : rec_(rec), pos_(offset) {}
    void varText(QStringView text);
    void typed(const TypedValue& v);
    void int16(std::int16_t v);
    void int32(std::int32_t v);
    void fixed(int width, QStringView text);
    int pos() const { return pos_; }
    bool ok() const { return ok_; }

private:
    bool room(int n);
    QByteArray& rec_;
    int pos_;
    bool ok_ = true;
};

// Record 1 of a record file: the first `length` bytes. A shorter file (or a
// missing one) is completed with `fill` bytes; *complete tells whether the
// file held the whole record. False when the file exists but cannot be read.
enum class ReadResult { Ok, Short, Missing, Unreadable };
ReadResult readRecord(const QString& path, int length, QByteArray& rec, char fill = ' ');

// Writes the record over record 1 of the file, keeping any bytes the file
// holds after it; whole or not at all.
bool writeRecord(const QString& path, const QByteArray& rec, QString* error = nullptr);

}  // namespace kx::records
