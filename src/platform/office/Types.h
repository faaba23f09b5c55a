#pragma once
// Plain value types of the spreadsheet layer. Callers never see the engine's
// own types; every failure comes back as a value with a Japanese error text.

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace kx::office {

// The outcome of an engine call: ok, or the reason it failed.
struct Status {
    bool ok = true;
    QString error;
    // An open that failed because the book asked for a password: none was
    // given, or the one given was wrong.
    bool passwordAsked = false;
    // A failure because the engine ended on the way (killed, crashed).
    bool engineEnded = false;
    static Status success() { return {}; }
    static Status failure(const QString& why) { return {false, why}; }
    explicit operator bool() const { return ok; }
};

// One cell of a block write or read. Only text and numbers ever reach the
// engine: an empty text is an empty cell.
using CellValue = std::variant<QString, double>;
using Row = std::vector<CellValue>;
using Block = std::vector<Row>;

// A cell or a rectangular range by 0-based row and column.
struct CellPos {
    int row = 0;
    int col = 0;
};
struct RangePos {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;
};

// A rectangle on a sheet, in 1/100 mm from the sheet's top-left corner.
struct SheetArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SheetArea&) const = default;
};

// Where a chart stands on its sheet.
struct ChartArea {
    QString chart;
    SheetArea area;
};

// A sheet's manual page breaks: the rows and the columns (0-based) that
// begin a new page, in ascending order.
struct PageBreaks {
    std::vector<int> rows, columns;
    bool operator==(const PageBreaks&) const = default;
};

// A block of rows written from its top-left cell.
struct BlockAt {
    CellPos topLeft;
    Block rows;
};

// How a book is opened.
enum class OpenMode { ReadOnly, Editable };

// The file formats a book is saved in.
enum class SaveFormat {
    Xls,   // the 97-2003 binary workbook
    Xlsx,  // the 2007 XML workbook
    Ods,   // the engine's own spreadsheet format
    Own,   // whatever format the book was loaded from
};

// The six parts of a sheet's header and footer as workbook codes: &P page,
// &N pages, &D date, &T time, &F file name, &Z full path, &A sheet name, and
// "&&" for one "&". A part left unset is not touched.
struct HeaderFooterCodes {
    std::optional<QString> headerLeft, headerCenter, headerRight;
    std::optional<QString> footerLeft, footerCenter, footerRight;
    bool operator==(const HeaderFooterCodes&) const = default;
};

// The limits of the 97-2003 workbook format.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxCols = 256;

// Page setup of one sheet (lengths in 1/100 mm, as the engine keeps them).
struct PageSetup {
    bool landscape = false;
    int paperWidth = 21000;  // portrait width; swapped for landscape
    int paperHeight = 29700;
    int leftMargin = 2000;
    int rightMargin = 2000;
    int topMargin = 2500;
    int bottomMargin = 2500;
    bool centerHorizontally = false;
    bool centerVertically = false;
    int scalePercent = 100;  // used when both fit counts are 0
    int fitPagesWide = 0;    // 0 = not fitted
    int fitPagesTall = 0;
    QString headerLeft, headerCenter, headerRight;
    QString footerLeft, footerCenter, footerRight;
    int titleFirstRow = -1;  // print title rows (0-based); -1 = none
    int titleLastRow = -1;
};

// The fill colour 0xRRGGBB of a range of cells ("C12" or "C12:E12").
struct RangeFill {
    QString range;
    quint32 rgb = 0;
};

// The number format code of a range of cells ("C12" or "C12:E12").
struct RangeFormat {
    QString range;
    QString format;
};

// The fill colour 0xRRGGBB of one data point of a chart (0-based series and
// point), or with point kAllPoints of the series itself: the colour of each
// of its points that has none of its own.
inline constexpr int kAllPoints = -1;
struct PointFill {
    int series = 0;
    int point = 0;
    quint32 rgb = 0;
};

// A value axis running from minimum to maximum.
struct AxisScale {
    double minimum = 0;
    double maximum = 0;
};

// Several settings of one chart made in one call, in this order; what is
// left unset stays as it is.
struct ChartSettings {
    // Each row of the data range one series, named by its first cell (else
    // each column, named by its top cell). The series are made anew: set it
    // before anything that belongs to a series.
    std::optional<bool> seriesInRows;
    std::optional<int> typeCode;  // see chart_type
    std::optional<AxisScale> valueScale;
    std::vector<PointFill> pointFills;
    std::optional<bool> seriesAxisReversed;
    std::optional<QString> title;  // an empty text takes the title away
    std::optional<bool> legend;
    std::optional<bool> categoryLabels;  // each point labelled with its category
    std::optional<quint32> legendFill;   // the legend's background 0xRRGGBB
    // Whether a 3-D chart's series axis names its series (its legend may do so instead).
    std::optional<bool> seriesAxisLabels;
    // Whether a 3-D chart's floor is filled: bars of the value 0 lie on it,
    // and on a filled floor the engine draws some of them and hides others.
    std::optional<bool> floorFilled;
    // The angle in degrees, counterclockwise, of the labels of the category
    // axis, fixed: left to itself, the engine turns labels that crowd each
    // other in one chart and leaves them level, running into each other, in
    // the next. Only for a chart with axes.
    std::optional<int> categoryLabelAngle;
    // The interval between the marks of the value axis, fixed; its ends stay
    // the engine's, whole intervals from 0.
    std::optional<double> valueStep;
};

// What a chart says beside its values, as read back.
struct ChartTexts {
    QString title;  // empty: none
    bool legend = false;
    QStringList seriesNames;
    bool categoryLabels = false;  // every series labels its points with their category
    bool operator==(const ChartTexts&) const = default;
};

// The settings of one chart, found by its name.
struct ChartSetup {
    QString chart;
    ChartSettings settings;
};

// A chart's kind as the workbook format numbers it; the layer knows these.
namespace chart_type {
constexpr int Pie = 5;
constexpr int ColumnClustered = 51;
constexpr int ColumnStacked = 52;
constexpr int ColumnStacked100 = 53;
constexpr int BarClustered = 57;
constexpr int LineMarkers = 65;
constexpr int CylinderColumnClustered = 92;
constexpr int Doughnut = -4120;
constexpr int Column3D = -4100;  // 3-D columns with the series in depth
}  // namespace chart_type

}  // namespace kx::office
