#include "shared/controls/ImText.h"

#include <QKeyEvent>
#include <QValidator>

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

// Refuses a user's edit that makes the text longer than the limit, unless
// it does not make it longer at all: a longer text the program set can still
// be shortened or changed in place. The program's own texts always pass.
class TypingLimit : public QValidator {
public:
    explicit TypingLimit(ImText* box) : QValidator(box), box_(box) {}
    State validate(QString& input, int&) const override {
        if (!box_->typing_ || box_->limit_ <= 0) return Acceptable;
        if (input.size() > box_->limit_ && input.size() > box_->before_) return Invalid;
        return Acceptable;
    }

private:
    ImText* box_;
};

ImText::ImText(QWidget* parent) : QLineEdit(parent) {}

void ImText::setTypingLimit(int characters) {
    limit_ = characters;
    if (!validator()) setValidator(new TypingLimit(this));
}

template <class Edit>
void ImText::typing(Edit edit) {
    before_ = text().size();
    typing_ = true;
    edit();
    typing_ = false;
}

void ImText::inputMethodEvent(QInputMethodEvent* event) {
    typing([&] { QLineEdit::inputMethodEvent(event); });
}

void ImText::contextMenuEvent(QContextMenuEvent* event) {
    typing([&] { QLineEdit::contextMenuEvent(event); });
}

void ImText::dropEvent(QDropEvent* event) {
    typing([&] { QLineEdit::dropEvent(event); });
}

void ImText::keyPressEvent(QKeyEvent* event) {
    if (const int step = focusStepOfKey(event)) {
        focusNextPrevChild(step > 0);
        event->accept();
        return;
    }
    typing([&] { QLineEdit::keyPressEvent(event); });
}

}  // namespace kx::controls
