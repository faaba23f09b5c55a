#include "analysis/scoring/CsvBytes.h"

#include "platform/codec/Cp932.h"
#include "shared/csv/CsvFields.h"

#include <array>
#include <cstring>

namespace kx::scoring {

int CsvBytes::split(QByteArrayView line, int maxFields) {
    ranges_.clear();
    const char* p = line.data();
    const qsizetype n = line.size();
    if (n > 0 && std::memchr(p, '"', static_cast<std::size_t>(n))) return splitQuoted(line, maxFields);
    // Without quotes every field is a plain stretch of the line.
    struct Sink {
        std::vector<std::pair<qsizetype, qsizetype>>& ranges;
        qsizetype start = 0;
        void keep(qsizetype) {}
        void dropQuote(qsizetype) {}
        void endField(qsizetype end) {
            ranges.emplace_back(start, end);
            start = end + 1;
        }
    } sink{ranges_};
    base_ = p;
    return csv::splitFields(p, n, maxFields, sink);
}

namespace {

// The bytes a line walk stops at: comma, quote, CR and LF; the rest of a
// field is passed over a byte at a time without a test for each of them.
constexpr std::array<bool, 256> kStops = [] {
    std::array<bool, 256> stops{};
    for (const unsigned char c : {',', '"', '\r', '\n'})
        stops[c] = true;
    return stops;
}();

bool isStop(char c) { return kStops[static_cast<unsigned char>(c)]; }

}  // namespace

qsizetype CsvBytes::splitNext(QByteArrayView data, int maxFields, bool* openQuote) {
    ranges_.clear();
    base_ = data.data();
    const char* const p = data.data();
    const qsizetype n = data.size();
    *openQuote = false;
    const auto lineEnd = [&](qsizetype i) {
        return i == n ? n : i + (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1);
    };
    const auto room = [&] { return maxFields < 0 || static_cast<int>(ranges_.size()) < maxFields; };
    // Without a quote in the line every field is a plain stretch of it, ended
    // by a comma or by the line end; fields beyond maxFields are not kept, and
    // a final comma adds no field.
    qsizetype start = 0;
    bool comma = false;
    qsizetype i = 0;
    for (;;) {
        while (i < n && !isStop(p[i]))
            ++i;
        if (i < n && p[i] == ',') {
            if (room()) ranges_.emplace_back(start, i);
            comma = true;
            start = ++i;
            continue;
        }
        if (i < n && p[i] == '"') break;
        if (!(comma && start == i) && room()) ranges_.emplace_back(start, i);
        return lineEnd(i);
    }
    // A quote: the line ends at the next CR, or at the next LF outside quotes,
    // and it is split by the quote rule.
    bool inQuotes = false;
    bool quotedLf = false;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            if (inQuotes) quotedLf = false;
        } else if (c == '\r' || (c == '\n' && !inQuotes)) {
            break;
        } else if (c == '\n') {
            quotedLf = true;
        }
    }
    *openQuote = i == n && inQuotes && quotedLf;
    ranges_.clear();
    splitQuoted(QByteArrayView(p, i), maxFields);
    return lineEnd(i);
}

int CsvBytes::splitQuoted(QByteArrayView line, int maxFields) {
    // Room for every byte of the line; the fields never take more.
    buffer_.resize(line.size());
    // The line decoded whole reads a lead byte just before a quote as a bad
    // byte of its own. Once the quote is removed, the byte after it must not
    // complete that lead byte into a character the line never held: the lead
    // byte is then replaced by a byte that decodes alone as the same bad byte.
    struct Sink {
        const char* line;
        char* out;
        std::vector<std::pair<qsizetype, qsizetype>>& ranges;
        qsizetype size = 0;     // bytes in out
        qsizetype start = 0;    // of the field, in out
        qsizetype segment = 0;  // the text since the last removed quote begins a character here
        qsizetype joined = -1;  // start of the text before a removed quote, while the next byte may join it
        void keep(qsizetype i) {
            if (joined >= 0) {
                if (codec::cp932::endsInsideChar(QByteArrayView(out + joined, size - joined)))
                    out[size - 1] = codec::cp932::kLoneBadByte;
                joined = -1;
            }
            out[size++] = line[i];
        }
        void dropQuote(qsizetype) {
            if (size > segment) joined = segment;
            segment = size;
        }
        void endField(qsizetype) {
            ranges.emplace_back(start, size);
            start = segment = size;
            joined = -1;
        }
    } sink{line.data(), buffer_.data(), ranges_};
    const int count = csv::splitFields(line.data(), line.size(), maxFields, sink);
    base_ = buffer_.constData();
    return count;
}

}  // namespace kx::scoring
