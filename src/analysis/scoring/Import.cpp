#include "analysis/scoring/Import.h"

#include "analysis/scoring/CsvBytes.h"
#include "platform/codec/Cp932.h"
#include "platform/workdb/KeyCollation.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/io/TextFiles.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kx::scoring {

namespace {

constexpr std::int32_t kNoPurchaseDate = 20010101;
constexpr std::int32_t kBadDate = 20000101;
const QByteArray kNoKey = QByteArrayLiteral("D");

bool isAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A field as UTF-8 text; ASCII needs no conversion.
TextSpan keepUtf8(WorkRows& rows, QByteArrayView b) {
    return isAscii(b) ? rows.keep(b) : rows.keep(codec::cp932::decodeLossy(b).toUtf8());
}

// An amount field by the suite's money rule, read from its bytes unless it
// holds CP932 characters. Nothing when it is too large to hold.
std::optional<std::int64_t> money(QByteArrayView b) {
    if (isAscii(b)) return moneyToInt64Ascii(std::string_view(b.data(), static_cast<std::size_t>(b.size())));
    return moneyToInt64(codec::cp932::decodeLossy(b));
}

// Appends the key as the key collation sees it, with its length in front so
// that no two key triples share a form.
void appendFoldedKey(std::string& out, QByteArrayView key) {
    const auto appendLength = [&out](std::size_t size) {
        const auto len = static_cast<std::uint32_t>(size);
        if (len < 0xFF) {
            out += static_cast<char>(len);  // short keys keep the whole form small enough to stay inline
        } else {
            out += static_cast<char>(0xFF);
            out.append(reinterpret_cast<const char*>(&len), sizeof len);
        }
    };
    if (isAscii(key)) {
        appendLength(static_cast<std::size_t>(key.size()));
        for (const char c : key)
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return;
    }
    const std::string folded = workdb::foldKey(codec::cp932::decodeLossy(key)).toStdString();
    appendLength(folded.size());
    out += folded;
}

// Customer lookup by folded key: open addressing over one flat array, so a
// lookup touches one slot and, on a hash match, the customer's stored key.
class CustomerIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    void reserve(std::size_t n) {
        std::size_t size = slots_.size();
        while (size < n * 2)
            size *= 2;
        if (size > slots_.size()) rehash(size);
    }
    // The slot position of the key: holding its customer, or the empty slot to fill.
    template <typename Keys>
    std::size_t find(std::string_view key, std::uint64_t hash, const Keys& keys) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.customer == kNone || (s.hash == hash && keys.at(s.customer) == key)) return i;
        }
    }
    std::uint32_t customerAt(std::size_t pos) const { return slots_[pos].customer; }
    // Memory hints ahead of find: the key's first slot, then the customer it holds.
    void prefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
    std::uint32_t firstCandidate(std::uint64_t hash) const {
        return slots_[hash & (slots_.size() - 1)].customer;
    }
    void insertAt(std::size_t pos, std::uint64_t hash, std::uint32_t customer) {
        slots_[pos] = {hash, customer};
        if (++count_ * 2 > slots_.size()) rehash(slots_.size() * 2);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t customer = kNone;
    };
    void rehash(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        for (const Slot& s : old) {
            if (s.customer == kNone) continue;
            std::size_t i = s.hash & (size - 1);
            while (slots_[i].customer != kNone)
                i = (i + 1) & (size - 1);
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t count_ = 0;
};

// The customers' folded keys, one after the other in one buffer.
class FoldedKeys {
public:
    void reserve(std::size_t keys, std::size_t bytes) {
        spans_.reserve(keys);
        texts_.reserve(bytes);
    }
    void add(std::string_view key) {
        spans_.push_back({texts_.size(), key.size()});
        texts_.append(key);
    }
    std::string_view at(std::uint32_t customer) const {
        const TextSpan s = spans_[customer];
        return std::string_view(texts_.data() + s.offset, s.size);
    }
    const void* spanAddress(std::uint32_t customer) const { return &spans_[customer]; }

private:
    std::vector<TextSpan> spans_;
    std::string texts_;
};

// The data lines of a work file, mapped and split one at a time, up to the
// import's line limit; the title line, when the file has one, is passed over.
class WorkFileLines {
public:
    bool open(const QString& path, bool titleLine, CsvBytes& fields, QString* why) {
        if (!file_.open(path, why)) return false;
        data_ = file_.bytes();
        if (titleLine && pos_ < data_.size()) pos_ += fields.splitNext(data_, kMaxFields, &openQuote_);
        return true;
    }
    // Splits the next data line; false after the last one or at the limit.
    bool next(CsvBytes& fields) {
        if (pos_ >= data_.size()) return false;
        if (count_ == kMaxImportLines) {
            cut_ = true;
            return false;
        }
        ++count_;
        pos_ += fields.splitNext(data_.sliced(pos_), kMaxFields, &openQuote_);
        return true;
    }
    bool cut() const { return cut_; }
    qsizetype bytes() const { return data_.size(); }
    // The data lines the file holds, as its first lines suggest.
    std::size_t estimatedLines() const {
        const QByteArrayView head = data_.first(std::min<qsizetype>(data_.size(), 65536));
        const auto ends = std::max(head.count('\n'), head.count('\r'));
        return static_cast<std::size_t>(ends > 0 ? data_.size() / std::max<qsizetype>(1, head.size() / ends)
                                                 : 1) +
               1;
    }
    // Once the lines are read: where a quote left open at the end of the file
    // began, or 0. A file cut at the limit is looked at to its end.
    int openQuoteLine() const {
        if (!openQuote_ && !cut_) return 0;
        int line = 0;
        io::splitLines(data_, io::LineRule::Csv, &line);
        return line;
    }

private:
    io::MappedFile file_;
    QByteArrayView data_;
    qsizetype pos_ = 0;
    int count_ = 0;
    bool cut_ = false;
    bool openQuote_ = false;
};

class Importer {
public:
    Importer(const ImportSpec& spec, PhaseLines& lines, WorkRows& rows)
        : spec_(spec), lines_(lines), rows_(rows), customers_(rows.rows) {
        rows = WorkRows{};
        rows.kind = spec.kind;
        rows.outputPositions = spec.outputPositions;
    }

    ImportResult run();

private:
    std::optional<std::int64_t> lineAmount() { return scoring::lineAmount(spec_, fields_); }
    std::int32_t lineDate() { return dates_.read(fields_.field(spec_.datePosition)); }
    std::int64_t counted(std::optional<std::int64_t> amount);
    std::int32_t counted(std::int32_t date);
    bool openFile(int file, WorkFileLines& in);
    bool closeFile(int file, const WorkFileLines& in);
    bool importFile1();
    bool importFile2();
    bool fail(const QString& why) {
        result_.error = why;
        return false;
    }

    const ImportSpec& spec_;
    PhaseLines& lines_;
    ImportResult result_;
    CsvBytes fields_;
    WorkRows& rows_;
    std::vector<WorkRow>& customers_;
    CustomerIndex index_;
    FoldedKeys foldedKeys_;  // per customer, for the index
    PurchaseDates dates_;
};

// An amount beyond 64 bits counts as 0 and is reported: a stand-in near the
// limit would fill any sum it joins.
std::int64_t Importer::counted(std::optional<std::int64_t> amount) {
    if (amount) return *amount;
    result_.badAmount = true;
    return 0;
}

// A purchase date that is no date counts as 2000/01/01 and is reported.
std::int32_t Importer::counted(std::int32_t date) {
    if (date != 0) return date;
    result_.badDate = true;
    return kBadDate;
}

bool Importer::openFile(int file, WorkFileLines& in) {
    const auto i = static_cast<std::size_t>(file);
    QString why;
    return in.open(spec_.workFile[i], spec_.titleLine[i], fields_, &why) || fail(why);
}

// After the last line: a file damaged by an open quote fails the import.
bool Importer::closeFile(int file, const WorkFileLines& in) {
    result_.cut[static_cast<std::size_t>(file)] = in.cut();
    if (const int line = in.openQuoteLine())
        return fail((file == 0 ? QStringLiteral("外部データ１の") : QStringLiteral("外部データ２の")) +
                    io::openQuoteMessage(line));
    return true;
}

bool Importer::importFile1() {
    const int countLine = lines_.openLine(QStringLiteral("外部データ１取込中"));
    WorkFileLines in;
    if (!openFile(0, in)) return false;
    const bool rfm = spec_.kind == RunKind::Rfm;
    const auto& keyCols = spec_.keys[0];
    std::array<QByteArrayView, 3> keys;
    std::string folded;
    // Room for the customers before the first: one a line with the purchases
    // in work file 2, else as many as a purchase file commonly has.
    const std::size_t lines = in.estimatedLines();
    const std::size_t customers = spec_.twoFiles ? lines : lines / 4;
    index_.reserve(customers);
    customers_.reserve(customers);
    foldedKeys_.reserve(customers, customers * 16);
    rows_.outputs.reserve(customers * spec_.outputPositions.size());
    // The texts are the file's keys and output columns, in UTF-8 (which
    // takes half as much again as CP932 for Japanese).
    const auto bytes = static_cast<std::size_t>(in.bytes());
    rows_.texts.reserve(spec_.twoFiles ? bytes + bytes / 2 : bytes / 4);
    while (in.next(fields_)) {
        bool any = false;
        for (std::size_t k = 0; k < 3; ++k) {
            keys[k] = keyCols[k].used ? fields_.field(keyCols[k].position) : QByteArrayView();
            if (!keys[k].isEmpty()) any = true;
        }
        if (!any) continue;
        folded.clear();
        for (auto& key : keys) {
            if (key.isEmpty()) key = kNoKey;
            appendFoldedKey(folded, key);
        }
        const std::uint64_t hash = std::hash<std::string>{}(folded);
        const std::size_t slot = index_.find(folded, hash, foldedKeys_);
        const std::uint32_t existing = index_.customerAt(slot);
        const bool added = existing == CustomerIndex::kNone;
        if (added) {
            index_.insertAt(slot, hash, static_cast<std::uint32_t>(customers_.size()));
            foldedKeys_.add(folded);
            WorkRow c;
            for (std::size_t k = 0; k < 3; ++k)
                c.keys[k] = keepUtf8(rows_, keys[k]);
            if (!spec_.twoFiles) {
                c.amount = counted(lineAmount());
                c.purchases = 1;
                if (rfm) c.lastDate = counted(lineDate());
            } else if (rfm) {
                c.lastDate = kNoPurchaseDate;
            }
            c.firstOutput = rows_.outputs.size();
            for (int p : spec_.outputPositions)
                rows_.outputs.push_back(
                    rows_.keep(SP_Hizk_Format(codec::cp932::decodeLossy(fields_.field(p))).toUtf8()));
            customers_.push_back(c);
        } else if (!spec_.twoFiles) {
            WorkRow& c = customers_[existing];
            c.amount = saturatingAdd(c.amount, counted(lineAmount()));
            ++c.purchases;
            if (rfm) c.lastDate = std::max(c.lastDate, counted(lineDate()));
        }
        SP_Count_Disp(lines_, countLine, static_cast<std::int64_t>(customers_.size()), 10);
    }
    if (!closeFile(0, in)) return false;
    result_.customers = static_cast<std::int64_t>(customers_.size());
    SP_Count_Disp(lines_, countLine, result_.customers, 0);
    return true;
}

bool Importer::importFile2() {
    const int countLine = lines_.openLine(QStringLiteral("外部データ２取込中"));
    WorkFileLines in;
    if (!openFile(1, in)) return false;
    const bool rfm = spec_.kind == RunKind::Rfm;
    const int every = rfm ? 500 : 100;
    const auto& keyCols = spec_.keys[1];
    // The lines go in blocks: each line of a block is read and its customer's
    // slot asked for, then the customers themselves, before any is used, so
    // the lookups of the block wait for memory together instead of in turn.
    // The purchases are still added line by line, in file order.
    struct Purchase {
        std::string folded;
        std::uint64_t hash = 0;
        std::optional<std::int64_t> amount;
        std::int32_t date = 0;
    };
    constexpr std::size_t kBlock = 16;
    std::array<Purchase, kBlock> block;
    std::int64_t n = 0;
    for (;;) {
        std::size_t count = 0;
        while (count < kBlock && in.next(fields_)) {
            Purchase& p = block[count++];
            p.folded.clear();
            for (const KeyColumn& col : keyCols) {
                // An empty key is "D" here as in work file 1, so purchases of a
                // customer with an unused or empty key still find the customer.
                const QByteArrayView key = col.used ? fields_.field(col.position) : QByteArrayView();
                appendFoldedKey(p.folded, key.isEmpty() ? QByteArrayView(kNoKey) : key);
            }
            p.hash = std::hash<std::string>{}(p.folded);
            p.amount = lineAmount();
            p.date = rfm ? lineDate() : 0;
            index_.prefetchSlot(p.hash);
        }
        if (count == 0) break;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t c = index_.firstCandidate(block[i].hash);
            if (c != CustomerIndex::kNone) {
                __builtin_prefetch(foldedKeys_.spanAddress(c));
                __builtin_prefetch(&customers_[c]);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Purchase& p = block[i];
            ++n;
            const std::uint32_t found = index_.customerAt(index_.find(p.folded, p.hash, foldedKeys_));
            if (found == CustomerIndex::kNone) {
                result_.keyMiss = true;
            } else {
                WorkRow& c = customers_[found];
                c.amount = saturatingAdd(c.amount, counted(p.amount));
                if (rfm) {
                    // The marker date stands only for "no purchase yet": the first
                    // purchase replaces it whatever its year.
                    const std::int32_t d = counted(p.date);
                    if (c.purchases == 0 || c.lastDate < d) c.lastDate = d;
                }
                ++c.purchases;
            }
            SP_Count_Disp(lines_, countLine, n, every);
        }
    }
    if (!closeFile(1, in)) return false;
    if (!result_.cut[1]) SP_Count_Disp(lines_, countLine, n, 0);
    return true;
}

ImportResult Importer::run() {
    result_.table = kWorkTable;
    result_.ok = importFile1() && (!spec_.twoFiles || importFile2());
    return result_;
}

}  // namespace

std::optional<std::int64_t> lineAmount(const ImportSpec& spec, const CsvBytes& fields) {
    std::optional<std::int64_t> amount = money(fields.field(spec.amountPosition));
    if (amount && spec.hasQuantity) {
        const std::optional<std::int64_t> quantity = money(fields.field(spec.quantityPosition));
        std::int64_t product;
        if (quantity && !__builtin_mul_overflow(*amount, *quantity, &product))
            amount = product;
        else
            amount.reset();
    }
    return amount;
}

std::int32_t PurchaseDates::read(QByteArrayView raw) {
    constexpr std::size_t kLimit = 100000;
    const std::string_view key(raw.data(), static_cast<std::size_t>(raw.size()));
    if (auto hit = seen_.find(key); hit != seen_.end()) return hit->second;
    QString formatted;
    QString ok;
    SP_Hizk_Chk(codec::cp932::decodeLossy(raw), formatted, ok);
    const std::int32_t date = ok == QStringLiteral("OK") ? formatted.toInt() : 0;
    if (seen_.size() < kLimit) seen_.emplace(std::string(key), date);
    return date;
}

ImportResult SP_Import_Read(const ImportSpec& spec, PhaseLines& lines, WorkRows& rows) {
    return Importer(spec, lines, rows).run();
}

ImportResult SP_Import_Main(workdb::WorkDatabase& db, const ImportSpec& spec, PhaseLines& lines) {
    // A failed import leaves no table of an earlier one behind.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + workdb::quoteIdentifier(kWorkTable));
    WorkRows rows;
    ImportResult r = SP_Import_Read(spec, lines, rows);
    if (!r.ok) return r;
    WorkTableWriter writer(db, rows.kind, rows.outputPositions);
    bool ok = writer.begin();
    for (auto row = rows.rows.begin(); ok && row != rows.rows.end(); ++row)
        ok = writer.add(rows, *row, {});
    if (!ok || !writer.finish(rows)) {
        r.ok = false;
        r.error = writer.fail();
    }
    return r;
}

}  // namespace kx::scoring
