#include "analysis/scoring/WorkTable.h"

#include "platform/workdb/KeyCollation.h"
#include "platform/workdb/WorkDatabase.h"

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

}  // namespace kx::run
