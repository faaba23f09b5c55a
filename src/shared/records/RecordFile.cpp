/*
 * Reads and writes the fields of fixed-size binary records held as byte buffers. The offset
 * helpers check bounds, and outside the record they do nothing or give 0 or an empty text.
 * RecordReader and RecordWriter build on them with a moving position and an ok flag that, once
 * false, makes every later call fail. TypedValue keeps a type code and its stored bytes, which the
 * reader and writer move without interpreting. readRecord and writeRecord move a whole record
 * between a buffer and the start of a file, leaving the file's bytes past the record untouched.
 */
#include "shared/records/RecordFile.h"

#include "platform/codec/Cp932.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"

#include <QFileInfo>
#include <cstring>

namespace kx::records {
namespace {

// The sum is taken in qsizetype, so a large offset plus width cannot overflow int.
bool inRange(const QByteArray& rec, int offset, int width) {
    return offset >= 0 && width >= 0 && static_cast<qsizetype>(offset) + width <= rec.size();
}

}  // namespace

QString fixedText(const QByteArray& rec, int offset, int width) {
    if (!inRange(rec, offset, width)) return {};
    return codec::cp932::decodeLossy(QByteArrayView(rec.constData() + offset, width));
}

void setFixedText(QByteArray& rec, int offset, int width, QStringView text) {
    if (!inRange(rec, offset, width)) return;
    const QByteArray b = codec::cp932::encodeLossy(text);
    // The cut never splits a double-byte character, and the rest of the field is filled with
    // blanks, so an empty text blanks the whole field.
    const qsizetype n = codec::cp932::cutAtCharBoundary(b, width);
    std::memcpy(rec.data() + offset, b.constData(), n);
    std::memset(rec.data() + offset + n, ' ', width - n);
}

std::int16_t int16At(const QByteArray& rec, int offset) {
    if (!inRange(rec, offset, 2)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(rec.constData() + offset);
    // The low byte comes first: 34 12 gives 0x1234, and FF FF gives -1. Out of range gives 0, the
    // same as a stored 0.
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::int32_t int32At(const QByteArray& rec, int offset) {
    if (!inRange(rec, offset, 4)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(rec.constData() + offset);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

void setInt16(QByteArray& rec, int offset, std::int16_t v) {
    if (!inRange(rec, offset, 2)) return;
    // Going through uint16 makes a negative value store its two's-complement bytes: -2 becomes FE
    // FF.
    const auto u = static_cast<std::uint16_t>(v);
    rec[offset] = static_cast<char>(u & 0xFF);
    rec[offset + 1] = static_cast<char>(u >> 8);
}

void setInt32(QByteArray& rec, int offset, std::int32_t v) {
    if (!inRange(rec, offset, 4)) return;
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        rec[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// ---- typed values

namespace {
template <class T>
QByteArray rawOf(T v) {
    QByteArray b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));  // x86-64 and the file are both little-endian
    return b;
}
template <class T>
T valueOf(const QByteArray& raw) {
    T v{};
    // A raw value shorter than the type gives zero rather than a partial value.
    if (raw.size() >= static_cast<qsizetype>(sizeof(T))) std::memcpy(&v, raw.constData(), sizeof(T));
    return v;
}
// The payload bytes after the type code. Text is read separately, and any other code gives -1.
int payloadWidth(std::uint16_t type) {
    switch (type) {
        case TypedValue::Empty:
        case TypedValue::Null: return 0;
        case TypedValue::I2:
        case TypedValue::Bool: return 2;
        case TypedValue::I4:
        case TypedValue::R4: return 4;
        case TypedValue::R8:
        case TypedValue::Date: return 8;
        default: return -1;
    }
}
}  // namespace

TypedValue TypedValue::fromInt16(std::int16_t v) { return {I2, rawOf(v)}; }
TypedValue TypedValue::fromInt32(std::int32_t v) { return {I4, rawOf(v)}; }
TypedValue TypedValue::fromDouble(double v) { return {R8, rawOf(v)}; }
TypedValue TypedValue::fromBool(bool v) { return {Bool, rawOf<std::int16_t>(v ? -1 : 0)}; }
TypedValue TypedValue::fromText(QStringView text) { return {Text, codec::cp932::encodeLossy(text)}; }

double TypedValue::toDouble() const {
    switch (type) {
        case I2:
        case Bool: return valueOf<std::int16_t>(raw);
        case I4: return valueOf<std::int32_t>(raw);
        case R4: return valueOf<float>(raw);
        case R8:
        case Date: return valueOf<double>(raw);
        // Text that is not a number gives 0.
        case Text: return codec::cp932::decodeLossy(raw).toDouble();
        default: return 0;
    }
}

QString TypedValue::toText() const {
    if (type == Text) return codec::cp932::decodeLossy(raw);
    if (type == Empty || type == Null) return {};
    // Fifteen significant digits: 0.1 gives "0.1", and 1e20 gives "1e+20".
    return QString::number(toDouble(), 'g', 15);
}

// ---- reader

bool RecordReader::take(int n) {
    // The flag is sticky: after one failed read every later read fails too, and pos stays where
    // the failure happened.
    if (!ok_ || pos_ < 0 || static_cast<qsizetype>(pos_) + n > rec_.size()) {
        ok_ = false;
        return false;
    }
    return true;
}

std::int16_t RecordReader::int16() {
    if (!take(2)) return 0;
    auto v = int16At(rec_, pos_);
    pos_ += 2;
    return v;
}

std::int32_t RecordReader::int32() {
    if (!take(4)) return 0;
    auto v = int32At(rec_, pos_);
    pos_ += 4;
    return v;
}

QString RecordReader::fixed(int width) {
    if (!take(width)) return {};
    auto v = fixedText(rec_, pos_, width);
    pos_ += width;
    return v;
}

QString RecordReader::varText() {
    if (!take(2)) return {};
    // The count is read as unsigned, from 0 to 65535: the bytes 03 00 41 42 43 give "ABC" and move
    // the position five bytes.
    const int n = static_cast<std::uint16_t>(int16At(rec_, pos_));
    pos_ += 2;
    // If the count fits but the text does not, pos is left after the count and ok turns false.
    if (!take(n)) return {};
    auto v = codec::cp932::decodeLossy(QByteArrayView(rec_.constData() + pos_, n));
    pos_ += n;
    return v;
}

TypedValue RecordReader::typed() {
    if (!take(2)) return {};
    TypedValue v;
    v.type = static_cast<std::uint16_t>(int16At(rec_, pos_));
    pos_ += 2;
    // Text has its own length word; every other kind takes the fixed width from payloadWidth.
    if (v.type == TypedValue::Text) {
        if (!take(2)) return {};
        const int n = static_cast<std::uint16_t>(int16At(rec_, pos_));
        pos_ += 2;
        if (!take(n)) return {};
        v.raw = rec_.mid(pos_, n);
        pos_ += n;
        return v;
    }
    const int w = payloadWidth(v.type);
    if (w < 0) {  // a kind this record never holds: the rest cannot be read
        ok_ = false;
        return {};
    }
    if (!take(w)) return {};
    v.raw = rec_.mid(pos_, w);
    pos_ += w;
    return v;
}

// ---- writer

bool RecordWriter::room(int n) {
    // The same sticky rule as the reader applies: one failed field stops all later ones, so a
    // caller need test ok() only once, at the end.
    if (!ok_ || pos_ < 0 || static_cast<qsizetype>(pos_) + n > rec_.size()) {
        ok_ = false;
        return false;
    }
    return true;
}

void RecordWriter::int16(std::int16_t v) {
    if (!room(2)) return;
    setInt16(rec_, pos_, v);
    pos_ += 2;
}

void RecordWriter::int32(std::int32_t v) {
    if (!room(4)) return;
    setInt32(rec_, pos_, v);
    pos_ += 4;
}

void RecordWriter::fixed(int width, QStringView text) {
    if (!room(width)) return;
    setFixedText(rec_, pos_, width, text);
    pos_ += width;
}

void RecordWriter::varText(QStringView text) {
    const QByteArray b = codec::cp932::encodeLossy(text);
    // More than 65535 bytes cannot be counted in the two-byte length word.
    if (b.size() > 0xFFFF || !room(2 + static_cast<int>(b.size()))) {
        ok_ = false;
        return;
    }
    // A count above 32767 goes through the int16 cast and is stored as its unsigned bytes.
    setInt16(rec_, pos_, static_cast<std::int16_t>(b.size()));
    std::memcpy(rec_.data() + pos_ + 2, b.constData(), b.size());
    pos_ += 2 + static_cast<int>(b.size());
}

void RecordWriter::typed(const TypedValue& v) {
    // A Text value needs two more bytes for its length, written between the type code and the
    // bytes.
    const int extra = v.type == TypedValue::Text ? 2 : 0;
    if (!room(2 + extra + static_cast<int>(v.raw.size()))) return;
    setInt16(rec_, pos_, static_cast<std::int16_t>(v.type));
    pos_ += 2;
    if (extra) {
        setInt16(rec_, pos_, static_cast<std::int16_t>(v.raw.size()));
        pos_ += 2;
    }
    // Other kinds write raw as it stands, so its size decides how many bytes follow the type code.
    std::memcpy(rec_.data() + pos_, v.raw.constData(), v.raw.size());
    pos_ += static_cast<int>(v.raw.size());
}

// ---- files

ReadResult readRecord(const QString& path, int length, QByteArray& rec, char fill) {
    // The buffer is reset to fill bytes before any check, so even Missing and Unreadable leave a
    // record of the requested length.
    rec = QByteArray(length, fill);
    if (!QFileInfo::exists(path)) return ReadResult::Missing;
    auto data = io::readWholeFile(path);
    if (!data) return ReadResult::Unreadable;
    const qsizetype n = std::min<qsizetype>(data->size(), length);
    std::memcpy(rec.data(), data->constData(), n);
    // A 60-byte file read with length 100 copies 60 bytes, keeps 40 fill bytes and gives Short; a
    // longer file is cut to the length.
    return n < length ? ReadResult::Short : ReadResult::Ok;
}

bool writeRecord(const QString& path, const QByteArray& rec, QString* error) {
    QByteArray whole = rec;
    // A 120-byte file under a 100-byte record keeps its last 20 bytes; a missing or unreadable
    // file is simply replaced by the record.
    if (auto old = io::readWholeFile(path); old && old->size() > rec.size()) whole += old->mid(rec.size());
    return io::writeWholeFile(path, whole, error);
}

}  // namespace kx::records
