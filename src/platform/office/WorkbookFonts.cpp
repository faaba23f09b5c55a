// Bold type of cells, for the templates whose look the programs keep.
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;

Status Workbook::setBold(const QString& sheetName, const QString& rangeText, bool bold) {
    return guarded(session_, QStringLiteral("文字の太さを設定できません。"), [&] {
        auto p = propsOf(d_->range(sheetName, rangeText));
        const Any weight(bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL);
        // Japanese text takes the Asian weight; the Latin one alone would not show.
        p->setPropertyValue(A("CharWeight"), weight);
        p->setPropertyValue(A("CharWeightAsian"), weight);
        p->setPropertyValue(A("CharWeightComplex"), weight);
    });
}

std::optional<bool> Workbook::isBold(const QString& sheetName, const QString& cell) const {
    return guardedValue<bool>(session_, [&] {
        float weight = 0;
        propsOf(d_->range(sheetName, cell))->getPropertyValue(A("CharWeight")) >>= weight;
        return weight >= awt::FontWeight::BOLD;
    });
}

}  // namespace kx::office
