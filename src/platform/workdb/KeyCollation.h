#pragma once
// The one comparison of customer keys in the work database. A key written
// "abc", "ABC" or "ＡＢＣ" is the same customer, as a Japanese-locale text
// comparison treats them: ASCII letters compare without case, and full-width
// ASCII letters and digits compare as their half-width forms. Everything else
// (kana, kanji, full-width punctuation, blanks) compares by code point.
// The key columns, the unique index on them, every seek and every ORDER BY
// over them use this comparison, registered in SQLite as KX_KEY.

#include <QString>
#include <QStringView>
#include <string_view>

namespace kx::workdb {

inline constexpr const char* kKeyCollation = "KX_KEY";

// The form of one code point that the comparison sees.
constexpr char32_t foldKeyChar(char32_t c) {
    if (c >= U'\uFF10' && c <= U'\uFF19') return c - 0xFF10 + U'0';
    if (c >= U'\uFF21' && c <= U'\uFF3A') return c - 0xFF21 + U'a';
    if (c >= U'\uFF41' && c <= U'\uFF5A') return c - 0xFF41 + U'a';
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    return c;
}

// The key as the comparison sees it: two keys are the same key exactly when
// their folded forms are equal, so an in-memory map over folded keys agrees
// with the unique index.
QString foldKey(QStringView key);

// Three-way comparison of two UTF-8 texts under the key comparison.
int compareKeysUtf8(std::string_view a, std::string_view b);

}  // namespace kx::workdb
