/*
 * Creates touches and records their points, so that getDelta() is zero at the start and spans one
 * move afterwards.
 */
#include "engine/core/Touch.h"

namespace eng {

Touch* Touch::create() {
    return createAutoreleased<Touch>();
}

void Touch::setTouchInfo(int id, const Vec2& p, const Vec2& window) {
    _id = id;
    _location = _previous = _start = p;
    _windowPoint = window;
}

void Touch::moveTo(const Vec2& p, const Vec2& window) {
    // Must come before _location changes, or getDelta() would be zero.
    _previous = _location;
    _location = p;
    _windowPoint = window;
}

}  // namespace eng
