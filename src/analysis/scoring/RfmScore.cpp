/*
 * Ranks each customer on recency, frequency and monetary value, turns the three rank characters
 * into a cell index and that cell's group letter, stores the code, the group and the day count
 * with the customer, and adds the customer to the per-cell and per-group tallies. Both entry
 * points build one RowScorer, call score once per customer in row order, and call finish only
 * after every row has been written; finish fills in the row count and the cell maxima. The first
 * entry point updates an existing table in place inside one transaction. The second hands each
 * scored in-memory row to a WorkTableWriter, which builds a new work table.
 */
#include "analysis/scoring/RfmScore.h"

#include "platform/workdb/WorkDatabase.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"

#include <charconv>
#include <optional>
#include <vector>

namespace kx::scoring {

namespace {
// The position plus one is the group index: "A" is 1 and "X" is 6.
const QString kGroups = QStringLiteral("ABCDEX");

QDate slashToDate(const QString& slash) { return QDate::fromString(slash, QStringLiteral("yyyy/MM/dd")); }
}  // namespace

int groupIndex(const QString& letter) {
    // An empty text, or one of two or more characters, is no group; so is any letter not in the
    // list, for which indexOf gives -1.
    if (letter.size() != 1) return 0;
    const qsizetype i = kGroups.indexOf(letter[0]);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

QString groupLetter(int index) {
    // Outside 1..6 the result is an empty string, so groupLetter(groupIndex(x)) gives back x only
    // for the six letters.
    return index >= 1 && index <= kGroupCount ? kGroups.mid(index - 1, 1) : QString();
}

bool baseDateValid(const QString& yyyymmdd) { return parseYmd8(yyyymmdd).has_value(); }

namespace {

// The scoring of one customer after another, with the tallies; one piece for
// the rows of a table and for the rows the import left in memory.
class RowScorer {
public:
    // Resets the caller's tallies before copying the settings into them, so a reused RfmTallies
    // starts from zero; the thresholds are turned into numbers once here instead of once per row.
    RowScorer(const RfmSettings& settings, RfmTallies& t) : t_(t) {
        t = RfmTallies{};
        t.kaiRankR = settings.rankR;
        t.kaiRankF = settings.rankF;
        t.kaiRankM = settings.rankM;
        // The base date goes through its slash form, which the tallies keep, and base_ is parsed
        // back from that same text; if it is no calendar date, base_ stays invalid and every
        // customer gets 0 days.
        t.kaiKijyun = SP_Hizk_Slash(settings.baseDate);
        t.kaiGroup = settings.groups;
        tr_ = thresholdValues(t.kaiRankR);
        tf_ = thresholdValues(t.kaiRankF);
        tm_ = thresholdValues(t.kaiRankM);
        base_ = slashToDate(t.kaiKijyun);
    }

    // group points into the tallies' own group table, which the caller keeps; the in-memory entry
    // point turns that pointer back into a cell number.
    struct Scored {
        QChar code[3];
        const QString* group;
        std::int64_t days;
    };

    // A stored date that is no calendar date counts as the import's stand-in.
    Scored score(std::optional<QDate> lastDate, std::int64_t purchases, std::int64_t amount) {
        // An absent date is scored as 2000-01-01. daysTo is positive when the purchase lies before
        // the base date: a purchase 30 days earlier gives 30, and a later one gives a negative
        // count.
        const QDate last = lastDate.value_or(QDate(2000, 1, 1));
        Scored s;
        s.days = base_.isValid() ? last.daysTo(base_) : 0;
        s.code[0] = rankByDays(s.days, tr_);
        s.code[1] = rankByCount(static_cast<double>(purchases), tf_);
        s.code[2] = rankByAmount(amount, tm_);
        const int index = SP_Rfm_CodeToIdx(QStringView(s.code, 3));
        // Cell indexes run from 1, while the tally arrays run from 0.
        const auto cell = static_cast<std::size_t>(index - 1);
        s.group = &t_.kaiGroup[cell];
        ++t_.celNinzu[cell];
        t_.celAmountYen[cell] = saturatingAdd(t_.celAmountYen[cell], amount);
        // A cell whose group letter is none of the six is counted in the cell tallies but in no
        // group.
        if (const int g = groupIndex(*s.group)) {
            const auto gi = static_cast<std::size_t>(g - 1);
            ++t_.grpNinzu[gi];
            t_.grpKingaku[gi] = saturatingAdd(t_.grpKingaku[gi], amount);
            t_.grpRaiten[gi] = saturatingAdd(t_.grpRaiten[gi], purchases);
        }
        return s;
    }

    void finish(std::int64_t rows) {
        t_.rows = rows;
        // The maxima start at 0, so a cell with a negative amount total never becomes the maximum.
        for (std::size_t i = 0; i < kCellCount; ++i) {
            if (t_.celNinzu[i] > t_.celNinzuMax) t_.celNinzuMax = t_.celNinzu[i];
            if (t_.celAmountYen[i] > t_.celAmountYenMax) t_.celAmountYenMax = t_.celAmountYen[i];
        }
    }

private:
    RfmTallies& t_;
    std::array<double, 5> tr_, tf_, tm_;
    QDate base_;
};

// The stored last purchase date (its eight digits) as a calendar date.
std::optional<QDate> ymdDate(std::int32_t ymd) {
    // The eight digits are split by arithmetic: the year comes from the top four, the month and
    // day from the two pairs below them.
    const QDate d(ymd / 10000, ymd / 100 % 100, ymd % 100);
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace

bool SP_Rfm_Score(workdb::WorkDatabase& db, const QString& table, const RfmSettings& settings,
                  PhaseLines& lines, RfmTallies& t, QString* error) {
    const int countLine = lines.openLine(QStringLiteral("ＲＦＭ値計算中"));
    RowScorer scorer(settings, t);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        db.rollback();
        return false;
    };
    const QString q = workdb::quoteIdentifier(table);
    auto read =
        db.prepare(QStringLiteral("SELECT rowid, \"T1SakHby\", \"T1SakRik\", \"T1SakRgk\" FROM ") + q);
    auto write =
        db.prepare(QStringLiteral("UPDATE ") + q +
                   QStringLiteral(" SET \"RFM値\" = ?1, \"グループ\" = ?2, \"日数\" = ?3 WHERE rowid = ?4"));
    if (!read || !write) return fail(db.lastError());
    // Read first, then write: the rows are not changed under a running SELECT.
    struct Row {
        std::int64_t rowid, purchases, amount;
        QString lastDate;
    };
    std::vector<Row> rows;
    while (read->next())
        rows.push_back({read->integer(0), read->integer(2), read->integer(3), read->text(1)});
    if (read->failed()) return fail(db.lastError());
    read.reset();
    // All updates share one transaction; a failed write rolls every earlier one back through fail.
    if (!db.begin()) return fail(db.lastError());
    std::int64_t n = 0;
    for (const Row& row : rows) {
        ++n;
        const RowScorer::Scored s = scorer.score(parseYmd8(row.lastDate), row.purchases, row.amount);
        write->bind(1, QStringView(s.code, 3));
        write->bind(2, *s.group);
        write->bind(3, QString::number(s.days));
        write->bind(4, row.rowid);
        if (!write->run()) return fail(db.lastError());
        // Every hundredth row updates the count without forcing events; the final showCount after
        // the commit forces them.
        if (n % 100 == 0) showCount(lines, countLine, n, false);
    }
    if (!db.commit()) return fail(db.lastError());
    scorer.finish(n);
    showCount(lines, countLine, n);
    return true;
}

bool SP_Rfm_Score(workdb::WorkDatabase& db, const WorkRows& rows, const RfmSettings& settings,
                  PhaseLines& lines, RfmTallies& t, QString* error) {
    const int countLine = lines.openLine(QStringLiteral("ＲＦＭ値計算中"));
    RowScorer scorer(settings, t);
    // The group letters as stored, made once for the 125 cells.
    std::array<QByteArray, kCellCount> groups;
    // Converting the 125 group texts once lets each row pass ready bytes, with no conversion per
    // customer.
    for (std::size_t i = 0; i < kCellCount; ++i)
        groups[i] = t.kaiGroup[i].toUtf8();
    WorkTableWriter writer(db, RunKind::Rfm, rows.outputPositions);
    bool ok = writer.begin();
    std::int64_t n = 0;
    for (auto row = rows.rows.begin(); ok && row != rows.rows.end(); ++row) {
        ++n;
        const RowScorer::Scored s = scorer.score(ymdDate(row->lastDate), row->purchases, row->amount);
        const char code[3] = {static_cast<char>(s.code[0].unicode()), static_cast<char>(s.code[1].unicode()),
                              static_cast<char>(s.code[2].unicode())};
        char days[24];
        // The 24-byte buffer holds any 64-bit day count, sign included, which takes at most 20
        // characters.
        const auto daysLen = std::to_chars(days, days + sizeof days, s.days).ptr - days;
        // The group pointer's distance from the start of the tallies' table is the cell number,
        // counted from 0.
        const std::size_t cell = static_cast<std::size_t>(s.group - t.kaiGroup.data());
        ok = writer.add(rows, *row, {QByteArrayView(code, 3), groups[cell], QByteArrayView(days, daysLen)});
        if (n % 100 == 0) showCount(lines, countLine, n, false);
    }
    // After a failed add or finish the transaction is still open; writer.fail rolls it back and
    // returns the engine's reason.
    if (!ok || !writer.finish(rows)) {
        const QString why = writer.fail();
        if (error) *error = why;
        return false;
    }
    scorer.finish(n);
    showCount(lines, countLine, n);
    return true;
}

}  // namespace kx::scoring
