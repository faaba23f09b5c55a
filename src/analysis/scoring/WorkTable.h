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

#include <QString>
#include <QStringList>
#include <vector>

namespace kx::run {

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

}  // namespace kx::run
