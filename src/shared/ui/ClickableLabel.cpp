#include "shared/ui/ClickableLabel.h"

#include "shared/hardcopy/HardCopy.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kx::ui {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        event->accept();
        // A press dragged off the label and let go there is no click.
        if (rect().contains(event->position().toPoint())) emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event) {
    if (hasMouseTracking()) emit moved(event->position().toPoint());
    QLabel::mouseMoveEvent(event);
}

namespace {

// Drawn rather than shipped as a file: the picture is a few strokes.
QPixmap printerPixmap(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(w * 0.28, h * 0.08, w * 0.44, h * 0.34));  // paper going in
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(QRectF(w * 0.08, h * 0.38, w * 0.84, h * 0.36));  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(w * 0.24, h * 0.62, w * 0.52, h * 0.30));  // paper coming out
    p.setBrush(QColor(0x00, 0x80, 0x00));
    p.drawEllipse(QRectF(w * 0.78, h * 0.45, w * 0.07, h * 0.07));
    return pm;
}

}  // namespace

ClickableLabel* hardCopyPicture(QWidget* parent, QAnyStringView name, const TwipsRect& r) {
    auto* l = new ClickableLabel(parent);
    l->setObjectName(name);
    l->setGeometry(toPixels(r));
    l->setFocusPolicy(Qt::NoFocus);
    l->setPixmap(printerPixmap(l->size()));
    l->setCursor(Qt::PointingHandCursor);
    QObject::connect(l, &ClickableLabel::clicked, l, [l] { SP_HdCopy(l->window()); });
    return l;
}

}  // namespace kx::ui
