#include "shared/controls/ImText.h"

#include <QKeyEvent>

namespace kx::controls {

int focusStepOfKey(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return 0;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: return 1;
        case Qt::Key_Up: return -1;
        default: return 0;
    }
}

ImText::ImText(QWidget* parent) : QLineEdit(parent) {}

void ImText::keyPressEvent(QKeyEvent* event) {
    if (const int step = focusStepOfKey(event)) {
        focusNextPrevChild(step > 0);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace kx::controls
