#pragma once
// The fields of one CP932 CSV line as bytes, split by the suite's quote rule
// (shared/csv/CsvFields.h), so a long import decodes only the fields it uses.
// Each field decodes to exactly the field SP_Csv_Split gives for the line
// decoded whole, also where the line holds bytes that are no CP932.

#include <QByteArray>
#include <QByteArrayView>
#include <utility>
#include <vector>

namespace kx::scoring {

class CsvBytes {
public:
    // Splits the line, keeping at most maxFields fields; returns the count.
    // The fields may point into line, which must outlive their use.
    int split(QByteArrayView line, int maxFields);
    // Field at position (from 1); empty when the line has no such field.
    QByteArrayView field(int position) const {
        if (position < 1 || position > count()) return {};
        const auto& [begin, end] = ranges_[static_cast<std::size_t>(position - 1)];
        return QByteArrayView(base_ + begin, end - begin);
    }
    int count() const { return static_cast<int>(ranges_.size()); }

    // Splits the first line of data as split does, finding where it ends in the
    // same walk (the CSV line rule of shared/io/TextFiles.h: a line ends at CR,
    // CR LF, or a LF outside double quotes). Returns the bytes the line and its
    // line end take. *openQuote is set when the line runs to the end of data
    // inside a quote that took in a line break (the data is damaged there).
    qsizetype splitNext(QByteArrayView data, int maxFields, bool* openQuote);

private:
    int splitQuoted(QByteArrayView line, int maxFields);
    const char* base_ = nullptr;
    QByteArray buffer_;  // unquoted bytes of every field of a line with quotes
    std::vector<std::pair<qsizetype, qsizetype>> ranges_;
};

}  // namespace kx::scoring
