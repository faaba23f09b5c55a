#pragma once
// Decile scoring: customers ordered by total amount, highest first, cut into
// deciles of lngDecSize customers (N / 10 rounded half to even, at least 1);
// decile 10 takes the rest. Customers with equal amounts keep the order of
// their rows; a decile boundary may fall between them.

#include "analysis/scoring/RunProgress.h"
#include "analysis/scoring/WorkTable.h"

#include <QString>
#include <array>
#include <cstdint>

namespace kx::workdb {
class WorkDatabase;
}

namespace kx::scoring {

struct DecileTallies {
    std::int64_t decSize = 0;
    std::array<std::int64_t, 10> decNinzu{};    // [0] is decile 1
    std::array<std::int64_t, 10> decKingaku{};  // yen
    std::int64_t rows = 0;
};

// N / 10 rounded half to even; 1 when that gives 0.
std::int64_t decileSize(std::int64_t customers);

// Writes "01".."10" into DesiruTi of every row and fills the tallies.
bool SP_Decile_Score(workdb::WorkDatabase& db, const QString& table, std::int64_t customers,
                     PhaseLines& lines, DecileTallies& tallies, QString* error = nullptr);

// The same for the rows the import left in memory (SP_Import_Read), whose
// number is N: each row is written into a new work table once, with its decile.
bool SP_Decile_Score(workdb::WorkDatabase& db, const WorkRows& rows, PhaseLines& lines,
                     DecileTallies& tallies, QString* error = nullptr);

}  // namespace kx::scoring
