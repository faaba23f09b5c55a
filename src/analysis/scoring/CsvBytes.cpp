#include "analysis/scoring/CsvBytes.h"

#include <cstring>

namespace kx::run {

int CsvBytes::split(QByteArrayView line, int maxFields) {
    ranges_.clear();
    const char* p = line.data();
    const qsizetype n = line.size();
    if (n > 0 && std::memchr(p, '"', static_cast<std::size_t>(n)))
        return splitQuoted(line, maxFields);
    // Without quotes every field is a plain stretch of the line.
    base_ = p;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != ',')
            continue;
        if (maxFields >= 0 && count() >= maxFields)
            return count();
        ranges_.emplace_back(start, i);
        start = i + 1;
    }
    // No field after a final comma; an empty line is one empty field.
    const bool endedWithSeparator = n > 0 && p[n - 1] == ',';
    if (!endedWithSeparator && !(maxFields >= 0 && count() >= maxFields))
        ranges_.emplace_back(start, n);
    return count();
}

int CsvBytes::splitQuoted(QByteArrayView line, int maxFields) {
    buffer_.resize(0);  // keeps the capacity from line to line
    buffer_.reserve(line.size());
    bool inQuotes = false;
    bool atFieldStart = true;
    bool endedWithSeparator = false;
    const char* p = line.data();
    const qsizetype n = line.size();
    qsizetype start = 0;
    auto full = [&] { return maxFields >= 0 && count() >= maxFields; };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        endedWithSeparator = false;
        if (c == '"') {
            const bool doubled = i + 1 < n && p[i + 1] == '"';
            if (inQuotes) {
                if (doubled) {
                    buffer_.append('"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (doubled && !atFieldStart) {
                buffer_.append('"');
                ++i;
            } else {
                inQuotes = true;
            }
            atFieldStart = false;
        } else if (c == ',' && !inQuotes) {
            if (full())
                break;
            ranges_.emplace_back(start, buffer_.size());
            start = buffer_.size();
            atFieldStart = true;
            endedWithSeparator = true;
        } else {
            buffer_.append(c);
            atFieldStart = false;
        }
    }
    if (!endedWithSeparator && !full())
        ranges_.emplace_back(start, buffer_.size());
    base_ = buffer_.constData();
    return count();
}

}  // namespace kx::run
