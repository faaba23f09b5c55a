// What each report sheet receives, checked without an engine.
#include "analysis/report/CoverContent.h"
#include "analysis/report/GroupColors.h"
#include "analysis/report/ParamContent.h"
#include "analysis/report/ValueContent.h"
#include "analysis/report/ViewContent.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace kx::report {
namespace {

// The cells a sheet content writes, by name, flattened from its blocks.
std::map<QString, office::CellValue> cellsOf(const SheetContent& c) {
    std::map<QString, office::CellValue> cells;
    for (const ValueBlock& b : c.blocks)
        for (std::size_t r = 0; r < b.rows.size(); ++r)
            for (std::size_t k = 0; k < b.rows[r].size(); ++k)
                cells[cellName(b.topLeft.row + static_cast<int>(r), b.topLeft.col + static_cast<int>(k))] =
                    b.rows[r][k];
    return cells;
}

QString textAt(const SheetContent& c, const QString& cell) {
    const auto cells = cellsOf(c);
    const auto it = cells.find(cell);
    if (it == cells.end() || !std::holds_alternative<QString>(it->second)) return QStringLiteral("<none>");
    return std::get<QString>(it->second);
}

double numberAt(const SheetContent& c, const QString& cell) {
    const auto cells = cellsOf(c);
    const auto it = cells.find(cell);
    if (it == cells.end() || !std::holds_alternative<double>(it->second)) return -1;
    return std::get<double>(it->second);
}

// The fill a cell gets (0 for none), resolving the joined ranges.
int fillAt(const SheetContent& c, int row, int col) {
    for (const RangeFill& f : c.fills) {
        const QStringList corners = f.range.split(u':');
        auto pos = [](const QString& name) {
            int i = 0, n = 0;
            while (name[i].isLetter())
                n = n * 26 + (name[i++].unicode() - u'A' + 1);
            return std::pair<int, int>(name.mid(i).toInt() - 1, n - 1);
        };
        const auto a = pos(corners[0]);
        const auto b = pos(corners.size() > 1 ? corners[1] : corners[0]);
        if (row >= a.first && row <= b.first && col >= a.second && col <= b.second) return f.colorIndex;
    }
    return 0;
}

scoring::RfmTallies sampleTallies() {
    scoring::RfmTallies t;
    t.kaiRankR = {QString(), QStringLiteral("365"), QStringLiteral("180"), QStringLiteral("90"),
                  QStringLiteral("30")};
    t.kaiRankF = {QString(), QStringLiteral("2"), QString(), QStringLiteral("5"), QStringLiteral("10")};
    t.kaiRankM = {QString(), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("100"),
                  QStringLiteral("500")};
    t.kaiKijyun = QStringLiteral("2024/03/31");
    for (int i = 1; i <= scoring::kCellCount; ++i) {
        t.celNinzu[static_cast<std::size_t>(i - 1)] = i;  // cell index as its count
        t.celAmountYen[static_cast<std::size_t>(i - 1)] = i * 1500;
        t.kaiGroup[static_cast<std::size_t>(i - 1)] = QStringLiteral("C");
    }
    t.kaiGroup[0] = QStringLiteral("A");  // 555
    t.kaiGroup[static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(u"542") - 1)] = QStringLiteral("B");
    t.kaiGroup[static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(u"111") - 1)] =
        QString();  // empty: unclassified
    t.kaiGroup[static_cast<std::size_t>(scoring::SP_Rfm_CodeToIdx(u"321") - 1)] = QStringLiteral("Q");
    t.celNinzuMax = 125;
    t.celAmountYenMax = 125 * 1500;
    return t;
}

TEST(ReportContent, GroupColours) {
    const struct {
        const char16_t* group;
        int cell, point;
    } cases[] = {{u"A", 3, 3},   {u"B", 45, 45}, {u"C", 0, 4},  {u"D", 8, 8},
                 {u"E", 24, 24}, {u"X", 15, 15}, {u"", 15, 15}, {u"a", 15, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(cellColorIndex(QString::fromUtf16(c.group)), c.cell)
            << QString::fromUtf16(c.group).toStdString();
        EXPECT_EQ(pointColorIndex(QString::fromUtf16(c.group)), c.point);
    }
}

TEST(ReportContent, CoverLinksFollowTheChosenSheetsWithoutGaps) {
    ReportSettings s;
    s.rfmSwitches.fill(QStringLiteral("1"));
    SheetContent all = coverContent(s);
    EXPECT_EQ(textAt(all, QStringLiteral("B1")), QStringLiteral("RFM分析"));
    EXPECT_EQ(textAt(all, QStringLiteral("B2")), QStringLiteral("シート一覧(クリックでジャンプ）"));
    ASSERT_EQ(all.links.size(), 9u);
    EXPECT_EQ(all.links[0].cell, QStringLiteral("B3"));
    EXPECT_EQ(all.links[0].targetSheet, QStringLiteral("RFM解析パラメータ"));
    EXPECT_EQ(all.links[8].cell, QStringLiteral("B11"));
    EXPECT_EQ(all.links[8].text, QStringLiteral("Ｍ視点金額"));
    EXPECT_EQ(all.links[8].targetCell, QStringLiteral("B1"));
    EXPECT_EQ(all.fontSizeRange, QStringLiteral("B3:B11"));

    s.rfmSwitches.fill(QStringLiteral("0"));
    s.rfmSwitches[2] = QStringLiteral("1");
    s.rfmSwitches[8] = QStringLiteral("1");
    s.rfmSwitches[5] = QString();
    SheetContent two = coverContent(s);
    ASSERT_EQ(two.links.size(), 2u);
    EXPECT_EQ(two.links[0].cell, QStringLiteral("B3"));
    EXPECT_EQ(two.links[0].text, QStringLiteral("ＲＦＭ顧客一覧"));
    EXPECT_EQ(two.links[1].cell, QStringLiteral("B4"));
    EXPECT_EQ(two.links[1].text, QStringLiteral("Ｍ視点金額"));

    s.rfmSwitches.fill(QStringLiteral("0"));
    SheetContent none = coverContent(s);
    EXPECT_TRUE(none.links.empty());
    EXPECT_TRUE(none.fontSizeRange.isEmpty());
}

TEST(ReportContent, ParameterSheetCellsAndFills) {
    const SheetContent c = paramContent(sampleTallies());
    const struct {
        const char* cell;
        const char16_t* text;
    } cells[] = {
        {"C12", u"555"},  {"G12", u"515"},  {"C16", u"551"}, {"G16", u"511"}, {"J22", u"542"},
        {"AI30", u"111"}, {"C5", u"30"},    {"E5", u"90"},   {"G5", u"180"},  {"J5", u"365"},
        {"E6", u"5"},     {"G6", u""},      {"D5", u""},     {"J7", u"10"},   {"R4", u"2024/03/31"},
        {"H12", u""},     {"AE19", u"515"}, {"C26", u"555"},
    };
    for (const auto& x : cells)
        EXPECT_EQ(textAt(c, QString::fromLatin1(x.cell)), QString::fromUtf16(x.text)) << x.cell;
    EXPECT_EQ(textAt(c, QStringLiteral("B5")), QStringLiteral("<none>"));  // threshold 1 is not written

    EXPECT_EQ(fillAt(c, 11, 2), 3);    // C12 = 555, group A
    EXPECT_EQ(fillAt(c, 21, 9), 45);   // J22 = 542, group B
    EXPECT_EQ(fillAt(c, 29, 34), 15);  // AI30 = 111, empty group
    EXPECT_EQ(fillAt(c, 11, 3), 0);    // D12 = 545, group C keeps the template's fill
    EXPECT_EQ(fillAt(c, 11, 7), 0);    // H12 lies between the blocks
}

// The colour each bar ends with: a whole series first, its own bars over it.
std::map<std::tuple<QString, int, int>, int> barColors(const SheetContent& c) {
    std::map<std::tuple<QString, int, int>, int> bars;
    for (const PointFill& p : c.pointFills) {
        for (int point = 0; point < 5; ++point) {
            if (p.point == kWholeSeries) {
                EXPECT_FALSE(bars.count({p.chart, p.series, point})) << "a whole series after its own bars";
                bars[{p.chart, p.series, point}] = p.colorIndex;
            } else if (p.point == point) {
                bars[{p.chart, p.series, point}] = p.colorIndex;
            }
        }
    }
    return bars;
}

TEST(ReportContent, ViewpointSheets) {
    const scoring::RfmTallies t = sampleTallies();
    auto count = [&](const char16_t* code) {
        return static_cast<double>(scoring::SP_Rfm_CodeToIdx(QString::fromUtf16(code)));
    };

    const SheetContent r = viewContent(Viewpoint::R, ViewKind::Count, t);
    EXPECT_EQ(numberAt(r, QStringLiteral("C4")), count(u"555"));
    EXPECT_EQ(numberAt(r, QStringLiteral("G8")), count(u"511"));
    EXPECT_EQ(numberAt(r, QStringLiteral("C51")), count(u"155"));
    EXPECT_EQ(textAt(r, QStringLiteral("B14")), QStringLiteral("R4"));
    EXPECT_EQ(textAt(r, QStringLiteral("C3")), QStringLiteral("F5"));
    EXPECT_EQ(textAt(r, QStringLiteral("G2")), QStringLiteral("(人)"));
    EXPECT_EQ(textAt(r, QStringLiteral("G49")), QStringLiteral("(人)"));
    EXPECT_EQ(textAt(r, QStringLiteral("S4")), QStringLiteral("30"));
    EXPECT_EQ(textAt(r, QStringLiteral("Z6")), QStringLiteral("10"));
    EXPECT_EQ(fillAt(r, 3, 2), 3);  // C4, code 555 of group A
    EXPECT_EQ(fillAt(r, 3, 3), 0);  // D4, group C

    const SheetContent f = viewContent(Viewpoint::F, ViewKind::Amount, t);
    EXPECT_EQ(numberAt(f, QStringLiteral("D16")), t.celKingaku(scoring::SP_Rfm_CodeToIdx(u"444")));
    EXPECT_EQ(textAt(f, QStringLiteral("B14")), QStringLiteral("F4"));
    EXPECT_EQ(textAt(f, QStringLiteral("C3")), QStringLiteral("R5"));
    EXPECT_EQ(textAt(f, QStringLiteral("G3")), QStringLiteral("R1"));
    EXPECT_EQ(textAt(f, QStringLiteral("B4")), QStringLiteral("M5"));
    EXPECT_EQ(textAt(f, QStringLiteral("G13")), QStringLiteral("(千円)"));

    const SheetContent m = viewContent(Viewpoint::M, ViewKind::Count, t);
    EXPECT_EQ(textAt(m, QStringLiteral("B52")), QStringLiteral("R4"));
    EXPECT_EQ(textAt(m, QStringLiteral("B50")), QStringLiteral("M1"));
    EXPECT_EQ(numberAt(m, QStringLiteral("F53")), count(u"321"));
    EXPECT_EQ(fillAt(m, 52, 5), 15);  // F53, code 321 of an unknown group letter

    // Every bar gets its cell's colour, "C" bars 4: a series whose bars share
    // a colour takes it as a whole, the other bars their own, after it.
    auto bars = barColors(r);
    ASSERT_EQ(bars.size(), 125u);
    EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [](const auto& b) { return b.second == 4; }), 121);
    EXPECT_EQ((bars[{QStringLiteral("GRAF_R5"), 0, 0}]), 3);  // block R5, top row, column C: code 555
    EXPECT_EQ(r.pointFills.size(), 25u + 4u);
    // Bars of a series all different: each its own, none for the series. A
    // series is a row of its block (the row digit, M on the R sheet), its
    // bars the columns (F): F5 group A, F4 B ... F1 E.
    scoring::RfmTallies mixed = t;
    for (int i = 1; i <= scoring::kCellCount; ++i)
        mixed.kaiGroup[static_cast<std::size_t>(i - 1)] =
            QString(QChar(u'A' + u'5' - scoring::SP_Rfm_IdxToCode(i)[1].unicode()));
    const SheetContent byRow = viewContent(Viewpoint::R, ViewKind::Count, mixed);
    EXPECT_EQ(byRow.pointFills.size(), 125u);
    bars = barColors(byRow);
    EXPECT_EQ((bars[{QStringLiteral("GRAF_R5"), 0, 0}]), 3);   // code 555, group A
    EXPECT_EQ((bars[{QStringLiteral("GRAF_R5"), 0, 1}]), 45);  // code 545, group B
    ASSERT_EQ(r.chartScales.size(), 5u);
    EXPECT_EQ(r.chartScales[0].maximum, 125.0);
    EXPECT_EQ(f.chartScales[0].maximum, 125 * 1.5);
}

TEST(ReportContent, AllZeroViewKeepsAutomaticScale) {
    scoring::RfmTallies t;
    const SheetContent r = viewContent(Viewpoint::R, ViewKind::Count, t);
    EXPECT_TRUE(r.chartScales.empty());
    EXPECT_EQ(numberAt(r, QStringLiteral("C4")), 0.0);
    EXPECT_EQ(fillAt(r, 3, 2), 15);  // empty group entries: unclassified colour
}

TEST(ReportContent, GroupValuesAndChartKinds) {
    scoring::RfmTallies t;
    t.grpNinzu = {1, 2, 3, 4, 5, 6};
    t.grpKingaku = {1000, 0, 0, 0, 0, 6000000000};
    t.grpRaiten = {7, 0, 0, 0, 0, 9};
    const SheetContent c = groupContent(t, QStringLiteral("1"), QStringLiteral("4"));
    EXPECT_EQ(numberAt(c, QStringLiteral("C3")), 1.0);
    EXPECT_EQ(numberAt(c, QStringLiteral("D3")), 1000.0);
    EXPECT_EQ(numberAt(c, QStringLiteral("E3")), 7.0);
    EXPECT_EQ(numberAt(c, QStringLiteral("C8")), 6.0);
    EXPECT_EQ(numberAt(c, QStringLiteral("D8")), 6000000000.0);  // past 32 bits
    ASSERT_EQ(c.chartKinds.size(), 3u);
    for (const ChartKind& k : c.chartKinds)
        EXPECT_EQ(k.typeCode, office::chart_type::Doughnut);

    const struct {
        const char* left;
        const char* right;
        std::size_t kinds;
        int leftType;
    } cases[] = {{"2", "0", 1, 51}, {"3", "7", 1, 53}, {"1", "", 0, 0}, {"9", "1", 3, 0}};
    for (const auto& x : cases) {
        const SheetContent g = groupContent(t, QString::fromLatin1(x.left), QString::fromLatin1(x.right));
        ASSERT_EQ(g.chartKinds.size(), x.kinds) << x.left << "/" << x.right;
        if (x.leftType) {
            EXPECT_EQ(g.chartKinds[0].chart, QStringLiteral("グラフ 1"));
            EXPECT_EQ(g.chartKinds[0].typeCode, x.leftType);
        }
    }
}

// The charts of shares name the groups along their bottom aslant, all three
// alike. A bar chart marks its values at 0 and at a round value at or just
// above the largest only, columns and lines at steps of 1, 2 or 5 times a
// power of ten from 0, five at most, three in a chart drawn in depth; every
// value axis ends on its last mark, the left chart's customers too but in
// its kind of shares, whose 0 to 100 % stays the engine's.
TEST(ReportContent, ShareChartsLabelsAlikeInEveryKind) {
    const auto none = std::nullopt;
    const struct {
        const char* right;
        std::optional<int> angle;
        bool axis, bars, inDepth;
    } kinds[] = {{"1", none, false, false, false}, {"2", 45, true, false, false},
                 {"3", none, true, true, false},   {"4", none, false, false, false},
                 {"5", 45, true, false, false},    {"6", 45, true, false, true}};
    // The largest count, amount and number of purchases, the ends of the
    // bars' axes, and the ends and steps of the other kinds' axes, flat and
    // in depth.
    const struct {
        std::int64_t largest[3];
        double barsEnd[3], end[3], step[3], endInDepth[3], stepInDepth[3];
    } values[] = {{{0, 1, 7}, {1, 1, 8}, {1, 1, 8}, {1, 1, 2}, {1, 1, 10}, {1, 1, 5}},
                  {{256, 8807778, 1389},
                   {300, 10000000, 1500},
                   {300, 10000000, 1500},
                   {100, 2000000, 500},
                   {300, 10000000, 1500},
                   {100, 5000000, 500}},
                  {{5459, 5228565860, 35538},
                   {6000, 6000000000, 40000},
                   {6000, 6000000000, 40000},
                   {2000, 2000000000, 10000},
                   {6000, 6000000000, 40000},
                   {2000, 2000000000, 20000}},
                  {{12, 6000000000, 100001},
                   {12, 6000000000, 120000},
                   {15, 6000000000, 150000},
                   {5, 2000000000, 50000},
                   {15, 6000000000, 150000},
                   {5, 2000000000, 50000}},
                  {{16400, 7, 16020},
                   {20000, 8, 20000},
                   {20000, 8, 20000},
                   {5000, 2, 5000},
                   {20000, 10, 20000},
                   {10000, 5, 10000}}};
    const QString left = QStringLiteral("グラフ 1");
    for (const auto& v : values) {
        scoring::RfmTallies t;
        t.grpNinzu = {0, v.largest[0], 0, 0, 0, 0};
        t.grpKingaku = {0, 0, 0, 0, 0, v.largest[1]};
        t.grpRaiten = {v.largest[2], 0, 0, 0, 0, 0};
        for (const auto& k : kinds) {
            const std::string what = std::string(k.right) + " " + std::to_string(v.largest[0]);
            // The left chart keeps its own kind, 3-D columns.
            const SheetContent c = groupContent(t, QStringLiteral("0"), QString::fromLatin1(k.right));
            ASSERT_EQ(c.chartKinds.size(), 3u) << what;
            std::map<QString, ChartScale> scales;
            for (const ChartScale& s : c.chartScales)
                scales.emplace(s.chart, s);
            ASSERT_EQ(scales.size(), c.chartScales.size()) << what;
            ASSERT_TRUE(scales.count(left)) << what;
            EXPECT_EQ(scales.at(left).maximum, v.endInDepth[0]) << what;
            EXPECT_EQ(scales.at(left).step, v.stepInDepth[0]) << what;
            for (std::size_t i = 0; i < 3; ++i) {
                const ChartKind& chart = c.chartKinds[i];
                EXPECT_EQ(chart.categoryLabelAngle, k.angle) << what << " " << i;
                const auto scale = scales.find(chart.chart);
                ASSERT_EQ(scale != scales.end(), k.axis) << what << " " << i;
                if (!k.axis) continue;
                const double end = k.bars ? v.barsEnd[i] : k.inDepth ? v.endInDepth[i] : v.end[i];
                const double step = k.bars ? v.barsEnd[i] : k.inDepth ? v.stepInDepth[i] : v.step[i];
                EXPECT_EQ(scale->second.maximum, end) << what << " " << i;
                EXPECT_EQ(scale->second.step, step) << what << " " << i;
            }
        }
    }
    // The left chart's kinds: its own 3-D columns and clustered columns end
    // on a mark, its shares are left to the engine.
    scoring::RfmTallies t;
    t.grpNinzu = {3, 17, 0, 0, 0, 0};
    const struct {
        const char* kind;
        double end, step;  // none for 0
    } lefts[] = {{"1", 20, 10}, {"2", 20, 5}, {"3", 0, 0}};
    for (const auto& l : lefts) {
        const SheetContent c = groupContent(t, QString::fromLatin1(l.kind), QStringLiteral("1"));
        const auto scale = std::find_if(c.chartScales.begin(), c.chartScales.end(),
                                        [&](const ChartScale& s) { return s.chart == left; });
        ASSERT_EQ(scale != c.chartScales.end(), l.end > 0) << l.kind;
        if (scale == c.chartScales.end()) continue;
        EXPECT_EQ(scale->maximum, l.end) << l.kind;
        EXPECT_EQ(scale->step, l.step) << l.kind;
    }
}

TEST(ReportContent, ChartKindCodes) {
    const auto none = std::nullopt;
    const struct {
        const char* kind;
        std::optional<int> type;
        std::optional<int> left;  // "グラフ 1" of "グループ値"
        bool legend = false;      // the parts named in a legend, not on the parts
    } cases[] = {{"1", 5, none, true}, {"2", 51, 51},      {"3", 57, 53},     {"4", -4120, none, true},
                 {"5", 65, none},      {"6", 92, none},    {"0", none, none}, {"7", none, none},
                 {"", none, none},     {"11", none, none}, {"22", none, none}};
    for (const auto& x : cases) {
        EXPECT_EQ(chartTypeOfKind(QString::fromLatin1(x.kind)), x.type) << x.kind;
        EXPECT_EQ(leftChartTypeOfKind(QString::fromLatin1(x.kind)), x.left) << x.kind;
        if (x.type) {
            EXPECT_EQ(params::charts::namesPartsInLegend(*x.type), x.legend) << x.kind;
        }
    }
}

TEST(ReportContent, DecileValuesRunningCount) {
    scoring::DecileTallies t;
    t.decNinzu = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    t.decKingaku = {300, 200, 100, 0, 0, 0, 0, 0, 0, 0};
    const SheetContent c = decileContent(t, QStringLiteral("1"));
    const double amounts[10] = {300, 200, 100, 0, 0, 0, 0, 0, 0, 0};
    const double running[10] = {1, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(numberAt(c, cellName(2 + i, 2)), amounts[i]) << i;
        EXPECT_EQ(numberAt(c, cellName(2 + i, 5)), running[i]) << i;
    }
    ASSERT_EQ(c.chartKinds.size(), 1u);
    EXPECT_EQ(c.chartKinds[0].chart, QStringLiteral("みぎ２"));
    EXPECT_EQ(c.chartKinds[0].typeCode, office::chart_type::Pie);
    EXPECT_TRUE(decileContent(t, QStringLiteral("0")).chartKinds.empty());
}

// The decile chart's value axis ends on a labelled step in every kind that
// has one, as the charts of "グループ値" do.
TEST(ReportContent, DecileChartAxisEndsOnALabelledStep) {
    scoring::DecileTallies t;
    t.decKingaku = {16400, 200, 100, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* kind;
        double end, step;  // none for 0
    } cases[] = {{"1", 0, 0},        {"2", 20000, 5000},  {"3", 20000, 20000}, {"4", 0, 0},
                 {"5", 20000, 5000}, {"6", 20000, 10000}, {"0", 0, 0}};
    for (const auto& x : cases) {
        const SheetContent c = decileContent(t, QString::fromLatin1(x.kind));
        ASSERT_EQ(c.chartScales.size(), x.end > 0 ? 1u : 0u) << x.kind;
        if (c.chartScales.empty()) continue;
        EXPECT_EQ(c.chartScales[0].chart, QStringLiteral("みぎ２")) << x.kind;
        EXPECT_EQ(c.chartScales[0].maximum, x.end) << x.kind;
        EXPECT_EQ(c.chartScales[0].step, x.step) << x.kind;
    }
}

}  // namespace
}  // namespace kx::report
