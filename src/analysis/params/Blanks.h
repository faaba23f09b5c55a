#pragma once
// The parameter file and the template names trim half-width blanks only: a
// full-width blank may end a value or a name and must be kept.

#include <QString>

namespace kx {

inline QString trimHalfWidthBlanks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QChar(' '))
        ++b;
    while (e > b && text[e - 1] == QChar(' '))
        --e;
    return text.mid(b, e - b);
}

}  // namespace kx
