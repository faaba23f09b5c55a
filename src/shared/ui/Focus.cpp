/*
 * Sets the focus, with OtherFocusReason, only on a present, enabled and visible control.
 */
#include "shared/ui/Focus.h"

#include <QWidget>

namespace kx {

void SP_Focus_Set(QWidget* control) {
    if (control && control->isEnabled() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
}

}  // namespace kx
