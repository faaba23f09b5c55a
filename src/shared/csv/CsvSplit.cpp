#include "shared/csv/CsvSplit.h"

namespace kx {

int SP_Csv_Split(QStringView line, QStringList& fields, int maxFields) {
    fields.clear();
    QString buffer;
    bool inQuotes = false;
    bool atFieldStart = true;
    bool endedWithSeparator = false;
    const QChar quote('"');
    auto full = [&] { return maxFields >= 0 && fields.size() >= maxFields; };

    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        endedWithSeparator = false;
        if (c == quote) {
            const bool doubled = i + 1 < line.size() && line[i + 1] == quote;
            if (inQuotes) {
                if (doubled) {
                    buffer += quote;  // "" inside quotes is one quote
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (doubled && !atFieldStart) {
                buffer += quote;  // a""b in an unquoted field
                ++i;
            } else {
                inQuotes = true;
            }
            atFieldStart = false;
        } else if (c == QChar(',') && !inQuotes) {
            if (full()) return static_cast<int>(fields.size());
            fields.push_back(buffer);
            buffer.clear();
            atFieldStart = true;
            endedWithSeparator = true;
        } else {
            buffer += c;
            atFieldStart = false;
        }
    }
    if (!endedWithSeparator && !full()) fields.push_back(buffer);
    return static_cast<int>(fields.size());
}

}  // namespace kx
