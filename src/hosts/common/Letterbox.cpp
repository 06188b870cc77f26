/*
 * Fits a design area into a window as a centred rectangle and maps window points into it.
 */
#include "hosts/common/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace hostkit {

Letterbox Letterbox::fit(const eng::Size& design, int windowW, int windowH) {
    Letterbox box;
    box.width = std::max(windowW, 1);
    box.height = std::max(windowH, 1);
    // Written as negated comparisons so that a NaN size also takes this exit.
    if (!(design.width > 0) || !(design.height > 0)) return box;
    // The tighter axis decides: 480 x 800 in a 1000 x 800 window gives min(2.08, 1) = 1, so x =
    // 260 and y = 0.
    const double scale =
        std::min(box.width / double(design.width), box.height / double(design.height));
    const int w = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, box.width);
    const int h = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, box.height);
    box.x = (box.width - w) / 2;
    box.y = (box.height - h) / 2;
    box.width = w;
    box.height = h;
    return box;
}

eng::Vec2 Letterbox::toPicture(const eng::Vec2& p) const {
    return eng::Vec2(p.x - static_cast<float>(x), p.y - static_cast<float>(y));
}

bool Letterbox::contains(const eng::Vec2& p) const {
    const eng::Vec2 q = toPicture(p);
    return q.x >= 0 && q.y >= 0 && q.x < static_cast<float>(width) &&
           q.y < static_cast<float>(height);
}

}  // namespace hostkit
