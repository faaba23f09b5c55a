/*
 * Wraps the work-database calls of a run, turning the database's bool results into the "OK"/"NG"
 * strings the run frame compares. Where a failure stops the run, it also shows a message box.
 */
#include "analysis/run/frame/DaoRoutines.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"

namespace kx::run {

void SP_Dao_WsOpen() {
    QString why;
    // Returns at once when the engine can be used; otherwise why holds the reason, which is shown
    // above the fixed text before the program ends with code 0.
    if (workdb::WorkDatabase::engineReady(&why)) return;
    ui::showMessage(why + QChar(u'\r') + QStringLiteral("ワークスペース　OPEN ERR "));
    app::endProgram(0);
}

void SP_Dao_WsClose(workdb::WorkDatabase& db) { db.close(); }

void SP_Dao_DbOpen(const QString& path, workdb::WorkDatabase& db, QString& result) {
    result = db.open(path) ? QStringLiteral("OK") : QStringLiteral("NG");
}

void SP_Dao_DbClose(workdb::WorkDatabase& db) { db.close(); }

void SP_Dao_DbCreate(const QString& path, workdb::WorkDatabase& db, QString& result) {
    if (!db.create(path)) {
        ui::showMessage(QStringLiteral("ワークファイルの作成ができませんでした"));
        result = QStringLiteral("NG");
        return;
    }
    result = QStringLiteral("OK");
}

}  // namespace kx::run
