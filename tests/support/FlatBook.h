#pragma once
// A small spreadsheet described in a few lines and written as a flat ODF
// spreadsheet, for the engine to open and save as the book a test needs:
// formulas, dates, defined names (book- and sheet-scoped), hidden sheets
// and the 1904 date system, which the layer's own calls do not make.

#include "support/Fixtures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kx::test {

struct FlatName {
    QString name;
    QString expression;  // ODF syntax, e.g. "[$'DATA TABLE'.$B$9]"
};

struct FlatSheet {
    QString name;
    // One text per cell, rows from A1: "=..." a formula in ODF syntax,
    // "date:YYYY-MM-DD" a date shown as a date, a plain number a number,
    // anything else text; "" an empty cell.
    std::vector<QStringList> rows;
    bool hidden = false;
    std::vector<FlatName> names;  // scoped to this sheet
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

inline QByteArray flatCell(const QString& cell) {
    if (cell.isEmpty()) return "<table:table-cell/>";
    if (cell.startsWith(QLatin1Char('=')))
        return "<table:table-cell table:formula=\"of:" + flatEscaped(cell) + "\"/>";
    if (cell.startsWith(QLatin1String("date:")))
        return "<table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" office:date-value=\"" +
               cell.mid(5).toUtf8() + "\"/>";
    bool number = false;
    cell.toDouble(&number);
    if (number)
        return "<table:table-cell office:value-type=\"float\" office:value=\"" + cell.toUtf8() + "\"/>";
    return "<table:table-cell office:value-type=\"string\"><text:p>" + flatEscaped(cell) +
           "</text:p></table:table-cell>";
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
        "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:automatic-styles>"
        "<style:style style:name=\"taHidden\" style:family=\"table\">"
        "<style:table-properties table:display=\"false\"/></style:style>"
        "<number:date-style style:name=\"nDate\"><number:year number:style=\"long\"/><number:text>-</number:text>"
        "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
        "</number:date-style>"
        "<style:style style:name=\"ceDate\" style:family=\"table-cell\" style:data-style-name=\"nDate\"/>"
        "</office:automatic-styles>\n"
        "<office:body><office:spreadsheet>";
    if (book.dates1904)
        text +=
            "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
            "</table:calculation-settings>";
    for (const FlatSheet& s : book.sheets) {
        text += "<table:table table:name=\"" + flatEscaped(s.name) + "\"" +
                (s.hidden ? " table:style-name=\"taHidden\"" : "") + ">";
        for (const QStringList& row : s.rows) {
            text += "<table:table-row>";
            for (const QString& cell : row)
                text += flatCell(cell);
            text += "</table:table-row>";
        }
        if (s.rows.empty()) text += "<table:table-row><table:table-cell/></table:table-row>";
        text += flatNames(s.names, s.name) + "</table:table>";
    }
    const QString first = book.sheets.empty() ? QString() : book.sheets.front().name;
    text += flatNames(book.names, first) + "</office:spreadsheet></office:body></office:document>\n";
    return text;
}

inline void writeFlatBook(const QString& path, const FlatBook& book) { writeBytes(path, flatBookText(book)); }

}  // namespace kx::test
