#include "analysis/scoring/CsvBytes.h"

#include "platform/codec/Cp932.h"
#include "shared/csv/CsvFields.h"

#include <cstring>

namespace kx::run {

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
                if (cp932::endsInsideChar(QByteArrayView(out + joined, size - joined)))
                    out[size - 1] = cp932::kLoneBadByte;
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

}  // namespace kx::run
