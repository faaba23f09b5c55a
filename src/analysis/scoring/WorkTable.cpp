#include "analysis/scoring/WorkTable.h"

#include "platform/workdb/KeyCollation.h"
#include "platform/workdb/WorkDatabase.h"

#include <cstdio>

namespace kx::run {

using workdb::quoteIdentifier;

QString outputColumnName(int position) {
    return QStringLiteral("列") + QStringLiteral("%1").arg(position, 3, 10, QChar(u'0'));
}

QStringList workTableColumns(RunKind kind, const std::vector<int>& outputPositions) {
    QStringList cols{QStringLiteral("T1KeyData1"), QStringLiteral("T1KeyData2"),
                     QStringLiteral("T1KeyData3")};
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
            type = collate;
        } else if (c == QStringLiteral("T1SakRgk") || c == QStringLiteral("T1SakRik") ||
                   c == QStringLiteral("T1KinGaku")) {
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

WorkTableWriter::WorkTableWriter(workdb::WorkDatabase& db, RunKind kind, const std::vector<int>& outputPositions)
    : db_(db), kind_(kind), outputPositions_(outputPositions) {}

WorkTableWriter::~WorkTableWriter() {
    if (open_)
        fail();
}

bool WorkTableWriter::begin() {
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(kWorkTable));
    if (!db_.begin())
        return false;
    open_ = true;
    if (!db_.exec(createTableSql(kind_, outputPositions_)))
        return false;
    QStringList quoted;
    QStringList marks;
    for (const QString& c : workTableColumns(kind_, outputPositions_)) {
        quoted << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    insert_ = db_.prepare(QStringLiteral("INSERT INTO ") + quoteIdentifier(kWorkTable) + QStringLiteral(" (") +
                          quoted.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') +
                          QStringLiteral(")"));
    return insert_ != nullptr;
}

bool WorkTableWriter::add(const WorkRows& rows, const WorkRow& row, const RowScores& scores) {
    int pos = 1;
    // An empty view has no data, which the engine would store as NULL.
    const auto text = [&](QByteArrayView v) {
        insert_->bindUtf8InPlace(pos++, v.isEmpty() ? "" : v.data(), static_cast<int>(v.size()));
    };
    for (const TextSpan& k : row.keys)
        text(rows.text(k));
    if (kind_ == RunKind::Rfm) {
        for (QByteArrayView v : scores)
            text(v);
        insert_->bind(pos++, row.amount);
        insert_->bind(pos++, row.purchases);
        char date[16];
        const int len = std::snprintf(date, sizeof date, "%08d", row.lastDate);
        text(QByteArrayView(date, len));
    } else {
        insert_->bind(pos++, row.amount);
        text(scores[0]);
    }
    for (std::size_t i = 0; i < outputPositions_.size(); ++i)
        text(rows.text(rows.outputs[row.firstOutput + i]));
    return insert_->run();
}

bool WorkTableWriter::finish() {
    insert_.reset();
    if (!db_.exec(createIndexSql()) || !db_.commit())
        return false;
    open_ = false;
    return true;
}

QString WorkTableWriter::fail() {
    const QString why = db_.lastError();
    insert_.reset();
    if (open_)
        db_.rollback();
    open_ = false;
    return why;
}

}  // namespace kx::run
