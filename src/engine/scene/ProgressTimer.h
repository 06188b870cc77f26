#pragma once
// Shows part of a sprite's picture: a radial sweep (clockwise from twelve
// o'clock, or anticlockwise when reversed) or a bar that grows from its
// mid-point at the bar change rate. The geometry is computed on the CPU and
// kept, so it can be checked without GL (vertices() / indices()).
//
// Coordinates used by the settings:
//  - mid-point: fraction of the sprite's box ((0,0) bottom left). Radial:
//    the centre of the sweep. Bar: where the bar grows from.
//  - bar change rate: per axis, 1 lets that axis grow with the percentage,
//    0 keeps it full. (1,0) with mid-point (0,0) is a bar growing from the left.
// Fractions refer to the sprite's drawn quad. The picture is tinted and faded
// by the timer's displayed colour and opacity (the sprite is not in the tree).
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // A timer showing sprite (retained, not a child); null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type);
    // 0–100; values outside are clamped, NaN counts as 0.
    float getPercentage() const { return _percentage; }
    void setPercentage(float percentage);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Each component is clamped into [0, 1].
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Each component is clamped into [0, 1].
    void setBarChangeRate(const Vec2& rate);
    // Radial only: sweep anticlockwise instead of clockwise.
    bool isReverseDirection() const { return _reverse; }
    void setReverseDirection(bool reverse);

    // The geometry as drawn, in the timer's own space (its content size is
    // the sprite's): a triangle list over vertices().
    const std::vector<V3F_C4B_T2F>& vertices() const;
    const std::vector<uint16_t>& indices() const;

    // Takes the sprite's content size first when it changed (a new frame or
    // texture shown through the timer), so the anchor stays right.
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer* renderer, const AffineTransform& world) override;

protected:
    ProgressTimer() = default;
    void onDisplayedColorChanged() override { _dirty = true; }

private:
    void updateGeometry() const;
    // Vertex at fraction (fx, fy) of the sprite's quad (position, uv, colour).
    V3F_C4B_T2F vertexAt(float fx, float fy) const;
    void buildRadial() const;
    void buildBar() const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;

    mutable bool _dirty = true;
    mutable V3F_C4B_T2F_Quad _spriteQuad;  // the sprite's quad the geometry was built from
    mutable std::vector<V3F_C4B_T2F> _vertices;
    mutable std::vector<uint16_t> _indices;
    mutable std::vector<V3F_C4B_T2F> _world;  // scratch for draw
};

}  // namespace eng
