/*
 * Exercises the spreadsheet engine wrapper end to end against a running office engine: each test
 * builds or opens a book through the shared session, changes it, often saves it in the 97-2003 or
 * ODS format, then reopens it read-only or reads the file with an outside tool to check what
 * survived. All tests share one engine process through the session helper and the registered
 * global environment. Most checks also confirm that a refused call returns a Status with ok false
 * and leaves the book and the disk as they were. The last test of the crash group kills the engine
 * and then runs the program's cleanups, so the engine is restarted and stopped inside that one
 * test.
 */
#include "platform/app/ProgramEnd.h"
#include "platform/codec/Cp932.h"
#include "platform/office/LockFile.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "support/Fixtures.h"
#include "support/OfficeTestEnv.h"

#include "platform/office/OfficeTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <optional>
#include <thread>

using namespace kx::office;

namespace {

// Registers the office environment with gtest at static initialisation; gtest takes ownership of
// the pointer, and the constant exists only so the registration runs before main.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

// Every test goes through this one session, so all of them talk to the same engine unless a test
// restarts it.
Session& session() { return kx::test::officeSession(); }

// Uses EXPECT rather than ASSERT because ASSERT cannot return a value here; callers follow with
// ASSERT_TRUE(book) to stop on a null book.
std::unique_ptr<Workbook> newBook() {
    Status st;
    auto book = session().newWorkbook(&st);
    EXPECT_TRUE(book) << st.error.toStdString();
    return book;
}

// Reads an .xls with an independent reader: the sheet names, then every
// hyperlink as "sheet!cell -> text mark".
QString readWithXlrd(const QString& path) {
    // The script prints the sheet names joined by '|' on the first line, then one line per
    // hyperlink; a link from 集計!A1 to a cell of another sheet prints as "集計!A1 -> workbook
    // '売上データ'!B1", which is the form the first test looks for.
    const char* script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1])\n"
        "print('|'.join(b.sheet_names()))\n"
        "for s in b.sheets():\n"
        "    for (r, c), h in s.hyperlink_map.items():\n"
        "        print('%s!%s -> %s %s' % (s.name, xlrd.cellname(r, c), h.type, h.textmark))\n";
    // Python 3 with xlrd must be installed at this path; stderr is appended to the result so that
    // a failing import or read shows its traceback in the assertion message.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // The 30-second wait's result is ignored: a hung reader yields whatever output arrived, and
    // the caller's startsWith check then fails.
    py.waitForFinished(30000);
    return QString::fromUtf8(py.readAllStandardOutput()) + QString::fromUtf8(py.readAllStandardError());
}

// Sheet names with non-ASCII characters, so that names are checked through save, reload, links and
// the outside reader.
const QString kData = QStringLiteral("売上データ");
const QString kSum = QStringLiteral("集計");

TEST(Workbook, BuiltBookReloadsFromXlsWithValuesColoursLinkAndCharts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xls"));
    // Chart i gets codes[i]; after reload, names are lost, so the check at the end matches charts
    // to codes by position, not by name.
    const QList<int> codes{chart_type::Pie,
                           chart_type::ColumnClustered,
                           chart_type::ColumnStacked,
                           chart_type::ColumnStacked100,
                           chart_type::BarClustered,
                           chart_type::LineMarkers,
                           chart_type::CylinderColumnClustered,
                           chart_type::Doughnut,
                           chart_type::Column3D};
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        // A new book's first sheet name comes from the engine, so it is read here rather than
        // assumed.
        const QString first = book->sheetNames().value(0);
        ASSERT_TRUE(book->renameSheet(first, kData).ok);
        // Inserting at 1 and then 2 gives the order kData, "Sheet 2", kSum, which the reload
        // compares in full.
        ASSERT_TRUE(book->addSheet(QStringLiteral("Sheet 2"), 1).ok);
        ASSERT_TRUE(book->addSheet(kSum, 2).ok);
        // Row 3's "00123" is text and must stay text with its zeros; row 4's empty QString must
        // read back as an empty string, not as a missing cell.
        const Block block{{QStringLiteral("品名"), QStringLiteral("金額"), QStringLiteral("数")},
                          {QStringLiteral("りんご"), 1234567.0, 3.0},
                          {QStringLiteral("00123"), 250.0, 0.0},
                          {QString(), -9876.0, 1.5}};
        ASSERT_TRUE(book->setValues(kData, QStringLiteral("A1"), block).ok);
        // Colour index 3 reads back as 0xFF0000 after the reload, and A3, never filled, reads as
        // nullopt.
        ASSERT_TRUE(book->setFillColorIndex(kData, QStringLiteral("A2:A2"), 3).ok);
        // With this format 1234567 displays as "1,234,567 " with the trailing space the "_ " part
        // produces, as the reload check expects.
        ASSERT_TRUE(book->setNumberFormat(kData, QStringLiteral("B2:B4"), QStringLiteral("#,##0_ ")).ok);
        // Each cell of A1:B2 and C4 gets all four edges; D1, A3 and A4 must come back with none.
        ASSERT_TRUE(book->setGridLines(kData, {QStringLiteral("A1:B2"), QStringLiteral("C4")}).ok);
        // A wrong range draws nothing at all.
        EXPECT_FALSE(book->setGridLines(kData, {QStringLiteral("A3"), QStringLiteral("no range")}).ok);
        // The link on 集計!A1 points at 売上データ!B1 with its own display text; the reload strips single
        // quotes before comparing so the check does not depend on how the sheet name is quoted.
        ASSERT_TRUE(book->addSheetLink(kSum, QStringLiteral("A1"), kData, QStringLiteral("B1"),
                                       QStringLiteral("売上へ"))
                        .ok);
        // Example: for i = 2 the chart is made as "tmp2" at x 2000, y 5000, 8000 by 6000 in size,
        // renamed to "GRAF_2", and given ColumnStacked100, so adding, renaming and retyping are
        // all exercised.
        for (int i = 0; i < codes.size(); ++i) {
            const QString made = QStringLiteral("tmp%1").arg(i), name = QStringLiteral("GRAF_%1").arg(i);
            ASSERT_TRUE(book->addChart(kData, made, QStringLiteral("A1:C4"), 1000 * i, 5000, 8000, 6000).ok);
            ASSERT_TRUE(book->renameChart(kData, made, name).ok);
            const Status st = book->setChartType(kData, name, codes[i]);
            ASSERT_TRUE(st.ok) << codes[i] << st.error.toStdString();
            // Read back before saving, so a failure here lies with the engine's type mapping
            // rather than the file format.
            EXPECT_EQ(book->chartType(kData, name), codes[i]);
        }
        // Colours only series 0, point 0 of GRAF_1 with index 45; after the reload that point
        // reads as 0xFF9900.
        ASSERT_TRUE(book->setPointFillColorIndex(kData, QStringLiteral("GRAF_1"), 0, 0, 45).ok);
        ASSERT_TRUE(book->setValueAxisScale(kData, QStringLiteral("GRAF_1"), 0, 37).ok);
        // GRAF_8 is the Column3D chart; this call only has to succeed.
        ASSERT_TRUE(book->setSeriesAxisReversed(kData, QStringLiteral("GRAF_8"), true).ok);
        ASSERT_TRUE(book->autofitColumns(kData).ok);
        ASSERT_TRUE(book->setFontSize(kSum, QStringLiteral("A1"), 14).ok);
        ASSERT_TRUE(book->selectCell(kData, QStringLiteral("A1")).ok);
        // The book goes out of scope at the block's end, so it is closed before the same path is
        // opened again.
        ASSERT_TRUE(book->saveAs(path, SaveFormat::Xls).ok);
    }

    Status st;
    // Read-only so the open does not compete with anything for the lock file; the filter name
    // proves the file was written in the 97 format.
    auto back = session().open(path, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(back) << st.error.toStdString();
    EXPECT_EQ(back->filterName(), QStringLiteral("MS Excel 97"));
    EXPECT_EQ(back->sheetNames(), (QStringList{kData, QStringLiteral("Sheet 2"), kSum}));
    const auto values = back->values(kData, QStringLiteral("A1:C4"));
    ASSERT_TRUE(values);
    // values is indexed [row][column] from the range's top-left, so [2][0] is A3 and [1][1] is B2.
    EXPECT_EQ(std::get<QString>((*values)[2][0]), QStringLiteral("00123"));
    EXPECT_EQ(std::get<double>((*values)[1][1]), 1234567.0);
    EXPECT_EQ(std::get<QString>((*values)[3][0]), QString());
    EXPECT_EQ(back->fillRgb(kData, QStringLiteral("A2")), 0xFF0000u);
    EXPECT_EQ(back->fillRgb(kData, QStringLiteral("A3")), std::nullopt);
    EXPECT_EQ(back->numberFormat(kData, QStringLiteral("B2")), QStringLiteral("#,##0_ "));
    EXPECT_EQ(back->displayText(kData, QStringLiteral("B2")), QStringLiteral("1,234,567 "));
    const Workbook::CellEdges all{true, true, true, true}, none{};
    for (const char* cell : {"A1", "B1", "A2", "B2", "C4"})
        EXPECT_EQ(back->cellEdges(kData, QString::fromLatin1(cell)), all) << cell;
    for (const char* cell : {"D1", "A3", "A4"})
        EXPECT_EQ(back->cellEdges(kData, QString::fromLatin1(cell)), none) << cell;
    EXPECT_EQ(back->links(kSum, QStringLiteral("A1")).value(0).remove(QLatin1Char('\'')),
              QStringLiteral("#売上データ.B1"));
    EXPECT_EQ(back->displayText(kSum, QStringLiteral("A1")), QStringLiteral("売上へ"));
    // Chart names do not survive the format; their order and types do.
    const QStringList charts = back->chartNames(kData);
    // The count must match before the loop indexes charts by i.
    ASSERT_EQ(charts.size(), codes.size());
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(back->chartType(kData, charts[i]), codes[i]) << i;
    EXPECT_EQ(back->pointFillRgb(kData, charts[1], 0, 0), 0xFF9900u);

    // A reader outside the engine confirms that the file itself holds the sheets and link, not
    // only what the engine chooses to show on reload.
    const QString seen = readWithXlrd(path);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("売上データ|Sheet 2|集計"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("集計!A1 -> workbook '売上データ'!B1"))) << seen.toStdString();
}

// The calls that do many things at once: each does all of them, or reports
// what it could not do.
TEST(Workbook, BatchFillsAndChartSettings) {
    // Batch calls differ in how they fail: setFills and setNumberFormats change nothing on a bad
    // entry, while setCharts applies entries in order and stops at the first failure without
    // undoing earlier ones.
    auto book = newBook();
    ASSERT_TRUE(book);
    const QString sheet = book->sheetNames().value(0);
    ASSERT_TRUE(book->setValues(sheet, QStringLiteral("A1"),
                                Block{{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")},
                                      {QStringLiteral("p"), 1.0, 2.0},
                                      {QStringLiteral("q"), 3.0, 4.0}})
                    .ok);
    // B2:C2 fills both of its cells; B3 is in no entry and must stay unfilled.
    ASSERT_TRUE(book->setFills(sheet, {{QStringLiteral("B2:C2"), 0xFF0000},
                                       {QStringLiteral("A3"), 0x00FF00},
                                       {QStringLiteral("C3"), 0xFF0000}})
                    .ok);
    EXPECT_EQ(book->fillRgb(sheet, QStringLiteral("B2")), 0xFF0000u);
    EXPECT_EQ(book->fillRgb(sheet, QStringLiteral("C2")), 0xFF0000u);
    EXPECT_EQ(book->fillRgb(sheet, QStringLiteral("A3")), 0x00FF00u);
    EXPECT_EQ(book->fillRgb(sheet, QStringLiteral("C3")), 0xFF0000u);
    EXPECT_EQ(book->fillRgb(sheet, QStringLiteral("B3")), std::nullopt);
    // A wrong range leaves every cell of the call as it was.
    EXPECT_FALSE(
        book->setFills(sheet, {{QStringLiteral("B3"), 0x0000FF}, {QStringLiteral("no range"), 0x0000FF}}).ok);
    // B3 was first in the failed call, so an unfilled B3 shows the call checked every range before
    // filling any.
    EXPECT_EQ(book->fillRgb(sheet, QStringLiteral("B3")), std::nullopt);

    ASSERT_TRUE(
        book->addChart(sheet, QStringLiteral("GRAF"), QStringLiteral("A1:C3"), 0, 3000, 8000, 6000).ok);
    // Only the fields set in a ChartSettings are applied; later calls set single fields and rely
    // on the chart keeping the rest.
    ChartSettings s;
    s.typeCode = chart_type::Column3D;
    s.valueScale = AxisScale{0, 10};
    // Series 1 coloured as a whole, then one of its points on its own.
    s.pointFills = {{0, 0, 0x123456}, {1, kAllPoints, 0x00AA00}, {1, 1, 0xABCDEF}};
    s.seriesAxisReversed = true;
    const Status st = book->setChart(sheet, QStringLiteral("GRAF"), s);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    EXPECT_EQ(book->chartType(sheet, QStringLiteral("GRAF")), chart_type::Column3D);
    EXPECT_EQ(book->pointFillRgb(sheet, QStringLiteral("GRAF"), 0, 0), 0x123456u);
    EXPECT_EQ(book->pointFillRgb(sheet, QStringLiteral("GRAF"), 1, 1), 0xABCDEFu);
    EXPECT_EQ(book->pointFillRgb(sheet, QStringLiteral("GRAF"), 1, 0), 0x00AA00u);
    // Series 0 point 1 was never coloured, so it must not carry series 1's colour.
    EXPECT_NE(book->pointFillRgb(sheet, QStringLiteral("GRAF"), 0, 1), 0x00AA00u);  // another series
    ChartSettings badPoint;
    // A point index of -2 is refused.
    badPoint.pointFills = {{0, -2, 0x111111}};
    EXPECT_FALSE(book->setChart(sheet, QStringLiteral("GRAF"), badPoint).ok);

    ChartSettings wrongType;
    // 12345 is not a chart type code; the refused call must leave the type at Column3D.
    wrongType.typeCode = 12345;
    EXPECT_FALSE(book->setChart(sheet, QStringLiteral("GRAF"), wrongType).ok);
    EXPECT_EQ(book->chartType(sheet, QStringLiteral("GRAF")), chart_type::Column3D);
    EXPECT_FALSE(book->setChart(sheet, QStringLiteral("none"), s).ok);

    // Several charts of a sheet in one call, in order, up to the first failure.
    ASSERT_TRUE(
        book->addChart(sheet, QStringLiteral("GRAF2"), QStringLiteral("A1:C3"), 9000, 3000, 8000, 6000).ok);
    ChartSettings pie;
    pie.typeCode = chart_type::Pie;
    // Both charts become pies; the next call starts from this state.
    ASSERT_TRUE(book->setCharts(sheet, {{QStringLiteral("GRAF"), pie}, {QStringLiteral("GRAF2"), pie}}).ok);
    EXPECT_EQ(book->chartType(sheet, QStringLiteral("GRAF")), chart_type::Pie);
    EXPECT_EQ(book->chartType(sheet, QStringLiteral("GRAF2")), chart_type::Pie);
    ChartSettings bars;
    bars.typeCode = chart_type::ColumnClustered;
    // GRAF is changed, "none" fails, and GRAF2 is never reached, so it stays a pie while GRAF
    // keeps ColumnClustered.
    EXPECT_FALSE(book->setCharts(sheet, {{QStringLiteral("GRAF"), bars},
                                         {QStringLiteral("none"), bars},
                                         {QStringLiteral("GRAF2"), bars}})
                     .ok);
    EXPECT_EQ(book->chartType(sheet, QStringLiteral("GRAF")), chart_type::ColumnClustered);
    EXPECT_EQ(book->chartType(sheet, QStringLiteral("GRAF2")), chart_type::Pie);

    // The category labels' angle and the values' step belong to a chart with
    // axes (the saved book's own records are read by the report's tests); a
    // pie has none, and a step must be more than 0.
    ChartSettings axes;
    // GRAF is ColumnClustered since the call above, so it has axes and accepts both an angle and a
    // step.
    axes.categoryLabelAngle = 45;
    axes.valueStep = 2;
    EXPECT_TRUE(book->setChart(sheet, QStringLiteral("GRAF"), axes).ok);
    ChartSettings angle;
    angle.categoryLabelAngle = 45;
    // GRAF2 is still a pie, which has no category axis, so the angle is refused.
    EXPECT_FALSE(book->setChart(sheet, QStringLiteral("GRAF2"), angle).ok);
    ChartSettings noStep;
    // A step of 0 is refused.
    noStep.valueStep = 0;
    EXPECT_FALSE(book->setChart(sheet, QStringLiteral("GRAF"), noStep).ok);
}

// A chart's series, titles, legend and labels outlast a later change of its
// type and the 97-2003 format.
TEST(Workbook, ChartSeriesAndTextsOutlastTypeChangeAndXls) {
    // Each case makes a chart, changes its type afterwards, and expects its texts to stay the same
    // both in the book and after saving as .xls.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.xls"));
    // The third group has full-width parentheses, so non-ASCII category text goes through the
    // chart and the file.
    const QStringList groups{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X（分類外）")};
    // made is applied first and laterType second; expected lists the texts that must be left: the
    // title, the legend, the series names and whether labels show.
    struct Case {
        const char* chart;
        ChartSettings made;
        int laterType;
        ChartTexts expected;
    };
    // With series in rows each group row becomes a series, so the series names are the three
    // groups; with series in columns the one value column "人数" is the only series.
    ChartSettings byRows;
    byRows.seriesInRows = true;
    byRows.typeCode = chart_type::Column3D;
    // Series 0 and 2 are coloured whole; series 2's colour is checked before the save and both are
    // checked after the reload.
    byRows.pointFills = {{0, kAllPoints, 0xFF0000}, {2, kAllPoints, 0x0000FF}};
    byRows.title = QStringLiteral("人数");
    byRows.legend = true;
    ChartSettings byColumns;
    byColumns.typeCode = chart_type::Pie;
    byColumns.title = QStringLiteral("購買金額");
    byColumns.categoryLabels = true;
    // Starts from byColumns and then clears its title, legend and labels, so the expectation is an
    // empty title and no legend or labels.
    ChartSettings untitled = byColumns;
    untitled.title = QString();
    untitled.legend = false;
    untitled.categoryLabels = false;
    const Case cases[] = {
        {"rows", byRows, chart_type::ColumnStacked100, {QStringLiteral("人数"), true, groups, false}},
        {"rows2", byRows, chart_type::ColumnClustered, {QStringLiteral("人数"), true, groups, false}},
        {"columns",
         byColumns,
         chart_type::Doughnut,
         {QStringLiteral("購買金額"), false, {QStringLiteral("人数")}, true}},
        {"columns2",
         byColumns,
         chart_type::BarClustered,
         {QStringLiteral("購買金額"), false, {QStringLiteral("人数")}, true}},
        {"untitled", untitled, chart_type::LineMarkers, {QString(), false, {QStringLiteral("人数")}, false}},
    };
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        const QString sheet = book->sheetNames().value(0);
        ASSERT_TRUE(book->setValues(sheet, QStringLiteral("A1"),
                                    Block{{QStringLiteral("グループ"), QStringLiteral("人数")},
                                          {groups[0], 5.0},
                                          {groups[1], 3.0},
                                          {groups[2], 2.0}})
                        .ok);
        // x grows by 1000 before each chart, placing them at 1000, 2000, and so on, so no two
        // charts share a position.
        int x = 0;
        for (const Case& c : cases) {
            const QString name = QString::fromLatin1(c.chart);
            ASSERT_TRUE(book->addChart(sheet, name, QStringLiteral("A1:B4"), x += 1000, 3000, 8000, 6000).ok);
            // The untitled case takes away what a first call gave.
            if (c.made.title->isEmpty()) {
                ASSERT_TRUE(book->setChart(sheet, name, byColumns).ok);
            }
            Status st = book->setChart(sheet, name, c.made);
            ASSERT_TRUE(st.ok) << c.chart << st.error.toStdString();
            // Sets only the type, so any text lost here is lost by the type change itself.
            ChartSettings later;
            later.typeCode = c.laterType;
            st = book->setChart(sheet, name, later);
            ASSERT_TRUE(st.ok) << c.chart << st.error.toStdString();
            EXPECT_EQ(book->chartTexts(sheet, name), c.expected) << c.chart;
        }
        EXPECT_EQ(book->pointFillRgb(sheet, QStringLiteral("rows"), 2, 0), 0x0000FFu);
        // An unknown chart name gives nullopt rather than empty texts.
        EXPECT_EQ(book->chartTexts(sheet, QStringLiteral("none")), std::nullopt);
        ASSERT_TRUE(book->saveAs(path, SaveFormat::Xls).ok);
    }
    Status st;
    auto back = session().open(path, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(back) << st.error.toStdString();
    const QString sheet = back->sheetNames().value(0);
    const QStringList charts = back->chartNames(sheet);
    // Charts come back in creation order, so cases[i] still describes charts[i] even though the
    // names are gone.
    ASSERT_EQ(charts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(back->chartType(sheet, charts[static_cast<int>(i)]), cases[i].laterType) << cases[i].chart;
        EXPECT_EQ(back->chartTexts(sheet, charts[static_cast<int>(i)]), cases[i].expected) << cases[i].chart;
    }
    EXPECT_EQ(back->pointFillRgb(sheet, charts[0], 0, 0), 0xFF0000u);
    EXPECT_EQ(back->pointFillRgb(sheet, charts[0], 2, 0), 0x0000FFu);
}

// BlockAt positions are zero-based {row, column}: {2, 1} is B3, so that block fills B3=1,
// C3="00123", B4=2 and an empty C4; the empty block at {5, 0} writes nothing and does not fail the
// call.
TEST(Workbook, SeveralBlocksOfOneSheetInOneCall) {
    auto book = newBook();
    ASSERT_TRUE(book);
    const QString sheet = book->sheetNames().value(0);
    ASSERT_TRUE(
        book->setValues(sheet,
                        std::vector<BlockAt>{{{0, 0}, {{QStringLiteral("title")}}},
                                             {{2, 1}, {{1.0, QStringLiteral("00123")}, {2.0, QString()}}},
                                             {{5, 0}, {}}})
            .ok);
    EXPECT_EQ(book->values(sheet, QStringLiteral("A1:C4")),
              (Block{{QStringLiteral("title"), QString(), QString()},
                     {QString(), QString(), QString()},
                     {QString(), 1.0, QStringLiteral("00123")},
                     {QString(), 2.0, QString()}}));
    // A ragged block stops the call there: what came before it stays written.
    EXPECT_FALSE(book->setValues(sheet, std::vector<BlockAt>{{{6, 0}, {{QStringLiteral("x")}}},
                                                             {{7, 0}, {{1.0, 2.0}, {3.0}}},
                                                             {{9, 0}, {{QStringLiteral("y")}}}})
                     .ok);
    EXPECT_EQ(book->values(sheet, QStringLiteral("A7:A10")),
              (Block{{QStringLiteral("x")}, {QString()}, {QString()}, {QString()}}));
}

// Rows put in the engine's form on another thread are written as they are;
// a ragged block is refused and writes nothing.
TEST(Workbook, RowsMadeAheadOnAnotherThread) {
    // EngineRows are built on a second thread and used on this one; join() makes both objects
    // complete before they are read.
    auto book = newBook();
    ASSERT_TRUE(book);
    const QString sheet = book->sheetNames().value(0);
    std::optional<EngineRows> rows, ragged;
    std::thread([&] {
        rows.emplace(Block{{QStringLiteral("00123"), 1.5}, {QString(), QStringLiteral("顧客")}});
        // Building rows from a ragged block does not fail; only setValues refuses them below.
        ragged.emplace(Block{{1.0, 2.0}, {3.0}});
    }).join();
    EXPECT_EQ(rows->rowCount(), 2);
    // CellPos{1, 1} is B2, so the two rows land in B2:C3.
    ASSERT_TRUE(book->setValues(sheet, CellPos{1, 1}, *rows).ok);
    EXPECT_EQ(book->values(sheet, QStringLiteral("B2:C3")),
              (Block{{QStringLiteral("00123"), 1.5}, {QString(), QStringLiteral("顧客")}}));
    EXPECT_FALSE(book->setValues(sheet, CellPos{5, 0}, *ragged).ok);
    // The refused write at A6 leaves A6:B7 empty: nothing of a ragged block is written.
    EXPECT_EQ(book->values(sheet, QStringLiteral("A6:B7")),
              (Block{{QString(), QString()}, {QString(), QString()}}));
}

TEST(Workbook, NumberFormatsOnManyRangesInOneCall) {
    // Serials 45366 and 45367 display as 2024/03/15 and 2024/03/16; the formats are given in lower
    // case and read back in upper case, as the checks below expect.
    auto book = newBook();
    ASSERT_TRUE(book);
    const QString sheet = book->sheetNames().value(0);
    ASSERT_TRUE(book->setValues(sheet, QStringLiteral("A1"), Block{{45366.0, 45367.0, 1234.5}}).ok);
    // Entries may overlap cells that hold nothing: A2, A3 and D1:D2 are empty but still take the
    // format.
    ASSERT_TRUE(book->setNumberFormats(sheet, {{QStringLiteral("A1:A3"), QStringLiteral("yyyy/mm/dd")},
                                               {QStringLiteral("C1"), QStringLiteral("@")},
                                               {QStringLiteral("B1"), QStringLiteral("yyyy/mm/dd")},
                                               {QStringLiteral("D1:D2"), QStringLiteral("@")}})
                    .ok);
    for (const char* cell : {"A1", "A3", "B1"})
        EXPECT_EQ(book->numberFormat(sheet, QLatin1String(cell)), QStringLiteral("YYYY/MM/DD")) << cell;
    for (const char* cell : {"C1", "D2"})
        EXPECT_EQ(book->numberFormat(sheet, QLatin1String(cell)), QStringLiteral("@")) << cell;
    EXPECT_EQ(book->displayText(sheet, QStringLiteral("B1")), QStringLiteral("2024/03/16"));
    // B2 is in no entry, so it keeps the default format.
    EXPECT_EQ(book->numberFormat(sheet, QStringLiteral("B2")), QStringLiteral("General"));
    // A wrong range leaves every cell of the call as it was.
    EXPECT_FALSE(book->setNumberFormats(sheet, {{QStringLiteral("B2"), QStringLiteral("@")},
                                                {QStringLiteral("no range"), QStringLiteral("0.00")}})
                     .ok);
    // B2 was the first entry of the failed call and still reads General, so the call changed
    // nothing.
    EXPECT_EQ(book->numberFormat(sheet, QStringLiteral("B2")), QStringLiteral("General"));
}

TEST(Workbook, ABookOpenForEditingHasItsLockFileBesideIt) {
    QTemporaryDir dir;
    // The name has a space and non-ASCII characters; the lock file is ".~lock." plus the file name
    // plus "#" in the same folder.
    const QString path = dir.filePath(QStringLiteral("汎用 帳簿.xls"));
    EXPECT_EQ(lockFilePath(path), dir.path() + QStringLiteral("/.~lock.汎用 帳簿.xls#"));
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        ASSERT_TRUE(book->saveAs(path, SaveFormat::Xls).ok);
    }
    // Saving and then closing the built book leaves no lock behind.
    EXPECT_FALSE(heldOpenByOffice(path));
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    // An editable open creates the lock file, and closing removes it.
    EXPECT_TRUE(heldOpenByOffice(path));
    book->close();
    EXPECT_FALSE(heldOpenByOffice(path));
    // Another user's office on another machine leaves its lock file just so.
    kx::test::writeBytes(lockFilePath(path), "someone,otherhost,someone,01.01.2024 09:00,file:///x;");
    // Detection goes by the lock file on disk, so a lock written by another office makes the book
    // count as held open.
    EXPECT_TRUE(heldOpenByOffice(path));
}

// A file name of 254 bytes is legal, but the engine's lock file beside it
// (eight characters more) would not be: such a book is written and read, and
// refused for editing, with why.
TEST(Workbook, ANameNearTheSystemsLimitIsSavedAndRead) {
    // Example: 83 'あ' take 3 bytes each in UTF-8, which is 249, plus "x" and ".xls" gives 254
    // bytes; the lock file's ".~lock." and "#" add 8 and make 262.
    QTemporaryDir dir;
    const QString stem = QString(83, QChar(u'あ')) + QLatin1Char('x');
    const QString name = stem + QStringLiteral(".xls");
    // Holds only where file names are encoded as UTF-8; the assertion stops the test elsewhere.
    ASSERT_EQ(QFile::encodeName(name).size(), 254);
    const QString path = dir.filePath(name), csv = dir.filePath(stem + QStringLiteral(".csv")),
                  pdf = dir.filePath(stem + QStringLiteral(".pdf"));
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        const QString first = book->sheetNames().value(0);
        ASSERT_TRUE(book->setValues(first, QStringLiteral("A1"), Block{{QStringLiteral("長い名前")}}).ok);
        // The second pass saves over the file the first wrote, so replacing a file with such a
        // name is exercised too.
        for (int pass = 0; pass < 2; ++pass) {
            const Status st = book->saveAs(path, SaveFormat::Xls);
            ASSERT_TRUE(st.ok) << st.error.toStdString();
        }
        const Status csvSaved = book->saveSheetAsCsv(first, csv);
        EXPECT_TRUE(csvSaved.ok) << csvSaved.error.toStdString();
        const Status printed = book->print({first}, QString(), pdf);
        EXPECT_TRUE(printed.ok) << printed.error.toStdString();
    }
    // Hidden entries are listed, so a leftover lock or temporary file would show; after sorting
    // the three names are expected in the order .csv, .pdf, .xls.
    QStringList made = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    made.sort();
    EXPECT_EQ(made, (QStringList{stem + QStringLiteral(".csv"), stem + QStringLiteral(".pdf"), name}));
    Status st;
    auto read = session().open(path, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(read) << st.error.toStdString();
    EXPECT_EQ(read->values(read->sheetNames().value(0), QStringLiteral("A1")),
              (Block{{QStringLiteral("長い名前")}}));
    read->close();
    // Editing needs the lock file, whose name would be too long, so the open is refused with a
    // message followed by the path.
    EXPECT_FALSE(session().open(path, OpenMode::Editable, &st));
    EXPECT_EQ(st.error, QStringLiteral("ファイル名が長すぎます。") + path);
}

// CSV output goes through the engine and is compared byte for byte with a CP932 encoding of the
// expected text.
TEST(Workbook, SheetSavedAsCsvIsCp932WithCrLfRecords) {
    QTemporaryDir dir;
    auto book = newBook();
    ASSERT_TRUE(book);
    const QString first = book->sheetNames().value(0);
    // Only the named sheet is written; the first sheet's "別シート" must not appear in the file.
    ASSERT_TRUE(book->addSheet(QStringLiteral("データ"), 1).ok);
    ASSERT_TRUE(book->setValues(first, QStringLiteral("A1"), Block{{QStringLiteral("別シート")}}).ok);
    // 45366 is 2024/03/15 as a serial date.
    ASSERT_TRUE(book->setValues(QStringLiteral("データ"), QStringLiteral("A1"),
                                Block{{QStringLiteral("①㈱髙"), 45366.0, 1234567.0},
                                      {QStringLiteral("一行目\n二行目"), QStringLiteral("a,b"), 0.5}})
                    .ok);
    ASSERT_TRUE(
        book->setNumberFormat(QStringLiteral("データ"), QStringLiteral("B1"), QStringLiteral("yyyy/mm/dd"))
            .ok);
    ASSERT_TRUE(
        book->setNumberFormat(QStringLiteral("データ"), QStringLiteral("C1"), QStringLiteral("#,##0")).ok);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    // Old content is written first to show that the save replaces the file instead of appending to
    // it.
    kx::test::writeBytes(csv, "old content that must go");
    ASSERT_TRUE(book->saveSheetAsCsv(QStringLiteral("データ"), csv).ok);
    // Afterwards the folder holds only out.csv, so no temporary or hidden file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.csv")});
    // Each cell is written as displayed: B1's serial as 2024/03/15 and C1 as 1,234,567, quoted
    // because of its commas; the line break inside a cell stays LF inside quotes while records end
    // in CRLF.
    const QByteArray expected = *kx::codec::cp932::encode(
        QStringLiteral("①㈱髙,2024/03/15,\"1,234,567\"\r\n\"一行目\n二行目\",\"a,b\",0.5\r\n"));
    EXPECT_EQ(kx::test::readBytes(csv), expected);
    // An unknown sheet fails, and the file keeps the bytes of the last good save.
    EXPECT_FALSE(book->saveSheetAsCsv(QStringLiteral("ない"), csv).ok);
    EXPECT_EQ(kx::test::readBytes(csv), expected);
}

// The engine writes for its owner alone: a new book gets the mode the user's
// umask gives a new file, a book saved over keeps its own.
TEST(Workbook, ANewBookHasTheUsersModeAndAReplacedOneKeepsItsOwn) {
    // Example: a new file under umask 022 gets 0666 & ~022 = 0644, and under 027 it gets 0640; an
    // existing file at 0604 keeps 0604.
    QTemporaryDir dir;
    auto book = newBook();
    ASSERT_TRUE(book);
    const struct {
        mode_t umask;
        const char* name;
        int before;  // -1: no file yet
        int after;
    } cases[] = {
        {022, "new.xls", -1, 0644},
        {027, "new.ods", -1, 0640},
        {022, "kept.xls", 0604, 0604},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // Only the replacement case makes a file first, with its mode set explicitly so it differs
        // from what the umask would give.
        if (c.before >= 0) {
            kx::test::writeBytes(path, "an earlier book");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(c.before)), 0);
        }
        // The mask object lives until the end of this loop pass, so it covers this one save.
        const kx::test::WithUmask mask(c.umask);
        const Status st =
            book->saveAs(path, path.endsWith(QLatin1String(".ods")) ? SaveFormat::Ods : SaveFormat::Xls);
        ASSERT_TRUE(st.ok) << st.error.toStdString();
        EXPECT_EQ(kx::test::modeOf(path), c.after);
    }
}

TEST(Workbook, RefusedInputLeavesBookAndFilesAlone) {
    QTemporaryDir dir;
    auto book = newBook();
    ASSERT_TRUE(book);
    const QString s = book->sheetNames().value(0);
    // The list holds a slash, brackets, a colon, a question mark, quotes, an empty name and a
    // 32-character name, and each must be refused.
    for (const QString& bad :
         {QStringLiteral("a/b"), QStringLiteral("a[1]"), QStringLiteral("x:y"), QStringLiteral("q?"),
          QStringLiteral("'q'"), QString(), QString(32, QLatin1Char('x'))})
        EXPECT_FALSE(book->renameSheet(s, bad).ok) << bad.toStdString();
    // After all the refusals the book still has its one sheet under its old name.
    EXPECT_EQ(book->sheetNames(), QStringList{s});
    EXPECT_FALSE(book->setValues(s, CellPos{0, 0}, Block{{1.0, 2.0}, {1.0}}).ok);
    // Deleting the book's only sheet is refused.
    EXPECT_FALSE(book->deleteSheet(s).ok);
    // A folder that refuses what is written in it: the refusal reaches the
    // user in our words.
    EXPECT_EQ(book->saveAs(QStringLiteral("/sys/kx.xls"), SaveFormat::Xls).error.toStdString(),
              "ブックを保存できません。アクセスする権限がありません。");

    // A save into folders that do not exist fails, and the temporary folder stays empty, so no
    // partial file is left.
    EXPECT_FALSE(book->saveAs(dir.filePath(QStringLiteral("no/such/folder/x.ods")), SaveFormat::Ods).ok);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// The 97-2003 format holds 65536 rows of 256 columns and would cut the rest
// without a word: a book with a cell beyond them is refused before anything
// is written; one filled up to them is saved whole, and formatting alone
// beyond them (no value is lost with it) does not stop the save.
TEST(Workbook, XlsSaveRefusesValuesBeyondTheFormatsLimits) {
    // kXlsMaxRows and kXlsMaxCols are counts, so the zero-based {kXlsMaxRows, 0} is the first row
    // past the format, and {0, kXlsMaxCols} the first column past it.
    QTemporaryDir dir;
    const struct {
        const char* name;
        CellPos at;
        Row row;
        bool fillBeyond;
        bool saved;
    } cases[] = {
        {"number below the last row", {kXlsMaxRows, 0}, {1.0}, false, false},
        {"text right of the last column", {0, kXlsMaxCols}, {QStringLiteral("右")}, false, false},
        {"far beyond both", {200000, 300}, {2.0}, false, false},
        {"up to the last cell, a fill beyond", {kXlsMaxRows - 1, kXlsMaxCols - 2}, {3.0, 4.0}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto book = newBook();
        ASSERT_TRUE(book);
        const QString s = book->sheetNames().value(0);
        // "先頭" in A1 is read back as the first value, which shows the file was written from the
        // start.
        ASSERT_TRUE(book->setValues(s, CellPos{0, 0}, Block{{QStringLiteral("先頭")}}).ok);
        ASSERT_TRUE(book->setValues(s, c.at, Block{c.row}).ok);
        if (c.fillBeyond) {
            // A fill far below the last row carries no value, so it must not block the save.
            ASSERT_TRUE(book->setFillRgb(s, QStringLiteral("A70000:IZ70010"), 0xFFCC00).ok);
        }
        const QString xls = dir.filePath(QStringLiteral("limits.xls"));
        // Removed before each save so that the exists check after a refusal reflects this pass
        // only.
        QFile::remove(xls);
        const Status st = book->saveAs(xls, SaveFormat::Xls);
        EXPECT_EQ(st.ok, c.saved) << st.error.toStdString();
        if (!c.saved) {
            // The message names the sheet and the format's limits.
            EXPECT_EQ(st.error.toStdString(),
                      "シート「" + s.toStdString() +
                          "」は 65536 行 256 列を超えるため、この形式では保存できません。");
            EXPECT_FALSE(QFile::exists(xls));
            continue;
        }
        // Read back by an independent reader, row by row as stored.
        QProcess py;
        // ragged_rows lets the reader report the true length of the last row instead of padding it
        // to the widest row.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xlrd\n"
                                 "s = xlrd.open_workbook(sys.argv[1], ragged_rows=True).sheet_by_index(0)\n"
                                 "print(s.nrows, s.row_len(s.nrows - 1), s.cell_value(0, 0), "
                                 "s.cell_value(s.nrows - 1, s.row_len(s.nrows - 1) - 1))\n"),
                  xls});
        // A sheet of 65536 rows takes longer to read, hence the longer wait.
        ASSERT_TRUE(py.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
                  QStringLiteral("65536 256 先頭 4.0"))
            << py.readAllStandardError().toStdString();
    }
}

TEST(Workbook, ColumnWidthsSetInOneRunAndRefusedWhole) {
    // Columns are zero-based; each refused call below is checked by reading column 1, which must
    // keep its earlier width.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("widths.xls"));
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        const QString s = book->sheetNames().value(0);
        // Column 3 is read before any change, so column 4, which is outside the run, can be
        // compared with the default.
        const int before = book->columnWidth(s, 3).value_or(-1);
        ASSERT_GT(before, 0);
        // The engine keeps widths in twips: they read back to within one.
        ASSERT_TRUE(book->setColumnWidths(s, 1, {1000, 20, 5000}).ok);
        EXPECT_NEAR(book->columnWidth(s, 1).value_or(0), 1000, 2);
        EXPECT_NEAR(book->columnWidth(s, 2).value_or(0), 20, 2);
        EXPECT_NEAR(book->columnWidth(s, 3).value_or(0), 5000, 2);
        EXPECT_EQ(book->columnWidth(s, 4), before);
        ASSERT_TRUE(book->setColumnWidths(s, 5, {kMaxColumnWidth}).ok);
        EXPECT_NEAR(book->columnWidth(s, 5).value_or(0), kMaxColumnWidth, 2);
        // An empty run is accepted and does nothing.
        EXPECT_TRUE(book->setColumnWidths(s, 0, {}).ok);

        // A wrong width or a run past the last column sets nothing.
        const struct {
            // Each case fails on one part of its run (a negative, zero or too-large width, a
            // negative start, or a run of 100000 columns past the sheet's end), and the message
            // must start with the text given here.
            int first;
            std::vector<int> widths;
            const char* error;
        } bad[] = {{1, {3000, -1}, "列幅が正しくありません。"},
                   {1, {3000, 0}, "列幅が正しくありません。"},              // the engine would ignore it
                   {1, {kMaxColumnWidth + 1}, "列幅が正しくありません。"},  // the engine would wrap it round
                   {-1, {3000}, "列の位置がシートの範囲外です。"},
                   {1, std::vector<int>(100000, 3000), "列の位置がシートの範囲外です。"}};
        for (const auto& b : bad) {
            const Status st = book->setColumnWidths(s, b.first, b.widths);
            EXPECT_FALSE(st.ok) << b.error;
            EXPECT_TRUE(st.error.startsWith(QString::fromUtf8(b.error))) << st.error.toStdString();
            EXPECT_NEAR(book->columnWidth(s, 1).value_or(0), 1000, 2);
        }
        // A negative column gives no width rather than a value.
        EXPECT_FALSE(book->columnWidth(s, -1));
        EXPECT_FALSE(book->setColumnWidths(QStringLiteral("no such sheet"), 0, {1000}).ok);
        // A value is written in B1 before saving, so the sheet is not empty when saved.
        ASSERT_TRUE(book->setValues(s, CellPos{0, 1}, Block{{QStringLiteral("幅")}}).ok);
        ASSERT_TRUE(book->saveAs(path, SaveFormat::Xls).ok);
    }
    // The widths are kept in the 97-2003 file, to the format's precision.
    Status st;
    auto again = session().open(path, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(again) << st.error.toStdString();
    const QString s = again->sheetNames().value(0);
    // The 97-2003 format stores widths more coarsely, so the reload is checked to within 50 rather
    // than 2.
    EXPECT_NEAR(again->columnWidth(s, 1).value_or(0), 1000, 50);
    EXPECT_NEAR(again->columnWidth(s, 3).value_or(0), 5000, 50);
    // The widest column stays wide: the file format holds a little less (255 characters).
    EXPECT_GT(again->columnWidth(s, 5).value_or(0), 55000);
}

// Manual page breaks replace the sheet's earlier ones and outlast the
// 97-2003 file; a break off the sheet is refused and leaves the breaks as
// they were; the engine adds its own where a part is larger than a page.
// Cells and charts say where they lie on the sheet (in the file's twips).
TEST(Workbook, PageBreaksAndWhereCellsAndChartsLie) {
    // kept lists row breaks first and column breaks second: a row break at 20 and column breaks at
    // 4 and 12.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("breaks.xls"));
    const PageBreaks kept{{20}, {4, 12}};
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        const QString s = book->sheetNames().value(0);
        ASSERT_TRUE(
            book->setValues(s, CellPos{0, 0}, Block{{QStringLiteral("a"), 1.0}, {QStringLiteral("b"), 2.0}})
                .ok);
        // A value at row 199 gives the sheet 200 rows, enough that the engine adds page breaks of
        // its own.
        ASSERT_TRUE(book->setValues(s, CellPos{199, 30}, Block{{QStringLiteral("end")}}).ok);
        // Column A becomes 3000 wide and B 1000, which fixes where B2 must lie below.
        ASSERT_TRUE(book->setColumnWidths(s, 0, {3000, 1000}).ok);
        ASSERT_TRUE(
            book->addChart(s, QStringLiteral("グラフ 1"), QStringLiteral("A1:B2"), 4000, 1000, 6000, 3000)
                .ok);
        // A first set of breaks is given only to be replaced by kept, so the check shows that
        // setting breaks drops the earlier ones.
        ASSERT_TRUE(book->setPageBreaks(s, {{5, 9}, {3}}).ok);
        ASSERT_TRUE(book->setPageBreaks(s, kept).ok);
        EXPECT_EQ(book->pageBreaks(s), kept);
        for (const PageBreaks& off :
             {PageBreaks{{0}, {}}, PageBreaks{{2000000}, {}}, PageBreaks{{7}, {-1}}}) {
            EXPECT_FALSE(book->setPageBreaks(s, off).ok);
            EXPECT_EQ(book->pageBreaks(s), kept);
        }
        // Passing true includes the engine's automatic breaks along with the manual ones, which
        // are still among them.
        const auto all = book->pageBreaks(s, true);
        ASSERT_TRUE(all);
        EXPECT_GT(all->rows.size(), 2u) << "200 rows need pages of the engine's own";
        EXPECT_TRUE(std::find(all->rows.begin(), all->rows.end(), 20) != all->rows.end());
        // Example: with A at 3000 and B at 1000, B2 starts near x 3000 with width 1000, A1:B2 is
        // about 4000 wide, and A2 and B2 share one row's y and height.
        const auto a2 = book->rangeArea(s, QStringLiteral("A2")),
                   b2 = book->rangeArea(s, QStringLiteral("B2"));
        ASSERT_TRUE(a2 && b2);
        EXPECT_NEAR(b2->x, 3000, 5);
        EXPECT_NEAR(b2->width, 1000, 5);
        EXPECT_EQ(b2->y, a2->y);
        EXPECT_EQ(b2->height, a2->height);
        EXPECT_NEAR(book->rangeArea(s, QStringLiteral("A1:B2"))->width, 4000, 5);
        EXPECT_FALSE(book->rangeArea(s, QStringLiteral("no cell")));
        const auto charts = book->chartAreas(s);
        ASSERT_EQ(charts.size(), 1u);
        EXPECT_EQ(charts[0].chart, QStringLiteral("グラフ 1"));
        const SheetArea& at = charts[0].area;
        // The chart's position is compared exactly, its size only to within 5.
        EXPECT_EQ(std::pair(at.x, at.y), std::pair(4000, 1000));
        EXPECT_NEAR(at.width, 6000, 5);
        EXPECT_NEAR(at.height, 3000, 5);
        ASSERT_TRUE(book->saveAs(path, SaveFormat::Xls).ok);
    }
    Status st;
    auto again = session().open(path, OpenMode::ReadOnly, &st);
    ASSERT_TRUE(again) << st.error.toStdString();
    const QString s = again->sheetNames().value(0);
    EXPECT_EQ(again->pageBreaks(s), kept);
    const auto charts = again->chartAreas(s);
    ASSERT_EQ(charts.size(), 1u);
    // After the reload the chart's place and size are checked only to within 50, as the format
    // stores them more coarsely.
    EXPECT_NEAR(charts[0].area.x, 4000, 50);
    EXPECT_NEAR(charts[0].area.width, 6000, 50);
}

TEST(Workbook, CopiedAndImportedSheetsKeepChartsAndPageSetup) {
    // Builds a source sheet with values, a chart and a page setup, copies it inside the book, then
    // imports the copy into a second book and checks that all of it arrived.
    QTemporaryDir dir;
    auto src = newBook();
    ASSERT_TRUE(src);
    const QString tmpl = src->sheetNames().value(0);
    ASSERT_TRUE(src->setValues(tmpl, QStringLiteral("A1"),
                               Block{{QString(), QStringLiteral("x")},
                                     {QStringLiteral("a"), 1.0},
                                     {QStringLiteral("b"), 2.0}})
                    .ok);
    ASSERT_TRUE(
        src->addChart(tmpl, QStringLiteral("グラフ 1"), QStringLiteral("A1:B3"), 0, 2000, 6000, 4000).ok);
    PageSetup setup;
    setup.landscape = true;
    setup.fitPagesWide = 1;
    setup.headerCenter = QStringLiteral("見出し");
    // Rows 0 to 0 repeat as the title on each printed page.
    setup.titleFirstRow = 0;
    setup.titleLastRow = 0;
    ASSERT_TRUE(src->setPageSetup(tmpl, setup).ok);

    ASSERT_TRUE(src->copySheet(tmpl, QStringLiteral("コピー"), 1).ok);
    // A second copy with the same name is refused and adds no sheet, so the book still has two.
    EXPECT_FALSE(src->copySheet(tmpl, QStringLiteral("コピー"), 1).ok);
    EXPECT_EQ(src->sheetCount(), 2);

    auto dst = newBook();
    ASSERT_TRUE(dst);
    QString got;
    // Importing at index 0 reports the name the sheet got in the target through got.
    ASSERT_TRUE(dst->importSheet(*src, QStringLiteral("コピー"), 0, &got).ok);
    EXPECT_EQ(got, QStringLiteral("コピー"));
    const auto page = dst->pageSetup(got);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->landscape);
    EXPECT_EQ(page->fitPagesWide, 1);
    EXPECT_EQ(page->headerCenter, QStringLiteral("見出し"));
    EXPECT_EQ(page->titleFirstRow, 0);
    EXPECT_EQ(dst->chartNames(got), QStringList{QStringLiteral("グラフ 1")});
    // The other sheet of the target keeps the book's default page setup.
    EXPECT_FALSE(dst->pageSetup(dst->sheetNames().value(1))->landscape);

    const QString ps = dir.filePath(QStringLiteral("out.ps"));
    // An empty printer name with a file path prints to that file; the check needs only a non-empty
    // file.
    const Status printed = dst->print({got}, QString(), ps);
    EXPECT_TRUE(printed.ok) << printed.error.toStdString();
    EXPECT_GT(QFileInfo(ps).size(), 0);
    EXPECT_FALSE(dst->print({}, QStringLiteral("そんなプリンタはない"), QString()).ok);
    // The no-printer message is only checked where the session finds no printers at all, since
    // otherwise the print could succeed.
    if (session().printers().isEmpty()) {
        const Status none = dst->print({}, QString(), QString());
        EXPECT_FALSE(none.ok);
        EXPECT_EQ(none.error, QStringLiteral("プリンタがありません。"));
    }
}

// A sheet keeps the scale it prints at, or its fit to pages, when it is
// brought into another book (as printing chosen sheets does) and when it
// gets a page style of its own instead of one it shared: the engine keeps
// one way of scaling and drops the others whenever one of them is set.
TEST(Workbook, ImportedAndUnsharedPageStylesKeepTheirScale) {
    // Three setups, one per way of scaling: a percentage, a fit to width, and a fit to width and
    // height.
    PageSetup scaled, wide, fitted;
    scaled.scalePercent = 70;
    wide.fitPagesWide = 1;
    fitted.fitPagesWide = 2;
    fitted.fitPagesTall = 3;
    for (const PageSetup& setup : {scaled, wide, fitted}) {
        const std::string what = std::to_string(setup.scalePercent) + " " +
                                 std::to_string(setup.fitPagesWide) + "x" +
                                 std::to_string(setup.fitPagesTall);
        auto src = newBook();
        ASSERT_TRUE(src);
        const QString sheet = src->sheetNames().value(0);
        ASSERT_TRUE(src->setPageSetup(sheet, setup).ok) << what;
        // A copy shares its sheet's style until a setting of its own.
        ASSERT_TRUE(src->copySheet(sheet, QStringLiteral("コピー"), 1).ok) << what;
        // A setting of the copy's own (a left margin of 30) gives it a page style apart from the
        // original sheet's, which must then keep the same scale as the original.
        PageSettings margin;
        margin.leftMargin = 30;
        ASSERT_TRUE(src->setPageSettings(QStringLiteral("コピー"), margin).ok) << what;
        auto dst = newBook();
        ASSERT_TRUE(dst);
        QString got;
        ASSERT_TRUE(dst->importSheet(*src, sheet, 0, &got).ok) << what;
        // Checks the original, the copy with its own style and the imported sheet, each against
        // the same setup.
        for (const auto& [book, name] :
             {std::pair{src.get(), sheet}, std::pair{src.get(), QStringLiteral("コピー")},
              std::pair{dst.get(), got}}) {
            const auto page = book->pageSetup(name);
            ASSERT_TRUE(page) << what;
            EXPECT_EQ(page->scalePercent, setup.scalePercent) << what << " " << name.toStdString();
            EXPECT_EQ(page->fitPagesWide, setup.fitPagesWide) << what << " " << name.toStdString();
            EXPECT_EQ(page->fitPagesTall, setup.fitPagesTall) << what << " " << name.toStdString();
        }
    }
}

TEST(Workbook, OpenFailuresAreValuesAndTheEngineSurvivesACrash) {
    // A plain-text file named .xls, a missing file and a password-protected book each make a
    // failed open.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    kx::test::writeBytes(text, "just some text\r\nnot a workbook\r\n");
    const QString locked = dir.filePath(QStringLiteral("locked.xls"));
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        ASSERT_TRUE(book->saveAs(dir.filePath(QStringLiteral("plain.xls")), SaveFormat::Xls).ok);
    }
    {
        auto book = newBook();
        ASSERT_TRUE(book);
        // Saving with a password gives the book that the read-only open below must refuse.
        ASSERT_TRUE(book->saveAs(locked, SaveFormat::Xls, QStringLiteral("secret")).ok);
    }

    // Each failure must come back as a Status within 15 seconds with a message, not hang or crash
    // the test.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.xls")), text, locked}) {
        QElapsedTimer t;
        t.start();
        Status st;
        EXPECT_FALSE(session().open(path, OpenMode::ReadOnly, &st)) << path.toStdString();
        EXPECT_FALSE(st.error.isEmpty());
        EXPECT_LT(t.elapsed(), 15000);
    }

    // The engine dies under a book: the user reads our words, the engine's
    // log what the bridge said; the next open starts a new engine.
    auto orphan = newBook();
    // The book keeps its connection to the engine that is killed below.
    ASSERT_TRUE(orphan);
    const QString log = Session::instance().logPath();
    const qint64 pid = Session::instance().enginePid();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Waits up to 10 seconds for the killed process's /proc entry to go, so the save below meets
    // an engine that is gone.
    QElapsedTimer gone;
    gone.start();
    while (QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(pid)) && gone.elapsed() < 10000)
        QThread::msleep(50);
    // The save fails with the message shown to the user, while the log records the bridge's own
    // "connection lost: " line.
    EXPECT_EQ(orphan->saveAs(dir.filePath(QStringLiteral("orphan.xls")), SaveFormat::Xls).error,
              QStringLiteral("ブックを保存できません。表計算エンジンが終了しました。"));
    // Dropping the orphan releases its dead connection before the next open.
    orphan.reset();
    EXPECT_TRUE(kx::test::readBytes(log).contains("connection lost: ")) << log.toStdString();
    Status st;
    // This open must start a new engine; the new pid is checked after the environment is told of
    // it.
    auto book = Session::instance().open(dir.filePath(QStringLiteral("plain.xls")), OpenMode::Editable, &st);
    EXPECT_TRUE(book) << st.error.toStdString();
    kx::test::OfficeEnvironment::noteEngine();
    EXPECT_NE(Session::instance().enginePid(), pid);
    ASSERT_TRUE(
        book->setValues(book->sheetNames().value(0), QStringLiteral("A1"), Block{{QStringLiteral("保存")}})
            .ok);
    ASSERT_TRUE(book->save().ok);
    // Open twice: the second one finds the book in use.
    EXPECT_FALSE(Session::instance().open(dir.filePath(QStringLiteral("plain.xls")), OpenMode::Editable));
    book.reset();

    // The program's orderly end takes the engine with it.
    const qint64 running = Session::instance().enginePid();
    // Runs the program's registered cleanups, which must stop the engine; a process that has gone
    // or is not yet reaped has no readable cmdline or an empty one.
    kx::app::runCleanups();
    EXPECT_FALSE(Session::instance().isRunning());
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(running));
    EXPECT_TRUE(!cmd.open(QIODevice::ReadOnly) || cmd.readAll().isEmpty());
}

}  // namespace

namespace {

// A spreadsheet of two sheets whose first holds a form with a button, its
// forms saved to open out of design mode.
void writeBookWithForm(const QString& path) {
    // Writes the ODS by hand: the mimetype entry is stored first and uncompressed, the manifest
    // and content are deflated, and the forms tag carries form:apply-design-mode="false".
    const char* script = R"(import sys, zipfile
ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"')
content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content ' + ns + ' office:version="1.2">'
  '<office:body><office:spreadsheet><table:table table:name="A">'
  '<office:forms form:automatic-focus="false" form:apply-design-mode="false"><form:form form:name="F">'
  '<form:button form:name="B" form:id="c1" xml:id="c1" form:label="Go"/></form:form></office:forms>'
  '<table:shapes><draw:control draw:control="c1" svg:width="2cm" svg:height="1cm" svg:x="1cm" svg:y="1cm"/></table:shapes>'
  '<table:table-row><table:table-cell/></table:table-row></table:table>'
  '<table:table table:name="B"><table:table-row><table:table-cell/></table:table-row></table:table>'
  '</office:spreadsheet></office:body></office:document-content>')
manifest = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest '
  'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
  '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
  '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('META-INF/manifest.xml', manifest, zipfile.ZIP_DEFLATED)
    z.writestr('content.xml', content, zipfile.ZIP_DEFLATED)
)";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // The script's exit code is checked so that a failure to build the file shows Python's error
    // instead of a later open failure.
    py.waitForFinished(30000);
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
}

// The opening tag of the book's forms, as the file holds it.
QString formsTag(const QString& ods) {
    // unzip -p prints content.xml to stdout, and the tag is cut from "<office:forms" up to but not
    // including its '>'; an absent tag gives an empty string.
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-p"), ods, QStringLiteral("content.xml")});
    unzip.waitForFinished(30000);
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    const int at = xml.indexOf(QStringLiteral("<office:forms"));
    return at < 0 ? QString() : xml.mid(at, xml.indexOf(QLatin1Char('>'), at) - at);
}

}  // namespace

// The layer's views keep their forms in design mode; the book keeps its own
// setting, and switching its sheets back and forth is safe.
TEST(Workbook, ABooksFormsOpenAsTheyDidAfterSheetSwitchesAndASave) {
    // The file is checked before opening, so that a later check cannot pass because the script
    // wrote something else.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("forms.ods"));
    writeBookWithForm(path);
    ASSERT_TRUE(formsTag(path).contains(QStringLiteral("form:apply-design-mode=\"false\"")));
    Status st;
    auto book = session().open(path, OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    auto other = newBook();
    // Importing a sheet and selecting every sheet in turn switches the book's views between sheets
    // before the save.
    ASSERT_TRUE(book->importSheet(*other, other->sheetNames().first(), 0).ok);
    for (const QString& s : book->sheetNames())
        ASSERT_TRUE(book->selectCell(s, QStringLiteral("A1")).ok) << s.toStdString();
    // Ends on the first sheet, the one holding the form, before saving.
    ASSERT_TRUE(book->selectCell(book->sheetNames().first(), QStringLiteral("A1")).ok);
    ASSERT_TRUE(book->save().ok);
    // Both books are closed before the file is read, so the saved content.xml is the one checked.
    other->close();
    book->close();
    EXPECT_TRUE(formsTag(path).contains(QStringLiteral("form:apply-design-mode=\"false\"")))
        << formsTag(path).toStdString();
}
