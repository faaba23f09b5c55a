#pragma once
// The customer lists "ＲＦＭ顧客一覧" and "デシル顧客一覧": one title row,
// then one row per listed customer of the work table in the list's order,
// at most 65000 customers.

#include "analysis/report/ListWidths.h"
#include "analysis/report/ReportSettings.h"
#include "platform/office/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace kx::workdb {
class WorkDatabase;
class Statement;
}  // namespace kx::workdb

namespace kx::report {

enum class ListKind { Rfm, Decile };

inline constexpr int kListLimit = 65000;
inline const QString kListLimitMessage = QStringLiteral("65000 件を超えました。顧客一覧は65000人までです。");

// The titles of row 1, in column order.
QStringList listTitles(ListKind kind, const ReportSettings& settings);
// The table columns of a customer row, in column order.
QStringList listColumns(ListKind kind, const ReportSettings& settings);
// The sort columns: RFM by the order setting ("2" RFM値, "3" グループ, then
// the named keys; the keys alone for any other value); decile by DesiruTi
// and the named keys.
QStringList listOrder(ListKind kind, const ReportSettings& settings);
// SELECT text: the deciding field, then listColumns; ORDER BY left out when
// there is nothing to sort by. Identifiers are quoted and built from fixed
// names and validated positions only.
QString listQuery(ListKind kind, const ReportSettings& settings, const QString& table);
// Whether a customer with this group letter (RFM) or decile text is listed.
bool isListed(ListKind kind, const ReportSettings& settings, const QString& field);
// 0-based columns that get the number format "#,##0_ " on customer rows.
std::vector<int> formattedColumns(ListKind kind, const ReportSettings& settings);
inline const QString kListNumberFormat = QStringLiteral("#,##0_ ");
// The other columns, which only ever hold text (keys, codes, letters, dates,
// extra columns), get the text format before their rows are written: the
// engine then stores each value as it is instead of first trying to read it
// as a number or a date.
std::vector<int> textColumns(ListKind kind, const ReportSettings& settings);
inline const QString kListTextFormat = QStringLiteral("@");

// Rows of a list sent to the engine in one call: fewer, larger calls write
// the list faster, at some memory on both sides.
inline constexpr int kListBlockRows = 25000;

// The customer rows of the list, in order, in blocks: sink gets each block
// of rows with the 0-based sheet row of its first row and returns false to
// stop. overLimit is called once when a record follows the 65000th
// listed customer. widths (may be null) notes every listed row. False with
// the reason when the table cannot be read.
struct ListCallbacks {
    std::function<bool(int firstRow, office::Block&& rows)> sink;
    std::function<void()> overLimit;
    ListWidths* widths = nullptr;
};
bool readCustomerList(workdb::WorkDatabase& db, const QString& table, ListKind kind,
                      const ReportSettings& settings, const ListCallbacks& callbacks, std::int64_t* listed,
                      QString* error, int blockRows = kListBlockRows);

}  // namespace kx::report
