#pragma once
// The book list of the tools that take many books: full paths, always in the
// order a person reading the list expects (Japanese collation, letter case
// ignored, ties broken by the plain path), whatever the order they came in.
// Duplicates are kept: the user sees and removes them.
#include <QString>
#include <QStringList>

namespace kx::tools {

class BookList {
public:
    // Puts the path in its place; returns its line.
    int add(const QString& path);
    void removeAt(int line);
    void clear() { lines_.clear(); }
    const QStringList& lines() const { return lines_; }
    int count() const { return int(lines_.size()); }

    // True when a comes before b in the list's order.
    static bool before(const QString& a, const QString& b);

private:
    QStringList lines_;
};

}  // namespace kx::tools
