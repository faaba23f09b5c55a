#pragma once
// Small conversion routines used by every program. They never show a message
// and never fail: a text that does not convert gives 0, "NG" or comes back as it was.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace kx {

// Trim half-width blanks, full-width blanks (U+3000) and NUL characters.
QString SP_Trim(QStringView text);
QString SP_LTrim(QStringView text);
QString SP_RTrim(QStringView text);
// Trim half-width blanks only, so a full-width blank stays part of the text.
QString trimHalfWidth(QStringView text);

// The value formatted with the format text, padded with blanks on the left
// (right-aligned) up to the length of the format text; never cut.
QString SP_Format_Pad(double value, const QString& format);
QString SP_Format_Pad(std::int64_t value, const QString& format);
template <std::integral T>
QString SP_Format_Pad(T value, const QString& format) {
    return SP_Format_Pad(static_cast<std::int64_t>(value), format);
}

// A number text as the platform's conversion reads it: surrounding blanks
// ignored, a sign, digit-grouping commas, a fraction rounded half to even and
// an exponent accepted. Nothing when it is not a number or is out of range.
std::optional<std::int64_t> parseInteger(QStringView text, std::int64_t min, std::int64_t max);

// 32- and 16-bit integers; 0 when the text does not convert.
std::int32_t SP_CLng(QStringView text);
std::int16_t SP_CInt(QStringView text);

// A money text: every "\" (the yen sign of the Japanese code page) and "$" removed, then SP_CLng.
std::int32_t SP_Money_CLng(QStringView text);
// The same in 64 bits, for amounts that are summed: 0 when it is no number.
// A number beyond the 64-bit range is an amount no sum can hold: nothing, so
// that the caller can say so instead of counting it as 0 without a word.
std::optional<std::int64_t> moneyToInt64(QStringView text);
// The same read straight from bytes, for the fields of a long import. Bytes
// are read as Latin-1, which is CP932 for a field of ASCII bytes only; any
// other CP932 field is decoded and given to moneyToInt64.
std::optional<std::int64_t> moneyToInt64Ascii(std::string_view text);

// Sums of amounts stop at the 64-bit limits instead of wrapping round to the
// other sign.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

// Sets a control's Number from a text; 0 when the control refuses it.
// The control offers bool setNumberText(const QString&) and setNumber(qint64).
template <class Control>
void SP_Number_Set(Control& control, const QString& text) {
    if (!control.setNumberText(text)) control.setNumber(0);
}

// Exchange sort of keys[0..n) in descending order of plain character codes,
// the companions moving along; equal keys are never exchanged.
void SP_Sort_Pair(QStringList& keys, QStringList& companions, int n);

// The text up to its first NUL character.
QString SP_Str_CutNul(const QString& text);

// Position (from 1) of sought in text from start (from 1), 0 when absent.
// Letters compare without regard to case unless compareMode is 0.
int SP_InStr_Ci(const QString& text, const QString& sought);
int SP_InStr_Ci(int start, const QString& text, const QString& sought, int compareMode = 1);

}  // namespace kx
