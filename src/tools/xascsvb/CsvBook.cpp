/*
 * Turns one CSV file into a saved workbook in two passes. readCsvLines reads the file whole, tells
 * its code page, drops a byte-order mark, splits the records and refuses anything a 97-2003 sheet
 * cannot hold. makeCsvBook renames the first sheet of a new book and, for method 1, formats it all
 * as text. writeCsvSheet then writes the records in blocks of kBlockRows rows; for method 2 it
 * converts each field with fieldValue and writes the number formats as column runs. While writing
 * it feeds WidthCandidates, which fitColumns measures on a scratch sheet before the columns are
 * sized and the book is saved.
 */
#include "tools/xascsvb/CsvBook.h"

#include "platform/codec/Cp932.h"
#include "platform/office/LockFile.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/csv/CsvFields.h"
#include "shared/csv/CsvSplit.h"
#include "shared/excel/CellAddress.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/text/Dates.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/UserBook.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kx::xascsvb {

namespace {

// Joins the lines of a message.
const QChar kCr = QLatin1Char('\r');

// Counts the fields of a line without keeping them.
struct FieldCounter {
    // The splitter calls these per character and per field; empty bodies keep nothing, so only the
    // returned count matters.
    void keep(qsizetype) {}
    void dropQuote(qsizetype) {}
    void endField(qsizetype) {}
};

// limitMessage asks for at most kXlsMaxCols + 1 fields and compares with kXlsMaxCols, so a line
// one field over the limit already shows.
int fieldCount(QByteArrayView line, int most) {
    FieldCounter sink;
    return csv::splitFields(line.data(), line.size(), most, sink);
}

// The day number of the workbook formats: 1899-12-30 is day 0. (A date
// with a time of day is longer than a field method 2 converts.)
double serialDate(const QDate& date) { return double(QDate(1899, 12, 30).daysTo(date)); }

// The formats of one block as ranges: in each column, the rows that follow
// each other with one format make one range.
void addFormatRuns(const std::vector<std::vector<QString>>& formats, int firstRow,
                   std::vector<office::RangeFormat>& out) {
    // One pass per column over every row; a column ends a run where the format changes or a row is
    // too short to reach it.
    if (formats.empty()) return;
    size_t width = 0;
    for (const auto& row : formats)
        width = std::max(width, row.size());
    for (size_t c = 0; c < width; ++c) {
        size_t r = 0;
        while (r < formats.size()) {
            // A row without column c counts as having no format, and empty formats are never
            // written.
            const QString f = c < formats[r].size() ? formats[r][c] : QString();
            size_t end = r + 1;
            // Example: with firstRow 2000, column 0 holding "", date, date and "@" gives one date
            // range over rows 2001 to 2002 and one text range at row 2003.
            while (end < formats.size() && c < formats[end].size() && formats[end][c] == f)
                ++end;
            if (!f.isEmpty())
                out.push_back({rangeName(firstRow + int(r), int(c), firstRow + int(end) - 1, int(c)), f});
            r = end;
        }
    }
}

// How wide a text looks: its widest line, a double-byte character counting twice.
int looksWide(const QString& text) {
    int widest = 0, width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A line break closes a line, so only the widest line counts: "ab\nあいう" gives max(2, 6) =
        // 6.
        if (u == u'\n' || u == u'\r') {
            widest = std::max(widest, width);
            width = 0;
        } else {
            // ASCII and the half-width forms U+FF61 to U+FF9F count 1; every other UTF-16 unit
            // counts 2.
            width += (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
        }
    }
    return std::max(widest, width);
}

}  // namespace

void WidthCandidates::add(int col, const QString& field, const office::CellValue& value,
                          const QString& format) {
    // Empty fields are never candidates, so a column with only empty fields may stay without
    // entries.
    if (field.isEmpty()) return;
    if (columns.size() <= size_t(col)) columns.resize(size_t(col) + 1);
    auto& kept = columns[size_t(col)];
    const int score = looksWide(field);
    // When the list is full, a field no wider than the narrowest kept one is dropped before the
    // duplicate scan.
    if (kept.size() == size_t(kWidthCandidates) && score <= kept.back().score) return;
    for (const Candidate& k : kept)
        if (k.field == field) return;
    // Inserting before the first narrower entry keeps the list widest first, and equal scores keep
    // their first-seen order.
    const auto at =
        std::find_if(kept.begin(), kept.end(), [&](const Candidate& k) { return k.score < score; });
    kept.insert(at, {score, field, value, format});
    // Example: with 8 entries scored 9 down to 3, a field of score 5 goes in before the first
    // score below 5, and the score-3 entry drops out.
    if (kept.size() > size_t(kWidthCandidates)) kept.pop_back();
}

office::Status fitColumns(office::Workbook& book, const QString& sheet, const WidthCandidates& candidates) {
    const auto& columns = candidates.columns;
    // With no columns, no scratch sheet is made and nothing is resized.
    if (columns.empty()) return office::Status::success();
    const QString scratch = QStringLiteral("列幅");
    // The scratch sheet goes last, so the indexes of the sheets before it stay as they are.
    office::Status st = book.addSheet(scratch, book.sheetCount());
    if (!st) return st;
    // The block is as tall as the longest candidate list and at least one row; unused cells stay
    // empty text.
    size_t rows = 1;
    for (const auto& kept : columns)
        rows = std::max(rows, kept.size());
    office::Block block(rows, office::Row(columns.size(), QString()));
    std::vector<office::RangeFormat> formats;
    for (size_t c = 0; c < columns.size(); ++c) {
        for (size_t r = 0; r < columns[c].size(); ++r) {
            // Candidate r of column c goes to row r, column c, so each scratch column holds only
            // that column's candidates, with their values and formats.
            block[r][c] = columns[c][r].value;
            if (!columns[c][r].format.isEmpty())
                formats.push_back({cellName(int(r), int(c)), columns[c][r].format});
        }
    }
    std::vector<int> widths;
    st = book.setValues(scratch, office::CellPos{0, 0}, block);
    if (st) st = book.setNumberFormats(scratch, formats);
    if (st) st = book.autofitColumns(scratch);
    // A column whose width cannot be read fails the whole fit, and the loop stops there.
    for (size_t c = 0; st && c < columns.size(); ++c) {
        const auto w = book.columnWidth(scratch, int(c));
        if (w)
            widths.push_back(*w);
        else
            st = office::Status::failure(QStringLiteral("列幅を調整できません。"));
    }
    // The scratch sheet is deleted even after a failure; its status counts only when everything
    // before it succeeded, so the first error is the one returned.
    const office::Status gone = book.deleteSheet(scratch);
    if (st) st = gone;
    // One width was read per column, starting at column 0, so they map onto the target sheet in
    // order.
    if (st) st = book.setColumnWidths(sheet, 0, widths);
    return st;
}

QString outputPath(const QString& input, int saveTo) {
    // Any saveTo other than 2 gives the documents folder and the fixed book name.
    if (saveTo != 2) return SP_TokuFur_Get(CSIDL_PERSONAL) + QLatin1Char('/') + kBookName;
    QString folder, base, extension;
    SP_Path_SplitExt(input, folder, base, extension);
    // The input's extension is replaced, so "A.csv" beside the input becomes "A.XLS".
    return folder + base + QStringLiteral(".XLS");
}

std::optional<double> plainNumber(QStringView text) {
    // Commas must group exactly three digits: "1,234.5" matches, while "1,23" and "12,3456" stay
    // text. A leading sign and leading zeros match as well, so "000123" becomes 123.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?(?:[eE][+-]?\\d+)?$"));
    QString plain = text.toString();
    if (!re.match(plain).hasMatch()) return std::nullopt;
    bool ok = false;
    // The grouping commas are dropped only after the pattern has approved them.
    const double v = plain.remove(QLatin1Char(',')).toDouble(&ok);
    // A value that does not fit a double, such as "1e999", is not taken as a number.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

office::CellValue fieldValue(const QString& field, QString* format) {
    format->clear();
    // The length test comes first, so an 11-digit number such as "12345678901" stays text under
    // "@" and never shows in exponent form.
    if (field.size() > kShortField) {
        *format = kTextFormat;
        return field;
    }
    // A number gets no format and keeps the sheet's own.
    if (const auto number = plainNumber(field)) return *number;
    if (const auto date = parseDate(field)) {
        *format = kDateFormat;
        return serialDate(*date);
    }
    // Any other short field stays text with no format.
    return field;
}

QString limitMessage(const std::vector<QByteArrayView>& lines) {
    if (lines.size() > size_t(office::kXlsMaxRows))
        return QStringLiteral("行数が65536行を超えるため、エクセルブック(XLS)に変換できません。");
    for (size_t i = 0; i < lines.size(); ++i) {
        // The message gives the line as a 1-based number, i + 1.
        if (fieldCount(lines[i], office::kXlsMaxCols + 1) > office::kXlsMaxCols)
            return QStringLiteral("%1行目の項目数が256を超えるため、エクセルブック(XLS)に変換できません。")
                .arg(i + 1);
    }
    return {};
}

std::optional<CsvLines> readCsvLines(const QString& path, QString* message) {
    // Read failure ends the job with the path on the second line of the message.
    auto data = io::readWholeFile(path);
    if (!data) {
        *message = QStringLiteral("入力ファイルを読み込めませんでした。") + kCr + path;
        return std::nullopt;
    }
    CsvLines csv;
    csv.data = std::move(*data);
    // The code page as the wizard's CSV step tells it; CP932 that does not
    // read as CP932 is no text the suite knows either.
    csv.kind = codec::source_text::detect(csv.data, true);
    // A file told as CP932 must also decode as CP932, or it is refused like a broken one.
    if (csv.kind == codec::source_text::Kind::Broken ||
        (csv.kind == codec::source_text::Kind::Cp932 && !codec::cp932::decode(csv.data))) {
        *message = codec::source_text::unknownKindMessage(path);
        return std::nullopt;
    }
    // The mark is removed before the split, since the lines are views into data and must not move
    // afterwards.
    if (codec::source_text::startsWithBom(csv.data)) csv.data.remove(0, codec::source_text::kBomSize);
    int openQuote = 0;
    csv.lines = io::splitLines(csv.data, io::LineRule::CsvRecords, &openQuote);
    // A quote never closed would take the rest of the file into one field.
    *message = openQuote ? io::openQuoteMessage(openQuote) + kCr + path : limitMessage(csv.lines);
    if (!message->isEmpty()) return std::nullopt;
    return csv;
}

office::Status writeCsvSheet(office::Workbook& book, const QString& sheet, const CsvLines& csv, int method,
                             const std::function<bool(int, int)>& progress, bool* stopped,
                             WidthCandidates* widths) {
    *stopped = false;
    const int total = int(csv.lines.size());
    QStringList fields;
    // Example: 4500 lines give blocks 0–1999, 2000–3999 and 4000–4499, and progress is told 2000,
    // 4000 and 4500 of 4500.
    for (int first = 0; first < total; first += kBlockRows) {
        const int last = std::min(total, first + kBlockRows);
        office::Block block;
        block.reserve(size_t(last - first));
        std::vector<std::vector<QString>> formats;
        // Starting at 1 means a block of empty lines still writes one empty cell per row.
        size_t width = 1;
        for (int i = first; i < last; ++i) {
            // Fields past kXlsMaxCols are not split, though readCsvLines has already refused such
            // lines.
            SP_Csv_Split(codec::source_text::decode(csv.lines[size_t(i)], csv.kind), fields,
                         office::kXlsMaxCols);
            office::Row row;
            row.reserve(size_t(fields.size()));
            if (method == 2) {
                // rowFormats runs beside the row, one format per field, for addFormatRuns.
                std::vector<QString> rowFormats(size_t(fields.size()));
                for (int j = 0; j < fields.size(); ++j) {
                    row.push_back(fieldValue(fields[j], &rowFormats[size_t(j)]));
                    if (widths) widths->add(j, fields[j], row.back(), rowFormats[size_t(j)]);
                }
                formats.push_back(std::move(rowFormats));
            } else {
                for (int j = 0; j < fields.size(); ++j) {
                    // Method 1 writes each field as text; makeCsvBook has already formatted the
                    // sheet as text.
                    row.emplace_back(fields[j]);
                    if (widths) widths->add(j, fields[j], row.back(), QString());
                }
            }
            width = std::max(width, row.size());
            block.push_back(std::move(row));
        }
        // The engine takes rows of one length: short lines end in empty cells.
        for (office::Row& row : block)
            row.resize(width, QString());
        // Each block starts at its first line's row in column 0.
        office::Status st = book.setValues(sheet, office::CellPos{first, 0}, block);
        if (st && method == 2) {
            std::vector<office::RangeFormat> ranges;
            addFormatRuns(formats, first, ranges);
            st = book.setNumberFormats(sheet, ranges);
        }
        // A failed write returns before progress is told, so the count never passes what was
        // written.
        if (!st) return st;
        if (progress && !progress(last, total)) {
            *stopped = true;
            break;
        }
    }
    return office::Status::success();
}

CsvBookEnd makeCsvBook(const CsvBookValues& values, const QString& output,
                       const std::function<bool(int, int)>& progress) {
    // Every failure is shown to the user here and ends as NotMade.
    auto fail = [](const QString& message) {
        ui::showMessage(message, ui::Buttons::Ok);
        return CsvBookEnd::NotMade;
    };
    QString message;
    const auto csv = readCsvLines(values.input, &message);
    if (!csv) return fail(message);

    office::Status st;
    auto book = office::Session::instance().newWorkbook(&st);
    if (!book) return fail(st.error);
    const QString first = book->sheetNames().value(0);
    st = book->renameSheet(first, kSheetName);
    // Every cell is text before anything is written.
    if (st && values.method != 2)
        st = book->setNumberFormat(
            kSheetName, rangeName(0, 0, office::kXlsMaxRows - 1, office::kXlsMaxCols - 1), kTextFormat);
    if (!st) return fail(st.error);
    bool stopped = false;
    WidthCandidates widths;
    st = writeCsvSheet(*book, kSheetName, *csv, values.method, progress, &stopped, &widths);
    // A stop ends without a message, and the unsaved book is dropped.
    if (stopped) return CsvBookEnd::NotMade;
    if (st) st = fitColumns(*book, kSheetName, widths);
    if (!st) return fail(st.error);

    // The fitting lets events run: a stop confirmed then still comes
    // before the save.
    const int total = int(csv->lines.size());
    if (progress && !progress(total, total)) return CsvBookEnd::NotMade;
    // saveTo 2 with an input already named "A.XLS" gives the input's own path as output, which is
    // refused here.
    if (isSameFile(values.input, output))
        return fail(QStringLiteral("入力データと同じ名前のブックには保存できません。"));
    if (office::heldOpenByOffice(output))
        return fail(QStringLiteral("Excelで同じ名前のブックが既に開かれています"));
    // The book opens on its sheet at A1.
    st = book->selectCell(kSheetName, QStringLiteral("A1"));
    if (!st) return fail(tools::saveFailureMessage(output, st.error));
    // saveResultBook reports by its bool; a false gives NotMade.
    return tools::saveResultBook(*book, output) ? CsvBookEnd::Saved : CsvBookEnd::NotMade;
}

CsvBookEnd SP_Xls_Job(const CsvBookValues& values, QString* output) {
    tools::ToolJob job;
    // Our engine runs beside any office of the user's.
    if (!job.begin(QStringLiteral("汎用CSV形式EXCELブック作成"), tools::ToolJob::Guard::None))
        return CsvBookEnd::NotMade;
    // The loop starts before the book is made, so the progress window runs for the whole build.
    job.beginLoop();
    const QString path = outputPath(values.input, values.saveTo);
    const CsvBookEnd end = makeCsvBook(values, path, [](int done, int total) {
        SP_Syorityu_Disp(done, total);
        // The progress window is drawn at each block, and the job continues until strTyudan reads
        // "CAN".
        return strTyudan != QStringLiteral("CAN");
    });
    // The job ends whatever the outcome, before the result is passed back.
    job.end();
    if (end == CsvBookEnd::Saved) *output = path;
    return end;
}

}  // namespace kx::xascsvb
