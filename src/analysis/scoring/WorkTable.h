#pragma once
// The work table of a run: one row per customer key. The three key columns
// carry the key collation (platform/workdb/KeyCollation.h): "abc", "ABC" and
// "ＡＢＣ" are one customer, for the unique index FRMKEY, for every lookup and
// for every ORDER BY over the keys. Amounts are 64-bit integers.
//
// RFM run:    T1KeyData1..3, RFM値, グループ, 日数, T1SakRgk, T1SakRik, T1SakHby, 列NNN...
// Decile run: T1KeyData1..3, T1KinGaku, DesiruTi, 列NNN...
// 列NNN is one column per distinct column position NNN of work file 1 chosen
// for the customer list.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx::workdb {
class WorkDatabase;
class Statement;
}  // namespace kx::workdb

namespace kx::scoring {

enum class RunKind { Rfm, Decile };

inline const QString kWorkTable = QStringLiteral("WrkInDat1");
inline const QString kKeyIndex = QStringLiteral("FRMKEY");

// "列" followed by the position as three digits (5 gives 列005).
QString outputColumnName(int position);

// The column names of the table, in table order.
QStringList workTableColumns(RunKind kind, const std::vector<int>& outputPositions);

// CREATE TABLE and CREATE UNIQUE INDEX texts; identifiers quoted, no data.
QString createTableSql(RunKind kind, const std::vector<int>& outputPositions);
QString createIndexSql();

// A text kept in WorkRows::texts.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// One customer as the import gathers it, before its row is written.
struct WorkRow {
    std::int64_t amount = 0;
    std::int64_t purchases = 0;    // RFM
    std::int32_t lastDate = 0;     // RFM: YYYYMMDD
    std::array<TextSpan, 3> keys;  // UTF-8, as stored
    std::size_t firstOutput = 0;   // of its values in WorkRows::outputs
};

// The work table in memory: one row per customer, in the order the customers
// first appear in work file 1 (the order of the rows in the table). The texts
// of all rows lie in one buffer: no allocation per value to make or free.
struct WorkRows {
    RunKind kind = RunKind::Rfm;
    std::vector<int> outputPositions;
    std::vector<WorkRow> rows;
    std::vector<TextSpan> outputs;  // UTF-8, one per output position and row
    std::string texts;

    TextSpan keep(QByteArrayView utf8) {
        const TextSpan span{texts.size(), static_cast<std::size_t>(utf8.size())};
        texts.append(utf8.data(), span.size);
        return span;
    }
    QByteArrayView text(TextSpan span) const {
        return QByteArrayView(texts.data() + span.offset, static_cast<qsizetype>(span.size));
    }
};

// The scores of a row, as stored: RFM値, グループ, 日数 (RFM) or DesiruTi
// (decile, the first only); empty before the scoring.
using RowScores = std::array<QByteArrayView, 3>;

// Writes a new work table: the table, then its rows, then the unique index
// (one sort instead of a tree insertion per row; the rows are unique by key
// already), all in one transaction. Rows go in many at a time, in their order;
// the rows and their texts must stay as they are until finish.
class WorkTableWriter {
public:
    WorkTableWriter(workdb::WorkDatabase& db, RunKind kind, const std::vector<int>& outputPositions);
    ~WorkTableWriter();
    // Drops an old table, begins the transaction and creates the table.
    bool begin();
    bool add(const WorkRows& rows, const WorkRow& row, const RowScores& scores);
    // Writes the rows still waiting, builds the index and commits.
    bool finish(const WorkRows& rows);
    // Rolls back what was written; the engine's reason for the failure.
    QString fail();

private:
    struct Pending {
        const WorkRow* row = nullptr;
        std::array<std::string, 3> scores;
    };
    // Rows per statement, and the bound values a statement may hold.
    static constexpr int kBatchRows = 64;
    static constexpr int kMaxBound = 999;
    void bind(workdb::Statement& insert, int first, const WorkRows& rows, const Pending& p);

    workdb::WorkDatabase& db_;
    RunKind kind_;
    const std::vector<int>& outputPositions_;
    std::unique_ptr<workdb::Statement> insert_;  // one row
    std::unique_ptr<workdb::Statement> batch_;   // batchRows_ rows
    int columns_ = 0;
    int batchRows_ = 1;
    std::vector<Pending> pending_;
    int count_ = 0;
    bool open_ = false;
};

}  // namespace kx::scoring
