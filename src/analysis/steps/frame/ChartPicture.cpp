/*
 * Draws a small sample chart of a chosen chart type in a clickable preview widget, which emits
 * clicked on a left-button release inside it. The values are not data but the fixed, falling
 * shares in kShares, with one series per colour and at most six. paintEvent frames the widget,
 * builds a Drawing for the inner area and hands it to one drawing routine chosen by type; every
 * type not named there is drawn as columns. chartPicture creates the widget, names it and places
 * it from a twips rectangle.
 */
#include "analysis/steps/frame/ChartPicture.h"

#include "platform/office/Types.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kx::steps {

namespace {

// The share of each series in the drawings: falling, as group values mostly do.
constexpr double kShares[] = {0.9, 0.7, 0.55, 0.4, 0.25, 0.15};

// What every drawing uses: the painter, the area inside the frame, the number
// of series and their colours (repeated when there are fewer).
struct Drawing {
    QPainter& p;
    QRectF area;
    // The series count runs from 1 to 6: it is the colour count capped by the number of shares,
    // and never 0, because the constructor adds a colour to an empty list.
    int n;
    const QList<QColor>& colors;

    // Colours wrap around: index 7 with 3 colours uses colour 1.
    QColor color(int i) const { return colors[i % colors.size()]; }
};

void drawPie(const Drawing& d, bool doughnut) {
    QPainter& p = d.p;
    // The pie uses the largest centred square, so it stays round in a wide or tall area.
    const double side = std::min(d.area.width(), d.area.height());
    const QRectF circle(d.area.center().x() - side / 2, d.area.center().y() - side / 2, side, side);
    double total = 0;
    for (int i = 0; i < d.n; ++i)
        total += kShares[i];
    // Qt pie angles are in sixteenths of a degree with 0 at three o'clock; 90*16 starts at twelve
    // o'clock, and negative spans run clockwise.
    int start = 90 * 16;
    for (int i = 0; i < d.n; ++i) {
        // Each slice is its share of the total, so together the slices fill the circle: with two
        // series, 0.9 and 0.7 out of 1.6 give -3240 and -2520 sixteenths, 5760 in all.
        const int span = static_cast<int>(-360 * 16 * kShares[i] / total);
        p.setBrush(d.color(i));
        p.drawPie(circle, start, span);
        start += span;
    }
    if (doughnut) {
        p.setBrush(Qt::white);
        // A white disc half the pie's diameter turns the pie into a ring.
        p.drawEllipse(circle.center(), side / 4, side / 4);
    }
}

void drawBars(const Drawing& d) {
    // Each series gets an equal band, with 15% of space above and below its bar; the bar's length
    // is its share of the full width.
    const double h = d.area.height() / d.n;
    for (int i = 0; i < d.n; ++i) {
        d.p.setBrush(d.color(i));
        d.p.drawRect(
            QRectF(d.area.left(), d.area.top() + i * h + h * 0.15, d.area.width() * kShares[i], h * 0.7));
    }
}

void drawLineWithMarkers(const Drawing& d) {
    QPainter& p = d.p;
    const int n = d.n;
    QPainterPath line;
    for (int i = 0; i < n; ++i) {
        // There are n - 1 gaps across the width; for a single series, max keeps the divisor at 1
        // and puts the point at the left edge.
        const QPointF pt(d.area.left() + d.area.width() * i / std::max(1, n - 1),
                         d.area.bottom() - d.area.height() * kShares[(i * 3) % n]);
        i == 0 ? line.moveTo(pt) : line.lineTo(pt);
    }
    p.setPen(QPen(d.colors.first(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    for (int i = 0; i < n; ++i) {
        p.setPen(QPen(Qt::black, 0.5));
        p.setBrush(d.color(i));
        // Each moveTo or lineTo added one element, so element i is point i.
        const QPointF pt = line.elementAt(i);
        p.drawRect(QRectF(pt.x() - 2.5, pt.y() - 2.5, 5, 5));
    }
}

void drawStackedColumns(const Drawing& d) {
    const int n = d.n;
    const double w = d.area.width() / 3;
    for (int c = 0; c < 3; ++c) {
        double top = d.area.top();
        double total = 0;
        for (int i = 0; i < n; ++i)
            total += kShares[(i + c) % n];
        for (int i = 0; i < n; ++i) {
            const double h = d.area.height() * kShares[(i + c) % n] / total;
            d.p.setBrush(d.color(i));
            d.p.drawRect(QRectF(d.area.left() + c * w + w * 0.15, top, w * 0.7, h));
            top += h;
        }
    }
}

// A column as a cylinder: its body and its top.
void drawCylinder(QPainter& p, const QRectF& bar) {
    // The body starts 2 pixels down, so its top edge lies under the 4-pixel ellipse drawn next.
    p.drawRect(bar.adjusted(0, 2, 0, 0));
    p.drawEllipse(QRectF(bar.left(), bar.top(), bar.width(), 4));
}

// A column in depth d: its front, then its top lighter and its side darker.
void drawColumn3D(QPainter& p, const QRectF& bar, double d, const QColor& color) {
    // The front loses d at the top and on the right, where the top and side faces are drawn; it
    // uses the brush the caller has already set.
    p.drawRect(bar.adjusted(0, d, -d, 0));
    const QPointF top[] = {{bar.left(), bar.top() + d},
                           {bar.left() + d, bar.top()},
                           {bar.right(), bar.top()},
                           {bar.right() - d, bar.top() + d}};
    p.setBrush(color.lighter(130));
    p.drawPolygon(top, 4);
    const QPointF side[] = {{bar.right() - d, bar.top() + d},
                            {bar.right(), bar.top()},
                            {bar.right(), bar.bottom() - d},
                            {bar.right() - d, bar.bottom()}};
    p.setBrush(color.darker(130));
    p.drawPolygon(side, 4);
}

// Columns: clustered, as cylinders or in 3-D.
void drawColumns(const Drawing& d, int type) {
    namespace ct = office::chart_type;
    const double w = d.area.width() / d.n;
    for (int i = 0; i < d.n; ++i) {
        const QRectF bar(d.area.left() + i * w + w * 0.15, d.area.bottom() - d.area.height() * kShares[i],
                         w * 0.7, d.area.height() * kShares[i]);
        d.p.setBrush(d.color(i));
        if (type == ct::CylinderColumnClustered)
            drawCylinder(d.p, bar);
        else if (type == ct::Column3D)
            drawColumn3D(d.p, bar, w * 0.2, d.color(i));
        else
            d.p.drawRect(bar);
    }
}

}  // namespace

ChartPicture::ChartPicture(QWidget* parent, int chartType, QList<QColor> colors)
    : QWidget(parent), type_(chartType), colors_(std::move(colors)) {
    // Ensures at least one colour, which the series count and the colour lookup depend on.
    if (colors_.isEmpty()) colors_ << QColor(0x00, 0x00, 0xC0);
    setCursor(Qt::PointingHandCursor);
}

void ChartPicture::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the widget: a press dragged out and released elsewhere does not
    // count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void ChartPicture::paintEvent(QPaintEvent*) {
    namespace ct = office::chart_type;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::black, 0.5));
    // A 5-pixel margin inside the frame.
    const Drawing d{p, QRectF(rect()).adjusted(5, 5, -5, -5),
                    static_cast<int>(std::min<qsizetype>(colors_.size(), std::size(kShares))), colors_};
    switch (type_) {
        case ct::Pie:
        case ct::Doughnut: drawPie(d, type_ == ct::Doughnut); break;
        case ct::BarClustered: drawBars(d); break;
        case ct::LineMarkers: drawLineWithMarkers(d); break;
        case ct::ColumnStacked100: drawStackedColumns(d); break;
        default: drawColumns(d, type_); break;
    }
}

ChartPicture* chartPicture(QWidget* parent, QAnyStringView name, const ui::TwipsRect& r, int chartType,
                           const QList<QColor>& colors) {
    auto* picture = new ChartPicture(parent, chartType, colors);
    picture->setObjectName(name.toString());
    picture->setGeometry(ui::toPixels(r));
    return picture;
}

}  // namespace kx::steps
