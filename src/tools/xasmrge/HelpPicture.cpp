// The help window's picture, drawn here so that it carries our own labels.
#include "tools/xasmrge/FRM_XASMRGE1.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

namespace kx::xasmrge {

namespace {

const QStringList kBranches{QStringLiteral("本店"), QStringLiteral("東支店"), QStringLiteral("西支店")};

// A book as a sheet of paper with its name above and its sheet tabs below.
void drawBook(QPainter& p, const QRectF& r, const QString& title, const QStringList& tabs,
              const QColor& paper) {
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(paper);
    p.drawRect(r);
    p.setPen(Qt::black);
    p.drawText(QRectF(r.left(), r.top() + 4, r.width(), 22), Qt::AlignCenter, title);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    for (int line = 1; line < 5; ++line) {
        const double y = r.top() + 30 + line * (r.height() - 56) / 5;
        p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
    }
    // Each tab as wide as its name; the tabs that no longer fit are left out,
    // as a book's tab row hides the sheets beyond its edge.
    const QFontMetricsF metrics(p.font());
    double left = r.left() + 4;
    for (const QString& name : tabs) {
        const double width = metrics.horizontalAdvance(name) + 10;
        if (left + width > r.right() - 4) break;
        const QRectF tab(left, r.bottom() - 22, width, 18);
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(tab);
        p.setPen(Qt::black);
        p.drawText(tab, Qt::AlignCenter, name);
        left += width + 2;
    }
}

}  // namespace

QPixmap helpPicture(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(std::max(10, size.height() / 18));
    p.setFont(font);

    const double w = size.width(), h = size.height();
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, w, h * 0.12), Qt::AlignCenter,
               QStringLiteral("複数のブックに分かれているシートを、１つのブックにまとめます"));

    // Three monthly books on the left.
    const QStringList months{QStringLiteral("４月売上.xls"), QStringLiteral("５月売上.xls"),
                             QStringLiteral("６月売上.xls")};
    const double bookW = w * 0.2, bookH = h * 0.62, top = h * 0.2;
    for (int i = 0; i < months.size(); ++i) {
        const QRectF r(w * 0.02 + i * (bookW * 0.35), top + i * h * 0.04, bookW, bookH);
        drawBook(p, r, months[i], kBranches, QColor(0xFF, 0xFB, 0xE6));
    }

    // The arrow.
    const double ax0 = w * 0.48, ax1 = w * 0.6, ay = top + bookH / 2;
    p.setPen(QPen(QColor(0x00, 0x80, 0x80), 6));
    p.drawLine(QPointF(ax0, ay), QPointF(ax1 - 12, ay));
    p.setBrush(QColor(0x00, 0x80, 0x80));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{QPointF(ax1, ay), QPointF(ax1 - 18, ay - 14), QPointF(ax1 - 18, ay + 14)});
    p.setPen(Qt::black);
    p.drawText(QRectF(ax0 - 20, ay - 40, ax1 - ax0 + 40, 24), Qt::AlignCenter, QStringLiteral("まとめる"));

    // One yearly book on the right, with the sheet list in front.
    const QStringList tabs{QStringLiteral("シート一覧"), QStringLiteral("本店"),   QStringLiteral("東支店"),
                           QStringLiteral("西支店"),     QStringLiteral("本店_2"), QStringLiteral("…")};
    drawBook(p, QRectF(w * 0.63, top, w * 0.35, bookH + h * 0.08), QStringLiteral("年間売上.xls"), tabs,
             QColor(0xE6, 0xF4, 0xFF));
    return pixmap;
}

}  // namespace kx::xasmrge
