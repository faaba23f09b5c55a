// Manual page breaks and where cells lie on their sheet: what a sheet that
// prints on several pages needs to keep each of its tables and charts whole.
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

namespace {

std::vector<int> positions(const Sequence<sheet::TablePageBreakData>& breaks, bool withAutomatic) {
    std::vector<int> out;
    for (const sheet::TablePageBreakData& b : breaks)
        if ((b.ManualBreak || withAutomatic) && b.Position > 0) out.push_back(b.Position);
    return out;
}

}  // namespace

std::optional<SheetArea> Workbook::rangeArea(const QString& sheetName, const QString& range) const {
    return guardedValue<SheetArea>(session_, [&] {
        Reference<beans::XPropertySet> props(d_->range(sheetName, range), UNO_QUERY_THROW);
        awt::Point at;
        awt::Size size;
        props->getPropertyValue(A("Position")) >>= at;
        props->getPropertyValue(A("Size")) >>= size;
        return SheetArea{at.X, at.Y, size.Width, size.Height};
    });
}

Status Workbook::setPageBreaks(const QString& sheetName, const PageBreaks& breaks) {
    return guarded(session_, QStringLiteral("改ページを設定できません。"), [&] {
        auto sheet = d_->sheet(sheetName);
        Reference<table::XColumnRowRange> crr(sheet, UNO_QUERY_THROW);
        const Reference<container::XIndexAccess> rows(crr->getRows(), UNO_QUERY_THROW),
            columns(crr->getColumns(), UNO_QUERY_THROW);
        const auto both = {std::pair{&breaks.rows, rows}, std::pair{&breaks.columns, columns}};
        // A break off the sheet refuses the whole call before the sheet's
        // breaks are touched.
        for (const auto& [lines, at] : both)
            for (int i : *lines)
                if (i < 1 || i >= at->getCount())
                    throw LayerError{QStringLiteral("改ページの位置がシートの範囲外です。") +
                                     QString::number(i)};
                    // The interface of a sheet's page breaks is still the way to all of them at once.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Reference<sheet::XSheetPageBreak>(sheet, UNO_QUERY_THROW)->removeAllManualPageBreaks();
#pragma GCC diagnostic pop
        for (const auto& [lines, at] : both)
            for (int i : *lines)
                Reference<beans::XPropertySet>(at->getByIndex(i), UNO_QUERY_THROW)
                    ->setPropertyValue(A("IsStartOfNewPage"), Any(true));
    });
}

std::optional<PageBreaks> Workbook::pageBreaks(const QString& sheetName, bool withAutomatic) const {
    return guardedValue<PageBreaks>(session_, [&] {
        Reference<sheet::XSheetPageBreak> pb(d_->sheet(sheetName), UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return PageBreaks{positions(pb->getRowPageBreaks(), withAutomatic),
                          positions(pb->getColumnPageBreaks(), withAutomatic)};
#pragma GCC diagnostic pop
    });
}

}  // namespace kx::office
