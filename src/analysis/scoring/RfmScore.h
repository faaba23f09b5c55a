#pragma once
// RFM scoring of the work table: rank R from the days since the last purchase,
// F from the number of purchases, M from the amount in thousands of yen; the
// code, its group letter and the day count are written back into every row,
// and per-cell and per-group tallies are kept for the report sheets.

#include "analysis/scoring/RfmCells.h"
#include "analysis/scoring/RfmRanks.h"
#include "analysis/scoring/RunProgress.h"
#include "analysis/scoring/WorkTable.h"

#include <QString>
#include <array>
#include <cstdint>

namespace kx::workdb {
class WorkDatabase;
}

namespace kx::scoring {

struct RfmSettings {
    QString baseDate;  // YYYYMMDD
    Thresholds rankR, rankF, rankM;
    std::array<QString, kCellCount> groups;  // groups[0] is cell index 1
};

inline constexpr int kGroupCount = 6;
// Group index 1..6 of "A".."E", "X" (exact comparison); 0 for any other letter.
int groupIndex(const QString& letter);
QString groupLetter(int index);

// The run's tallies; arrays are indexed from 0 (cell index 1 / group "A" at 0).
// Amounts are kept in whole yen: a cell's amount in thousands of yen is
// celAmountYen / 1000, exact to the yen.
struct RfmTallies {
    Thresholds kaiRankR, kaiRankF, kaiRankM;   // copies taken at the start
    QString kaiKijyun;                         // base date "YYYY/MM/DD"
    std::array<QString, kCellCount> kaiGroup;  // copy of the group table
    std::array<std::int64_t, kCellCount> celNinzu{};
    std::array<std::int64_t, kCellCount> celAmountYen{};
    std::array<std::int64_t, kGroupCount> grpNinzu{};
    std::array<std::int64_t, kGroupCount> grpKingaku{};  // yen
    std::array<std::int64_t, kGroupCount> grpRaiten{};   // purchases
    std::int64_t celNinzuMax = 0;
    std::int64_t celAmountYenMax = 0;
    std::int64_t rows = 0;

    double celKingaku(int index) const {  // thousands of yen, cell index 1..125
        return static_cast<double>(celAmountYen[static_cast<std::size_t>(index - 1)]) / 1000.0;
    }
    double celKingakuMax() const { return static_cast<double>(celAmountYenMax) / 1000.0; }
};

// Whether the base date is a real calendar date (the run stops before scoring otherwise).
bool baseDateValid(const QString& yyyymmdd);

// Scores every row of the table. False (with the engine's reason) when the
// table cannot be read or written; the rows are then left as they were.
bool SP_Rfm_Score(workdb::WorkDatabase& db, const QString& table, const RfmSettings& settings,
                  PhaseLines& lines, RfmTallies& tallies, QString* error = nullptr);

// The same for the rows the import left in memory (SP_Import_Read): each row
// is scored and written into a new work table once, with its scores.
bool SP_Rfm_Score(workdb::WorkDatabase& db, const WorkRows& rows, const RfmSettings& settings,
                  PhaseLines& lines, RfmTallies& tallies, QString* error = nullptr);

}  // namespace kx::scoring
