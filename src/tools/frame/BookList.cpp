/*
 * Keeps paths sorted with a Japanese, case-insensitive collator and inserts each new path at its
 * place by binary search.
 */
#include "tools/frame/BookList.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace kx::tools {

bool BookList::before(const QString& a, const QString& b) {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int order = collator.compare(a, b);
    if (order != 0) return order < 0;
    // The plain comparison gives a strict order to paths the collator calls equal, such as "A.xls"
    // and "a.xls".
    return a < b;
}

int BookList::add(const QString& path) {
    // After any equal lines, so a second copy lands below the first.
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), path, before);
    const int line = int(at - lines_.begin());
    lines_.insert(line, path);
    return line;
}

void BookList::removeAt(int line) {
    if (line >= 0 && line < lines_.size()) lines_.removeAt(line);
}

}  // namespace kx::tools
