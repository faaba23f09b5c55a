#include "platform/office/SheetViews.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <QStringList>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The view's own modes of a pane split, and its panes.
enum SplitMode { kNoSplit = 0, kSplit = 1, kFrozen = 2 };
constexpr int kTwipsPerPixel = 15;
// The export counts a split across from the left of the row headers, the
// workbook program from the left of the cells.
constexpr int kRowHeadTwips = 70;

int pixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// One sheet's part of the view's settings text: the active cell, the modes
// of the split across and along, their places (a column and a row when
// frozen, pixels when split), the active pane, then the first column of the
// left and right panes and the first row of the top and bottom ones.
QString sheetPart(const xls::SheetView& v) {
    int across = kNoSplit, acrossAt = 0, along = kNoSplit, alongAt = 0;
    if (v.splitCols > 0) {
        across = v.frozen ? kFrozen : kSplit;
        acrossAt = v.frozen ? v.leftCol + v.splitCols : pixels(v.splitCols + kRowHeadTwips);
    }
    if (v.splitRows > 0) {
        along = v.frozen ? kFrozen : kSplit;
        alongAt = v.frozen ? v.topRow + v.splitRows : pixels(v.splitRows);
    }
    // The workbook program numbers its panes from the bottom right, the view from the top left.
    static const int kPane[] = {3, 1, 2, 0};
    const int pane = v.activePane >= 0 && v.activePane < 4 ? kPane[v.activePane] : 2;
    // Without a split the first row shown is the bottom pane's, and the
    // first column the left one's.
    const QList<int> values{v.cursorCol,
                            v.cursorRow,
                            across,
                            along,
                            acrossAt,
                            alongAt,
                            pane,
                            v.leftCol,
                            across ? v.farCol : v.leftCol,
                            v.topRow,
                            along ? v.farRow : v.topRow};
    QStringList out;
    for (int value : values)
        out << QString::number(value);
    return out.join(QLatin1Char('+'));
}

}  // namespace

ViewsWrittenBack::ViewsWrittenBack(const Reference<lang::XComponent>& doc, const SheetViewMap& views) {
    Reference<frame::XModel> model(doc, UNO_QUERY);
    const Reference<frame::XController> controller =
        model.is() ? model->getCurrentController() : Reference<frame::XController>();
    const Reference<frame::XFrame> frame = controller.is() ? controller->getFrame() : nullptr;
    Reference<awt::XWindow2> window(frame.is() ? frame->getContainerWindow() : nullptr, UNO_QUERY);
    if (!window.is()) return;
    // Shown for the first time, the view takes the views the book was loaded
    // with again: it is shown first.
    if (!window->isVisible()) {
        window->setVisible(true);
        window_.set(window, UNO_QUERY);
    }

    try {
        giveViews(doc, controller, views);
    } catch (...) {
        this->~ViewsWrittenBack();
        throw;
    }
}

void ViewsWrittenBack::giveViews(const Reference<lang::XComponent>& doc,
                                 const Reference<frame::XController>& controller, const SheetViewMap& views) {
    // The view's settings: the zoom, the active sheet, the width of the sheet
    // tabs, then one part for each sheet, in the book's order.
    rtl::OUString was;
    controller->getViewData() >>= was;
    const QStringList head = qs(was).split(QLatin1Char(';'));
    if (head.size() < 3) return;
    const Reference<sheet::XSpreadsheetDocument> book(doc, UNO_QUERY_THROW);
    const auto names = book->getSheets()->getElementNames();
    QStringList sheets;
    for (const rtl::OUString& name : names) {
        const auto found = views.find(qs(name));
        const xls::SheetView v = found != views.end() ? found->second : xls::SheetView();
        sheets << sheetPart(v);
    }
    const QStringList parts = QStringList{head[0], head[1], head[2]} + sheets;
    controller->restoreViewData(Any(ou(parts.join(QLatin1Char(';')))));
    // The view's zoom of each sheet is the one of the sheet at its place when
    // the book was loaded, and the view sets no zoom but for all sheets at
    // once: every sheet is shown at 100 %, rather than at another's zoom.
    propsOf(controller)->setPropertyValue(A("ZoomValue"), Any(sal_Int16(100)));
}

ViewsWrittenBack::~ViewsWrittenBack() {
    try {
        if (window_.is()) window_->setVisible(false);
    } catch (...) {
        // An engine that has gone is noticed by the caller's next call.
    }
}

}  // namespace kx::office
