#pragma once
class QWidget;

namespace kx {

// Gives the control the focus when it is enabled and visible; otherwise nothing.
void SP_Focus_Set(QWidget* control);

}  // namespace kx
