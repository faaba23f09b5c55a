#include "analysis/scoring/DecileScore.h"

#include "platform/workdb/WorkDatabase.h"
#include "shared/text/TextHelpers.h"

#include <cmath>
#include <vector>

namespace kx::decile {

std::int64_t decileSize(std::int64_t customers) {
    const auto size = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(customers) / 10.0));
    return size == 0 ? 1 : size;
}

bool SP_Decile_Score(workdb::WorkDatabase& db, const QString& table, std::int64_t customers,
                     run::PhaseLines& lines, DecileTallies& t, QString* error) {
    const int countLine = lines.openLine(QStringLiteral("デシル値計算中"));
    t = DecileTallies{};
    t.decSize = decileSize(customers);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    };
    const QString q = workdb::quoteIdentifier(table);
    auto read = db.prepare(QStringLiteral("SELECT rowid, \"T1KinGaku\" FROM ") + q +
                           QStringLiteral(" ORDER BY \"T1KinGaku\" DESC, rowid"));
    auto write =
        db.prepare(QStringLiteral("UPDATE ") + q + QStringLiteral(" SET \"DesiruTi\" = ?1 WHERE rowid = ?2"));
    if (!read || !write)
        return fail(db.lastError());
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    while (read->next())
        rows.emplace_back(read->integer(0), read->integer(1));
    if (read->failed())
        return fail(db.lastError());
    read.reset();
    if (!db.begin())
        return fail(db.lastError());
    int i = 1;
    std::int64_t j = 0;
    std::int64_t k = 0;
    for (const auto& [rowid, amount] : rows) {
        ++k;
        if (j >= t.decSize) {
            i = std::min(i + 1, 10);
            j = 0;
        }
        ++t.decNinzu[static_cast<std::size_t>(i - 1)];
        auto& sum = t.decKingaku[static_cast<std::size_t>(i - 1)];
        sum = saturatingAdd(sum, amount);
        ++j;
        write->bind(1, QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
        write->bind(2, rowid);
        if (!write->run())
            return fail(db.lastError());
        run::SP_Count_Disp(lines, countLine, k, 100);
    }
    if (!db.commit())
        return fail(db.lastError());
    t.rows = k;
    run::showCount(lines, countLine, k);
    return true;
}

}  // namespace kx::decile
