// Column widths set and read directly, for callers that know what their
// columns hold: the engine's own fitting measures every cell of the column.
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

// Both queries use UNO_QUERY_THROW, so a sheet that does not give its columns as an indexed list
// throws here, and the guarded caller reports it instead of getting a null reference.
Reference<container::XIndexAccess> columnsOf(const WorkbookState& d, const QString& sheetName) {
    Reference<table::XColumnRowRange> crr(d.sheet(sheetName), UNO_QUERY_THROW);
    return Reference<container::XIndexAccess>(crr->getColumns(), UNO_QUERY_THROW);
}

}  // namespace

Status Workbook::setColumnWidths(const QString& sheetName, int firstColumn, const std::vector<int>& widths) {
    return guarded(session_, QStringLiteral("列幅を設定できません。"), [&] {
        // Every width is checked before any column is touched, so one bad width leaves all columns
        // unchanged.
        for (int w : widths)
            if (w < 1 || w > kMaxColumnWidth)
                throw LayerError{QStringLiteral("列幅が正しくありません。") + QString::number(w)};
        auto columns = columnsOf(*d_, sheetName);
        // The sum is done in 64 bits so that a firstColumn near the int maximum cannot wrap. For
        // example, firstColumn 2 with three widths gives last 4, which needs at least 5 columns.
        const qint64 last = static_cast<qint64>(firstColumn) + static_cast<qint64>(widths.size()) - 1;
        // With no widths, last is firstColumn - 1, so only a negative start or one past the last
        // column is refused.
        if (firstColumn < 0 || last >= columns->getCount())
            throw LayerError{QStringLiteral("列の位置がシートの範囲外です。") +
                             QString::number(firstColumn + 1)};
        for (std::size_t i = 0; i < widths.size(); ++i)
            Reference<beans::XPropertySet>(columns->getByIndex(firstColumn + static_cast<sal_Int32>(i)),
                                           UNO_QUERY_THROW)
                ->setPropertyValue(A("Width"), Any(static_cast<sal_Int32>(widths[i])));
    });
}

std::optional<int> Workbook::columnWidth(const QString& sheetName, int column) const {
    return guardedValue<int>(session_, [&] {
        auto columns = columnsOf(*d_, sheetName);
        // An index outside the sheet's columns is thrown rather than read.
        if (column < 0 || column >= columns->getCount()) throw LayerError{};
        sal_Int32 w = 0;
        Reference<beans::XPropertySet>(columns->getByIndex(column), UNO_QUERY_THROW)
            ->getPropertyValue(A("Width")) >>= w;
        return static_cast<int>(w);
    });
}

}  // namespace kx::office
