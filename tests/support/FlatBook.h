#pragma once
// A small spreadsheet described in a few lines and written as a flat ODF
// spreadsheet, for the engine to open and save as the book a test needs:
// formulas, dates, cells formatted as text, defined names (book- and
// sheet-scoped), notes, merged cells, protected and hidden sheets and the
// 1904 date system, which the layer's own calls do not make.

#include "support/Fixtures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace kx::test {

struct FlatName {
    QString name;
    // ODF syntax, e.g. "[$'DATA TABLE'.$B$9]", "Rate*2", or with a sheet's
    // own name by its sheet ("Sheet1.LocalRange+1")
    QString expression;
};

// A cell's note: its text, and whether it is shown beside the cell all the
// time (otherwise only while the mouse is over the cell).
struct FlatNote {
    int row = 0, col = 0;  // 0-based
    QString text;
    bool shown = false;
};

// Cells merged into one, from the cell at row, col (0-based).
struct FlatMerge {
    int row = 0, col = 0;
    int rows = 1, cols = 1;
};

struct FlatSheet {
    QString name;
    // One text per cell, rows from A1: "=..." a formula in ODF syntax,
    // "date:YYYY-MM-DD" a date shown as a date, a plain number a number,
    // anything else text; "" an empty cell. A cell beginning with "@" is
    // formatted as text ("@") and holds what follows.
    std::vector<QStringList> rows;
    bool hidden = false;
    std::vector<FlatName> names;  // scoped to this sheet
    std::vector<FlatNote> notes;  // a note beyond the rows gets a row and cell of its own
    std::vector<FlatMerge> merged;
    // Set to the URL of another book's file: the sheet is the book's copy of
    // that book's sheet of this name, whose cells the book's links to it show.
    QString linkedFrom;
    bool protectedSheet = false;  // protected without a password
    QString printRanges;          // what the sheet prints ("$A$1:.$C$3"), the whole sheet when empty
};

struct FlatBook {
    std::vector<FlatSheet> sheets;
    std::vector<FlatName> names;  // scoped to the book
    bool dates1904 = false;
};

inline QByteArray flatEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

inline QByteArray flatNames(const std::vector<FlatName>& names, const QString& baseSheet) {
    if (names.empty()) return {};
    QByteArray out = "<table:named-expressions>";
    for (const FlatName& n : names)
        out += "<table:named-expression table:name=\"" + flatEscaped(n.name) +
               "\" table:base-cell-address=\"$'" + flatEscaped(baseSheet) +
               "'.$A$1\" table:expression=\"of:=" + flatEscaped(n.expression) + "\"/>";
    return out + "</table:named-expressions>";
}

// A cell with its content and, when given, its note and the span of the
// cells merged from it.
inline QByteArray flatCell(QString cell, const FlatNote* note = nullptr, const FlatMerge* merge = nullptr) {
    QByteArray attributes;
    if (cell.startsWith(QLatin1Char('@'))) {
        cell.remove(0, 1);
        attributes += " table:style-name=\"ceText\"";
    }
    if (merge)
        attributes += " table:number-rows-spanned=\"" + QByteArray::number(merge->rows) +
                      "\" table:number-columns-spanned=\"" + QByteArray::number(merge->cols) + "\"";
    if (cell.startsWith(QLatin1Char('=')))
        attributes += " table:formula=\"of:" + flatEscaped(cell) + "\"";
    else if (cell.startsWith(QLatin1String("date:")))
        attributes += " table:style-name=\"ceDate\" office:value-type=\"date\" office:date-value=\"" +
                      cell.mid(5).toUtf8() + "\"";
    QByteArray content;
    if (note)
        content += QByteArray("<office:annotation office:display=\"") + (note->shown ? "true" : "false") +
                   "\"><text:p>" + flatEscaped(note->text) + "</text:p></office:annotation>";
    bool number = false;
    cell.toDouble(&number);
    if (number) {
        attributes += " office:value-type=\"float\" office:value=\"" + cell.toUtf8() + "\"";
    } else if (!cell.isEmpty() && !cell.startsWith(QLatin1Char('=')) &&
               !cell.startsWith(QLatin1String("date:"))) {
        attributes += " office:value-type=\"string\"";
        content += "<text:p>" + flatEscaped(cell) + "</text:p>";
    }
    if (content.isEmpty()) return "<table:table-cell" + attributes + "/>";
    return "<table:table-cell" + attributes + ">" + content + "</table:table-cell>";
}

// The rows of a sheet with its notes and merged cells: a cell merged into
// another is a covered cell, and a note beyond the rows given gets its own.
inline QByteArray flatRows(const FlatSheet& s) {
    int rows = int(s.rows.size());
    for (const FlatNote& n : s.notes)
        rows = std::max(rows, n.row + 1);
    QByteArray out;
    for (int r = 0; r < rows; ++r) {
        QStringList cells = r < int(s.rows.size()) ? s.rows[size_t(r)] : QStringList();
        for (const FlatNote& n : s.notes)
            while (n.row == r && cells.size() <= n.col)
                cells << QString();
        out += "<table:table-row>";
        for (int c = 0; c < cells.size(); ++c) {
            const FlatNote* note = nullptr;
            for (const FlatNote& n : s.notes)
                if (n.row == r && n.col == c) note = &n;
            const FlatMerge* merge = nullptr;
            bool covered = false;
            for (const FlatMerge& m : s.merged) {
                if (m.row == r && m.col == c)
                    merge = &m;
                else if (r >= m.row && r < m.row + m.rows && c >= m.col && c < m.col + m.cols)
                    covered = true;
            }
            out += covered ? QByteArray("<table:covered-table-cell/>") : flatCell(cells[c], note, merge);
        }
        out += "</table:table-row>";
    }
    if (rows == 0) out += "<table:table-row><table:table-cell/></table:table-row>";
    return out;
}

// The book as flat ODF text.
inline QByteArray flatBookText(const FlatBook& book) {
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:automatic-styles>"
        "<style:style style:name=\"taHidden\" style:family=\"table\">"
        "<style:table-properties table:display=\"false\"/></style:style>"
        "<number:date-style style:name=\"nDate\"><number:year number:style=\"long\"/><number:text>-</number:text>"
        "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
        "</number:date-style>"
        "<style:style style:name=\"ceDate\" style:family=\"table-cell\" style:data-style-name=\"nDate\"/>"
        "<number:text-style style:name=\"nText\"><number:text-content/></number:text-style>"
        "<style:style style:name=\"ceText\" style:family=\"table-cell\" style:data-style-name=\"nText\"/>"
        "</office:automatic-styles>\n"
        "<office:body><office:spreadsheet>";
    if (book.dates1904)
        text +=
            "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
            "</table:calculation-settings>";
    for (const FlatSheet& s : book.sheets) {
        if (!s.linkedFrom.isEmpty()) {
            text += "<table:table table:name=\"" +
                    flatEscaped(QLatin1Char('\'') + s.linkedFrom + QStringLiteral("'#") + s.name) +
                    "\"><table:table-source xlink:type=\"simple\" xlink:href=\"" + flatEscaped(s.linkedFrom) +
                    "\" table:table-name=\"" + flatEscaped(s.name) + "\" table:mode=\"copy-results-only\"/>" +
                    flatRows(s) + "</table:table>";
            continue;
        }
        text += "<table:table table:name=\"" + flatEscaped(s.name) + "\"" +
                (s.hidden ? " table:style-name=\"taHidden\"" : "") +
                (s.protectedSheet ? " table:protected=\"true\"" : "") +
                (s.printRanges.isEmpty() ? QByteArray()
                                         : " table:print-ranges=\"" + flatEscaped(s.printRanges) + "\"") +
                ">";
        text += flatRows(s) + flatNames(s.names, s.name) + "</table:table>";
    }
    const QString first = book.sheets.empty() ? QString() : book.sheets.front().name;
    text += flatNames(book.names, first) + "</office:spreadsheet></office:body></office:document>\n";
    return text;
}

inline void writeFlatBook(const QString& path, const FlatBook& book) { writeBytes(path, flatBookText(book)); }

// A sheet "N" with notes as users leave them, on every kind of cell the
// tools write again: a text, a number, formulas with text and number
// results (of its own sheet and of the sheet "O"), a date, merged cells (one
// holding a formula), an empty cell and a cell far right and down; some
// shown, some not.
inline FlatBook notedBook(bool dates1904 = false) {
    FlatSheet n{QStringLiteral("N"),
                {{QStringLiteral("text"), QStringLiteral("5"), QStringLiteral("=[.A1]&\"x\""),
                  QStringLiteral("=[.B1]*2"), QStringLiteral("=[$O.A1]"), QStringLiteral("=[$O.B1]*2"),
                  QStringLiteral("date:2020-01-02"), QStringLiteral("=[$O.A1]&\"y\"")},
                 {QStringLiteral("merged"), QString(), QStringLiteral("=[.A1]&\"m\"")}}};
    for (int c = 0; c < 8; ++c)
        n.notes.push_back({0, c, QStringLiteral("メモ %1").arg(c), c % 2 == 0});
    n.notes.push_back({1, 0, QStringLiteral("on merged"), false});
    n.notes.push_back({1, 2, QStringLiteral("on a merged formula"), true});
    n.notes.push_back({3, 3, QStringLiteral("on empty"), false});
    n.notes.push_back({2000, 200, QStringLiteral("far"), false});
    n.merged = {{1, 0, 1, 2}, {1, 2, 2, 2}};
    FlatBook book;
    book.dates1904 = dates1904;
    book.sheets = {n, {QStringLiteral("O"), {{QStringLiteral("other"), QStringLiteral("3")}}}};
    return book;
}

}  // namespace kx::test
