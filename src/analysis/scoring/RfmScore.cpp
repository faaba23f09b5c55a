#include "analysis/scoring/RfmScore.h"

#include "platform/workdb/WorkDatabase.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"

#include <vector>

namespace kx::rfm {

namespace {
const QString kGroups = QStringLiteral("ABCDEX");

QDate slashToDate(const QString& slash) {
    return QDate::fromString(slash, QStringLiteral("yyyy/MM/dd"));
}
}  // namespace

int groupIndex(const QString& letter) {
    if (letter.size() != 1)
        return 0;
    const qsizetype i = kGroups.indexOf(letter[0]);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

QString groupLetter(int index) {
    return index >= 1 && index <= kGroupCount ? kGroups.mid(index - 1, 1) : QString();
}

bool baseDateValid(const QString& yyyymmdd) {
    return parseYmd8(yyyymmdd).has_value();
}

bool SP_Rfm_Score(workdb::WorkDatabase& db, const QString& table, const RfmSettings& settings,
                  run::PhaseLines& lines, RfmTallies& t, QString* error) {
    const int countLine = lines.openLine(QStringLiteral("ＲＦＭ値計算中"));
    t = RfmTallies{};
    t.kaiRankR = settings.rankR;
    t.kaiRankF = settings.rankF;
    t.kaiRankM = settings.rankM;
    t.kaiKijyun = SP_Hizk_Slash(settings.baseDate);
    t.kaiGroup = settings.groups;
    const auto tr = thresholdValues(t.kaiRankR);
    const auto tf = thresholdValues(t.kaiRankF);
    const auto tm = thresholdValues(t.kaiRankM);
    const QDate base = slashToDate(t.kaiKijyun);
    // A stored date that is no calendar date counts as the import's stand-in.
    const QDate fallback(2000, 1, 1);

    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    };
    const QString q = workdb::quoteIdentifier(table);
    auto read =
        db.prepare(QStringLiteral("SELECT rowid, \"T1SakHby\", \"T1SakRik\", \"T1SakRgk\" FROM ") + q);
    auto write =
        db.prepare(QStringLiteral("UPDATE ") + q +
                   QStringLiteral(" SET \"RFM値\" = ?1, \"グループ\" = ?2, \"日数\" = ?3 WHERE rowid = ?4"));
    if (!read || !write)
        return fail(db.lastError());
    // Read first, then write: the rows are not changed under a running SELECT.
    struct Row {
        std::int64_t rowid, purchases, amount;
        QString lastDate;
    };
    std::vector<Row> rows;
    while (read->next())
        rows.push_back({read->integer(0), read->integer(2), read->integer(3), read->text(1)});
    if (read->failed())
        return fail(db.lastError());
    read.reset();
    if (!db.begin())
        return fail(db.lastError());
    std::int64_t n = 0;
    for (const Row& row : rows) {
        ++n;
        const std::int64_t rowid = row.rowid;
        const QDate last = parseYmd8(row.lastDate).value_or(fallback);
        const std::int64_t purchases = row.purchases;
        const std::int64_t amount = row.amount;
        const std::int64_t days = base.isValid() ? last.daysTo(base) : 0;
        const QChar digits[3] = {rankByDays(days, tr), rankByCount(static_cast<double>(purchases), tf),
                                 rankByAmount(amount, tm)};
        const QString code(digits, 3);
        const QString group = SP_Rfm_GroupOf(t.kaiGroup, code);
        write->bind(1, code);
        write->bind(2, group);
        write->bind(3, QString::number(days));
        write->bind(4, rowid);
        if (!write->run())
            return fail(db.lastError());

        const auto cell = static_cast<std::size_t>(SP_Rfm_CodeToIdx(code) - 1);
        ++t.celNinzu[cell];
        t.celAmountYen[cell] = saturatingAdd(t.celAmountYen[cell], amount);
        if (const int g = groupIndex(group)) {
            const auto gi = static_cast<std::size_t>(g - 1);
            ++t.grpNinzu[gi];
            t.grpKingaku[gi] = saturatingAdd(t.grpKingaku[gi], amount);
            t.grpRaiten[gi] = saturatingAdd(t.grpRaiten[gi], purchases);
        }
        if (n % 100 == 0)
            run::showCount(lines, countLine, n);
    }
    if (!db.commit())
        return fail(db.lastError());
    t.rows = n;
    run::showCount(lines, countLine, n);
    for (std::size_t i = 0; i < kCellCount; ++i) {
        if (t.celNinzu[i] > t.celNinzuMax)
            t.celNinzuMax = t.celNinzu[i];
        if (t.celAmountYen[i] > t.celAmountYenMax)
            t.celAmountYenMax = t.celAmountYen[i];
    }
    return true;
}

}  // namespace kx::rfm
