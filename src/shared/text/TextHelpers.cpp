/*
 * Holds text trimming, padded number formatting and the integer parsing behind SP_CLng, SP_CInt
 * and the money converters. All integer conversions share parseWithin, whose three-way result lets
 * the 32- and 16-bit callers fold every failure into 0. money64 instead maps a non-number to 0 and
 * hands out-of-range back as nothing. The sort and search helpers work on Qt lists and strings and
 * use positions counted from 1.
 */
#include "shared/text/TextHelpers.h"

#include "shared/text/VbFormat.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace kx {
namespace {

bool isTrimmed(QChar c) { return c == QChar(0x20) || c == QChar(0x3000) || c == QChar(0); }

}  // namespace

QString SP_LTrim(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && isTrimmed(text[i]))
        ++i;
    return text.mid(i).toString();
}

QString SP_RTrim(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && isTrimmed(text[n - 1]))
        --n;
    return text.left(n).toString();
}

QString SP_Trim(QStringView text) { return SP_RTrim(SP_LTrim(text)); }

// Unlike SP_Trim, this keeps any leading or trailing U+3000 and NUL characters.
QString trimHalfWidth(QStringView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.sliced(from, to - from).toString();
}

namespace {

// Pads only up to the format's length: a 2-character result under a 5-character format gets 3
// leading blanks, and a longer result is returned whole.
QString padLeft(QString r, const QString& format) {
    if (format.size() > r.size()) r.prepend(QString(format.size() - r.size(), QChar(' ')));
    return r;
}

}  // namespace

QString SP_Format_Pad(double value, const QString& format) {
    return padLeft(vbFormat(value, format), format);
}

QString SP_Format_Pad(std::int64_t value, const QString& format) {
    return padLeft(vbFormatInteger(value, format), format);
}

namespace {

enum class Parsed { Number, NoNumber, OutOfRange };

// The code unit at i: UTF-16 text, or bytes read as Latin-1.
char16_t unitAt(QStringView t, qsizetype i) { return t[i].unicode(); }
// The cast to unsigned char turns bytes 0x80 and above into code units 0x80 to 0xFF instead of
// negative values.
char16_t unitAt(std::string_view t, qsizetype i) {
    return static_cast<unsigned char>(t[static_cast<std::size_t>(i)]);
}
QString toText(QStringView t) { return t.toString(); }
QString toText(std::string_view t) { return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())); }

template <class Text>
Parsed parseWithin(Text text, std::int64_t min, std::int64_t max, std::int64_t& value) {
    qsizetype i = 0, n = static_cast<qsizetype>(text.size());
    const auto at = [&](qsizetype k) { return unitAt(text, k); };
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; };
    while (i < n && blank(at(i)))
        ++i;
    while (n > i && blank(at(n - 1)))
        --n;
    if (i >= n) return Parsed::NoNumber;

    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = at(i) == u'-';
        ++i;
    }
    // Integer part with grouping commas (a comma only after a digit).
    std::uint64_t whole = 0;
    int digits = 0;
    bool overflow = false;
    // Overflow is remembered rather than returned at once, so the rest of the text is still
    // checked and trailing junk gives NoNumber, not OutOfRange. Commas are skipped anywhere after
    // the first digit: 1,,2 reads as 12, while ,5 is no number.
    for (; i < n; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            overflow = overflow || __builtin_mul_overflow(whole, 10u, &whole) ||
                       __builtin_add_overflow(whole, static_cast<unsigned>(c - u'0'), &whole);
            ++digits;
        } else if (c == u',' && digits > 0) {
            continue;
        } else {
            break;
        }
    }
    // Fraction: only what decides the rounding matters.
    int firstFrac = -1;
    bool restNonZero = false;
    int fracDigits = 0;
    if (i < n && at(i) == u'.') {
        ++i;
        for (; i < n && at(i) >= u'0' && at(i) <= u'9'; ++i, ++fracDigits) {
            int d = at(i) - u'0';
            if (firstFrac < 0)
                firstFrac = d;
            else if (d != 0)
                restNonZero = true;
        }
    }
    // A lone fraction counts: .5 is a number that rounds to 0, and 5. is 5. A sign on its own is
    // not a number.
    if (digits == 0 && fracDigits == 0) return Parsed::NoNumber;
    // 2^63: the first value beyond the 64-bit range, exact in a double.
    constexpr double kBeyond = 9223372036854775808.0;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        // Rare in data; an exponent goes through floating point.
        bool ok = false;
        // Only the text up to the trimmed end n is kept, and trimmed() drops the leading blanks.
        // Infinity is reported as OutOfRange before ok is consulted.
        double v = toText(text).left(n).remove(QChar(',')).trimmed().toDouble(&ok);
        if (std::isinf(v)) return Parsed::OutOfRange;
        if (!ok || !std::isfinite(v)) return Parsed::NoNumber;
        double r = std::nearbyint(v);  // default rounding mode: half to even
        if (r < -kBeyond || r >= kBeyond) return Parsed::OutOfRange;
        const auto whole64 = static_cast<std::int64_t>(r);
        if (whole64 < min || whole64 > max) return Parsed::OutOfRange;
        value = whole64;
        return Parsed::Number;
    }
    if (i != n) return Parsed::NoNumber;

    // Rounds half to even on the magnitude: 2.5 gives 2, 3.5 gives 4, 2.51 gives 3 and -2.5 gives
    // -2.
    if (firstFrac > 5 || (firstFrac == 5 && (restNonZero || (whole & 1))))
        overflow = overflow || __builtin_add_overflow(whole, 1u, &whole);
    // The magnitude of the most negative value is one more than that of the most positive.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (overflow || whole > limit) return Parsed::OutOfRange;
    // 0 - whole wraps modulo 2^64, so the cast yields the negative value, including -2^63 for a
    // magnitude of 2^63.
    const auto v = negative ? static_cast<std::int64_t>(0 - whole) : static_cast<std::int64_t>(whole);
    if (v < min || v > max) return Parsed::OutOfRange;
    value = v;
    return Parsed::Number;
}

}  // namespace

std::optional<std::int64_t> parseInteger(QStringView text, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    if (parseWithin(text, min, max, v) != Parsed::Number) return std::nullopt;
    return v;
}

std::int32_t SP_CLng(QStringView text) {
    return static_cast<std::int32_t>(
        parseInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
            .value_or(0));
}

// 32767.5 rounds up to 32768 because its whole part is odd; that is out of range and so gives 0,
// just as an unreadable text does.
std::int16_t SP_CInt(QStringView text) {
    return static_cast<std::int16_t>(
        parseInteger(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())
            .value_or(0));
}

namespace {
// Signs are removed wherever they stand, not only in front: $1,200 and 1,2$00 both give 1200.
QString withoutMoneySigns(QStringView text) {
    QString s = text.toString();
    s.remove(QChar('\\'));
    s.remove(QChar('$'));
    return s;
}
}  // namespace

std::int32_t SP_Money_CLng(QStringView text) { return SP_CLng(withoutMoneySigns(text)); }

namespace {
template <class Text>
std::optional<std::int64_t> money64(Text withoutSigns) {
    std::int64_t v = 0;
    switch (parseWithin(withoutSigns, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), v)) {
        case Parsed::Number: return v;
        case Parsed::NoNumber: return 0;
        case Parsed::OutOfRange: break;
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::int64_t> moneyToInt64(QStringView text) {
    return money64(QStringView(withoutMoneySigns(text)));
}

// Bytes other than the signs are copied into a 64-byte buffer. Once 64 are kept, any further byte
// makes it decode the whole text as Latin-1 and use moneyToInt64 instead.
std::optional<std::int64_t> moneyToInt64Ascii(std::string_view text) {
    char kept[64];
    std::size_t n = 0;
    for (const char c : text) {
        if (n == sizeof kept)
            return moneyToInt64(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        if (c != '\\' && c != '$') kept[n++] = c;
    }
    return money64(std::string_view(kept, n));
}

void SP_Sort_Pair(QStringList& keys, QStringList& companions, int n) {
    // n is clamped to the size of keys, and a negative n sorts nothing. Companions are swapped
    // only where both positions exist. Keys a, c, b become c, a, b after the first outer pass and
    // c, b, a after the second.
    n = std::min<int>(n, static_cast<int>(keys.size()));
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (QString::compare(keys[i], keys[j], Qt::CaseSensitive) < 0) {
                keys.swapItemsAt(i, j);
                if (i < companions.size() && j < companions.size()) companions.swapItemsAt(i, j);
            }
        }
    }
}

QString SP_Str_CutNul(const QString& text) {
    qsizetype p = text.indexOf(QChar(0));
    return p < 0 ? text : text.left(p);
}

int SP_InStr_Ci(const QString& text, const QString& sought) { return SP_InStr_Ci(1, text, sought, 1); }

// start counts from 1. Searching abcabc for BC from start 2 finds index 1 and returns 2; from
// start 3 it finds the second match and returns 5. Any nonzero compareMode ignores case.
int SP_InStr_Ci(int start, const QString& text, const QString& sought, int compareMode) {
    if (start < 1 || start > text.size() + 1) return 0;
    qsizetype p = text.indexOf(sought, start - 1, compareMode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return p < 0 ? 0 : static_cast<int>(p + 1);
}

}  // namespace kx
