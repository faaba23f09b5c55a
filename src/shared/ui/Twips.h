#pragma once
// The windows are laid out in twips, converted at a fixed 15 twips per pixel.

namespace kx::ui {

constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

}  // namespace kx::ui
