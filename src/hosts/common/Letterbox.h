#pragma once
// Where the game's picture sits in a window of any shape: the design area
// scaled as large as it fits, centred, its aspect kept, with black bars on
// the sides it does not fill. Pointer positions map back through the same
// transform, so a click lands on the point of the picture under it.
#include "engine/base/Geometry.h"

namespace hostkit {

struct Letterbox {
    // The picture's rectangle in window pixels (origin top left).
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;

    // The largest centred rectangle of design's aspect in a window of
    // windowW x windowH pixels, at least 1 x 1. A design or window without
    // area gives the whole window (nothing to keep the aspect of).
    static Letterbox fit(const eng::Size& design, int windowW, int windowH);
    // A window pixel (origin top left) as a pixel of the picture (origin its
    // top left); points on the bars fall outside 0..width x 0..height.
    eng::Vec2 toPicture(const eng::Vec2& windowPixel) const;
    // True when the window pixel lies on the picture.
    bool contains(const eng::Vec2& windowPixel) const;
    // The picture's bottom edge counted from the window's bottom, as GL counts.
    int bottomUp(int windowH) const { return windowH - y - height; }
};

}  // namespace hostkit
