#pragma once
// Reading and writing the suite's text files. One CP932 line splitter with three
// rules: parameter files end a line at CR LF or a lone CR (a lone LF is data);
// CSV data ends a line at CR, CR LF, or a lone LF outside double quotes, so CSV
// files made on Linux work and a quoted line break stays inside its field;
// plain text (the version files) ends a line at CR, CR LF or LF, and quotes
// mean nothing there, since such a file may come from Linux or a web server.
// Every file is written whole or not at all (platform/io/WholeFile.h).

#include "platform/io/WholeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kx::io {

// CsvRecords is the CSV rule with every line break inside double quotes kept
// in its field, CR and CR LF too: one line is one record of the file.
enum class LineRule { Param, Csv, Plain, CsvRecords };

// The lines of the data, without their line ends (views into data). A last
// line without a line end counts; a file ending in a line end has no empty last line.
// CSV data whose last quoted field is still open at its end after taking in a
// lone LF (any line break, for CsvRecords) is damaged: the field has swallowed the lines after it. Then
// *openQuoteLine (when given) is the line where that quote began, counting
// every line end as an editor does, and that field's line is the last one
// returned; otherwise it is 0.
std::vector<QByteArrayView> splitLines(QByteArrayView data, LineRule rule, int* openQuoteLine = nullptr);

// The message for CSV data damaged by a quote left open at the given line.
QString openQuoteMessage(int line);

// The whole content of a regular file (never a folder or a FIFO), or nothing.
std::optional<QByteArray> readWholeFile(const QString& path, QString* error = nullptr);

// The whole content of a regular file as readWholeFile takes it, mapped into
// memory instead of copied, for the large work files. The suite writes every
// file by replacing it whole, so a file it maps never changes under it.
class MappedFile {
public:
    // False (with the reason readWholeFile gives) when the file cannot be read.
    bool open(const QString& path, QString* error = nullptr);
    QByteArrayView bytes() const { return bytes_; }

private:
    QFile file_;
    QByteArray copy_;  // the content, where the file system cannot map it
    QByteArrayView bytes_;
};

// The lines of a CP932 file; invalid bytes read as U+FFFD. Nothing when the
// file cannot be read, or when it is CSV data damaged by an open quote.
std::optional<QStringList> readCp932Lines(const QString& path, LineRule rule, QString* error = nullptr);

// The lines as CP932, each ended with CR LF. A character CP932 cannot hold is
// written as "?" (and noted in *unencodable when given).
QByteArray cp932Lines(const QStringList& lines, bool* unencodable = nullptr);
bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace kx::io
