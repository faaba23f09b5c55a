#include "shared/ui/FunctionKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace kx::ui {

FunctionKeys::FunctionKeys(QWidget* form) : QObject(form), form_(form) {
    // The form sees every key before its controls do (key preview), so the
    // filter sits on the application and picks the events of this window.
    qApp->installEventFilter(this);
    form->installEventFilter(this);
}

FunctionKeys* FunctionKeys::install(QWidget* form) {
    if (!form) return nullptr;
    if (auto* existing = form->findChild<FunctionKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    const auto buttons = form->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    return new FunctionKeys(form);
}

void FunctionKeys::bind(int key, QAbstractButton* button) {
    if (button)
        buttons_.insert(key, button);
    else
        buttons_.remove(key);
}

void FunctionKeys::setCancelButton(QAbstractButton* button) { cancel_ = button; }

bool FunctionKeys::usable(const QAbstractButton* button) {
    return button && button->isEnabled() && button->isVisible();
}

bool FunctionKeys::press(int key) {
    if (key == Qt::Key_Escape) {
        if (!cancel_) return false;
        if (usable(cancel_)) cancel_->click();
        return true;
    }
    const auto it = buttons_.constFind(key);
    if (it == buttons_.constEnd() || !it.value()) return false;
    QPointer<QAbstractButton> button = it.value();
    if (!usable(button)) return true;  // the key is still the form's: nothing happens
    if (button->focusPolicy() != Qt::NoFocus && form_ && form_->isActiveWindow()) {
        // The focus-out work of the control being left runs here; when it
        // keeps the focus (a check that puts the cursor back), the press is off.
        button->setFocus(Qt::ShortcutFocusReason);
        if (!button || !button->hasFocus()) return true;
    }
    if (usable(button)) button->click();
    return true;
}

bool FunctionKeys::belongsToForm(QObject* watched) const {
    if (!form_ || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // isAncestorOf stops at window borders: a dialog opened from the form has keys of its own.
    return w == form_ || form_->isAncestorOf(w);
}

bool FunctionKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            if (!belongsToForm(watched)) break;
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = key->key();
            const bool ours = code == Qt::Key_Escape ? bool(cancel_) : buttons_.contains(code);
            if (!ours) break;
            if (event->type() == QEvent::ShortcutOverride) {
                // Claim the key so no shortcut elsewhere takes it; the press follows.
                event->accept();
                return true;
            }
            press(code);
            return true;
        }
        case QEvent::KeyRelease: {
            if (!belongsToForm(watched)) break;
            const int code = static_cast<QKeyEvent*>(event)->key();
            if ((code == Qt::Key_Escape && cancel_) || buttons_.contains(code)) return true;
            break;
        }
        case QEvent::Close:
            if (watched == form_ && event->spontaneous() && cancel_) {
                event->ignore();
                if (usable(cancel_)) cancel_->click();
                return true;
            }
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kx::ui
