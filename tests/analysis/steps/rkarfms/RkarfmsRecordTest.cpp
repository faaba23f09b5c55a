// The RFM setting step without windows: the record into the screens' values
// and back, the check of date and thresholds, the group grid and the chosen
// customer columns.

#include "support/StepTestSupport.h"

#include "analysis/steps/frame/ColumnLists.h"
#include "analysis/steps/rkarfms/RfmSettings.h"

#include <gtest/gtest.h>
#include <map>

using namespace kx;
using namespace kx::rkarfms;

namespace {

// Drives the settings through the record file, with no windows.
class RkarfmsRecord : public test::StepTest {
protected:
    // Writes `in`, rereads it, builds the settings, applies `change`, stores them over the reread
    // record, then writes and rereads again. Every expectation therefore passes through the file
    // format twice.
    typAnalysisParam roundTrip(const typAnalysisParam& in, const std::function<void(RfmSettings&)>& change) {
        writeParams(in);
        const typAnalysisParam read = written();
        RfmSettings s = settingsFromRecord(read);
        // An empty std::function is allowed and means the values are stored back untouched.
        if (change) change(s);
        // Starts from the reread record, so fields that the settings do not own come through. The
        // date column and the output book name are checked for this at the end of the first test.
        typAnalysisParam out = read;
        storeSettings(s, out);
        writeParams(out);
        return written();
    }
};

// Builds a record with one customer source (format "1", KobSyKb "1"). File titles go into side 1
// from index 1, and the stored chosen titles go into RtaM1Sitei from index 1. Chosen positions are
// left as SP_Param_Init set them.
typAnalysisParam withColumns(const QStringList& titles, const QStringList& stored) {
    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprFormatS = QStringLiteral("1");
    p.strSprKobSyKb = QStringLiteral("1");
    p.intSprGaiRetS[1] = static_cast<std::int16_t>(titles.size());
    for (int j = 0; j < titles.size(); ++j)
        p.strSprGaiRetN[1][static_cast<std::size_t>(j + 1)] = titles[j];
    p.intRtaM1TitSu = static_cast<std::int16_t>(stored.size());
    for (int i = 0; i < stored.size(); ++i)
        p.strRtaM1Sitei[static_cast<std::size_t>(i + 1)] = stored[i];
    return p;
}

}  // namespace

TEST_F(RkarfmsRecord, NewParametersThenADateSampleThresholdsAndOneOutput) {
    typAnalysisParam in = withColumns({QStringLiteral("会員番号"), QStringLiteral("氏名")}, {});
    in.strSprGaiFnam[1] = QStringLiteral("/data/顧客.xls");
    in.strSprGaiShet[1] = QStringLiteral("Sheet1");
    in.strRfmRfmHizk = QStringLiteral("購入日");
    in.strSprOutBokN = QStringLiteral("/data/結果.xls");
    writeParams(in);
    // Settings read from a record that holds no RFM values yet.
    const RfmSettings fresh = settingsFromRecord(written());
    // The label is the source path with its sheet in parentheses.
    EXPECT_EQ(fresh.fileLabel, QStringLiteral("/data/顧客.xls (Sheet1)"));
    EXPECT_EQ(fresh.baseDate, QString());
    // All 15 threshold boxes (three measures, five ranks each) start empty.
    for (Measure m : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            EXPECT_EQ(fresh.rank(m)[static_cast<std::size_t>(rank)], QString());
    // A new record paints with X, and every cell of the grid starts unclassified.
    EXPECT_EQ(fresh.paintGroup, Group::X);
    EXPECT_EQ(fresh.grid, GroupGrid{});
    EXPECT_EQ(fresh.outputs, (std::array<bool, kOutputs>{}));
    EXPECT_EQ(fresh.chartLeft, 1);
    EXPECT_EQ(fresh.chartRight, 4);
    EXPECT_EQ(fresh.listOrder, 1);
    EXPECT_EQ(fresh.listGroups, (std::array<bool, kListGroups>{}));
    EXPECT_EQ(fresh.columns.available(), (QStringList{QStringLiteral("会員番号"), QStringLiteral("氏名")}));
    EXPECT_TRUE(fresh.columns.chosen().isEmpty());

    // The record as the file gives it back, before any RFM value is set.
    const typAnalysisParam before = written();
    // A date, the sample thresholds and the first output are all that change. Everything else must
    // be stored as the defaults.
    const typAnalysisParam out = roundTrip(before, [](RfmSettings& s) {
        s.baseDate = QStringLiteral("20100331");
        for (const FixedSet& set : kSampleSet)
            applyFixedSet(set, s.ranks);
        s.outputs[0] = true;
    });
    typAnalysisParam expected = before;
    expected.strRfmKijyunB = QStringLiteral("20100331");
    // The sample thresholds for ranks 1 to 5. R falls from 180 to 30, while F and M rise. In each
    // measure rank 1 repeats rank 2.
    const char *const r[5] = {"180", "180", "90", "60", "30"}, *f[5] = {"2", "2", "10", "30", "50"},
                      *m[5] = {"100", "100", "200", "500", "1000"};
    for (std::size_t i = 1; i <= 5; ++i) {
        expected.strRfmRanktiR[i] = QString::fromLatin1(r[i - 1]);
        expected.strRfmRanktiF[i] = QString::fromLatin1(f[i - 1]);
        expected.strRfmRanktiM[i] = QString::fromLatin1(m[i - 1]);
    }
    // "6" is the paint group X, numbered 1 to 6 from A. The 125 letters are all X because the grid
    // started empty.
    expected.strRfmRanOptG = QStringLiteral("6");
    for (std::size_t i = 1; i <= 125; ++i)
        expected.strRfmGrpAtiG[i] = QStringLiteral("X");
    // Only output 0 was ticked, so only P100 is "1" and every other output and group flag is
    // written as "0".
    expected.strRfmWrtP100 = QStringLiteral("1");
    for (QString* flag :
         {&expected.strRfmWrtP200, &expected.strRfmWrtP250, &expected.strRfmWrtP300, &expected.strRfmWrtP310,
          &expected.strRfmWrtP400, &expected.strRfmWrtP410, &expected.strRfmWrtP500, &expected.strRfmWrtP510,
          &expected.strRfmOutGrA0, &expected.strRfmOutGrB0, &expected.strRfmOutGrC0, &expected.strRfmOutGrD0,
          &expected.strRfmOutGrE0, &expected.strRfmOutGrX0})
        *flag = QStringLiteral("0");
    // The chart kinds 1 and 4, and the list order 1, are the defaults above, written as text.
    expected.strRfmWrtG200 = QStringLiteral("1");
    expected.strRfmWrtG300 = QStringLiteral("4");
    expected.strSprDeslSrt = QStringLiteral("1");
    // No chosen columns. All 100 names are cleared and every position is written as "0", not left
    // blank.
    expected.intRtaM1TitSu = 0;
    for (std::size_t i = 1; i <= 100; ++i) {
        expected.strRtaM1Sitei[i].clear();
        expected.intRtaM1Sitei[i] = QStringLiteral("0");
    }
    // Compares the whole record, so any field the round trip touched unexpectedly fails here.
    EXPECT_TRUE(out == expected);
    // Not set in the settings, yet kept because the round trip starts from the reread record.
    EXPECT_EQ(out.strRfmRfmHizk, QStringLiteral("購入日"));
    EXPECT_EQ(out.strSprOutBokN, QStringLiteral("/data/結果.xls"));
}

TEST_F(RkarfmsRecord, StoredValuesComeBackAsTheScreensShowThem) {
    const struct {
        const char* name;
        std::function<void(typAnalysisParam&)> stored;
        std::function<void(const typAnalysisParam&)> check;
    } cases[] = {
        {"a threshold with blanks around it",
         [](typAnalysisParam& p) { p.strRfmRanktiR[3] = QStringLiteral(" 30 "); },
         [](const typAnalysisParam& p) { EXPECT_EQ(p.strRfmRanktiR[3], QStringLiteral("30")); }},
        {"a threshold longer than its box",
         [](typAnalysisParam& p) { p.strRfmRanktiR[2] = QStringLiteral("12345"); },
         [](const typAnalysisParam& p) { EXPECT_EQ(p.strRfmRanktiR[2], QStringLiteral("12345")); }},
        {"values outside their sets",
         [](typAnalysisParam& p) {
             // Each value is outside its allowed set and comes back as that field's default, the
             // same defaults that a new record writes.
             p.strRfmRanOptG = QStringLiteral("7");
             p.strRfmWrtG200 = QStringLiteral("9");
             p.strRfmWrtG300 = QStringLiteral("0");
             p.strSprDeslSrt = QStringLiteral("x");
         },
         [](const typAnalysisParam& p) {
             EXPECT_EQ(p.strRfmRanOptG, QStringLiteral("6"));
             EXPECT_EQ(p.strRfmWrtG200, QStringLiteral("1"));
             EXPECT_EQ(p.strRfmWrtG300, QStringLiteral("4"));
             EXPECT_EQ(p.strSprDeslSrt, QStringLiteral("1"));
         }},
        {"values inside their sets",
         [](typAnalysisParam& p) {
             // Values inside their sets come back as stored. An output or group flag that was not
             // set comes back as "0".
             p.strRfmRanOptG = QStringLiteral("2");
             p.strRfmWrtG200 = QStringLiteral("3");
             p.strRfmWrtG300 = QStringLiteral("6");
             p.strSprDeslSrt = QStringLiteral("3");
             p.strRfmWrtP510 = QStringLiteral("1");
             p.strRfmOutGrX0 = QStringLiteral("1");
         },
         [](const typAnalysisParam& p) {
             EXPECT_EQ(p.strRfmRanOptG, QStringLiteral("2"));
             EXPECT_EQ(p.strRfmWrtG200, QStringLiteral("3"));
             EXPECT_EQ(p.strRfmWrtG300, QStringLiteral("6"));
             EXPECT_EQ(p.strSprDeslSrt, QStringLiteral("3"));
             EXPECT_EQ(p.strRfmWrtP510, QStringLiteral("1"));
             EXPECT_EQ(p.strRfmOutGrX0, QStringLiteral("1"));
             EXPECT_EQ(p.strRfmOutGrA0, QStringLiteral("0"));
         }},
        {"grid letters, damaged ones unclassified",
         [](typAnalysisParam& p) {
             // Only the single upper-case letters A to E are kept. A lower-case letter, an empty
             // text and two letters all come back as X.
             const char* const letters[] = {"A", "B", "C", "D", "E", "a", "", "AB"};
             for (std::size_t i = 0; i < std::size(letters); ++i)
                 p.strRfmGrpAtiG[i + 1] = QString::fromLatin1(letters[i]);
         },
         [](const typAnalysisParam& p) {
             const char* const letters[] = {"A", "B", "C", "D", "E", "X", "X", "X"};
             for (std::size_t i = 0; i < std::size(letters); ++i)
                 EXPECT_EQ(p.strRfmGrpAtiG[i + 1], QString::fromLatin1(letters[i])) << i + 1;
         }},
        {"titles outside ASCII, byte for byte",
         [](typAnalysisParam& p) {
             // The stored choice "㈱名" is the second file title, so its position comes back as "2".
             // The titles must survive the file unchanged.
             p = withColumns({QStringLiteral("会員～番号①"), QStringLiteral("㈱名")},
                             {QStringLiteral("㈱名")});
         },
         [](const typAnalysisParam& p) {
             EXPECT_EQ(p.intRtaM1TitSu, 1);
             EXPECT_EQ(p.strRtaM1Sitei[1], QStringLiteral("㈱名"));
             EXPECT_EQ(p.intRtaM1Sitei[1], QStringLiteral("2"));
             EXPECT_EQ(p.strSprGaiRetN[1][1], QStringLiteral("会員～番号①"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typAnalysisParam p;
        SP_Param_Init(p);
        c.stored(p);
        // No change: only the record, the file format and the settings are tested.
        c.check(roundTrip(p, {}));
    }
}

// KobSyKb and format together pick the source named in the label. "1"/"1" gives source 1 and
// "2"/"1" gives source 2. "1"/"2" gives an empty label, and two empty fields fall back to source
// 2.
TEST(RkarfmsRecordFill, TheFileLabelNamesTheSourceTheStepAnalyses) {
    const struct {
        const char* files;
        const char* format;
        const char* label;
    } cases[] = {{"1", "1", "顧客.xls (顧客)"},
                 {"2", "1", "明細.xls (明細)"},
                 {"1", "2", ""},
                 {"", "", "明細.xls (明細)"}};
    for (const auto& c : cases) {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprKobSyKb = QString::fromLatin1(c.files);
        p.strSprFormatS = QString::fromLatin1(c.format);
        p.strSprGaiFnam[1] = QStringLiteral("顧客.xls");
        p.strSprGaiShet[1] = QStringLiteral("顧客");
        p.strSprGaiFnam[2] = QStringLiteral("明細.xls");
        p.strSprGaiShet[2] = QStringLiteral("明細");
        EXPECT_EQ(settingsFromRecord(p).fileLabel, QString::fromUtf8(c.label)) << c.files << "/" << c.format;
    }
}

TEST(RkarfmsRankCheck, FirstFaultInTheCheckOrder) {
    using Ranks = std::array<RankTexts, 3>;
    // The sample thresholds, which pass the check.
    Ranks sample;
    for (const FixedSet& set : kSampleSet)
        applyFixedSet(set, sample);
    // Overwrites ranks 5, 4, 3 and 2 of one measure in that order, so the first text given is rank
    // 5. Rank 1 keeps the sample value.
    auto with = [&sample](Measure m, std::array<const char*, 4> fiveToTwo) {
        Ranks r = sample;
        for (std::size_t k = 0; k < 4; ++k)
            r[static_cast<std::size_t>(m)][5 - k] = QString::fromLatin1(fiveToTwo[k]);
        return r;
    };
    // Every box is empty, so every threshold reads as 0.
    Ranks empty;
    // All three invalid sets applied. The check still reports no fault for them.
    Ranks allInvalid = sample;
    for (const FixedSet& set : {kInvalidR, kInvalidF, kInvalidM})
        applyFixedSet(set, allInvalid);
    // Rank 1 is not among the checked values: "x" there gives no fault.
    Ranks rankOneX = sample;
    for (RankTexts& t : rankOneX)
        t[1] = QStringLiteral("x");
    // F from rank 5 to rank 2 reads 50, 30, 10, 0. Text with no digits reads as 0, and the values
    // still fall, so the check passes.
    Ranks lettersOnly = with(Measure::F, {"50", "30", "10", "abc"});
    // R from rank 5 to rank 2 reads 3, 6, 9, 12. Only the leading digits of "12abc" count, and the
    // values rise, so the check passes.
    Ranks leadingDigits = with(Measure::R, {"3", "6", "9", "12abc"});

    const QString r3 = QStringLiteral("ランク３より\r大きな値を設定してください");
    const struct {
        const char* name;
        qint64 date;
        Ranks ranks;
        std::optional<QString> message;
        ui::Icon icon;
        Measure measure;
        int rank;
    } cases[] = {
        {"no date", 0, sample, QStringLiteral("指定してください"), ui::Icon::None, Measure::R, 0},
        {"all boxes empty", 20100331, empty, r3, ui::Icon::Critical, Measure::R, 2},
        {"R 30, 60, 90, 90", 20100331, with(Measure::R, {"30", "60", "90", "90"}), r3, ui::Icon::Critical,
         Measure::R, 2},
        {"R 60, 60, 90, 180", 20100331, with(Measure::R, {"60", "60", "90", "180"}),
         QStringLiteral("ランク５より\r大きな値を設定してください"), ui::Icon::Critical, Measure::R, 4},
        {"F 50, 30, 30, 2", 20100331, with(Measure::F, {"50", "30", "30", "2"}),
         QStringLiteral("ランク４より\r小さな値を設定してください"), ui::Icon::Critical, Measure::F, 3},
        {"M 1000, 500, 500, 100", 20100331, with(Measure::M, {"1000", "500", "500", "100"}),
         QStringLiteral("ランク４より\r小さな値を設定してください"), ui::Icon::Critical, Measure::M, 3},
        {"the sample", 20100331, sample, std::nullopt, ui::Icon::None, Measure::R, 0},
        {"every invalid set", 20100331, allInvalid, std::nullopt, ui::Icon::None, Measure::R, 0},
        {"rank 1 of x", 20100331, rankOneX, std::nullopt, ui::Icon::None, Measure::R, 0},
        {"12abc reads 12", 20100331, leadingDigits, std::nullopt, ui::Icon::None, Measure::R, 0},
        {"abc reads 0", 20100331, lettersOnly, std::nullopt, ui::Icon::None, Measure::R, 0},
        {"abc reads 0, below rank 2", 20100331, with(Measure::F, {"50", "30", "abc", "2"}),
         QStringLiteral("ランク３より\r小さな値を設定してください"), ui::Icon::Critical, Measure::F, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = SP_Rank_Check(c.date, c.ranks);
        // A fault must appear exactly when the case expects a message. On no fault the other
        // fields are skipped.
        ASSERT_EQ(fault.has_value(), c.message.has_value());
        if (!fault) continue;
        EXPECT_EQ(fault->message, *c.message);
        EXPECT_EQ(fault->icon, c.icon);
        EXPECT_EQ(fault->measure, c.measure);
        EXPECT_EQ(fault->rank, c.rank);
    }
}

TEST(RkarfmsGrid, SampleLettersAndTheirCounts) {
    GroupGrid grid;
    // Fills the 125 cells from the sample letters.
    grid.SP_Grid_FromLetters(GroupGrid::sampleLetters());
    // Spot checks at both ends and the middle, including one of the sample's X cells.
    const std::map<int, Group> cells = {
        {1, Group::A}, {25, Group::D}, {50, Group::E}, {101, Group::B}, {119, Group::X}};
    for (auto [index, group] : cells)
        EXPECT_EQ(grid.at(index), group) << index;
    std::map<Group, int> counts;
    for (int i = 1; i <= 125; ++i)
        ++counts[grid.at(i)];
    // Counts over all 125 cells: 12 + 20 + 27 + 30 + 32 + 4 = 125.
    EXPECT_EQ(
        counts,
        (std::map<Group, int>{
            {Group::A, 12}, {Group::B, 20}, {Group::C, 27}, {Group::D, 30}, {Group::E, 32}, {Group::X, 4}}));
    GroupLetters back;
    // Writing the grid back must give exactly the letters it was read from.
    grid.SP_Grid_ToLetters(back);
    EXPECT_EQ(back, GroupGrid::sampleLetters());
}

TEST(RkarfmsColumns, ChosenColumnsLoadedAndStored) {
    // One-letter titles, so that each case lists what is available and what is chosen in file
    // order.
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
    const struct {
        const char* name;
        QStringList titles, stored;
        std::function<void(steps::ColumnChoice&)> act;
        QStringList available, chosen;
        QStringList positions;  // stored positions, in order
    } cases[] = {
        {"stored C, A", {a, b, c}, {c, a}, {}, {b}, {a, c}, {"1", "3"}},
        {"a stored title no longer in the file", {a, b}, {QStringLiteral("Z"), b}, {}, {a}, {b}, {"2"}},
        {"differing in case or width",
         {a, b},
         {QStringLiteral("a"), QStringLiteral("Ｂ")},
         {},
         {a, b},
         {},
         {}},
        {"two columns titled alike", {a, b, a}, {a}, {}, {b}, {a, a}, {"1", "1"}},
        {"choosing one of two alike",
         {a, b, a},
         {},
         [a](steps::ColumnChoice& ch) { ch.SP_Column_Add(a); },
         {b},
         {a},
         {"1"}},
        {"add all puts file order back",
         {a, b, c},
         {b},
         [c](steps::ColumnChoice& ch) {
             ch.SP_Column_Add(c);
             ch.SP_Column_AddAll();
         },
         {},
         {a, b, c},
         {"1", "2", "3"}},
        {"clear", {a, b, c}, {b}, [](steps::ColumnChoice& ch) { ch.clearChosen(); }, {a, b, c}, {}, {}},
        {"removing the first chosen",
         {a, b, c},
         {a, c},
         [](steps::ColumnChoice& ch) { ch.SP_Column_Remove(0); },
         {a, b},
         {c},
         {"3"}},
        {"no columns at all", {}, {a}, [](steps::ColumnChoice& ch) { ch.SP_Column_AddAll(); }, {}, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        typAnalysisParam p = withColumns(k.titles, k.stored);
        // Every position is set to "7" first, so storing must overwrite all 100 entries, writing
        // "0" past the last chosen column.
        for (std::size_t i = 1; i <= 100; ++i)
            p.intRtaM1Sitei[i] = QStringLiteral("7");
        steps::ColumnChoice choice;
        choice.load(p);
        if (k.act) k.act(choice);
        EXPECT_EQ(choice.available(), k.available);
        EXPECT_EQ(choice.chosen(), k.chosen);
        choice.store(p, true);
        // The count written is the number of chosen columns.
        EXPECT_EQ(p.intRtaM1TitSu, k.positions.size());
        for (int i = 1; i <= 100; ++i) {
            const auto n = static_cast<std::size_t>(i);
            EXPECT_EQ(p.strRtaM1Sitei[n], i <= k.chosen.size() ? k.chosen[i - 1] : QString()) << i;
            EXPECT_EQ(p.intRtaM1Sitei[n], i <= k.positions.size() ? k.positions[i - 1] : QStringLiteral("0"))
                << i;
        }
    }
}

// A file with 101 titles, one more than the record's 100 entries.
TEST(RkarfmsColumns, NeverPastTheHundredthEntry) {
    QStringList titles;
    for (int j = 1; j <= 101; ++j)
        titles << QStringLiteral("列%1").arg(j);
    // A record that counts more than it holds is read up to entry 100.
    typAnalysisParam p = withColumns(titles, titles.mid(0, 100));
    // The record claims 101 entries while holding 100.
    p.intRtaM1TitSu = 101;
    steps::ColumnChoice choice;
    choice.load(p);
    // Loading stops at entry 100 and does not read past the array.
    EXPECT_EQ(choice.chosen().size(), 100);
    EXPECT_TRUE(choice.fitsRecord());
    choice.SP_Column_AddAll();
    // "Add all" chooses 101 columns, which no longer fits the record. The screen test expects a
    // refusal when this is stored.
    EXPECT_FALSE(choice.fitsRecord());
}
