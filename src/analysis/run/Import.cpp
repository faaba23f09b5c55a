/*
 * Loads one or two CSV work files into a freshly created work table of customers, all inside one
 * database transaction. run drops the table, begins the transaction and creates the table and its
 * index. importFile1 then builds one Customer per distinct three-part key, matched on folded keys;
 * with two files, importFile2 adds each purchase line to its customer; writeRows inserts the
 * customers in first-seen order. index_ maps folded keys to positions in customers_, and fields_
 * holds the current line's fields, reused line after line. With one file, every line of file 1 is
 * a purchase; with two, file 1 only names the customers.
 */
#include "analysis/run/Import.h"

#include "platform/codec/Cp932.h"
#include "platform/workdb/KeyCollation.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/csv/CsvSplit.h"
#include "shared/io/TextFiles.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"

#include <QHash>
#include <limits>
#include <unordered_map>

namespace kx::run {

namespace {

using Keys = std::array<QString, 3>;

// Combines the three folded parts, so keys that fold alike hash alike and, with Keys equality,
// count as one customer.
struct FoldedKeysHash {
    std::size_t operator()(const Keys& k) const noexcept {
        return qHashMulti(0, k[0], k[1], k[2]);
    }
};

// keys keep the unfolded spelling of the customer's first line, and outputs are the chosen fields
// of that same line, taken once.
struct Customer {
    Keys keys;
    std::int64_t amount = 0;
    std::int64_t purchases = 0;
    QString lastDate;  // YYYYMMDD (RFM)
    QStringList outputs;
};

// The starting date of an RFM customer in two-file runs. As YYYYMMDD text it sorts above kBadDate,
// so without the purchases test in importFile2, a bad date or any date before it would never
// replace it.
const QString kNoPurchaseDate = QStringLiteral("20010101");
const QString kBadDate = QStringLiteral("20000101");
const QString kNoKey = QStringLiteral("D");

// On overflow the sum clamps toward the sign of b: max plus 1 gives max, min plus -1 gives min.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

class Importer {
public:
    Importer(workdb::WorkDatabase& db, const ImportSpec& spec, PhaseLines& lines)
        : db_(db), spec_(spec), lines_(lines) {}

    ImportResult run();

private:
    // Positions are 1-based; 0, a negative position or one past the last field gives an empty
    // string, handled like an empty field.
    QString field(int position) const {
        return position >= 1 && position <= fields_.size() ? fields_[position - 1] : QString();
    }
    std::int64_t lineAmount() const;
    QString lineDate();
    bool readLines(int file, std::vector<QByteArrayView>& out, QByteArray& data);
    bool importFile1();
    bool importFile2();
    bool writeRows();
    bool fail(const QString& why) {
        result_.error = why;
        return false;
    }

    workdb::WorkDatabase& db_;
    const ImportSpec& spec_;
    PhaseLines& lines_;
    ImportResult result_;
    QStringList fields_;
    std::vector<Customer> customers_;
    std::unordered_map<Keys, std::size_t, FoldedKeysHash> index_;
};

// An overflowing product clamps to max when price and quantity have the same sign and to min when
// they differ, e.g. a huge price times a negative quantity gives min.
std::int64_t Importer::lineAmount() const {
    const std::int64_t price = moneyToInt64(field(spec_.amountPosition));
    if (!spec_.hasQuantity) return price;
    std::int64_t product;
    if (__builtin_mul_overflow(price, moneyToInt64(field(spec_.quantityPosition)), &product)) {
        return (price < 0) != (moneyToInt64(field(spec_.quantityPosition)) < 0) ? std::numeric_limits<std::int64_t>::min()
                                                                              : std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

// Not const, because a failed date sets badDate; only the exact status "OK" accepts the formatted
// date.
QString Importer::lineDate() {
    QString formatted;
    QString ok;
    SP_Hizk_Chk(field(spec_.datePosition), formatted, ok);
    if (ok == QStringLiteral("OK")) return formatted;
    result_.badDate = true;
    return kBadDate;
}

// data owns the bytes that every view in out points into, so it must outlive the caller's loop
// over the lines. The title line is dropped only if the file has a line, and past kMaxImportLines
// the rest is cut and flagged.
bool Importer::readLines(int file, std::vector<QByteArrayView>& out, QByteArray& data) {
    QString why;
    auto bytes = io::readWholeFile(spec_.workFile[static_cast<std::size_t>(file)], &why);
    if (!bytes) return fail(why);
    data = std::move(*bytes);
    out = io::splitLines(data, io::LineRule::Csv);
    std::size_t first = spec_.titleLine[static_cast<std::size_t>(file)] && !out.empty() ? 1 : 0;
    if (first) out.erase(out.begin());
    if (out.size() > static_cast<std::size_t>(kMaxImportLines)) {
        out.resize(kMaxImportLines);
        result_.cut[static_cast<std::size_t>(file)] = true;
    }
    return true;
}

bool Importer::importFile1() {
    QLabel* count = lines_.openLine(QStringLiteral("外部データ１取込中"));
    QByteArray data;
    std::vector<QByteArrayView> lines;
    if (!readLines(0, lines, data)) return false;
    const bool rfm = spec_.kind == RunKind::Rfm;
    const auto& keyCols = spec_.keys[0];
    Keys keys;
    Keys folded;
    for (QByteArrayView line : lines) {
        SP_Csv_Split(cp932::decodeLossy(line), fields_, kMaxFields);
        // A line is skipped only when every used key column is empty, since unused columns count
        // as empty.
        bool any = false;
        for (std::size_t k = 0; k < 3; ++k) {
            keys[k] = keyCols[k].used ? field(keyCols[k].position) : QString();
            if (!keys[k].isEmpty()) any = true;
        }
        if (!any) continue;
        // Empty parts become "D" before folding, so a line with only its second key set still has
        // three parts to match on.
        for (std::size_t k = 0; k < 3; ++k) {
            if (keys[k].isEmpty()) keys[k] = kNoKey;
            folded[k] = workdb::foldKey(keys[k]);
        }
        // A position is stored only for a new folded key, so a repeated key reaches the else
        // branch with its customer's existing position.
        auto [it, added] = index_.try_emplace(folded, customers_.size());
        if (added) {
            Customer c;
            c.keys = keys;
            // With one file the first line is already a purchase; with two, amount and purchases
            // start at 0 and come only from file 2.
            if (!spec_.twoFiles) {
                c.amount = lineAmount();
                c.purchases = 1;
                if (rfm) c.lastDate = lineDate();
            } else if (rfm) {
                c.lastDate = kNoPurchaseDate;
            }
            c.outputs.reserve(static_cast<qsizetype>(spec_.outputPositions.size()));
            for (int p : spec_.outputPositions) c.outputs << SP_Hizk_Format(field(p));
            customers_.push_back(std::move(c));
        } else if (!spec_.twoFiles) {
            Customer& c = customers_[it->second];
            c.amount = saturatingAdd(c.amount, lineAmount());
            ++c.purchases;
            if (rfm) {
                const QString d = lineDate();
                // YYYYMMDD text compares in date order, so this keeps the latest date; a bad date,
                // stored as "20000101", loses to every later valid date.
                if (c.lastDate < d) c.lastDate = d;
            }
        }
        SP_Count_Disp(count, static_cast<std::int64_t>(customers_.size()), 10);
    }
    result_.customers = static_cast<std::int64_t>(customers_.size());
    SP_Count_Disp(count, result_.customers, 0);
    return true;
}

bool Importer::importFile2() {
    QLabel* count = lines_.openLine(QStringLiteral("外部データ２取込中"));
    QByteArray data;
    std::vector<QByteArrayView> lines;
    if (!readLines(1, lines, data)) return false;
    const bool rfm = spec_.kind == RunKind::Rfm;
    const int every = rfm ? 500 : 100;
    const auto& keyCols = spec_.keys[1];
    Keys folded;
    std::int64_t n = 0;
    for (QByteArrayView line : lines) {
        ++n;
        SP_Csv_Split(cp932::decodeLossy(line), fields_, kMaxFields);
        for (std::size_t k = 0; k < 3; ++k) {
            // An empty key is "D" here as in work file 1, so purchases of a
            // customer with an unused or empty key still find the customer.
            QString key = keyCols[k].used ? field(keyCols[k].position) : QString();
            folded[k] = workdb::foldKey(key.isEmpty() ? kNoKey : key);
        }
        auto it = index_.find(folded);
        // A line whose key matches no customer is dropped, and keyMiss records that at least one
        // was.
        if (it == index_.end()) {
            result_.keyMiss = true;
        } else {
            Customer& c = customers_[it->second];
            c.amount = saturatingAdd(c.amount, lineAmount());
            if (rfm) {
                // The marker date stands only for "no purchase yet": the first
                // purchase replaces it whatever its year.
                const QString d = lineDate();
                if (c.purchases == 0 || c.lastDate < d) c.lastDate = d;
            }
            // Counted after the date test, so the first purchase still sees 0 and replaces the
            // marker date.
            ++c.purchases;
        }
        SP_Count_Disp(count, n, every);
    }
    if (!result_.cut[1]) SP_Count_Disp(count, n, 0);
    return true;
}

bool Importer::writeRows() {
    const bool rfm = spec_.kind == RunKind::Rfm;
    const QStringList cols = workTableColumns(spec_.kind, spec_.outputPositions);
    QStringList quoted;
    QStringList marks;
    for (const QString& c : cols) {
        quoted << workdb::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    // The column list from workTableColumns and the bind order below must agree: three keys, then
    // for RFM three empty columns, amount, purchases and last date, for deciles amount and one
    // empty column, then the output fields.
    auto insert = db_.prepare(QStringLiteral("INSERT INTO ") + workdb::quoteIdentifier(kWorkTable) + QStringLiteral(" (") +
                              quoted.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + QStringLiteral(")"));
    if (!insert) return fail(db_.lastError());
    const QString empty;
    // One prepared statement serves every customer, in the order customers were first seen;
    // binding positions start at 1.
    for (const Customer& c : customers_) {
        int pos = 1;
        for (const QString& k : c.keys) insert->bind(pos++, k);
        if (rfm) {
            insert->bind(pos++, empty);
            insert->bind(pos++, empty);
            insert->bind(pos++, empty);
            insert->bind(pos++, c.amount);
            insert->bind(pos++, c.purchases);
            insert->bind(pos++, c.lastDate);
        } else {
            insert->bind(pos++, c.amount);
            insert->bind(pos++, empty);
        }
        for (const QString& v : c.outputs) insert->bind(pos++, v);
        if (!insert->run()) return fail(db_.lastError());
    }
    return true;
}

ImportResult Importer::run() {
    result_.table = kWorkTable;
    // Runs before begin, so the drop is outside the transaction and a later rollback does not undo
    // it; its result is not checked.
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + workdb::quoteIdentifier(kWorkTable));
    if (!db_.begin()) {
        fail(db_.lastError());
        return result_;
    }
    // Each step runs only if the one before it succeeded, so the first failure stops the chain
    // before commit.
    const bool ok = db_.exec(createTableSql(spec_.kind, spec_.outputPositions)) && db_.exec(createIndexSql()) &&
                    importFile1() && (!spec_.twoFiles || importFile2()) && writeRows() && db_.commit();
    if (!ok) {
        // fail() has already set the error for file and statement failures; otherwise the
        // database's last error is used.
        if (result_.error.isEmpty()) result_.error = db_.lastError();
        db_.rollback();
        return result_;
    }
    result_.ok = true;
    return result_;
}

}  // namespace

// A new Importer per call, so customers, index and flags start empty on every import.
ImportResult SP_Import_Main(workdb::WorkDatabase& db, const ImportSpec& spec, PhaseLines& lines) {
    return Importer(db, spec, lines).run();
}

}  // namespace kx::run
