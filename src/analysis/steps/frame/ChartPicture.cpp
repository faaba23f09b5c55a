#include "analysis/steps/frame/ChartPicture.h"

#include "platform/office/Types.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kx::steps {

namespace {

// The share of each series in the drawings: falling, as group values mostly do.
constexpr double kShares[] = {0.9, 0.7, 0.55, 0.4, 0.25, 0.15};

}  // namespace

ChartPicture::ChartPicture(QWidget* parent, int chartType, QList<QColor> colors)
    : QWidget(parent), type_(chartType), colors_(std::move(colors)) {
    if (colors_.isEmpty()) colors_ << QColor(0x00, 0x00, 0xC0);
    setCursor(Qt::PointingHandCursor);
}

void ChartPicture::mouseReleaseEvent(QMouseEvent* event) {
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
    const QRectF area = QRectF(rect()).adjusted(5, 5, -5, -5);
    const int n = static_cast<int>(std::min<qsizetype>(colors_.size(), std::size(kShares)));
    const QColor& first = colors_.first();
    auto color = [this](int i) { return colors_[i % colors_.size()]; };
    p.setPen(QPen(Qt::black, 0.5));

    switch (type_) {
        case ct::Pie:
        case ct::Doughnut: {
            const double side = std::min(area.width(), area.height());
            const QRectF circle(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
            double total = 0;
            for (int i = 0; i < n; ++i)
                total += kShares[i];
            int start = 90 * 16;
            for (int i = 0; i < n; ++i) {
                const int span = static_cast<int>(-360 * 16 * kShares[i] / total);
                p.setBrush(color(i));
                p.drawPie(circle, start, span);
                start += span;
            }
            if (type_ == ct::Doughnut) {
                p.setBrush(Qt::white);
                p.drawEllipse(circle.center(), side / 4, side / 4);
            }
            break;
        }
        case ct::BarClustered: {
            const double h = area.height() / n;
            for (int i = 0; i < n; ++i) {
                p.setBrush(color(i));
                p.drawRect(
                    QRectF(area.left(), area.top() + i * h + h * 0.15, area.width() * kShares[i], h * 0.7));
            }
            break;
        }
        case ct::LineMarkers: {
            QPainterPath line;
            for (int i = 0; i < n; ++i) {
                const QPointF pt(area.left() + area.width() * i / std::max(1, n - 1),
                                 area.bottom() - area.height() * kShares[(i * 3) % n]);
                i == 0 ? line.moveTo(pt) : line.lineTo(pt);
            }
            p.setPen(QPen(first, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(line);
            for (int i = 0; i < n; ++i) {
                p.setPen(QPen(Qt::black, 0.5));
                p.setBrush(color(i));
                const QPointF pt = line.elementAt(i);
                p.drawRect(QRectF(pt.x() - 2.5, pt.y() - 2.5, 5, 5));
            }
            break;
        }
        case ct::ColumnStacked100: {
            const double w = area.width() / 3;
            for (int c = 0; c < 3; ++c) {
                double top = area.top();
                double total = 0;
                for (int i = 0; i < n; ++i)
                    total += kShares[(i + c) % n];
                for (int i = 0; i < n; ++i) {
                    const double h = area.height() * kShares[(i + c) % n] / total;
                    p.setBrush(color(i));
                    p.drawRect(QRectF(area.left() + c * w + w * 0.15, top, w * 0.7, h));
                    top += h;
                }
            }
            break;
        }
        default: {  // columns: clustered, cylinders, 3-D
            const double w = area.width() / n;
            for (int i = 0; i < n; ++i) {
                const QRectF bar(area.left() + i * w + w * 0.15, area.bottom() - area.height() * kShares[i],
                                 w * 0.7, area.height() * kShares[i]);
                p.setBrush(color(i));
                if (type_ == ct::CylinderColumnClustered) {
                    p.drawRect(bar.adjusted(0, 2, 0, 0));
                    p.drawEllipse(QRectF(bar.left(), bar.top(), bar.width(), 4));
                } else if (type_ == ct::Column3D) {
                    const double d = w * 0.2;
                    p.drawRect(bar.adjusted(0, d, -d, 0));
                    const QPointF top[] = {{bar.left(), bar.top() + d},
                                           {bar.left() + d, bar.top()},
                                           {bar.right(), bar.top()},
                                           {bar.right() - d, bar.top() + d}};
                    p.setBrush(color(i).lighter(130));
                    p.drawPolygon(top, 4);
                    const QPointF side[] = {{bar.right() - d, bar.top() + d},
                                            {bar.right(), bar.top()},
                                            {bar.right(), bar.bottom() - d},
                                            {bar.right() - d, bar.bottom()}};
                    p.setBrush(color(i).darker(130));
                    p.drawPolygon(side, 4);
                } else {
                    p.drawRect(bar);
                }
            }
            break;
        }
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
