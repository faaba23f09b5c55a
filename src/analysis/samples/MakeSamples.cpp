// Build step: writes the sample files of the wizard's trial into the folder
// given as the only argument (the program folder): the two sample workbooks
// and the two sample parameter files.

#include "analysis/params/ParamFile.h"
#include "analysis/params/SampleFiles.h"
#include "analysis/samples/SampleData.h"
#include "platform/app/Clock.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace kx;

namespace {

// One title cell per entry, in the order given; this row becomes row 1 of the sheet, so the data
// start at row 2.
office::Row titleRow(const QStringList& titles) {
    office::Row row;
    for (const QString& t : titles)
        row.emplace_back(t);
    return row;
}

// Turns sample rows into cell values below the title row: text and numbers pass through unchanged,
// and a date becomes its day count from the epoch as a plain number, which the date number format
// then shows as a date. A date 45000 days after the epoch is written as 45000.0.
office::Block block(const QStringList& titles, const samples::SheetRows& rows) {
    static const QDate epoch(1899, 12, 30);  // day 0 of the spreadsheet's dates
    office::Block b{titleRow(titles)};
    for (const auto& r : rows) {
        office::Row row;
        for (const samples::Cell& c : r) {
            // A cell that is neither text nor a number can only hold the third alternative, so
            // std::get<QDate> is reached only for dates.
            if (const auto* t = std::get_if<QString>(&c))
                row.emplace_back(*t);
            else if (const auto* n = std::get_if<double>(&c))
                row.emplace_back(*n);
            else
                row.emplace_back(double(epoch.daysTo(std::get<QDate>(c))));
        }
        b.push_back(std::move(row));
    }
    return b;
}

// Column letter from a 1-based position: 1 gives A and 3 gives C. Only one letter is made, so
// positions run from 1 to 26.
QString column(int position) { return QString(QChar(u'A' + position - 1)); }

// Number formats of whole columns below the title row.
office::Status formatColumns(office::Workbook& book, const QString& sheet, int rows,
                             const QStringList& titles, const QStringList& which, const QString& format) {
    // Each format call runs only while every earlier one succeeded, and the first failure is
    // returned. For a title in position 3 and 100 rows, the range is C2:C101, which covers every
    // data row under the title.
    office::Status st;
    for (const QString& t : which) {
        const QString c = column(int(titles.indexOf(t)) + 1);
        if (st)
            st =
                book.setNumberFormat(sheet, c + QStringLiteral("2:") + c + QString::number(rows + 1), format);
    }
    return st;
}

office::Status writeBook(office::Session& session, const QString& path, const QString& sheet,
                         const QStringList& titles, const samples::SheetRows& rows, const QStringList& dates,
                         const QStringList& amounts, const QStringList& notes) {
    office::Status st;
    // newWorkbook reports a failure through st. With no book there is nothing to close, so st is
    // returned at once.
    auto book = session.newWorkbook(&st);
    if (!book) return st;
    const QStringList existing = book->sheetNames();
    // The new book's first sheet is renamed to the target sheet and every other sheet is deleted,
    // so the saved file holds the data sheet and, when notes are given, the note sheet only.
    st = book->renameSheet(existing.value(0), sheet);
    for (int i = 1; st && i < existing.size(); ++i)
        st = book->deleteSheet(existing[i]);
    if (st) st = book->setValues(sheet, office::CellPos{0, 0}, block(titles, rows));
    if (st) st = formatColumns(*book, sheet, int(rows.size()), titles, dates, QStringLiteral("YYYY/MM/DD"));
    if (st) st = formatColumns(*book, sheet, int(rows.size()), titles, amounts, QStringLiteral("#,##0"));
    if (st) st = book->autofitColumns(sheet);
    // The note sheet goes in at index 1, with one note per row in column A. The purchase book
    // passes no notes and gets no note sheet.
    if (st && !notes.isEmpty()) {
        st = book->addSheet(samples::kNoteSheet, 1);
        office::Block lines;
        for (const QString& n : notes)
            lines.push_back(office::Row{n});
        if (st) st = book->setValues(samples::kNoteSheet, office::CellPos{0, 0}, lines);
    }
    // The data sheet is made the active one before saving.
    if (st) st = book->activateSheet(sheet);
    // Made anew: a file an older build left passes on nothing (its permissions).
    QFile::remove(path);
    if (st) st = book->saveAs(path, office::SaveFormat::Xls);
    // The book is closed on every path once it was created, whether or not saving or an earlier
    // step failed.
    book->close();
    return st;
}

// Writes one parameter record through SP_FileIo_Syori in mode WRT, handing it a local copy and
// local path and result strings. Success means the result reads OK.
bool writeParams(const QString& path, const typAnalysisParam& p) {
    QFile::remove(path);  // made anew, as the books are
    typAnalysisParam copy = p;
    QString to = path, result;
    SP_FileIo_Syori(QStringLiteral("WRT"), to, result, copy);
    return result == QStringLiteral("OK");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The exit code is 2 for a wrong argument count, 1 for any failed write, and 0 when all four
    // files are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // The argument is made absolute and given a trailing slash, so file names can be appended
    // directly.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QChar('/');
    // A build step answers no message box: what would be shown goes to stderr.
    ui::setMessageHandler([](const ui::Message& m) {
        std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return ui::closeAnswer(m.buttons);
    });

    // The parameter files' header carries the time of writing: fixed, so
    // every build gives the same bytes.
    app::setFixedNow(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
    // The parameter files come first and need no office session. The second is tried only when the
    // first succeeded, since || stops at the first failure.
    if (!writeParams(folder + params::sampleParamFileName(QStringLiteral("1")),
                     samples::sampleParams(QStringLiteral("1"))) ||
        !writeParams(folder + params::sampleParamFileName(QStringLiteral("2")),
                     samples::sampleParams(QStringLiteral("2")))) {
        std::fprintf(stderr, "the sample parameter files cannot be written\n");
        return 1;
    }

    const samples::SampleBooks books = samples::makeSampleBooks();
    auto& session = office::Session::instance();
    // The customer book formats its two date columns and carries the note lines. The purchase book
    // is written only after the customer book succeeded; it formats one date column and two amount
    // columns and has no notes.
    office::Status st = writeBook(session, folder + params::kSampleCustomers + QStringLiteral(".exl"),
                                  samples::kCustomerSheet, samples::customerColumns(), books.customers,
                                  {QStringLiteral("生年月日"), QStringLiteral("入会日")}, {}, books.notes);
    if (st)
        st = writeBook(session, folder + params::kSamplePurchases + QStringLiteral(".exl"),
                       samples::kPurchaseSheet, samples::purchaseColumns(), books.purchases,
                       {QStringLiteral("購入日")}, {QStringLiteral("単価"), QStringLiteral("金額")}, {});
    // The session is shut down before any error is printed, on success and on failure alike.
    session.shutdown();
    if (!st) {
        std::fprintf(stderr, "%s\n", st.error.toUtf8().constData());
        return 1;
    }
    return 0;
}
