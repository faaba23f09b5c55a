/*
 * Turns a left-button press followed by a release inside the label into clicked(). pressed_ links
 * the two handlers, so a release without a press on this label does nothing. Other buttons go on
 * to QLabel, and moves report moved() only while mouse tracking is on.
 */
#include "shared/ui/ClickableLabel.h"

#include <QMouseEvent>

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

}  // namespace kx::ui
