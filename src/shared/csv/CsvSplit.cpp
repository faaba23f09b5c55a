/*
 * Turns one CSV line into a QStringList: the shared splitter reports each kept character and each
 * field end to a local sink, which builds the fields.
 */
#include "shared/csv/CsvSplit.h"

#include "shared/csv/CsvFields.h"

namespace kx {

int SP_Csv_Split(QStringView line, QStringList& fields, int maxFields) {
    fields.clear();
    struct Sink {
        QStringView line;
        QStringList& fields;
        QString buffer;
        void keep(qsizetype i) { buffer += line[i]; }
        // Quotes that the splitter removes are never copied into the buffer.
        void dropQuote(qsizetype) {}
        void endField(qsizetype) {
            fields.push_back(buffer);
            buffer.clear();
        }
    } sink{line, fields, {}};
    return csv::splitFields(line.data(), line.size(), maxFields, sink);
}

}  // namespace kx
