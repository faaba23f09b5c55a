#pragma once
// Each sheet's view as an .xls stores it, read from a book and put back into
// one the engine wrote.

#include <QByteArray>
#include <QString>

#include <map>

namespace kx::xls {

// A sheet's view as an .xls stores it: panes frozen (at rows and columns) or
// split (in twips), the first cells shown, the active pane and its cell, the
// zoom. All 0-based.
struct SheetView {
    bool frozen = false;
    int splitRows = 0, splitCols = 0;  // frozen: rows and columns; split: height and width in twips
    int topRow = 0, leftCol = 0;       // the first cell shown (of the top-left pane)
    int farRow = 0, farCol = 0;        // the first cell of the panes below and right of the split
    int activePane = 3;                // the workbook program's pane: 0 bottom right ... 3 top left
    int cursorRow = 0, cursorCol = 0;
    int zoom = 100;
    // Read from a file: the options of its WINDOW2 record and, as the file
    // holds them, its PANE record and the SELECTION records of its panes,
    // which a save of the sheet as an .xls puts back.
    bool stored = false;
    quint16 windowOptions = 0;
    quint16 breakPreviewZoom = 0;  // 0: the workbook program's own (60 %)
    QByteArray paneRecords;
};

// The view a new sheet gets, as a save puts it back: no panes, its first
// cell shown and active, at 100 %.
SheetView plainView();

// Each sheet's view of an .xls's workbook stream, by sheet name; empty for a
// stream that is no plain BIFF8 workbook.
std::map<QString, SheetView> sheetViews(const QByteArray& stream);

// The engine sets one zoom for all sheets of a book: the workbook stream
// `written` with each sheet of `zoom` (by name) at its own zoom, in percent.
// Empty for a stream that is no plain BIFF8 workbook.
QByteArray streamWithZoom(QByteArray written, const std::map<QString, int>& zoom, bool* changed = nullptr);

// A sheet's view goes through the engine in its own terms: a split in
// pixels, counted from row headers as wide as the machine's fonts make them,
// and the active cell of the active pane alone. The workbook stream
// `written` with each sheet of `views` (by name) whose view was read from a
// file shown as the file stores it: its panes, frozen or split, the first
// cells shown, the active pane and each pane's active cell, the zoom of the
// page break preview. Empty for a
// stream that is no plain BIFF8 workbook.
QByteArray streamWithViews(QByteArray written, const std::map<QString, SheetView>& views,
                           bool* changed = nullptr);

}  // namespace kx::xls
