#pragma once
// Private to the office layer: a page style's header and footer written from
// workbook codes as property values, so that a caller can assign them with
// the style's other properties in one call.

#include "platform/office/Types.h"
#include "platform/office/WorkbookState.h"

#include <utility>
#include <vector>

namespace kx::office {

using NamedValue = std::pair<const char*, css::uno::Any>;

// The content objects (and the on flags of a header or footer that was off)
// of the parts that codes sets, appended to out; headerOn and footerOn are
// the style's flags as they are.
void headerFooterValues(const WorkbookState& d, const css::uno::Reference<css::beans::XPropertySet>& style,
                        bool headerOn, bool footerOn, const HeaderFooterCodes& codes,
                        std::vector<NamedValue>& out);

}  // namespace kx::office
