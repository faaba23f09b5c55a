#pragma once
// Private to the office layer: each sheet's view (panes, frozen or split,
// the cells shown, the active cell) kept through the changes of a book's
// sheets.
//
// The engine keeps the views an .xls was loaded with by the sheets'
// positions, and its .xls export writes them back by position: a sheet
// brought in from another book moves no view along, so every sheet after it
// would be saved with the view of the sheet before it. Nor does a sheet
// brought in bring its own. The layer reads each sheet's view from the file
// (by name), and before such a book is saved gives the engine's view of the
// book every sheet's view; the export takes them from there while that view
// is shown. The view sets a split in pixels, through row headers as wide as
// the machine's fonts make them: the save then puts each view read from a
// file back into the .xls as the file stores it (xls::streamWithViews).

#include "platform/office/UnoUtil.h"
#include "platform/xls/Views.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XController.hpp>

#include <map>

namespace kx::office {

using SheetViewMap = std::map<QString, xls::SheetView>;

// While it lives the book's view holds each sheet's view from views (the
// first view of a new sheet for one not there), and is shown; hidden again
// when it goes.
class ViewsWrittenBack {
public:
    ViewsWrittenBack(const css::uno::Reference<css::lang::XComponent>& doc, const SheetViewMap& views);
    ~ViewsWrittenBack();
    ViewsWrittenBack(const ViewsWrittenBack&) = delete;
    ViewsWrittenBack& operator=(const ViewsWrittenBack&) = delete;

private:
    static void giveViews(const css::uno::Reference<css::lang::XComponent>& doc,
                          const css::uno::Reference<css::frame::XController>& controller,
                          const SheetViewMap& views);
    css::uno::Reference<css::awt::XWindow> window_;
};

}  // namespace kx::office
