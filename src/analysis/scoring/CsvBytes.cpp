#include "analysis/scoring/CsvBytes.h"

#include "platform/codec/Cp932.h"
#include "shared/csv/CsvFields.h"

#include <cstring>

namespace kx::run {

int CsvBytes::split(QByteArrayView line, int maxFields) {
    ranges_.clear();
    const char* p = line.data();
    const qsizetype n = line.size();
    if (n > 0 && std::memchr(p, '"', static_cast<std::size_t>(n)))
        return splitQuoted(line, maxFields);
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
    buffer_.resize(0);  // keeps the capacity from line to line
    buffer_.reserve(line.size());
    // The line decoded whole reads a lead byte just before a quote as a bad
    // byte of its own. Once the quote is removed, the byte after it must not
    // complete that lead byte into a character the line never held: the lead
    // byte is then replaced by a byte that decodes alone as the same bad byte.
    struct Sink {
        const char* line;
        QByteArray& buffer;
        std::vector<std::pair<qsizetype, qsizetype>>& ranges;
        qsizetype start = 0;    // of the field, in buffer
        qsizetype segment = 0;  // the text since the last removed quote begins a character here
        qsizetype joined = -1;  // start of the text before a removed quote, while the next byte may join it
        void keep(qsizetype i) {
            const char c = line[i];
            if (joined >= 0) {
                if (cp932::endsInsideChar(QByteArrayView(buffer).sliced(joined)))
                    buffer.back() = cp932::kLoneBadByte;
                joined = -1;
            }
            buffer.append(c);
        }
        void dropQuote(qsizetype) {
            if (buffer.size() > segment)
                joined = segment;
            segment = buffer.size();
        }
        void endField(qsizetype) {
            ranges.emplace_back(start, buffer.size());
            start = segment = buffer.size();
            joined = -1;
        }
    } sink{line.data(), buffer_, ranges_};
    const int count = csv::splitFields(line.data(), line.size(), maxFields, sink);
    base_ = buffer_.constData();
    return count;
}

}  // namespace kx::run
