// The picture beside the two methods, drawn here so that it carries our own labels.
#include "tools/xascsvb/FRM_XASCSVB1.h"

#include <QPainter>
#include <QPixmap>

namespace kx::xascsvb {

namespace {

// A column of a sheet headed 会員番号 with its cells, and a note beside it.
void drawColumn(QPainter& p, const QRectF& r, const QStringList& cells, const QString& note) {
    // The header and the cells share the height equally: two cells in 90 px give rows of 30 px.
    const double cellH = r.height() / (cells.size() + 1);
    // The column takes 42% of the width, and the note uses the rest.
    const double colW = r.width() * 0.42;
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(0xE6, 0xF4, 0xFF));
    p.drawRect(QRectF(r.left(), r.top(), colW, cellH));
    p.setPen(Qt::black);
    p.drawText(QRectF(r.left(), r.top(), colW, cellH), Qt::AlignCenter, QStringLiteral("会員番号"));
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF cell(r.left(), r.top() + (i + 1) * cellH, colW, cellH);
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(cell);
        p.setPen(Qt::black);
        // The text is inset 4 px on each side so that it does not touch the cell's border.
        p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
    }
    p.setPen(QColor(0x00, 0x60, 0x60));
    // The note starts 8 px right of the column and below the header row, wrapped over the
    // remaining height.
    p.drawText(QRectF(r.left() + colW + 8, r.top() + cellH, r.width() - colW - 8, r.height() - cellH),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, note);
}

}  // namespace

QPixmap methodPicture(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    // The font follows the picture height but is never below 9 px: 135 px high gives 15 px.
    font.setPixelSize(std::max(9, size.height() / 9));
    p.setFont(font);
    const double w = size.width(), h = size.height();
    // The left half shows method 1 and the right half method 2, each inset 4 px from the edges.
    drawColumn(p, QRectF(4, 4, w / 2 - 12, h - 8), {QStringLiteral("000123"), QStringLiteral("004567")},
               QStringLiteral("方式1：先頭の0が消えずに残ります"));
    drawColumn(p, QRectF(w / 2 + 4, 4, w / 2 - 8, h - 8),
               {QStringLiteral("1234567890"), QStringLiteral("2345678901")},
               QStringLiteral("方式2：1.23E+09のような指数表示になりません"));
    return pixmap;
}

}  // namespace kx::xascsvb
