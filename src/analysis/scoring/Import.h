#pragma once
// Loading the work CSV files into the work table: one row per customer key,
// with the customer's purchases summed. Columns are read by their stored
// positions (1..255); a line holds at most 255 fields, the rest is dropped.
// Each work file is read up to 300000 data lines (a title line not counted);
// when a file is cut there, the result says so for the report's warning.
//
// Customers are gathered in memory under their keys as the key collation
// folds them (so "abc" and "ＡＢＣ" meet as the unique index would have them
// meet), and the rows are written once each, in the order their customers
// first appear: one pass over each file and no lookup in the database per line.

#include "analysis/scoring/RunProgress.h"
#include "analysis/scoring/WorkTable.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kx::workdb {
class WorkDatabase;
}

namespace kx::scoring {

inline constexpr int kMaxImportLines = 300000;
inline constexpr int kMaxFields = 255;

// One key column of a work file: used when its title is set; position 0 when
// the column is not in the file (every value then reads empty).
struct KeyColumn {
    bool used = false;
    int position = 0;
};

// What the import needs of the parameter record, already resolved to positions.
struct ImportSpec {
    RunKind kind = RunKind::Rfm;
    bool twoFiles = false;            // purchases in work file 2
    std::array<QString, 2> workFile;  // RKAWRK1.$$$, RKAWRK2.$$$
    std::array<bool, 2> titleLine{};  // first line holds titles
    std::array<std::array<KeyColumn, 3>, 2> keys{};
    int amountPosition = 0;  // amount, or unit price with a quantity
    bool hasQuantity = false;
    int quantityPosition = 0;
    int datePosition = 0;              // RFM: purchase date in the purchase file
    std::vector<int> outputPositions;  // distinct positions in work file 1
};

struct ImportResult {
    bool ok = false;
    QString error;  // why the import stopped (ok false)
    QString table;  // "WrkInDat1"
    std::int64_t customers = 0;
    bool keyMiss = false;       // a purchase found no customer
    bool badDate = false;       // a purchase date was not a date (RFM)
    bool badAmount = false;     // an amount beyond 64 bits was counted as 0
    std::array<bool, 2> cut{};  // work file i had more than 300000 data lines
};

class CsvBytes;

// The amount of a split line (the spec's amount column, or its unit price
// times its quantity), each field by the suite's money rule; nothing when it
// lies beyond 64 bits. Every reader of the work files counts amounts so.
std::optional<std::int64_t> lineAmount(const ImportSpec& spec, const CsvBytes& fields);

// Purchase dates read from their field bytes as YYYYMMDD, 0 for a text that
// is no real calendar date; the texts already seen are remembered, since a
// file repeats few distinct dates.
class PurchaseDates {
public:
    std::int32_t read(QByteArrayView raw);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>> seen_;
};

// Creates the work table and loads work file 1 (and 2 in two-file mode) in
// one transaction; on a failure nothing of the table stays filled.
ImportResult SP_Import_Main(workdb::WorkDatabase& db, const ImportSpec& spec, PhaseLines& lines);

// The same phases, leaving the customers in rows instead of the table: the
// scoring then writes each row once, with its scores (RfmScore.h, DecileScore.h).
ImportResult SP_Import_Read(const ImportSpec& spec, PhaseLines& lines, WorkRows& rows);

}  // namespace kx::scoring
