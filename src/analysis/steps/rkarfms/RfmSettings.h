#pragma once
// What the two screens of the RFM setting step show, without windows: the
// copy from the record when the step starts and back into it at F12, and the
// check of the base date and the thresholds. The screens only show and take
// these values; every field of the record not named here passes through.

#include "analysis/params/AnalysisParam.h"
#include "analysis/steps/frame/ColumnLists.h"
#include "analysis/steps/rkarfms/GroupGrid.h"
#include "platform/ui/MessageBox.h"

#include <QString>
#include <array>
#include <optional>

namespace kx::rkarfms {

// One threshold box per rank, [1..5] (element 0 unused).
using RankTexts = std::array<QString, 6>;
enum class Measure { R, F, M };
inline constexpr Measure kMeasures[] = {Measure::R, Measure::F, Measure::M};

// The nine outputs in the order of their check boxes chkP10, chkP20, chkP25,
// chkP30, chkP31, chkP40, chkP41, chkP50, chkP51.
inline constexpr int kOutputs = 9;
// The six groups of the customer list, A..E and unclassified.
inline constexpr int kListGroups = 6;

struct RfmSettings {
    // First screen.
    QString fileLabel;
    QString baseDate;                // the eight digits the date box takes; from the box: its number as text
    std::array<RankTexts, 3> ranks;  // by Measure
    Group paintGroup = Group::X;
    GroupGrid grid;
    // Output screen.
    std::array<bool, kOutputs> outputs{};
    int chartLeft = 1;   // 1..3
    int chartRight = 4;  // 1..6
    int listOrder = 1;   // 1..3
    std::array<bool, kListGroups> listGroups{};
    steps::ColumnChoice columns;

    RankTexts& rank(Measure m) { return ranks[static_cast<std::size_t>(m)]; }
    const RankTexts& rank(Measure m) const { return ranks[static_cast<std::size_t>(m)]; }
};

// The record into the screens' values: thresholds trimmed of half-width
// blanks, values outside their sets leaving the screens' defaults.
RfmSettings settingsFromRecord(const typAnalysisParam& p);
// The screens' values into the record: each option group reset to "0"
// before it is set, thresholds as they stand, entries 1 .. 100 of the chosen
// columns emptied before the chosen ones are stored.
void storeSettings(const RfmSettings& s, typAnalysisParam& p);

// A failed check: the message, its icon and the box that gets the focus
// (rank 0: the date box).
struct RankFault {
    QString message;
    ui::Icon icon;
    Measure measure;
    int rank;
};
// The base date (0: none) and the thresholds, each read by its leading
// number; rank 1 is never read.
std::optional<RankFault> SP_Rank_Check(qint64 baseDate, const std::array<RankTexts, 3>& ranks);

// The fixed sets of the four buttons: "サンプル設定" all three measures, each
// invalid set its own measure only (the other measures untouched).
struct FixedSet {
    Measure measure;
    std::array<const char*, 5> values;  // rank 5 .. rank 1
};
inline constexpr FixedSet kSampleSet[] = {{Measure::R, {"30", "60", "90", "180", "180"}},
                                          {Measure::F, {"50", "30", "10", "2", "2"}},
                                          {Measure::M, {"1000", "500", "200", "100", "100"}}};
inline constexpr FixedSet kInvalidR = {Measure::R, {"9995", "9996", "9997", "9998", "9999"}};
inline constexpr FixedSet kInvalidF = {Measure::F, {"9999", "9998", "9997", "9996", "9995"}};
inline constexpr FixedSet kInvalidM = {Measure::M, {"999999", "999998", "999997", "999996", "999995"}};

void applyFixedSet(const FixedSet& set, std::array<RankTexts, 3>& ranks);

// One press of a threshold adjuster button: ranks 5 to 2, each read by its
// leading number (no number: 0), changed by delta, held at 0 going down and
// written back as a plain number; rank 1 then takes the text of rank 2.
void SP_Rank_Step(RankTexts& ranks, int delta);

// A text without its half-width blanks at both ends (a full-width blank is
// part of the text).
QString trimBlanks(const QString& text);

}  // namespace kx::rkarfms
