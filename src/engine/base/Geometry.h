/*
 * Points, sizes, rectangles and affine transforms as plain float values that are copied freely and
 * own nothing. A Rect stores an origin and a size, and its far edges and middles are worked out
 * from them at each call. Transforms map points directly and rectangles by way of their corners.
 */
#pragma once
// Plain 2D value types in design points (origin bottom left, y up).
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact float comparison without a tolerance: values reached by different arithmetic may
    // differ in the last bit and compare unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Only declared here, because Vec2 is still incomplete inside its own body; the definition is
    // in Geometry.cpp.
    static const Vec2 ZERO;
};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const {
        return width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    // The edge tests rely on sizes not being negative: a width of -5 puts this edge left of
    // getMinX(), and containsPoint() then matches nothing.
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges included, as touch hit tests expect.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rules out the four ways to lie apart. The strict comparisons make touching edges count, so
    // this can be true where intersection() returns a zero rect.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Overlap of the two rectangles; a zero rect when they do not overlap.
    Rect intersection(const Rect& r) const;
    // Smallest rect holding both.
    Rect unionWith(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    static const Rect ZERO;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity. A quarter turn counterclockwise is a = 0, b = 1, c = -1, d =
    // 0, which takes (1, 0) to (0, 1).
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this then other: result(p) = other(this(p)).
    AffineTransform concat(const AffineTransform& other) const;
    // Undoes apply(), except that a transform with determinant 0 yields IDENTITY.
    AffineTransform inverse() const;
    // Gives the upright box around the mapped corners, which can exceed the mapped shape: a unit
    // square turned by 45 degrees gets a box about 1.41 wide.
    Rect applyToRect(const Rect& r) const;
    static const AffineTransform IDENTITY;
};

}  // namespace eng
