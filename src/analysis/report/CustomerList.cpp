/*
 * Builds and runs the query for the RFM or decile customer list and turns its result into office
 * rows. The titles, source columns and formatted columns all come from the same settings: named
 * keys first, then the kind's fixed columns, then the extra columns with a valid position.
 * listQuery selects one filter field ahead of those columns. readCustomerList uses that field
 * through isListed to keep or drop each row, and sends the kept rows to the sink in blocks until
 * kListLimit rows are listed.
 */
#include "analysis/report/CustomerList.h"

#include "analysis/scoring/WorkTable.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"

#include <algorithm>

namespace kx::report {

namespace {

// Key titles and key columns are parallel: index i belongs to key i+1.
const QString kKeyTitles[3] = {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
const QString kKeyColumns[3] = {QStringLiteral("T1KeyData1"), QStringLiteral("T1KeyData2"),
                                QStringLiteral("T1KeyData3")};

// Counts the named keys, 0 to 3; a list's fixed columns start at this index.
int keyCount(const ReportSettings& s) {
    return static_cast<int>(s.keyNamed[0]) + static_cast<int>(s.keyNamed[1]) +
           static_cast<int>(s.keyNamed[2]);
}

QStringList namedKeyColumns(const ReportSettings& s) {
    QStringList cols;
    for (int i = 0; i < 3; ++i)
        if (s.keyNamed[static_cast<std::size_t>(i)]) cols << kKeyColumns[i];
    return cols;
}

// Extra columns outside 1 to 255 are dropped from titles and columns alike, which keeps the two
// lists aligned.
bool validPosition(int p) { return p >= 1 && p <= 255; }

// A whole number as a number; anything else stays text.
office::CellValue numberOrText(const QString& text) {
    bool ok = false;
    // "12" and " 12 " give 12.0, while "1.5" or an empty text stay text, untrimmed.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (ok) return static_cast<double>(v);
    return text;
}

}  // namespace

QStringList listTitles(ListKind kind, const ReportSettings& s) {
    QStringList t;
    for (int i = 0; i < 3; ++i)
        if (s.keyNamed[static_cast<std::size_t>(i)]) t << kKeyTitles[i];
    if (kind == ListKind::Rfm) {
        t << QStringLiteral("RFM値") << QStringLiteral("RFMグループ") << QStringLiteral("基準までの経過日数")
          << QStringLiteral("累計購買額") << QStringLiteral("利用回数") << QStringLiteral("最終来店日");
    } else {
        t << QStringLiteral("購買額") << QStringLiteral("デシル値");
    }
    for (const ExtraColumn& e : s.extraColumns)
        if (validPosition(e.position)) t << e.title;
    return t;
}

// Must give the same count and order as listTitles, since result column c+1 of the query fills
// list column c under title c.
QStringList listColumns(ListKind kind, const ReportSettings& s) {
    QStringList c = namedKeyColumns(s);
    if (kind == ListKind::Rfm) {
        c << QStringLiteral("RFM値") << QStringLiteral("グループ") << QStringLiteral("日数")
          << QStringLiteral("T1SakRgk") << QStringLiteral("T1SakRik") << QStringLiteral("T1SakHby");
    } else {
        c << QStringLiteral("T1KinGaku") << QStringLiteral("DesiruTi");
    }
    for (const ExtraColumn& e : s.extraColumns)
        if (validPosition(e.position)) c << scoring::outputColumnName(e.position);
    return c;
}

QStringList listOrder(ListKind kind, const ReportSettings& s) {
    QStringList order;
    if (kind == ListKind::Decile) {
        order << QStringLiteral("DesiruTi");
    } else if (s.listOrder == u"2") {
        order << QStringLiteral("RFM値");
    } else if (s.listOrder == u"3") {
        order << QStringLiteral("グループ");
    }
    return order + namedKeyColumns(s);
}

QString listQuery(ListKind kind, const ReportSettings& s, const QString& table) {
    // The filter field comes first, so it is result column 0 and list column c is result column
    // c+1. An RFM list with keys 1 and 3 named and order "2" selects グループ, T1KeyData1, T1KeyData3,
    // RFM値, グループ, 日数 and so on, ordered by RFM値, T1KeyData1, T1KeyData3.
    QStringList cols{kind == ListKind::Rfm ? QStringLiteral("グループ") : QStringLiteral("DesiruTi")};
    cols += listColumns(kind, s);
    QStringList quoted;
    for (const QString& c : cols)
        quoted << workdb::quoteIdentifier(c);
    QString sql = QStringLiteral("SELECT ") + quoted.join(u',') + QStringLiteral(" FROM ") +
                  workdb::quoteIdentifier(table);
    QStringList order;
    for (const QString& c : listOrder(kind, s))
        order << workdb::quoteIdentifier(c) + QStringLiteral(" ASC");
    // An RFM list with no named key and an order other than "2" or "3" gets no ORDER BY.
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(u',');
    return sql;
}

bool isListed(ListKind kind, const ReportSettings& s, const QString& field) {
    if (kind == ListKind::Rfm) {
        static const QString letters[6] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                           QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("X")};
        // Groups A to E and X map to switches 0 to 5; any other group is not listed.
        for (std::size_t g = 0; g < 6; ++g)
            if (field == letters[g]) return s.groupSwitches[g] == u"1";
        return false;
    }
    // Decile values outside 1 to 10 are not listed.
    const int d = SP_CInt(field);
    return d >= 1 && d <= 10 && s.decileSwitches[static_cast<std::size_t>(d - 1)] == u"1";
}

std::vector<int> formattedColumns(ListKind kind, const ReportSettings& s) {
    const int k = keyCount(s);
    // These are the 0-based list columns that get a number format. For RFM with two keys they are
    // 4, 5 and 6: days, total purchase and visit count. For decile it is column k, the purchase
    // amount.
    if (kind == ListKind::Rfm) return {k + 2, k + 3, k + 4};
    return {k};
}

std::vector<int> textColumns(ListKind kind, const ReportSettings& s) {
    const std::vector<int> numbers = formattedColumns(kind, s);
    std::vector<int> text;
    // Every other list column, extra columns included, is treated as text.
    for (int c = 0; c < static_cast<int>(listColumns(kind, s).size()); ++c)
        if (std::find(numbers.begin(), numbers.end(), c) == numbers.end()) text.push_back(c);
    return text;
}

bool readCustomerList(workdb::WorkDatabase& db, const QString& table, ListKind kind, const ReportSettings& s,
                      const ListCallbacks& cb, std::int64_t* listed, QString* error, int blockRows) {
    std::int64_t count = 0;
    // listed is 0 even when preparing the query fails.
    if (listed) *listed = 0;
    auto stmt = db.prepare(listQuery(kind, s, table));
    if (!stmt) {
        if (error) *error = db.lastError();
        return false;
    }
    const int k = keyCount(s);
    const int columns = static_cast<int>(listColumns(kind, s).size());
    office::Block block;
    int blockFirst = 1;
    bool over = false;
    bool go = true;
    // After a sink refuses a block, go stays false and later blocks are dropped, but rows are
    // still read and counted. blockFirst becomes the 1-based list row of the next block: with
    // blockRows 500, the first call gets 1 and the next gets 501.
    auto flush = [&] {
        if (block.empty()) return;
        if (go && cb.sink) go = cb.sink(blockFirst, std::move(block));
        block.clear();
        blockFirst = static_cast<int>(count) + 1;
    };
    while (stmt->next()) {
        // Fires when any further row arrives after kListLimit rows were listed, whether or not
        // that row would be listed. The rows so far are flushed, overLimit runs once, and the
        // remaining rows are read without being listed.
        if (count >= kListLimit && !over) {
            over = true;
            flush();
            if (cb.overLimit) cb.overLimit();
        }
        if (!over && isListed(kind, s, stmt->text(0))) {
            office::Row row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                const int col = c + 1;
                // The branches follow formattedColumns. Keys stay text and days may become a
                // number. Purchase total, visit count and the decile purchase amount are read as
                // integers, and the last visit date goes through SP_Hizk_Slash.
                if (c < k) {
                    row.emplace_back(stmt->text(col));
                } else if (kind == ListKind::Rfm && c == k + 2) {
                    row.emplace_back(numberOrText(stmt->text(col)));
                } else if ((kind == ListKind::Rfm && (c == k + 3 || c == k + 4)) ||
                           (kind == ListKind::Decile && c == k)) {
                    row.emplace_back(static_cast<double>(stmt->integer(col)));
                } else if (kind == ListKind::Rfm && c == k + 5) {
                    row.emplace_back(SP_Hizk_Slash(stmt->text(col)));
                } else {
                    row.emplace_back(stmt->text(col));
                }
            }
            if (cb.widths) cb.widths->note(row);
            block.push_back(std::move(row));
            ++count;
            // A blockRows of 1 or less sends each row as a block of its own.
            if (static_cast<int>(block.size()) >= blockRows) flush();
        }
    }
    flush();
    // count is the number of rows listed, including any whose block a sink refused.
    if (listed) *listed = count;
    if (stmt->failed()) {
        if (error) *error = db.lastError();
        return false;
    }
    // False when a sink stopped the output, even though the reading itself succeeded.
    return go;
}

}  // namespace kx::report
