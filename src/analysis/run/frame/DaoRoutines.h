#pragma once
// Opening, creating and closing the work database of a run, with the
// messages the user sees when that fails.

#include "platform/workdb/WorkDatabase.h"

#include <QString>

namespace kx::run {

inline const QString kWorkDbName = QStringLiteral("分析WORK.MDB");

// Makes sure the database engine can be used; otherwise shows the reason and
// "ワークスペース　OPEN ERR " and ends the program (nothing is started).
void SP_Dao_WsOpen();
void SP_Dao_WsClose(workdb::WorkDatabase& db);

// "OK" or "NG"; no message.
void SP_Dao_DbOpen(const QString& path, workdb::WorkDatabase& db, QString& result);
void SP_Dao_DbClose(workdb::WorkDatabase& db);

// Deletes the file at path, creates the database anew and opens it. On a
// failure shows "ワークファイルの作成ができませんでした" and gives "NG".
void SP_Dao_DbCreate(const QString& path, workdb::WorkDatabase& db, QString& result);

}  // namespace kx::run
