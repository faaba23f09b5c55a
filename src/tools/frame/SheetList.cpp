#include "tools/frame/SheetList.h"

#include "platform/office/Workbook.h"

namespace kx::tools {

using office::Status;

namespace {

constexpr int kFirstEntryRow = 2;  // 0-based: row 3
constexpr double kEntryPoints = 11;
// The cells the template gives a look of their own: the title, the
// instruction and the headings of a gathered list.
const QString kTemplateCells = QStringLiteral("A1:C2");

QString cell(QChar column, int row0) { return column + QString::number(row0 + 1); }

}  // namespace

Status copySheetListSheet(office::Workbook& book, office::Workbook& templateBook, QString* name) {
    QString got;
    Status st = book.importSheet(templateBook, kSheetListSheet, 0, &got);
    if (name) *name = got;
    // The template's cells are in the book's own font, as the rest of the
    // sheet is; the template's print titles come as a name of the sheet
    // besides, which the book would keep as a name of the user's.
    if (st) st = book.useBookFont(got, kTemplateCells);
    if (st) st = book.dropSheetNames(got);
    return st;
}

Status writeSheetList(office::Workbook& book, const QString& listSheet,
                      const std::vector<SheetListEntry>& entries, SheetListKind kind,
                      const std::function<void(int, int)>& progress) {
    const bool merge = kind == SheetListKind::Merge;
    std::vector<office::BlockAt> blocks;
    office::Block head{{QStringLiteral("※※　目　　次　※※")},
                       {QStringLiteral("クリックすると該当シートに移動します")}};
    blocks.push_back({{0, 0}, head});
    if (merge) blocks.push_back({{1, 1}, {{QStringLiteral("ブック名"), QStringLiteral("シート名")}}});
    Status st = book.setValues(listSheet, blocks);
    if (!st) return st;

    const int n = int(entries.size());
    if (n > 0) {
        const int lastRow = kFirstEntryRow + n - 1;
        if (merge) {
            // Text first, so a path or a name that looks like a number stays as written.
            const QString sources =
                cell(QLatin1Char('B'), kFirstEntryRow) + QLatin1Char(':') + cell(QLatin1Char('C'), lastRow);
            if (!(st = book.setNumberFormat(listSheet, sources, QStringLiteral("@")))) return st;
            office::Block rows;
            rows.reserve(entries.size());
            for (const SheetListEntry& e : entries)
                rows.push_back({e.book, e.sourceSheet});
            if (!(st = book.setValues(listSheet, office::CellPos{kFirstEntryRow, 1}, rows))) return st;
        }
        const QChar a = QLatin1Char('A');
        const QString target = merge ? QStringLiteral("B1") : QStringLiteral("A1");
        for (int i = 0; i < n; ++i) {
            if (progress) progress(i + 1, n);
            // The link shows the name as text, so "001" stays "001".
            st = book.addSheetLink(listSheet, cell(a, kFirstEntryRow + i), entries[std::size_t(i)].sheet,
                                   target, entries[std::size_t(i)].sheet);
            if (!st) return st;
        }
        const QString links = cell(a, kFirstEntryRow) + QLatin1Char(':') + cell(a, lastRow);
        if (!(st = book.setFontSize(listSheet, links, kEntryPoints))) return st;
    }
    return book.autofitColumns(listSheet);
}

}  // namespace kx::tools
