#include "analysis/report/ListWidths.h"

#include "platform/office/Workbook.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kx::report {

namespace {

// Thousandths of the font size. Measured against the engine's own fitting
// and rounded up: its text is laid out in whole pixels.
constexpr int kNarrow = 630;  // digits, small letters, signs, half-width kana
constexpr int kMedium = 790;  // Latin capitals
constexpr int kFull = 1020;   // full-width characters and the widest Latin ones
// What the engine adds to the text's own width: the cell's margins.
constexpr int kPadding = 330;  // 1/100 mm

int asciiWidth(char16_t c) {
    static constexpr std::u16string_view widest = u"MWmw@%#+<=>^~";
    if (widest.find(c) != std::u16string_view::npos) return kFull;
    if ((c >= u'A' && c <= u'Z') || c == u'&') return kMedium;
    return kNarrow;
}

// Half-width katakana and the other half-width forms.
bool halfWidthForm(char16_t c) { return (c >= 0xFF61 && c <= 0xFFDC) || (c >= 0xFFE8 && c <= 0xFFEE); }

}  // namespace

int shownWidth(const QString& text) {
    int width = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            width += asciiWidth(c);
        } else if (halfWidthForm(c)) {
            width += kNarrow;
        } else if (!ch.isLowSurrogate()) {
            // Anything else beyond ASCII may be drawn with the East Asian font:
            // counted full, a pair of surrogates once.
            width += kFull;
        }
    }
    return width;
}

int shownWidth(double number) {
    // "#,##0_ ": rounded to a whole number, a separator every three digits,
    // and a space's room after it.
    const double whole = std::round(std::fabs(number));
    int digits = 1;
    if (std::isfinite(whole))
        for (double v = whole; v >= 10; v /= 10)
            ++digits;
    const int characters = digits + (digits - 1) / 3 + 1 + (number < 0 ? 1 : 0);
    return characters * kNarrow;
}

ListWidths::ListWidths(int columns, double points)
    : widest_(static_cast<std::size_t>(std::max(columns, 0)), 0), points_(points) {}

void ListWidths::note(const office::Row& row) {
    const std::size_t n = std::min(row.size(), widest_.size());
    for (std::size_t c = 0; c < n; ++c) {
        const office::CellValue& v = row[c];
        const double* number = std::get_if<double>(&v);
        const int w = number ? shownWidth(*number) : shownWidth(std::get<QString>(v));
        if (w > widest_[c]) widest_[c] = w;
    }
}

std::vector<int> ListWidths::widths() const {
    // 1 pt = 2540/72 hundredths of a millimetre.
    const double perThousandth = points_ * 2540.0 / 72.0 / 1000.0;
    std::vector<int> out;
    out.reserve(widest_.size());
    for (int w : widest_)
        out.push_back(w == 0 ? kDefaultColumnWidth
                             : std::min(static_cast<int>(std::ceil(w * perThousandth)) + kPadding,
                                        office::kMaxColumnWidth));
    return out;
}

}  // namespace kx::report
