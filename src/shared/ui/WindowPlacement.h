#pragma once
// Where the screens stand: centred when they open, moved into one half of a
// double-width display, and (the hard-copy preview) kept above the others.
// Form sizes were once measured in twips at a fixed 15 twips per pixel; a
// display wider than 19200 twips (1280 pixels) counts as two screens side by side.

#include <QString>
#include <optional>

class QScreen;
class QWidget;

namespace kx {

// The display the window stands on, else the primary one.
QScreen* screenOf(QWidget* form);

// Centres the window on the display it stands on (its available area).
void centerOnScreen(QWidget* form);

// The left edge (pixels, from the display's left edge) that puts a form of
// formWidth into the half named by side ("MIGI" right, "HIDA" left) of a
// display displayWidth pixels wide; nothing when the display is not a double
// one or side names neither half.
std::optional<int> wideScreenLeft(int displayWidth, int formWidth, const QString& side);

// Keeps the window above all others at its place and size, shown without
// taking the focus.
void SP_Form_TopMost(QWidget* form);

}  // namespace kx
