/*
 * Installs one application-wide filter that turns a bare Return or keypad Enter, pressed on a
 * focused and enabled push button, into a click; all other keys and widgets get their events as
 * before.
 */
#include "shared/ui/EnterKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace kx::ui {
namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Keypad Enter carries the keypad modifier, so that one modifier is allowed.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;  // Alt+Enter and the like pass
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()) return false;
        // A held key presses once; its repeats are swallowed.
        if (!key->isAutoRepeat()) button->click();
        return true;
    }
};

}  // namespace

void pressFocusedButtonOnEnter() {
    // The filter is a child of qApp, so this pointer clears when the filter is deleted with the
    // application, and a later application gets its own filter.
    static QPointer<QObject> installed;
    if (installed || !qApp) return;
    installed = new EnterPressesButton(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace kx::ui
