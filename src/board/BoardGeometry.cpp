#include "board/BoardGeometry.h"

#include <cmath>

#include "board/BoardTypes.h"

namespace {
constexpr float kDesignWidth = 480.0f;
constexpr float kTileSize = 64.0f;

// Truncation toward zero of v / step, or false when the quotient cannot be a
// grid index at all (not finite or far out of range), so that a wild touch
// point never reaches an undefined float-to-int conversion.
bool truncIndex(float v, float step, int& out) {
    float q = v / step;
    if (!std::isfinite(q) || q < -1000.0f || q > 1000.0f) return false;
    out = static_cast<int>(q);
    return true;
}
}  // namespace

BoardGeometry::BoardGeometry(float scale, float blankHeight)
    : _scale(scale),
      _pitch(kTileSize * scale),
      _x0((kDesignWidth - kBoardCols * kTileSize * scale) / 2.0f),
      _y0(blankHeight) {}

eng::Vec2 BoardGeometry::positionByIndex(int row, int col) const {
    return {_x0 + col * _pitch + _pitch / 2.0f, _y0 + (kBoardRows - row) * _pitch - _pitch / 2.0f};
}

bool BoardGeometry::isTouchStar(const eng::Vec2& p) const {
    return p.y >= _y0 && p.y <= _y0 + kBoardRows * _pitch;
}

bool BoardGeometry::cellByTouch(const eng::Vec2& p, int& row, int& col) const {
    int k = 0, c = 0;
    if (_pitch <= 0.0f || !truncIndex(p.y - _y0, _pitch, k) || !truncIndex(p.x - _x0, _pitch, c))
        return false;
    int r = kBoardRows - 1 - k;
    if (r < 0 || r >= kBoardRows || c < 0 || c >= kBoardCols) return false;
    row = r;
    col = c;
    return true;
}

bool BoardGeometry::samePlace(float a, float b) const {
    return std::fabs(a - b) < _pitch / 2.0f;
}
