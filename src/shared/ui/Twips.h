#pragma once
// The windows are laid out in twips, converted at a fixed 15 twips per pixel,
// rounded to the nearest pixel. The one conversion of the suite: forms use it
// through the form builder (shared/ui/Form.h).

#include <QRect>

namespace kx::ui {

constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// A control's rectangle as its form description gives it, in twips.
struct TwipsRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

constexpr QRect toPixels(const TwipsRect& r) {
    return QRect(twipsToPixels(r.x), twipsToPixels(r.y), twipsToPixels(r.width), twipsToPixels(r.height));
}

}  // namespace kx::ui
