#pragma once
// The job of XASCSVB: one CSV file (CP932, or UTF-8 as the suite tells it) into a new book whose one sheet
// "汎用" holds line n as row n and field j as column j, saved as a 97-2003
// workbook beside the input or in the documents folder. Method 1 keeps every
// field as text; method 2 makes plain numbers and dates values and keeps
// everything else, and every field of more than 10 characters, as text.

#include "platform/codec/SourceText.h"
#include "platform/office/Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kx::office {
class Workbook;
}

namespace kx::xascsvb {

inline const QString kSheetName = QStringLiteral("汎用");
inline const QString kBookName = QStringLiteral("汎用CSV.XLS");
inline const QString kDateFormat = QStringLiteral("yyyy/mm/dd");
inline const QString kTextFormat = QStringLiteral("@");
// Method 2 keeps a field of more characters than this as text.
inline constexpr int kShortField = 10;

struct CsvBookValues {
    QString input;   // the input path, trimmed
    int method = 1;  // 1 every field text, 2 numbers and dates as values
    int saveTo = 1;  // 1 the documents folder, 2 beside the input
};

// The output book: the documents folder and "汎用CSV.XLS", or the input's
// folder and base name with ".XLS".
QString outputPath(const QString& input, int saveTo);

// What method 2 makes of one field: a number, a date value (with
// *format kDateFormat), or text (with *format kTextFormat when it is longer
// than kShortField characters). *format stays empty otherwise.
office::CellValue fieldValue(const QString& field, QString* format);
// A plain number: an optional sign, digits (grouped by correctly placed
// commas or not), a decimal part, an exponent.
std::optional<double> plainNumber(QStringView text);

// The file read whole and split into its records by the suite's CSV rule, a
// line break inside double quotes kept in its field; kind is its code page
// (a UTF-8 byte-order mark is not in data).
struct CsvLines {
    QByteArray data;
    std::vector<QByteArrayView> lines;
    codec::source_text::Kind kind = codec::source_text::Kind::Cp932;
};
// The count pass: the lines, or the message that stops the job (the file
// cannot be read, is neither UTF-8 nor CP932, a quote is never closed, or it
// goes beyond what a 97-2003 sheet holds).
std::optional<CsvLines> readCsvLines(const QString& path, QString* message);
// The first limit of a 97-2003 sheet the lines go beyond, as its message;
// empty when they fit.
QString limitMessage(const std::vector<QByteArrayView>& lines);

// The fields of each column that look widest, a few of them: the engine fits
// the columns to these alone, since measuring every cell of a large sheet
// takes longer than the rest of the job.
inline constexpr int kWidthCandidates = 8;
struct WidthCandidates {
    struct Candidate {
        int score = 0;  // the widest line, a double-byte character counting twice
        QString field;
        office::CellValue value;
        QString format;
    };
    std::vector<std::vector<Candidate>> columns;  // widest first, no field twice
    void add(int col, const QString& field, const office::CellValue& value, const QString& format);
};

// The write pass into the sheet, a block of rows per call of the engine.
// progress is told the rows written and the line count after each block and
// gives false to stop; then *stopped is set and the rest is not written.
// widths, when given, takes the fields that may decide each column's width.
inline constexpr int kBlockRows = 2000;
office::Status writeCsvSheet(office::Workbook& book, const QString& sheet, const CsvLines& csv, int method,
                             const std::function<bool(int, int)>& progress, bool* stopped,
                             WidthCandidates* widths = nullptr);
// Every column of the sheet as wide as the engine fits it to its candidates,
// measured on a sheet of their own that goes again.
office::Status fitColumns(office::Workbook& book, const QString& sheet, const WidthCandidates& candidates);

enum class CsvBookEnd {
    NotMade,  // nothing written; the message was shown (or the user stopped)
    Saved,
};

// A new book made, filled, fitted and saved under output, in the running
// session; every failure shows its message. progress as for writeCsvSheet.
CsvBookEnd makeCsvBook(const CsvBookValues& values, const QString& output,
                       const std::function<bool(int, int)>& progress);

// The whole job with its progress window and its own session, which are
// gone when it returns; on Saved, *output is the book.
CsvBookEnd SP_Xls_Job(const CsvBookValues& values, QString* output);

}  // namespace kx::xascsvb
