#include "run/ImportFloor.h"

#include "support/BenchData.h"

#include <QFile>
#include <QtGlobal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::bench {

namespace {

constexpr std::int32_t kNoPurchaseDate = 20010101;
constexpr std::int32_t kBadDate = 20000101;

// The fields of one line at a time, split in the same pass that finds the
// line's end. A field without quotes is a view into the data; a quoted field
// is unquoted into a buffer of the line's own.
class Lines {
public:
    explicit Lines(std::string_view data) : p_(data.data()), end_(data.data() + data.size()) {}

    // The next line's fields; false at the end of the data. They stay valid
    // until the next call.
    bool next(std::vector<std::string_view>& fields) {
        if (p_ >= end_) return false;
        spans_.clear();
        buffer_.clear();
        bool quoted = false;
        bool copying = false;  // this field had a quote: its bytes go to the buffer
        const char* start = p_;
        std::size_t copyStart = 0;
        const auto endField = [&](const char* at) {
            if (copying)
                spans_.push_back({true, copyStart, buffer_.size() - copyStart});
            else
                spans_.push_back(
                    {false, static_cast<std::size_t>(start - p_), static_cast<std::size_t>(at - start)});
            copying = false;
        };
        const char* q = p_;
        for (; q < end_; ++q) {
            const char c = *q;
            if (c == '"') {
                if (!copying) {
                    copying = true;
                    copyStart = buffer_.size();
                    buffer_.append(start, static_cast<std::size_t>(q - start));
                }
                quoted = !quoted;
            } else if (quoted) {
                buffer_ += c;
            } else if (c == ',') {
                endField(q);
                start = q + 1;
            } else if (c == '\r' || c == '\n') {
                break;
            } else if (copying) {
                buffer_ += c;
            }
        }
        endField(q);
        fields.clear();
        for (const Span& s : spans_)
            fields.emplace_back((s.buffered ? buffer_.data() : p_) + s.offset, s.size);
        p_ = q;
        if (p_ < end_ && *p_ == '\r') ++p_;
        if (p_ < end_ && *p_ == '\n') ++p_;
        return true;
    }

private:
    struct Span {
        bool buffered;
        std::size_t offset, size;
    };
    const char* p_;
    const char* end_;
    std::vector<Span> spans_;
    std::string buffer_;
};

std::uint32_t digits(std::string_view& s, int most) {
    std::uint32_t v = 0;
    int n = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9' && n < most) {
        v = v * 10 + static_cast<std::uint32_t>(s.front() - '0');
        s.remove_prefix(1);
        ++n;
    }
    return n ? v : 0;
}

bool eat(std::string_view& s, std::string_view what) {
    if (s.substr(0, what.size()) != what) return false;
    s.remove_prefix(what.size());
    return true;
}

struct DateMarks {
    std::string year, month, day;
};

// YYYYMMDD of a date in one of the six forms, 0 when it is no date.
std::int32_t readDate(std::string_view s, const DateMarks& marks) {
    if (const auto space = s.find(' '); space != std::string_view::npos) s = s.substr(0, space);
    std::uint32_t y = 0, m = 0, d = 0;
    if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string_view::npos) {
        y = digits(s, 4);
        m = digits(s, 2);
        d = digits(s, 2);
    } else {
        y = digits(s, 4);
        if (!s.empty() && (s.front() == '/' || s.front() == '-' || s.front() == '.')) {
            const char sep = s.front();
            s.remove_prefix(1);
            m = digits(s, 2);
            if (!eat(s, std::string_view(&sep, 1))) return 0;
            d = digits(s, 2);
        } else if (eat(s, marks.year)) {
            m = digits(s, 2);
            if (!eat(s, marks.month)) return 0;
            d = digits(s, 2);
            if (!eat(s, marks.day)) return 0;
        } else {
            return 0;
        }
        if (!s.empty()) return 0;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1) return 0;
    if (d > static_cast<std::uint32_t>(kDays[m - 1] + (m == 2 && leap ? 1 : 0))) return 0;
    return static_cast<std::int32_t>(y * 10000 + m * 100 + d);
}

std::int64_t readAmount(std::string_view s) {
    std::int64_t v = 0;
    for (const char c : s) {
        if (c >= '0' && c <= '9')
            v = v * 10 + (c - '0');
        else if (c != '\\' && c != '$' && c != ',')
            return 0;
    }
    return v;
}

void fold(std::string& out, std::string_view key) {
    out.assign(key);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t row = 0xFFFFFFFFu;
};

// Rows by folded key: open addressing over one flat array of hash and row.
class Index {
public:
    explicit Index(std::size_t rows) {
        std::size_t size = 1024;
        while (size < rows * 2)
            size *= 2;
        slots_.assign(size, Slot{});
    }
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Rows the index takes before it must be made larger (the bench's files never come near).
    std::size_t room() const { return slots_.size() / 2; }
    // The row of the key, or the free slot for it (row kNone).
    template <typename Rows>
    Slot& find(const std::string& key, std::uint64_t hash, const Rows& rows) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.row == kNone || (s.hash == hash && rows[s.row].key == key)) return s;
        }
    }

private:
    std::vector<Slot> slots_;
};

struct Row {
    std::string key;
    std::size_t name = 0, address = 0;  // in the texts: each ends at the next
    std::int64_t amount = 0;
    std::int64_t purchases = 0;
    std::int32_t lastDate = kNoPurchaseDate;
};

}  // namespace

QByteArray runImportFloor(const QString& customers, const QString& purchases) {
    QFile c(customers), p(purchases);
    if (!c.open(QIODevice::ReadOnly) || !p.open(QIODevice::ReadOnly)) return {};
    const auto* cd = reinterpret_cast<const char*>(c.map(0, c.size()));
    const auto* pd = reinterpret_cast<const char*>(p.map(0, p.size()));
    if (!cd || !pd) return {};
    const DateMarks marks{sjis(QStringLiteral("年")).toStdString(), sjis(QStringLiteral("月")).toStdString(),
                          sjis(QStringLiteral("日")).toStdString()};

    std::vector<Row> rows;
    // A customer line takes some 30 bytes: room for them all before the first.
    rows.reserve(static_cast<std::size_t>(c.size() / 24));
    Index index(static_cast<std::size_t>(c.size() / 24));
    const std::hash<std::string> hasher;
    std::vector<std::string_view> fields;
    std::string key;
    std::string texts;  // every name and address, one after the other
    texts.reserve(static_cast<std::size_t>(c.size()));
    Lines cl(std::string_view(cd, static_cast<std::size_t>(c.size())));
    cl.next(fields);  // titles
    while (cl.next(fields)) {
        if (fields.empty() || fields[0].empty()) continue;
        fold(key, fields[0]);
        const std::uint64_t hash = hasher(key);
        Slot& slot = index.find(key, hash, rows);
        if (slot.row != Index::kNone) continue;
        if (rows.size() == index.room()) qFatal("the floor's customer index is full");
        slot = {hash, static_cast<std::uint32_t>(rows.size())};
        Row r;
        r.key = key;
        r.name = texts.size();
        if (fields.size() > 1) texts.append(fields[1]);
        r.address = texts.size();
        if (fields.size() > 2) texts.append(fields[2]);
        rows.push_back(std::move(r));
    }
    Lines pl(std::string_view(pd, static_cast<std::size_t>(p.size())));
    pl.next(fields);
    while (pl.next(fields)) {
        if (fields.size() < 4) continue;
        fold(key, fields[0]);
        const Slot& slot = index.find(key, hasher(key), rows);
        if (slot.row == Index::kNone) continue;  // a purchase of no customer
        Row& r = rows[slot.row];
        r.amount += readAmount(fields[2]);
        std::int32_t d = readDate(fields[3], marks);
        if (d == 0) d = kBadDate;
        if (r.purchases == 0 || r.lastDate < d) r.lastDate = d;
        ++r.purchases;
    }
    std::int64_t amounts = 0, count = 0, dates = 0;
    for (const Row& r : rows) {
        amounts += r.amount;
        count += r.purchases;
        dates += r.lastDate;
    }
    return QByteArray::number(static_cast<qlonglong>(rows.size())) + '|' + QByteArray::number(amounts) + '|' +
           QByteArray::number(count) + '|' + QByteArray::number(dates);
}

}  // namespace kx::bench
