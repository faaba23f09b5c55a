/*
 * Implements the KX_KEY comparison over raw UTF-8 and the matching folding of Qt strings, both
 * through foldKeyChar so that the two agree.
 */
#include "platform/workdb/KeyCollation.h"

namespace kx::workdb {

namespace {

// Next code point of well-formed UTF-8 (SQLite hands us what we stored);
// a stray byte is taken as its own value so the comparison stays total.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    // The lead byte alone decides the sequence length; continuation bytes are only masked to their
    // low six bits, not checked.
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return b;
    }
    // A truncated sequence yields the lead byte itself with p just past it, so the caller's loop
    // still advances.
    if (end - p < extra) return b;
    for (int i = 0; i < extra; ++i)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

}  // namespace

QString foldKey(QStringView key) {
    QString out;
    out.reserve(key.size());
    // Folds UTF-16 units one by one, which is enough because every folded character lies in the
    // Basic Multilingual Plane; surrogates pass through unchanged.
    for (QChar ch : key)
        out.append(QChar(static_cast<char16_t>(foldKeyChar(ch.unicode()))));
    return out;
}

int compareKeysUtf8(std::string_view a, std::string_view b) {
    auto pa = reinterpret_cast<const unsigned char*>(a.data());
    auto pb = reinterpret_cast<const unsigned char*>(b.data());
    const auto ea = pa + a.size();
    const auto eb = pb + b.size();
    while (pa < ea && pb < eb) {
        // Equal ASCII bytes skip decoding, and anything else is decoded and folded, so "A" meets
        // "a" as equal and U+FF21 folds to "a".
        if (*pa < 0x80 && *pb < 0x80 && *pa == *pb) {
            ++pa;
            ++pb;
            continue;
        }
        const char32_t ca = foldKeyChar(nextCodePoint(pa, ea));
        const char32_t cb = foldKeyChar(nextCodePoint(pb, eb));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With a common prefix the longer text sorts after, so "ab" follows "a".
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return 0;
}

}  // namespace kx::workdb
