#pragma once
// The launcher's pictures, drawn by our own code: six background pictures
// (traditional Japanese patterns in pale tones, so black text on them stays
// readable) and the suite's icon.

#include <QFont>
#include <QImage>
#include <QSize>

namespace kx::launcher {

inline constexpr int kBackgroundCount = 6;

// The type of the launcher's windows at the given size.
QFont launcherFont(double points, bool bold = false);

// Background picture 1 to 6 at the given size; a null image for another index.
QImage backgroundPicture(int index, const QSize& size);

// The suite's icon, a square of the given side.
QImage suiteIcon(int side);

// The start screen's welcome picture: a pale sky over green hills.
QImage welcomePicture(const QSize& size);

// The start screen's bird, a square of the given side, transparent around it.
QImage birdPicture(int side);

}  // namespace kx::launcher
