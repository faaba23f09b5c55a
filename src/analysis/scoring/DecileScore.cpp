/*
 * Gives each customer a decile from 1 to 10 by purchase amount, highest first. It works either on
 * a work-database table, updated in one transaction, or on rows in memory that are then written
 * out through WorkTableWriter. Both paths deal customers through DecileDealer in the same order,
 * highest amount first with ties in row order. The tallies are reset at the start and hold the
 * decile size and the customers and amount sum of each decile; the row count is added on success.
 */
#include "analysis/scoring/DecileScore.h"

#include "platform/workdb/WorkDatabase.h"
#include "shared/text/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::scoring {

// customers / 10, rounded to nearest under the current rounding mode, with a minimum of 1: 424
// gives 42, and 4 gives 1 instead of 0.
std::int64_t decileSize(std::int64_t customers) {
    const auto size = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(customers) / 10.0));
    return size == 0 ? 1 : size;
}

namespace {

// Deals the customers, taken in amount order, into the deciles and keeps the
// tallies; one piece for the rows of a table and for the rows in memory.
class DecileDealer {
public:
    // Resets the tallies, so the counts of an earlier run never carry over.
    DecileDealer(std::int64_t customers, DecileTallies& t) : t_(t) {
        t = DecileTallies{};
        t.decSize = decileSize(customers);
    }
    // The decile (1..10) of the next customer in amount order.
    int next(std::int64_t amount) {
        // When the current decile holds decSize customers, the next one starts, and past 10
        // everyone stays in decile 10. With 424 customers and size 42, deciles 1 to 9 take 378 and
        // decile 10 takes the last 46. With 15 customers and size 2, decile 8 gets one customer
        // and deciles 9 and 10 get none.
        if (j_ >= t_.decSize) {
            i_ = std::min(i_ + 1, 10);
            j_ = 0;
        }
        ++t_.decNinzu[static_cast<std::size_t>(i_ - 1)];
        auto& sum = t_.decKingaku[static_cast<std::size_t>(i_ - 1)];
        sum = saturatingAdd(sum, amount);
        ++j_;
        return i_;
    }

private:
    DecileTallies& t_;
    int i_ = 1;
    std::int64_t j_ = 0;
};

// "01".."10"
QByteArray decileText(int i) {
    // Two digits: 7 gives 07 and 10 gives 10.
    const char text[2] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
    return QByteArray(text, 2);
}

}  // namespace

bool SP_Decile_Score(workdb::WorkDatabase& db, const QString& table, std::int64_t customers,
                     PhaseLines& lines, DecileTallies& t, QString* error) {
    const int countLine = lines.openLine(QStringLiteral("デシル値計算中"));
    // The dealer sizes the deciles from the customers argument, not from the number of rows the
    // table returns.
    DecileDealer dealer(customers, t);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        db.rollback();
        return false;
    };
    const QString q = workdb::quoteIdentifier(table);
    // Ties in amount are ordered by rowid, so the order is the same on every run.
    auto read = db.prepare(QStringLiteral("SELECT rowid, \"T1KinGaku\" FROM ") + q +
                           QStringLiteral(" ORDER BY \"T1KinGaku\" DESC, rowid"));
    auto write =
        db.prepare(QStringLiteral("UPDATE ") + q + QStringLiteral(" SET \"DesiruTi\" = ?1 WHERE rowid = ?2"));
    if (!read || !write) return fail(db.lastError());
    // All rows are read and the statement is released before the transaction begins, so no update
    // runs while the select is still stepping.
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    while (read->next())
        rows.emplace_back(read->integer(0), read->integer(1));
    if (read->failed()) return fail(db.lastError());
    read.reset();
    if (!db.begin()) return fail(db.lastError());
    std::int64_t k = 0;
    for (const auto& [rowid, amount] : rows) {
        ++k;
        const QByteArray decile = decileText(dealer.next(amount));
        write->bindUtf8(1, decile.constData(), static_cast<int>(decile.size()));
        write->bind(2, rowid);
        // A failed update rolls the whole transaction back through fail.
        if (!write->run()) return fail(db.lastError());
        SP_Count_Disp(lines, countLine, k, 100);
    }
    if (!db.commit()) return fail(db.lastError());
    // rows is set only after the commit succeeds.
    t.rows = k;
    showCount(lines, countLine, k);
    return true;
}

bool SP_Decile_Score(workdb::WorkDatabase& db, const WorkRows& rows, PhaseLines& lines, DecileTallies& t,
                     QString* error) {
    const int countLine = lines.openLine(QStringLiteral("デシル値計算中"));
    const std::vector<WorkRow>& all = rows.rows;
    DecileDealer dealer(static_cast<std::int64_t>(all.size()), t);
    // Amount order, highest first; equal amounts in the order of their rows,
    // as the table's ORDER BY gives them.
    std::vector<std::uint32_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    // Sorting indexes leaves the rows in place: deciles are computed in amount order but written
    // in row order below.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return all[a].amount > all[b].amount; });
    std::vector<std::uint8_t> decile(all.size());
    for (std::uint32_t i : order)
        decile[i] = static_cast<std::uint8_t>(dealer.next(all[i].amount));
    // Texts for 1 to 10, made once. Slot 0 is never used, since deciles start at 1.
    std::array<QByteArray, 11> texts;
    for (int i = 1; i <= 10; ++i)
        texts[static_cast<std::size_t>(i)] = decileText(i);
    WorkTableWriter writer(db, RunKind::Decile, rows.outputPositions);
    bool ok = writer.begin();
    std::int64_t k = 0;
    for (std::size_t i = 0; ok && i < all.size(); ++i) {
        ++k;
        // Only the first of the three output values is filled, with the decile text.
        ok = writer.add(rows, all[i], {texts[decile[i]], {}, {}});
        SP_Count_Disp(lines, countLine, k, 100);
    }
    // A failure of any add or of finish takes its message from writer.fail(), and no rollback is
    // called on this path.
    if (!ok || !writer.finish(rows)) {
        const QString why = writer.fail();
        if (error) *error = why;
        return false;
    }
    t.rows = k;
    showCount(lines, countLine, k);
    return true;
}

}  // namespace kx::scoring
