// Each sheet's view as the file stores it: panes, first cells shown, zoom.
#include "platform/xls/Views.h"

#include "platform/xls/Records.h"

#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace kx::xls {

std::map<QString, SheetView> sheetViews(const QByteArray& stream) {
    constexpr quint16 kWindow2 = 0x023E, kPane = 0x0041, kSelection = 0x001D, kScl = 0x00A0;
    const BookStream book = bookStreamOf(stream);
    const QByteArray& wb = book.wb;
    std::map<QString, SheetView> out;
    for (const auto& [start, name] : book.sheets) {
        SheetView v;
        std::map<int, std::pair<int, int>> cells;  // the active cell of each pane
        QByteArray pane;
        std::vector<std::pair<int, QByteArray>> selections;  // each with its pane
        forEachSheetRecord(wb, start, [&](quint16 type, qsizetype data, quint16 length) {
            if (type == kWindow2 && length >= 6) {
                v.stored = true;
                v.windowOptions = u16(wb, data);
                v.frozen = u16(wb, data) & 0x0008;
                v.topRow = u16(wb, data + 2);
                v.leftCol = u16(wb, data + 4);
                v.breakPreviewZoom = length >= 12 ? u16(wb, data + 10) : 0;
            } else if (type == kPane && length >= 9) {
                v.splitCols = u16(wb, data);
                v.splitRows = u16(wb, data + 2);
                v.farRow = u16(wb, data + 4);
                v.farCol = u16(wb, data + 6);
                v.activePane = u8(wb, data + 8);
                pane = wb.mid(data - 4, length + 4);
            } else if (type == kSelection && length >= 5) {
                cells[u8(wb, data)] = {u16(wb, data + 1), u16(wb, data + 3)};
                selections.emplace_back(u8(wb, data), wb.mid(data - 4, length + 4));
            } else if (type == kScl && length >= 4 && u16(wb, data + 2) > 0) {
                v.zoom = u16(wb, data) * 100 / u16(wb, data + 2);
            }
        });
        const auto cell = cells.find(v.activePane);
        if (cell != cells.end()) std::tie(v.cursorRow, v.cursorCol) = cell->second;
        // The top-left pane is always there; the others where the panes part.
        // A selection of a pane the sheet does not have is of no use to a reader.
        v.paneRecords = pane;
        for (const auto& [which, record] : selections)
            if (which == 3 || (which == 1 && v.splitCols > 0) || (which == 2 && v.splitRows > 0) ||
                (which == 0 && v.splitCols > 0 && v.splitRows > 0))
                v.paneRecords += record;
        out[name] = v;
    }
    return out;
}

SheetView plainView() {
    SheetView v;
    v.stored = true;
    // The top-left pane's selection: its active cell A1, the one range A1.
    constexpr quint16 kSelection = 0x001D;
    const uchar selection[] = {
        kSelection & 0xFF, kSelection >> 8, 15, 0, 3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    v.paneRecords = QByteArray(reinterpret_cast<const char*>(selection), sizeof selection);
    return v;
}

QByteArray streamWithZoom(QByteArray written, const std::map<QString, int>& zoom, bool* changed) {
    constexpr quint16 kWindow2 = 0x023E, kScl = 0x00A0;
    const RecordEdit edit = [&](const StreamRecord& r) -> QByteArray {
        const auto z = zoom.find(r.sheet);
        if (!r.own || z == zoom.end() || (r.type != kWindow2 && r.type != kScl)) return r.bytes;
        // Each sheet's zoom goes into its view's record, and its SCL record
        // (of a zoom other than 100 %) follows, as a fraction in lowest terms.
        if (r.type == kScl) return {};
        const int percent = z->second == 100 ? 0 : z->second;
        QByteArray window = r.bytes;
        if (window.size() >= 18) {
            window[16] = char(percent & 0xFF);
            window[17] = char(percent >> 8);
        }
        if (percent == 0) return window;
        const int common = std::gcd(percent, 100);
        const quint16 scl[] = {kScl, 4, quint16(percent / common), quint16(100 / common)};
        QByteArray record;
        for (const quint16 word : scl) {
            record += char(word & 0xFF);
            record += char(word >> 8);
        }
        return window + record;
    };
    return rewriteRecords(
        std::move(written), [&] { return edit; }, changed);
}

QByteArray streamWithViews(QByteArray written, const std::map<QString, SheetView>& views, bool* changed) {
    constexpr quint16 kWindow2 = 0x023E, kPane = 0x0041, kSelection = 0x001D, kScl = 0x00A0, kPlv = 0x088B;
    // The options the panes set: frozen, and frozen without a split to come
    // back when they are unfrozen.
    constexpr quint16 kPaneOptions = 0x0008 | 0x0100;
    const auto edit = [&]() -> RecordEdit {
        // The panes' records of the sheet whose WINDOW2 record went out last;
        // they follow it and its zoom records.
        std::optional<QByteArray> pending;
        return [=, &views](const StreamRecord& r) mutable -> QByteArray {
            const auto view = views.find(r.sheet);
            const bool kept = r.own && view != views.end() && view->second.stored;
            if (kept && (r.type == kPane || r.type == kSelection)) return {};
            if (pending && kept && (r.type == kScl || r.type == kPlv)) return r.bytes;
            QByteArray out = pending.value_or(QByteArray());
            pending.reset();
            if (!kept || r.type != kWindow2 || r.bytes.size() < 10) return out + r.bytes;
            const SheetView& v = view->second;
            QByteArray window = r.bytes;
            const quint16 options = (u16(window, 4) & ~kPaneOptions) | (v.windowOptions & kPaneOptions);
            std::vector<std::pair<int, int>> values{{4, options}, {6, v.topRow}, {8, v.leftCol}};
            if (window.size() >= 16) values.emplace_back(14, v.breakPreviewZoom);
            for (const auto& [at, value] : values) {
                window[at] = char(value & 0xFF);
                window[at + 1] = char((value >> 8) & 0xFF);
            }
            pending = v.paneRecords;
            return out + window;
        };
    };
    return rewriteRecords(std::move(written), edit, changed);
}

}  // namespace kx::xls
