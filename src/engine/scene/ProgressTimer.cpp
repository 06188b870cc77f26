#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

float clamp01(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Clockwise angle of direction (dx, dy) from "up", in [0, 2π).
float clockwiseAngle(float dx, float dy) {
    float a = std::atan2(dx, dy);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* t = new ProgressTimer();
    if (!t->initWithSprite(sprite)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite) return;
    _sprite = sprite;
    setContentSize(sprite->getContentSize());
    _dirty = true;
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    _type = type;
    _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
    float p = std::isnan(percentage) ? 0 : std::min(std::max(percentage, 0.0f), 100.0f);
    if (p == _percentage) return;
    _percentage = p;
    _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
    _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
    _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == _reverse) return;
    _reverse = reverse;
    _dirty = true;
}

const std::vector<V3F_C4B_T2F>& ProgressTimer::vertices() const {
    updateGeometry();
    return _vertices;
}

const std::vector<uint16_t>& ProgressTimer::indices() const {
    updateGeometry();
    return _indices;
}

V3F_C4B_T2F ProgressTimer::vertexAt(float fx, float fy) const {
    const V3F_C4B_T2F_Quad& q = _sprite->getQuad();
    auto mix = [&](float bl, float br, float tl, float tr) {
        return lerp(lerp(bl, br, fx), lerp(tl, tr, fx), fy);
    };
    V3F_C4B_T2F v;
    v.x = mix(q.bl.x, q.br.x, q.tl.x, q.tr.x);
    v.y = mix(q.bl.y, q.br.y, q.tl.y, q.tr.y);
    v.u = mix(q.bl.u, q.br.u, q.tl.u, q.tr.u);
    v.v = mix(q.bl.v, q.br.v, q.tl.v, q.tr.v);
    Texture2D* tex = _sprite->getTexture();
    bool premultiplied = !tex || tex->hasPremultipliedAlpha();
    v.color = premultiplied ? premultipliedVertexColor(getDisplayedColor(), getDisplayedOpacity())
                            : Color4B(getDisplayedColor(), getDisplayedOpacity());
    return v;
}

void ProgressTimer::updateGeometry() const {
    // The sprite can change behind our back (a new frame, a flip).
    if (_sprite && std::memcmp(&_spriteQuad, &_sprite->getQuad(), sizeof _spriteQuad) != 0) {
        _spriteQuad = _sprite->getQuad();
        _dirty = true;
    }
    if (!_dirty) return;
    _dirty = false;
    _vertices.clear();
    _indices.clear();
    if (!_sprite || _percentage <= 0) return;
    if (_type == Type::RADIAL)
        buildRadial();
    else
        buildBar();
}

void ProgressTimer::buildBar() const {
    float alpha = _percentage / 100.0f;
    // Half-extent of the bar on each axis: full where the rate is 0,
    // growing with the percentage where it is 1.
    float hx = 0.5f * ((1 - _barChangeRate.x) + alpha * _barChangeRate.x);
    float hy = 0.5f * ((1 - _barChangeRate.y) + alpha * _barChangeRate.y);
    float x0 = _midpoint.x - hx, x1 = _midpoint.x + hx;
    float y0 = _midpoint.y - hy, y1 = _midpoint.y + hy;
    // A bar that would stick out of the picture slides back inside, so a
    // mid-point at an edge grows away from that edge.
    if (x0 < 0) {
        x1 -= x0;
        x0 = 0;
    }
    if (x1 > 1) {
        x0 -= x1 - 1;
        x1 = 1;
    }
    if (y0 < 0) {
        y1 -= y0;
        y0 = 0;
    }
    if (y1 > 1) {
        y0 -= y1 - 1;
        y1 = 1;
    }
    x0 = clamp01(x0);
    y0 = clamp01(y0);
    _vertices.push_back(vertexAt(x0, y0));
    _vertices.push_back(vertexAt(x1, y0));
    _vertices.push_back(vertexAt(x0, y1));
    _vertices.push_back(vertexAt(x1, y1));
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    _indices.assign(idx, idx + 6);
}

void ProgressTimer::buildRadial() const {
    const float mx = _midpoint.x, my = _midpoint.y;
    const float sweep = kTwoPi * (_percentage / 100.0f);
    // Work in "clockwise" space; a reversed timer is the mirror image, so
    // mirror x around the mid-point going in and out.
    auto toSweep = [&](float x) { return _reverse ? 2 * mx - x : x; };

    // Fan: centre, twelve o'clock on the edge, every corner the sweep passed
    // (in angle order), and the point where the sweep meets the edge.
    _vertices.push_back(vertexAt(mx, my));
    _vertices.push_back(vertexAt(mx, 1));

    struct Corner {
        float x, y, angle;
    };
    Corner corners[4] = {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    for (Corner& c : corners) c.angle = clockwiseAngle(toSweep(c.x) - mx, c.y - my);
    std::sort(std::begin(corners), std::end(corners),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (const Corner& c : corners) {
        // A corner straight above the centre has angle 0 and is twelve
        // o'clock itself; skip it rather than add a zero-area sliver.
        if (c.angle > 0 && c.angle < sweep) _vertices.push_back(vertexAt(c.x, c.y));
    }

    // Where the ray at the sweep angle leaves the unit box.
    float dx = std::sin(sweep), dy = std::cos(sweep);
    if (_reverse) dx = -dx;
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (1 - mx) / dx);
    if (dx < -1e-6f) t = std::min(t, (0 - mx) / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - my) / dy);
    if (dy < -1e-6f) t = std::min(t, (0 - my) / dy);
    if (t > 1e29f) t = 0;
    _vertices.push_back(vertexAt(clamp01(mx + dx * t), clamp01(my + dy * t)));

    for (size_t i = 1; i + 1 < _vertices.size(); ++i) {
        _indices.push_back(0);
        _indices.push_back(static_cast<uint16_t>(i));
        _indices.push_back(static_cast<uint16_t>(i + 1));
    }
}

void ProgressTimer::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (_sprite && _sprite->getContentSize() != getContentSize())
        setContentSize(_sprite->getContentSize());
    Node::visit(renderer, parentTransform);
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !_sprite || !_sprite->getTexture()) return;
    updateGeometry();
    if (_indices.empty()) return;
    _world = _vertices;
    for (V3F_C4B_T2F& v : _world) {
        float x = v.x, y = v.y;
        v.x = world.a * x + world.c * y + world.tx;
        v.y = world.b * x + world.d * y + world.ty;
    }
    renderer->drawTriangles(_sprite->getTexture(), _sprite->getGLProgram(), _sprite->getBlendFunc(),
                            _world.data(), _world.size(), _indices.data(), _indices.size());
}

}  // namespace eng
