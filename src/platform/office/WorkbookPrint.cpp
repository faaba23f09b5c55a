// Printing a book or some of its sheets. The engine's own printing covers
// only the active sheet of a loaded book and cannot reach the print system,
// so every print is rendered by its PDF export, which covers every printable
// sheet with its page style, and a print to a queue hands that PDF to the
// print system's spooler. Whether a book has anything to print is told
// from its sheets themselves: the engine's own count of pages crashes it on
// some books with charts, and it renders a book with nothing to print as one
// bare page, without its header or footer.
#include "platform/io/WholeFile.h"
#include "platform/office/PrintSystem.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/XCellRange.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

void exportPdf(const Reference<lang::XComponent>& doc, const QString& pdf) {
    Reference<frame::XStorable> st(doc, UNO_QUERY_THROW);
    st->storeToURL(fileUrl(pdf),
                   props({prop("FilterName", Any(A("calc_pdf_Export"))), prop("Overwrite", Any(true))}));
    if (QFileInfo(pdf).size() <= 0) throw LayerError{QStringLiteral("印刷できません。")};
}

bool hasLine(const Reference<beans::XPropertySet>& cells, const char* edge) {
    table::BorderLine2 line;
    return (cells->getPropertyValue(A(edge)) >>= line) &&
           (line.LineWidth > 0 || line.OuterLineWidth > 0 || line.InnerLineWidth > 0);
}

// Whether any cells of the range, empty ones too, have a line on an edge.
// The attributes come in runs of cells alike, a whole sheet in a few when
// little of it is formatted.
bool hasLines(const Reference<table::XCellRange>& range) {
    const auto runs =
        Reference<container::XEnumerationAccess>(
            Reference<sheet::XCellFormatRangesSupplier>(range, UNO_QUERY_THROW)->getCellFormatRanges(),
            UNO_QUERY_THROW)
            ->createEnumeration();
    while (runs->hasMoreElements()) {
        Reference<beans::XPropertySet> run(runs->nextElement(), UNO_QUERY_THROW);
        for (const char* edge : {"TopBorder", "BottomBorder", "LeftBorder", "RightBorder"})
            if (hasLine(run, edge)) return true;
    }
    return false;
}

bool holds(const Reference<table::XCellRange>& range, sal_Int16 flags) {
    return Reference<sheet::XCellRangesQuery>(range, UNO_QUERY_THROW)
               ->queryContentCells(flags)
               ->getRangeAddresses()
               .getLength() > 0;
}

// Whether a sheet puts anything on paper, as the engine decides it: within
// its print ranges (the whole sheet without any), a cell with content, a
// note when the sheet prints its notes, or lines on the edges of cells; or a
// drawing or chart, a note shown beside its cell among them. A page with
// nothing else is left out, cells with only a fill or a diagonal line too.
bool sheetPrintsAnything(const Reference<sheet::XSpreadsheet>& sheet,
                         const Reference<beans::XPropertySet>& style) {
    std::vector<Reference<table::XCellRange>> ranges;
    for (const table::CellRangeAddress& a :
         Reference<sheet::XPrintAreas>(sheet, UNO_QUERY_THROW)->getPrintAreas())
        ranges.push_back(sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow));
    if (ranges.empty()) ranges.emplace_back(sheet, UNO_QUERY_THROW);
    bool notes = false;
    style->getPropertyValue(A("PrintAnnotations")) >>= notes;
    const sal_Int16 content = sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                              sheet::CellFlags::STRING | sheet::CellFlags::FORMULA |
                              (notes ? sheet::CellFlags::ANNOTATION : 0);
    for (const auto& range : ranges)
        if (holds(range, content) || hasLines(range)) return true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A sheet's own draw page is still the way to its drawing objects.
    return Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage()->getCount() > 0;
#pragma GCC diagnostic pop
}

}  // namespace

std::optional<bool> Workbook::printsAnything() const {
    return guardedValue<bool>(session_, [&] {
        for (const auto& n : d_->sheets()->getElementNames()) {
            const QString name = qs(n);
            const auto sheet = d_->sheet(name);
            bool visible = true;
            propsOf(sheet)->getPropertyValue(A("IsVisible")) >>= visible;
            // A hidden sheet is not printed.
            if (visible && sheetPrintsAnything(sheet, sheetPageStyle(*d_, name))) return true;
        }
        return false;
    });
}

Status Workbook::print(const QStringList& sheets, const QString& printer, const QString& toFile) {
    const bool toPrinter = toFile.isEmpty();
    QString queue = printer;
    if (toPrinter) {
        const QStringList known = Session::printers();
        if (known.isEmpty()) return Status::failure(QStringLiteral("プリンタがありません。"));
        if (queue.isEmpty()) queue = Session::defaultPrinter();
        if (queue.isEmpty()) return Status::failure(QStringLiteral("プリンタがありません。"));
        if (!known.contains(queue))
            return Status::failure(QStringLiteral("プリンタが見つかりません。") + queue);
    } else if (!QFileInfo(toFile).absoluteDir().exists()) {
        return Status::failure(QStringLiteral("印刷先のフォルダがありません。") + toFile);
    }
    for (const QString& s : sheets)
        if (!hasSheet(s)) return Status::failure(QStringLiteral("シートがありません。") + s);

    // Only the chosen sheets go out: they are brought into a book of their own.
    std::unique_ptr<Workbook> partial;
    Workbook* target = this;
    if (!sheets.isEmpty() && sheets.size() < sheetCount()) {
        Status st;
        partial = session_.newWorkbook(&st);
        if (!partial) return st;
        const QString blank = partial->sheetNames().value(0);
        for (int i = 0; i < sheets.size(); ++i) {
            st = partial->importSheet(*this, sheets[i], i);
            if (!st) return st;
        }
        st = partial->deleteSheet(blank);
        if (!st) return st;
        target = partial.get();
    }
    const QString title = d_->path.isEmpty() ? QStringLiteral("book") : QFileInfo(d_->path).fileName();
    return guarded(session_, QStringLiteral("印刷できません。"), [&] {
        if (!toPrinter) {
            // A print file is written whole or not at all.
            const QFileInfo fi(toFile);
            const io::OwnFolder work = saveFolder(fi, QStringLiteral("印刷できません。"));
            const QString temp = work.filePath(savedName(fi));
            exportPdf(target->d_->doc, temp);
            if (!io::takeTargetPermissions(temp, fi.absoluteFilePath()) ||
                !io::replaceWithTemp(temp, fi.absoluteFilePath()))
                throw LayerError{QStringLiteral("印刷できません。") + toFile};
            return;
        }
        const io::OwnFolder work(QDir::tempPath() + QStringLiteral("/kx-print-XXXXXX"));
        if (!work.isValid()) throw LayerError{QStringLiteral("印刷できません。")};
        const QString pdf = work.filePath(QStringLiteral("print.pdf"));
        exportPdf(target->d_->doc, pdf);
        const Status sent = print_system::submit(queue, pdf, title);
        if (!sent) throw LayerError{sent.error};
    });
}

}  // namespace kx::office
