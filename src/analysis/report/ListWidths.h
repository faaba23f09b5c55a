#pragma once
// Column widths of a customer list worked out from the values written into
// it. Letting the engine fit the columns makes it measure every cell of
// 50 000 rows again; the values pass through here anyway.

#include "platform/office/Types.h"

#include <QString>
#include <vector>

namespace kx::report {

// The lists are written in the book's default font: the templates set none.
inline constexpr double kListFontPoints = 10;
// The engine's width of a column nothing was written in, in 1/100 mm.
inline constexpr int kDefaultColumnWidth = 2258;

// How wide a text is shown, in thousandths of the font size. Full-width
// characters count a whole font size and the narrow ones a little over half,
// as display width has it; Latin capitals and the widest Latin letters and
// signs count more than their single column, so that no text is ever cut.
int shownWidth(const QString& text);
// The same for a number as the list's number format shows it ("#,##0_ ").
int shownWidth(double number);

// The widest value of each column, noted row by row.
class ListWidths {
public:
    explicit ListWidths(int columns, double points = kListFontPoints);
    // Texts as they stand; numbers as the list's number format shows them.
    // Cells past the columns given at the start are ignored.
    void note(const office::Row& row);
    // Width of each column in 1/100 mm, the cell padding included; a column
    // with nothing in it keeps the default width.
    std::vector<int> widths() const;

private:
    std::vector<int> widest_;
    double points_;
};

}  // namespace kx::report
