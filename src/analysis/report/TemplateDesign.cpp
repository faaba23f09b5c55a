#include "analysis/report/TemplateDesign.h"

#include "analysis/params/ChartKinds.h"
#include "analysis/report/ContentWriter.h"
#include "analysis/report/GroupColors.h"
#include "analysis/report/ValueContent.h"
#include "analysis/report/ViewContent.h"
#include "platform/office/RangeText.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace kx::report {

namespace {

using office::Status;

// Palette indexes of the template's own colours.
constexpr int kHeadFill = 37;   // pale blue: headings
constexpr int kTitleFill = 44;  // gold: the sheet titles
constexpr int kLabelFill = 40;  // peach: row and block labels
const QString kCount = QStringLiteral("#,##0");
// The same with the room of a space on the right, for numbers with a text
// on their right: the engine keeps a cell's text only a millimetre or so
// from its edge, and a figure would all but touch the first letter of the
// next cell across the frame line.
const QString kCountSpaced = QStringLiteral("#,##0_ ");

// The first columns of the viewpoint sheets' charts and thresholds, and of
// the decile chart.
constexpr int kViewChartColumn = 8, kViewThresholdColumn = 17, kDecileChartColumn = 7;
// The last column of the parameter sheet's grids (AI), and the first of
// their third block (Q).
constexpr int kParamLastColumn = 34, kParamThirdBlock = 16;

// Sizes in 1/100 mm of the engine's default cells.
constexpr int kColWidth = 2258;
constexpr int kRowHeight = 452;

// The last row of the group sheet's tables (row 17, B11:E17).
constexpr int kGroupTablesLastRow = 16;

// The charts of shares on the group sheet are as wide as a pie with its
// legend needs, so that the sheet prints on one page, and end a little
// before a column's edge, so that they take no more columns than that.
constexpr int kShareChartWidth = 4 * kColWidth - 200;

office::Row texts(std::initializer_list<const char16_t*> list, std::size_t width = 0) {
    office::Row r;
    for (const char16_t* t : list)
        r.emplace_back(QString::fromUtf16(t));
    while (r.size() < width)
        r.emplace_back(QString());
    return r;
}

QString digitLabel(QChar letter, int digit) { return QString(letter) + QString::number(digit); }

const QString kGroupLetters[6] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("X")};
// Each group has one colour in the tables and the charts alike. The cells of
// group C keep the template's fill, so the template fills them with the
// colour its chart points get.
const int kCFill = pointColorIndex(QStringLiteral("C"));
const int kGroupColors[6] = {
    pointColorIndex(kGroupLetters[0]), pointColorIndex(kGroupLetters[1]), kCFill,
    pointColorIndex(kGroupLetters[3]), pointColorIndex(kGroupLetters[4]), pointColorIndex(kGroupLetters[5])};

// A legend of the group colours in one column from (row, col) down.
void groupLegend(SheetContent& c, int row, int col) {
    office::Block rows{{QStringLiteral("グループ色")}};
    for (int g = 0; g < 6; ++g)
        rows.push_back({kGroupLetters[g]});
    c.blocks.push_back({{row, col}, std::move(rows)});
    c.fills.push_back({cellName(row, col), kHeadFill});
    for (int g = 0; g < 6; ++g)
        c.fills.push_back({cellName(row + 1 + g, col), kGroupColors[g]});
    c.gridLines << rangeName(row, col, row + 6, col);
}

SheetContent coverDesign() {
    SheetContent c;
    c.fills.push_back({QStringLiteral("B1"), kTitleFill});
    c.fills.push_back({QStringLiteral("B2"), kHeadFill});
    return c;
}

SheetContent paramDesign() {
    SheetContent c;
    c.blocks.push_back({{0, 1}, {texts({u"RFM分析　解析パラメータ"})}});
    // Thresholds: headings in row 4, measures in column B, base date in R4.
    c.blocks.push_back({{2, 1}, {texts({u"ランクの区切り値"})}});
    c.blocks.push_back(
        {{3, 1}, {texts({u"", u"ランク5", u"", u"ランク4", u"", u"ランク3", u"", u"", u"ランク2"})}});
    c.fills.push_back({QStringLiteral("C4:J4"), kHeadFill});
    c.blocks.push_back(
        {{4, 1}, {texts({u"R（経過日数）"}), texts({u"F（利用回数）"}), texts({u"M（購買額 千円）"})}});
    c.fills.push_back({QStringLiteral("B5:B7"), kLabelFill});
    c.blocks.push_back({{3, 16}, {texts({u"基準日"})}});
    c.fills.push_back({QStringLiteral("Q4"), kHeadFill});
    c.gridLines << QStringLiteral("B4:J7") << QStringLiteral("Q4:R4");
    groupLegend(c, 2, 19);  // T3:T9, right of the thresholds and clear of the grids

    // The three grids: title and block labels two rows above the first
    // row, column labels one row above, row labels in column B.
    const struct {
        QChar block, row, col;
        int firstRow;
        const char16_t* title;
    } grids[3] = {
        {u'R', u'M', u'F', 11, u"R視点"}, {u'F', u'M', u'R', 18, u"F視点"}, {u'M', u'R', u'F', 25, u"M視点"}};
    constexpr int blockCol[5] = {2, 9, 16, 23, 30};
    for (const auto& g : grids) {
        office::Row heads(34, QString()), cols(34, QString());
        heads[0] = QString::fromUtf16(g.title);
        cols[0] = QString(g.row) + u'＼' + g.col;
        for (int b = 5; b >= 1; --b) {
            const int at = blockCol[5 - b] - 1;
            heads[static_cast<std::size_t>(at)] = digitLabel(g.block, b);
            for (int d = 5; d >= 1; --d)
                cols[static_cast<std::size_t>(at + 5 - d)] = digitLabel(g.col, d);
            c.fills.push_back({rangeName(g.firstRow - 2, at + 1, g.firstRow - 2, at + 5), kHeadFill});
            c.fills.push_back({rangeName(g.firstRow - 1, at + 1, g.firstRow - 1, at + 5), kLabelFill});
            c.fills.push_back({rangeName(g.firstRow, at + 1, g.firstRow + 4, at + 5), kCFill});
            c.gridLines << rangeName(g.firstRow - 2, at + 1, g.firstRow + 4, at + 5);
        }
        c.blocks.push_back({{g.firstRow - 2, 1}, {heads, cols}});
        office::Block rowLabels;
        for (int d = 5; d >= 1; --d)
            rowLabels.push_back({digitLabel(g.row, d)});
        c.blocks.push_back({{g.firstRow, 1}, std::move(rowLabels)});
        c.fills.push_back({rangeName(g.firstRow - 2, 1, g.firstRow - 1, 1), kTitleFill});
        c.fills.push_back({rangeName(g.firstRow, 1, g.firstRow + 4, 1), kLabelFill});
        c.gridLines << rangeName(g.firstRow - 2, 1, g.firstRow + 4, 1);
    }
    return c;
}

SheetContent groupDesign() {
    SheetContent c;
    c.blocks.push_back({{0, 1}, {texts({u"グループ別集計"})}});
    office::Block table{texts({u"グループ", u"人数", u"購買金額(円)", u"購買回数"})};
    for (int g = 0; g < 6; ++g)
        table.push_back({groupName(g + 1), QString(), QString(), QString()});
    c.blocks.push_back({{1, 1}, std::move(table)});
    c.fills.push_back({QStringLiteral("B2:E2"), kHeadFill});
    for (int g = 0; g < 6; ++g)
        c.fills.push_back({cellName(2 + g, 1), kGroupColors[g]});
    c.formats.push_back({QStringLiteral("C3:E8"), kCount});
    c.gridLines << QStringLiteral("B2:E8");
    // The right-hand charts of amount and purchases read this smaller table,
    // which the writer fills beside the main one.
    office::Block feed{texts({u"（グラフ用）", u"購買金額(円)", u"グループ", u"購買回数"})};
    for (int g = 0; g < 6; ++g)
        feed.push_back({groupName(g + 1), QString(), groupName(g + 1), QString()});
    c.blocks.push_back({{10, 1}, std::move(feed)});
    c.fills.push_back({QStringLiteral("B11:E11"), kHeadFill});
    c.formats.push_back({QStringLiteral("C12:C17"), kCountSpaced});
    c.formats.push_back({QStringLiteral("E12:E17"), kCount});
    c.gridLines << QStringLiteral("B11:E17");
    return c;
}

SheetContent listDesign() {
    SheetContent c;
    c.fills.push_back({QStringLiteral("A1:DE1"), kHeadFill});
    return c;
}

SheetContent viewDesign() {
    SheetContent c;
    c.blocks.push_back({{0, 1}, {texts({u"RFM分析　視点別集計"})}});
    for (int block = 5; block >= 1; --block) {
        const int l = viewLabelRow(block);
        office::Block rows{{digitLabel(u'R', block), QStringLiteral("F5"), QStringLiteral("F4"),
                            QStringLiteral("F3"), QStringLiteral("F2"), QStringLiteral("F1")}};
        for (int m = 5; m >= 1; --m)
            rows.push_back({digitLabel(u'M', m), QString(), QString(), QString(), QString(), QString()});
        c.blocks.push_back({{l, 1}, std::move(rows)});
        c.fills.push_back({cellName(l, 1), kTitleFill});
        c.fills.push_back({rangeName(l, 2, l, 6), kHeadFill});
        c.fills.push_back({rangeName(l + 1, 1, l + 5, 1), kLabelFill});
        c.fills.push_back({rangeName(l + 1, 2, l + 5, 6), kCFill});
        c.formats.push_back({rangeName(l + 1, 2, l + 5, 6), kCount});
        c.gridLines << rangeName(l, 1, l + 5, 6);
    }
    c.blocks.push_back(
        {{2, kViewThresholdColumn},
         {texts({u"区切り値", u"ランク5", u"", u"ランク4", u"", u"ランク3", u"", u"", u"ランク2"}),
          texts({u"R（経過日数）"}, 9), texts({u"F（利用回数）"}, 9), texts({u"M（購買額 千円）"}, 9)}});
    c.fills.push_back({QStringLiteral("R3:Z3"), kHeadFill});
    c.fills.push_back({QStringLiteral("R4:R6"), kLabelFill});
    c.gridLines << QStringLiteral("R3:Z6");
    groupLegend(c, 8, kViewThresholdColumn);
    return c;
}

SheetContent decileDesign() {
    SheetContent c;
    c.blocks.push_back({{0, 1}, {texts({u"デシル分析"})}});
    office::Block table{texts({u"デシル", u"購買金額(円)", u"", u"", u"累計人数"})};
    for (int i = 1; i <= 10; ++i)
        table.push_back({QStringLiteral("デシル%1").arg(i), QString(), QString(), QString(), QString()});
    c.blocks.push_back({{1, 1}, std::move(table)});
    c.fills.push_back({QStringLiteral("B2:C2"), kHeadFill});
    c.fills.push_back({QStringLiteral("F2"), kHeadFill});
    c.fills.push_back({QStringLiteral("B3:B12"), kLabelFill});
    c.formats.push_back({QStringLiteral("C3:C12"), kCount});
    c.formats.push_back({QStringLiteral("F3:F12"), kCount});
    c.gridLines << QStringLiteral("B2:C12") << QStringLiteral("F2:F12");
    return c;
}

struct Book {
    std::unique_ptr<office::Workbook> book;
    QString firstSheet;
};

Status addDesignedSheet(office::Workbook& book, const QString& name, const SheetContent& design) {
    Status st = book.addSheet(name, book.sheetCount());
    if (st) st = writeContent(book, name, design);
    return st;
}

// Columns wide enough for the largest amounts the writers put there: twelve
// digits with their separators. The columns are fitted to such a sample in
// all the ranges at once, the cells get back what they held, and the amount
// columns keep the fitted width, with a little room, as a fixed width; every
// other column keeps the width it had. A column left fitted would be fitted
// again to whatever it holds when the book is loaded. The sample is a number
// shown in the cells' own format: a text that reads like a number would
// leave the cells formatted as text.
Status widenFor(office::Workbook& book, const QString& sheet, const std::vector<QString>& ranges) {
    Status st;
    const double sample = 999999999999.0;
    std::vector<std::pair<QString, office::Block>> held;
    std::set<int> amountColumns;
    const auto used = book.usedRange(sheet);
    if (!used) return Status::failure(QStringLiteral("セルを読めません。") + sheet);
    int lastCol = used->lastCol;
    for (const QString& r : ranges) {
        const auto pos = office::parseRangeText(r);
        if (pos) lastCol = std::max(lastCol, pos->lastCol);
    }
    std::vector<int> widths;
    for (int c = 0; c <= lastCol; ++c)
        widths.push_back(book.columnWidth(sheet, c).value_or(kColWidth));
    for (const QString& r : ranges) {
        const QStringList corners = r.split(u':');
        const auto all = book.values(sheet, r);
        const auto pos = office::parseRangeText(r);
        if (!all || !pos) return Status::failure(QStringLiteral("セルを読めません。") + r);
        office::Block wide = *all;
        for (auto& row : wide)
            std::fill(row.begin(), row.end(), office::CellValue(sample));
        if (!(st = book.setValues(sheet, corners[0], wide))) return st;
        held.emplace_back(corners[0], *all);
        for (int c = pos->firstCol; c <= pos->lastCol; ++c)
            amountColumns.insert(c);
    }
    if (!(st = book.autofitColumns(sheet))) return st;
    for (int c : amountColumns) {
        const auto w = book.columnWidth(sheet, c);
        if (!w) return Status::failure(QStringLiteral("列幅を読めません。") + sheet);
        widths[static_cast<std::size_t>(c)] = std::min(*w * 11 / 10, office::kMaxColumnWidth);
    }
    for (const auto& [corner, block] : held)
        if (!(st = book.setValues(sheet, corner, block))) return st;
    return book.setColumnWidths(sheet, 0, widths);
}

// The width at which the engine's own fitting shows texts whole in a column,
// with a margin of a millimetre or so on either side, whatever stands right
// of them. It measures them on a scratch sheet of the book, in its default
// font, so that nothing else in the column counts.
Status fittedWidth(office::Workbook& book, const office::Block& texts, int& width) {
    const QString scratch = QStringLiteral("幅の見本");
    Status st = book.addSheet(scratch, book.sheetCount());
    if (!st) return st;
    office::Block column1;
    for (const office::Row& row : texts)
        for (const office::CellValue& v : row)
            column1.push_back({v});
    st = book.setValues(scratch, office::CellPos{0, 0}, column1);
    if (st) st = book.autofitColumns(scratch);
    const auto fitted = st ? book.columnWidth(scratch, 0) : std::nullopt;
    const Status gone = book.deleteSheet(scratch);
    if (!st) return st;
    if (!gone) return gone;
    if (!fitted) return Status::failure(QStringLiteral("列幅を読めません。") + scratch);
    width = *fitted;
    return st;
}

// Widens a column, where it is narrower, so that texts show whole in it,
// with a little more room (a tenth of the width) unless told otherwise.
Status fitColumnTo(office::Workbook& book, const QString& sheet, int column, const office::Block& texts,
                   int roomPercent = 10) {
    int fitted = 0;
    Status st = fittedWidth(book, texts, fitted);
    const int want = std::min(fitted * (100 + roomPercent) / 100, office::kMaxColumnWidth);
    if (!st || want <= book.columnWidth(sheet, column).value_or(kColWidth)) return st;
    return book.setColumnWidths(sheet, column, {want});
}

// The same for the texts a range of the sheet holds.
Status fitColumnTo(office::Workbook& book, const QString& sheet, int column, const QString& range,
                   int roomPercent = 10) {
    const auto held = book.values(sheet, range);
    if (!held) return Status::failure(QStringLiteral("セルを読めません。") + range);
    return fitColumnTo(book, sheet, column, *held, roomPercent);
}

// The parameter sheet's grids of codes have columns all of one width, the
// width the engine fits the thresholds' headings to ("ランク5" in C4 and the
// others in C4:J4, over columns of the grids), so that the headings show
// inside their frames, and no more, so that the five blocks of a grid print
// on two pages with their text at 9 points or more, as on the other sheets;
// the columns between the blocks are narrower. The measures' names in column
// B are as wide as their texts. The base date (R) and the group colours (T)
// lie over the third block, on the wider of the two pages: their columns are
// as wide as the engine fits them, no wider.
Status fitParamColumns(office::Workbook& book, const QString& param) {
    constexpr int kGapWidth = 900;
    const auto headings = book.values(param, QStringLiteral("C4:J4"));
    if (!headings) return Status::failure(QStringLiteral("セルを読めません。") + param);
    office::Block texts = *headings;
    texts.push_back({QStringLiteral("555")});
    int codeWidth = 0;
    Status st = fittedWidth(book, texts, codeWidth);
    std::vector<int> widths;
    // Blocks of five columns every seven from C.
    for (int c = 2; c <= kParamLastColumn; ++c)
        widths.push_back((c - 2) % 7 < 5 ? codeWidth : kGapWidth);
    if (st) st = book.setColumnWidths(param, 2, widths);
    if (st) st = fitColumnTo(book, param, 1, QStringLiteral("B5:B7"));
    if (st) st = fitColumnTo(book, param, 16, QStringLiteral("Q4"));
    // The base date, written by the report, reads "YYYY/MM/DD".
    if (st) st = fitColumnTo(book, param, 17, office::Block{{QStringLiteral("2000/00/00")}}, 0);
    if (st) st = fitColumnTo(book, param, 19, QStringLiteral("T3:T9"), 0);
    return st;
}

// The left edge of a column in 1/100 mm.
int columnLeft(const office::Workbook& book, const QString& sheet, int column) {
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += book.columnWidth(sheet, c).value_or(kColWidth);
    return left;
}

// The title in B1 of a sheet, in 14 points on the title colour over every
// cell it runs across. Its width is reckoned from its characters: a
// full-width one is as wide as the font is high, any other a little more
// than half of that.
Status titleBar(office::Workbook& book, const QString& sheet) {
    constexpr int kTitlePoints = 14;
    constexpr double kPoint = 2540.0 / 72;  // 1/100 mm
    Status st = book.setFontSize(sheet, QStringLiteral("B1"), kTitlePoints);
    const auto title = book.values(sheet, QStringLiteral("B1"));
    if (!st || !title || title->empty() || !std::holds_alternative<QString>((*title)[0][0])) return st;
    double width = 0;
    for (const QChar ch : std::get<QString>((*title)[0][0]))
        width += (ch.unicode() < 0x2000 || (ch.unicode() >= 0xFF61 && ch.unicode() <= 0xFF9F) ? 0.6 : 1.0) *
                 kTitlePoints * kPoint;
    int last = 1;
    for (double covered = book.columnWidth(sheet, 1).value_or(kColWidth); covered < width;)
        covered += book.columnWidth(sheet, ++last).value_or(kColWidth);
    const auto rgb = office::paletteRgb(kTitleFill);
    return book.setFills(sheet, {{rangeName(0, 1, 0, last), *rgb}});
}

// Landscape A4 inside margins of 15 mm.
constexpr int kPaperLong = 29700, kPaperShort = 21000, kMargin = 1500;

// How a sheet prints besides what every sheet shares: the manual page
// breaks that keep its tables and charts whole, and the scale, worked out
// from the parts between the breaks.
struct SheetPrint {
    office::PageBreaks breaks;
    int scale = 100;
};
using SheetPrints = std::map<QString, SheetPrint>;

// The largest scale up to 100 % at which each part of the sheet between its
// breaks, the cells up to the last one used and the charts, fits one page,
// with a little room for rows that grow with their text. A scale that would
// make the text too small to read is refused: the sheet needs more breaks.
Status planScale(office::Workbook& book, const QString& sheet, SheetPrint& print) {
    const auto used = book.usedRange(sheet);
    if (!used) return Status::failure(QStringLiteral("セルを読めません。") + sheet);
    std::vector<int> xs, ys;
    for (const auto& [edges, starts, column] :
         {std::tuple{&xs, &print.breaks.columns, true}, std::tuple{&ys, &print.breaks.rows, false}}) {
        std::vector<int> lines{0};
        lines.insert(lines.end(), starts->begin(), starts->end());
        lines.push_back(column ? used->lastCol + 1 : used->lastRow + 1);
        for (int line : lines) {
            const auto area = book.rangeArea(sheet, column ? cellName(0, line) : cellName(line, 0));
            if (!area) return Status::failure(QStringLiteral("セルを読めません。") + sheet);
            edges->push_back(column ? area->x : area->y);
        }
    }
    // The engine breaks pages between whole columns and rows: a chart takes
    // the whole of the last column and row it reaches into.
    for (const office::ChartArea& chart : book.chartAreas(sheet)) {
        for (int c = used->lastCol + 1; xs.back() < chart.area.x + chart.area.width; ++c) {
            const auto area = book.rangeArea(sheet, cellName(0, c + 1));
            if (!area) return Status::failure(QStringLiteral("セルを読めません。") + sheet);
            xs.back() = area->x;
        }
        for (int r = used->lastRow + 1; ys.back() < chart.area.y + chart.area.height; ++r) {
            const auto area = book.rangeArea(sheet, cellName(r + 1, 0));
            if (!area) return Status::failure(QStringLiteral("セルを読めません。") + sheet);
            ys.back() = area->y;
        }
    }
    auto largest = [](const std::vector<int>& edges) {
        int most = 1;
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            most = std::max(most, edges[i + 1] - edges[i]);
        return most;
    };
    const int room = 98;  // percent of the page
    const long long across = (kPaperLong - 2LL * kMargin) * room / largest(xs),
                    down = (kPaperShort - 2LL * kMargin) * room / largest(ys);
    print.scale = static_cast<int>(std::min({100LL, across, down}));
    if (print.scale < kLeastPrintScale)
        return Status::failure(QStringLiteral("読める大きさで印刷できません。") + sheet);
    return Status::success();
}

// Every sheet prints landscape at a scale that keeps its text readable; the
// customer list, which runs over many pages, one page wide unless that would
// make its text too small (its builder sees to that), with its title row on
// top of each page and the pages numbered.
Status pageSetups(office::Workbook& book, const QString& list, SheetPrints prints) {
    office::PageSetup setup;
    setup.landscape = true;
    setup.leftMargin = setup.rightMargin = kMargin;
    setup.topMargin = setup.bottomMargin = kMargin;
    for (const QString& sheet : book.sheetNames()) {
        office::PageSetup own = setup;
        const auto print = prints.find(sheet);
        Status st;
        if (print != prints.end()) {
            if (!(st = planScale(book, sheet, print->second))) return st;
            own.scalePercent = print->second.scale;
        }
        if (sheet == list) {
            own.fitPagesWide = 1;
            own.titleFirstRow = own.titleLastRow = 0;
        }
        st = book.setPageSetup(sheet, own);
        if (st && print != prints.end()) st = book.setPageBreaks(sheet, print->second.breaks);
        if (st && sheet == list) {
            office::HeaderFooterCodes codes;
            codes.footerCenter = QStringLiteral("&P ページ");
            st = book.setHeaderFooterCodes(sheet, codes);
        }
        if (!st) return st;
    }
    return Status::success();
}

Status finish(office::Workbook& book, const QString& defaultSheet, const QString& list,
              const SheetPrints& prints, const QString& path) {
    Status st = book.deleteSheet(defaultSheet);
    if (st) st = pageSetups(book, list, prints);
    if (st) st = book.activateSheet(book.sheetNames().value(0));
    if (st) st = book.saveAs(path, office::SaveFormat::Ods);
    return st;
}

// Each sheet with charts is drawn in a book of its own and then brought into
// the template: the engine wants the charts' inner object names unique over
// the whole book, and a book with charts on one sheet only guarantees that.
Status importDrawn(office::Workbook& into, const QString& name, const SheetContent& design,
                   const std::function<Status(office::Workbook&, const QString&)>& draw) {
    Status st;
    auto scratch = office::Session::instance().newWorkbook(&st);
    if (!scratch) return st;
    if (!(st = addDesignedSheet(*scratch, name, design))) return st;
    if (!(st = draw(*scratch, name))) return st;
    QString got;
    if (!(st = into.importSheet(*scratch, name, into.sheetCount(), &got))) return st;
    if (got != name) return Status::failure(QStringLiteral("シート名が変わりました。") + got);
    return st;
}

Status drawGroupCharts(office::Workbook& book, const QString& group) {
    // The left chart compares the groups' customers with each group a series
    // of its own, so that every kind the user may choose for it means
    // something: columns in depth, side by side, or each group's share of one
    // column. The right ones show each group's share of customers, amount and
    // purchases, every part named, as the printed report needs.
    Status st;
    if (!(st = widenFor(book, group,
                        {QStringLiteral("C3:E8"), QStringLiteral("C12:C17"), QStringLiteral("E12:E17")})))
        return st;
    // The groups' names show whole beside the amounts.
    if (!(st = fitColumnTo(book, group, 1, QStringLiteral("B2:B17")))) return st;
    // The charts stand by the columns, which the amounts have widened. The
    // left one stands below the tables, a row clear of the last, wherever
    // their rows have grown with their text.
    const int leftX = columnLeft(book, group, 1), right = columnLeft(book, group, 7);
    const auto below = book.rangeArea(group, cellName(kGroupTablesLastRow + 2, 0));
    if (!below) return Status::failure(QStringLiteral("セルを読めません。") + group);
    const QString left = QStringLiteral("グラフ 1");
    if (!(st = book.addChart(group, left, QStringLiteral("B2:C8"), leftX, below->y, right - leftX - 500,
                             16 * kRowHeight)))
        return st;
    office::ChartSettings byGroup;
    byGroup.seriesInRows = true;
    byGroup.typeCode = params::charts::kGroupChartOwnType;
    byGroup.title = QStringLiteral("人数");
    byGroup.legend = true;
    byGroup.legendFill = kLegendFill;
    // The legend names the groups; the series axis would name them again.
    byGroup.seriesAxisLabels = false;
    byGroup.floorFilled = false;
    for (int g = 0; g < 6; ++g)
        byGroup.pointFills.push_back(
            {g, office::kAllPoints, *office::paletteRgb(pointColorIndex(kGroupLetters[g]))});
    if (!(st = book.setChart(group, left, byGroup))) return st;
    const struct {
        const char16_t* name;
        const char* range;
        int top;
        const char16_t* title;
    } rights[3] = {{u"右１", "B2:C8", 0, u"人数"},
                   {u"右２", "B11:C17", 14, u"購買金額"},
                   {u"右３", "D11:E17", 28, u"購買回数"}};
    for (const auto& r : rights) {
        const QString name = QString::fromUtf16(r.name);
        if (!(st = book.addChart(group, name, QString::fromLatin1(r.range), right, (r.top + 1) * kRowHeight,
                                 kShareChartWidth, 13 * kRowHeight)))
            return st;
        office::ChartSettings shares;
        shares.typeCode = office::chart_type::Pie;
        shares.title = QString::fromUtf16(r.title);
        shares.legend = params::charts::namesPartsInLegend(*shares.typeCode);
        shares.legendFill = kLegendFill;
        for (int g = 0; g < 6; ++g)
            shares.pointFills.push_back({0, g, *office::paletteRgb(pointColorIndex(kGroupLetters[g]))});
        if (!(st = book.setChart(group, name, shares))) return st;
    }
    return st;
}

Status drawViewCharts(office::Workbook& book, const QString& view) {
    // A 3-D chart beside each block over its labels and cells, clear of the
    // block's columns, which the amounts have widened.
    Status st;
    std::vector<QString> cells;
    for (int block = 5; block >= 1; --block)
        cells.push_back(rangeName(viewLabelRow(block) + 1, 2, viewLabelRow(block) + 5, 6));
    if (!(st = widenFor(book, view, cells))) return st;
    // The title's row takes its height before the charts are placed by the rows.
    if (!(st = titleBar(book, view))) return st;
    // The measures' names of the thresholds show whole beside them.
    if (!(st = fitColumnTo(book, view, kViewThresholdColumn, QStringLiteral("R3:R6")))) return st;
    // Each block's five rows are its chart's series, top row first, and its
    // columns the points of each series: the chart's front axis reads the
    // column labels as the table does, its depth the row labels. All five
    // charts have one size, and end a little before the thresholds' column,
    // so that no chart reaches the pages of the thresholds.
    const int chartX = columnLeft(book, view, kViewChartColumn),
              chartWidth = columnLeft(book, view, kViewThresholdColumn) - chartX - 500;
    office::ChartSettings blockChart;
    blockChart.seriesInRows = true;
    blockChart.typeCode = office::chart_type::Column3D;
    blockChart.floorFilled = false;
    for (int block = 5; block >= 1; --block) {
        const int l = viewLabelRow(block);
        const QString name = viewChartName(block);
        // From a little below the top of the row above the block's, wherever
        // the rows above have grown with their text: the saved book rounds
        // the rows' heights, and a chart must not reach above that row.
        const auto above = book.rangeArea(view, cellName(l - 1, 0));
        if (!above) return Status::failure(QStringLiteral("セルを読めません。") + view);
        if (!(st = book.addChart(view, name, rangeName(l, 1, l + 5, 6), chartX, above->y + 200, chartWidth,
                                 10 * kRowHeight)))
            return st;
        if (!(st = book.setChart(view, name, blockChart))) return st;
    }
    return st;
}

// The parameters: the thresholds and the first two blocks of the grids,
// then the base date, the group colours and the other three blocks, whose
// codes name their row and column themselves.
SheetPrint paramPrint() { return {{{}, {kParamThirdBlock}}}; }

// The group sheet on one page: its tables with the chart below them, and
// the charts of shares on their right.
SheetPrint groupPrint() { return {}; }

// A viewpoint sheet: its blocks, their charts, and the thresholds with the
// group colours, each on pages of their own, the upper three blocks apart
// from the lower two, just above the chart of block 2.
SheetPrint viewPrint() { return {{{viewLabelRow(2) - 1}, {kViewChartColumn, kViewThresholdColumn}}}; }

// The decile sheet: the table, then the chart.
SheetPrint decilePrint() { return {{{}, {kDecileChartColumn}}}; }

}  // namespace

bool fitsPrintWidth(const std::vector<int>& widths) {
    const long long total = std::accumulate(widths.begin(), widths.end(), 0LL);
    return total * kLeastPrintScale <= (kPaperLong - 2LL * kMargin) * 100;
}

Status makeRfmTemplate(const QString& path) {
    Status st;
    auto book = office::Session::instance().newWorkbook(&st);
    if (!book) return st;
    const QString defaultSheet = book->sheetNames().value(0);
    const QString cover = QStringLiteral("表紙"), param = QStringLiteral("元解析パラメータ"),
                  group = QStringLiteral("元Ｇ１"), list = QStringLiteral("元シート");
    if (!(st = addDesignedSheet(*book, cover, coverDesign()))) return st;
    if (!(st = addDesignedSheet(*book, param, paramDesign()))) return st;
    if (!(st = fitParamColumns(*book, param))) return st;
    if (!(st = importDrawn(*book, group, groupDesign(), drawGroupCharts))) return st;
    if (!(st = addDesignedSheet(*book, list, listDesign()))) return st;
    QStringList titled{param, group};
    SheetPrints prints{{param, paramPrint()}, {group, groupPrint()}};
    // One viewpoint sheet for each of the six the report can have.
    for (const Viewpoint v : kViewpoints) {
        for (const ViewKind kind : kViewKinds) {
            const QString view = viewTemplateSheet(v, kind);
            if (!(st = importDrawn(*book, view, viewDesign(), drawViewCharts))) return st;
            titled << view;
            prints[view] = viewPrint();
        }
    }
    if (!(st = book->setFontSize(cover, QStringLiteral("B1"), 18))) return st;
    for (const QString& sheet : titled)
        if (!(st = titleBar(*book, sheet))) return st;
    return finish(*book, defaultSheet, list, prints, path);
}

Status makeDecileTemplate(const QString& path) {
    Status st;
    auto book = office::Session::instance().newWorkbook(&st);
    if (!book) return st;
    const QString defaultSheet = book->sheetNames().value(0);
    const QString value = QStringLiteral("元Ｇ１"), list = QStringLiteral("元シート");
    if (!(st = addDesignedSheet(*book, value, decileDesign()))) return st;
    if (!(st = addDesignedSheet(*book, list, listDesign()))) return st;
    if (!(st = widenFor(*book, value, {QStringLiteral("C3:C12"), QStringLiteral("F3:F12")}))) return st;
    if (!(st = titleBar(*book, value))) return st;
    // The chart names its deciles in every kind the user may choose: in its
    // legend as a pie or doughnut, else along its category axis, which is
    // long enough for all ten names.
    const QString chart = QStringLiteral("みぎ２");
    if (!(st = book->addChart(value, chart, QStringLiteral("B2:C12"),
                              columnLeft(*book, value, kDecileChartColumn), kRowHeight, 12 * kColWidth,
                              22 * kRowHeight)))
        return st;
    office::ChartSettings amounts;
    amounts.typeCode = office::chart_type::ColumnClustered;
    amounts.title = QStringLiteral("デシル別購買金額");
    amounts.legend = params::charts::namesPartsInLegend(*amounts.typeCode);
    amounts.legendFill = kLegendFill;
    if (!(st = book->setChart(value, chart, amounts))) return st;
    return finish(*book, defaultSheet, list, {{value, decilePrint()}}, path);
}

}  // namespace kx::report
