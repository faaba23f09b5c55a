#pragma once
// A sheet's page setup in the workbook's own terms (margins in points, the
// workbook's paper and option codes, print titles as "$1:$2" texts), every
// value optional: what is unset is neither applied nor, when read, known.

#include "platform/office/Types.h"

#include <QString>
#include <optional>

namespace kx::office {

namespace page_code {
constexpr int Portrait = 1;
constexpr int Landscape = 2;
constexpr int Automatic = -4105;  // first page number: go on from the page before
constexpr int DownThenOver = 1;
constexpr int OverThenDown = 2;
constexpr int NoComments = -4142;
constexpr int CommentsAtEnd = 1;
constexpr int CommentsAsDisplayed = 16;
constexpr int FitToPages = 0;  // the zoom given as "fit to pages"
}  // namespace page_code

struct PageSettings {
    // Page.
    std::optional<int> orientation;      // page_code::Portrait or Landscape
    std::optional<int> paperSize;        // a paper code of paperSizeOf
    std::optional<int> zoom;             // 10 to 400 percent, or page_code::FitToPages
    std::optional<int> firstPageNumber;  // 1 to 32767, or page_code::Automatic
    std::optional<int> order;            // page_code::DownThenOver or OverThenDown
    // Margins, in points.
    std::optional<double> leftMargin, rightMargin, topMargin, bottomMargin, headerMargin, footerMargin;
    std::optional<bool> centerHorizontally, centerVertically;
    // Header and footer.
    HeaderFooterCodes headerFooter;
    // Sheet.
    std::optional<QString> printTitleRows;     // "$1:$2", or empty for none
    std::optional<QString> printTitleColumns;  // "$A:$B", or empty for none
    std::optional<bool> printHeadings, printGridlines;
    std::optional<int> printComments;  // page_code::NoComments, CommentsAtEnd or CommentsAsDisplayed

    bool operator==(const PageSettings&) const = default;
};

// A paper's portrait size in 1/100 mm.
struct PaperSize {
    int width = 0;
    int height = 0;
};
// The size of a workbook paper code, or nothing for a code the layer does not know.
std::optional<PaperSize> paperSizeOf(int code);
// The paper code of a size (either way round), or nothing.
std::optional<int> paperCodeOf(int width, int height);

// 1 pt = 2540 / 72 (1/100 mm).
int pointsToHmm(double points);
double hmmToPoints(int hmm);

// A print-title text in its normal form: "$1:$2" for rows, "$A:$B" for
// columns; "1:2", "$3", "a:b" and "A" are taken too, and an empty text is
// "none". Nothing when the text names no rows (columns) of a 97-2003 sheet.
std::optional<QString> normalTitleRows(const QString& text);
std::optional<QString> normalTitleColumns(const QString& text);

}  // namespace kx::office
