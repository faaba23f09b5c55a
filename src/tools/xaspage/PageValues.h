#pragma once
// The 27 page-setup values of the record in the workbook's own units and
// meanings, what they mean to the office layer, and the texts the page-setup
// dialog shows and takes. No window here: the dialog and the job use it.

#include "platform/office/PageSettings.h"
#include "tools/xaspage/PageSetupPrm.h"

#include <QString>
#include <array>
#include <optional>

namespace kx::xaspage {

// The values in record order.
enum Value {
    PrintTitleRows,
    PrintTitleColumns,
    LeftHeader,
    CenterHeader,
    RightHeader,
    LeftFooter,
    CenterFooter,
    RightFooter,
    LeftMargin,
    RightMargin,
    TopMargin,
    BottomMargin,
    HeaderMargin,
    FooterMargin,
    PrintHeadings,
    PrintGridlines,
    PrintComments,
    PrintQuality,
    CenterHorizontally,
    CenterVertically,
    Orientation,
    Draft,
    PaperSize,
    FirstPageNumber,
    Order,
    BlackAndWhite,
    Zoom,
};

// The four parts and the values each applies, in the order it applies them.
enum class Part { Page, Margins, HeaderFooter, Sheet };
using PartFlags = std::array<bool, 4>;

// What a value means, read from its type and bytes: nothing for an empty
// value or one of a kind the value cannot be.
std::optional<QString> textOf(const records::TypedValue& v);
std::optional<double> numberOf(const records::TypedValue& v);
std::optional<bool> flagOf(const records::TypedValue& v);
// A whole number, 1 = true, 0 = false for the zoom's False.
std::optional<int> codeOf(const records::TypedValue& v);
// The zoom: a percentage, or office::page_code::FitToPages for False.
std::optional<int> zoomOf(const records::TypedValue& v);

// The value as the spreadsheet program returns a changed one: texts 8,
// margins 5, flags 11, codes, percentages and page numbers 3, the fit choice 11.
records::TypedValue textValue(const QString& text);
records::TypedValue pointsValue(double points);
records::TypedValue flagValue(bool flag);
records::TypedValue codeValue(int code);
records::TypedValue zoomValue(int zoom);

// The values of the flagged parts that the office can hold, as the layer
// takes them; a value that means nothing it knows is left unset.
office::PageSettings settingsOf(const PageValues& values, const PartFlags& parts);
// The values read back from a sheet: each as the sheet has it, except that
// a value the sheet does not hold (Draft, BlackAndWhite, PrintQuality, a
// paper of no known code, ...) and one that means the same as the given
// value keep the given one, with its type and bytes.
PageValues valuesOf(const office::PageSettings& read, const PageValues& given);
// True when two values mean the same for their place.
bool sameMeaning(Value which, const records::TypedValue& a, const records::TypedValue& b);

// Centimetres with one decimal, as the dialog shows margins ("1.9" for 54 pt).
QString centimetresText(double points);
// A margin typed in centimetres, in points; nothing when it is not a number
// or negative.
std::optional<double> marginPoints(const QString& text);
// 10 to 400, else nothing.
std::optional<int> zoomPercent(const QString& text);
// "自動" or 1 to 32767, else nothing.
inline const QString kAutomatic = QStringLiteral("自動");
std::optional<int> firstPageNumber(const QString& text);
QString firstPageText(int code);
// The longest part of a header or footer.
inline constexpr int kMaxHeaderPart = 255;

// The papers the dialog lists, by code.
struct PaperChoice {
    int code;
    QString name;
};
const std::array<PaperChoice, 7>& paperChoices();
// The name the dialog shows for a paper code: "その他 (<code>)" for one it does not list.
QString paperName(int code);
// True when left and right margins (points) leave room on the paper's width
// for the orientation; a paper of no known size is not checked.
bool marginsFit(double left, double right, int paperCode, bool landscape);

}  // namespace kx::xaspage
