/*
 * Builds the work table's schema and fills the table from the rows an import gathered in memory.
 * begin drops any old table, opens a transaction, creates the table and prepares two inserts, one
 * for a single row and one for a whole batch. add holds each row until a batch is full and then
 * sends the batch at once; finish sends what is left row by row, builds the unique key index and
 * commits. fail, or the destructor while the transaction is still open, rolls everything back, so
 * the table exists only when it is complete.
 */
#include "analysis/scoring/WorkTable.h"

#include "platform/workdb/KeyCollation.h"
#include "platform/workdb/WorkDatabase.h"

#include <algorithm>

namespace kx::scoring {

using workdb::quoteIdentifier;

QString outputColumnName(int position) {
    // Width 3 is a minimum: 5 gives 列005, while 1234 gives 列1234.
    return QStringLiteral("列") + QStringLiteral("%1").arg(position, 3, 10, QChar(u'0'));
}

QStringList workTableColumns(RunKind kind, const std::vector<int>& outputPositions) {
    QStringList cols{QStringLiteral("T1KeyData1"), QStringLiteral("T1KeyData2"),
                     QStringLiteral("T1KeyData3")};
    // This order is the table's column order and also the order in which bind fills the
    // placeholders, so the two must change together.
    if (kind == RunKind::Rfm) {
        cols << QStringLiteral("RFM値") << QStringLiteral("グループ") << QStringLiteral("日数")
             << QStringLiteral("T1SakRgk") << QStringLiteral("T1SakRik") << QStringLiteral("T1SakHby");
    } else {
        cols << QStringLiteral("T1KinGaku") << QStringLiteral("DesiruTi");
    }
    for (int p : outputPositions)
        cols << outputColumnName(p);
    return cols;
}

QString createTableSql(RunKind kind, const std::vector<int>& outputPositions) {
    const QStringList cols = workTableColumns(kind, outputPositions);
    QStringList defs;
    const QString collate =
        QStringLiteral(" TEXT NOT NULL COLLATE ") + QString::fromLatin1(workdb::kKeyCollation);
    for (const QString& c : cols) {
        QString type = QStringLiteral(" TEXT");
        if (c.startsWith(QStringLiteral("T1KeyData"))) {
            // Key columns get the key collation, so the unique index and every lookup treat case
            // and width variants as one key.
            type = collate;
        } else if (c == QStringLiteral("T1SakRgk") || c == QStringLiteral("T1SakRik") ||
                   c == QStringLiteral("T1KinGaku")) {
            // Only the amount and purchase-count columns are numeric; the date, the scores and the
            // output columns stay text.
            type = QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
        }
        defs << quoteIdentifier(c) + type;
    }
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(kWorkTable) + QStringLiteral(" (") +
           defs.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString createIndexSql() {
    return QStringLiteral("CREATE UNIQUE INDEX ") + quoteIdentifier(kKeyIndex) + QStringLiteral(" ON ") +
           quoteIdentifier(kWorkTable) + QStringLiteral(" (\"T1KeyData1\", \"T1KeyData2\", \"T1KeyData3\")");
}

WorkTableWriter::WorkTableWriter(workdb::WorkDatabase& db, RunKind kind,
                                 const std::vector<int>& outputPositions)
    : db_(db), kind_(kind), outputPositions_(outputPositions) {}

WorkTableWriter::~WorkTableWriter() {
    if (open_) fail();
}

bool WorkTableWriter::begin() {
    // Its result is not checked: a missing table is no failure, and a real failure surfaces when
    // CREATE TABLE runs.
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(kWorkTable));
    if (!db_.begin()) return false;
    // Set as soon as the transaction exists, so a failure further down is still rolled back by
    // fail or by the destructor.
    open_ = true;
    if (!db_.exec(createTableSql(kind_, outputPositions_))) return false;
    const QStringList cols = workTableColumns(kind_, outputPositions_);
    columns_ = static_cast<int>(cols.size());
    // The batch statement binds batchRows_ times columns_ values and must stay within kMaxBound.
    // 13 columns give 999/13 = 76, capped to 64 rows; 29 columns give 34 rows; more than 999
    // columns still give 1 row.
    batchRows_ = std::max(1, std::min(kBatchRows, kMaxBound / columns_));
    QStringList quoted;
    QStringList marks;
    for (const QString& c : cols) {
        quoted << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO ") + quoteIdentifier(kWorkTable) +
                           QStringLiteral(" (") + quoted.join(u',') + QStringLiteral(") VALUES ");
    const QString values = QStringLiteral("(") + marks.join(u',') + QStringLiteral(")");
    QStringList batch;
    for (int i = 0; i < batchRows_; ++i)
        batch << values;
    insert_ = db_.prepare(insert + values);
    batch_ = db_.prepare(insert + batch.join(u','));
    pending_.resize(static_cast<std::size_t>(batchRows_));
    count_ = 0;
    return insert_ != nullptr && batch_ != nullptr;
}

bool WorkTableWriter::add(const WorkRows& rows, const WorkRow& row, const RowScores& scores) {
    // count_ is below batchRows_ on entry, because it goes back to 0 each time a batch is sent.
    Pending& p = pending_[static_cast<std::size_t>(count_++)];
    p.row = &row;
    for (std::size_t i = 0; i < scores.size(); ++i)
        p.scores[i].assign(scores[i].begin(), scores[i].end());
    if (count_ < batchRows_) return true;
    count_ = 0;
    // Placeholders are numbered across the whole batch: row i starts right after the i times
    // columns_ values of the rows before it.
    for (int i = 0; i < batchRows_; ++i)
        bind(*batch_, i * columns_, rows, pending_[static_cast<std::size_t>(i)]);
    return batch_->run();
}

void WorkTableWriter::bind(workdb::Statement& insert, int first, const WorkRows& rows, const Pending& p) {
    const WorkRow& row = *p.row;
    // Placeholder numbers start at 1.
    int pos = first + 1;
    // The row's own texts stay where they are until the statement has run;
    // the scores are copied. An empty view has no data, which the engine would
    // store as NULL.
    const auto text = [&](QByteArrayView v) {
        insert.bindUtf8InPlace(pos++, v.isEmpty() ? "" : v.data(), static_cast<int>(v.size()));
    };
    const auto copied = [&](const std::string& v) {
        insert.bindUtf8(pos++, v.data(), static_cast<int>(v.size()));
    };
    for (const TextSpan& k : row.keys)
        text(rows.text(k));
    if (kind_ == RunKind::Rfm) {
        for (const std::string& v : p.scores)
            copied(v);
        // The amount comes before the purchase count, matching the T1SakRgk, T1SakRik column
        // order.
        insert.bind(pos++, row.amount);
        insert.bind(pos++, row.purchases);
        // YYYYMMDD: eight digits, leading zeros kept.
        char date[8];
        std::int32_t v = row.lastDate;
        // Digits are taken from the right, so a short value is padded with zeros: 0 gives
        // "00000000" and 123 gives "00000123".
        for (int i = 7; i >= 0; --i, v /= 10)
            date[i] = static_cast<char>('0' + v % 10);
        insert.bindUtf8(pos++, date, 8);
    } else {
        insert.bind(pos++, row.amount);
        copied(p.scores[0]);
    }
    for (std::size_t i = 0; i < outputPositions_.size(); ++i)
        text(rows.text(rows.outputs[row.firstOutput + i]));
}

bool WorkTableWriter::finish(const WorkRows& rows) {
    // With 130 rows and 64-row batches, add has already sent two batches, and this loop writes the
    // last 2 rows one at a time.
    for (int i = 0; i < count_; ++i) {
        bind(*insert_, 0, rows, pending_[static_cast<std::size_t>(i)]);
        if (!insert_->run()) return false;
    }
    count_ = 0;
    // Both statements are released before the index is built and the transaction is committed.
    insert_.reset();
    batch_.reset();
    if (!db_.exec(createIndexSql()) || !db_.commit()) return false;
    // Cleared only after the commit succeeds, so a failed commit still leaves the rollback to fail
    // or to the destructor.
    open_ = false;
    return true;
}

QString WorkTableWriter::fail() {
    // The engine's error is read before the statements are released and the rollback runs.
    const QString why = db_.lastError();
    insert_.reset();
    batch_.reset();
    if (open_) db_.rollback();
    open_ = false;
    return why;
}

}  // namespace kx::scoring
