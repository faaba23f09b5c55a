#pragma once
// The suite's one codec for Japanese text files and record fields.
// CP932, not "SHIFT_JIS": byte 0x5C must stay a backslash (the yen sign of the
// Japanese code page) and NEC/IBM extensions such as ①, ㈱ and 髙 must round-trip.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace kx::codec::cp932 {

// The text as CP932 bytes, or nothing when a character has no CP932 form.
std::optional<QByteArray> encode(QStringView text);

// As encode, with every character that CP932 cannot hold written as "?".
QByteArray encodeLossy(QStringView text);

// CP932 bytes as text, or nothing when the bytes are not valid CP932.
std::optional<QString> decode(QByteArrayView bytes);

// As decode, with every invalid byte sequence read as U+FFFD.
QString decodeLossy(QByteArrayView bytes);

// A byte that is part of no character: it decodes alone, as U+FFFD, whatever
// stands next to it.
inline constexpr char kLoneBadByte = '\xFF';

// True when the byte starts a double-byte character.
constexpr bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// True when decoding the bytes ends inside a character: their last byte
// starts a double-byte character that a following byte could complete. Which
// pairs are characters the converter decides (many lead and trail byte pairs
// are unassigned and decode as two characters).
bool endsInsideChar(QByteArrayView bytes);

// The length of the longest prefix of bytes that holds at most maxBytes bytes
// and does not end inside a double-byte character.
qsizetype cutAtCharBoundary(QByteArrayView bytes, qsizetype maxBytes);

}  // namespace kx::codec::cp932
