#pragma once
// Private to the office layer: what a workbook holds, and lookups shared by
// the files that implement it.

#include "platform/office/Types.h"
#include "platform/office/UnoUtil.h"

#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>

namespace kx::office {

struct WorkbookState {
    css::uno::Reference<css::lang::XComponent> doc;
    QString filter;  // the filter the book was loaded by
    QString path;    // where it was loaded from or last saved to

    void closeDoc();
    css::uno::Reference<css::sheet::XSpreadsheetDocument> sdoc() const;
    // These throw when the name is unknown; callers turn that into a Status.
    css::uno::Reference<css::sheet::XSpreadsheet> sheet(const QString& name) const;
    int sheetIndex(const QString& name) const;
    css::uno::Reference<css::table::XCellRange> range(const QString& sheetName, const QString& rangeText) const;
    css::uno::Reference<css::chart::XChartDocument> chart(const QString& sheetName, const QString& chartName) const;
};

// Thrown inside the layer for our own checks; caught with the engine's exceptions.
struct LayerError {
    QString text;
};

}  // namespace kx::office
