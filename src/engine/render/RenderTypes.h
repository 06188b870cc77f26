#pragma once
// Vertex and blend types shared by everything that submits geometry to the
// renderer (sprites, labels, particles, progress timers, colour layers).
// Kept free of GL headers: the blend factors are the GLES2 enum values
// spelled out, so game and framework code can use them without GL.
#include <cstdint>

#include "engine/base/Color.h"

namespace eng {

// One vertex: position (world/design points), colour, texture coordinate.
// The layout is what the vertex stage reads: 3 floats, 4 bytes, 2 floats.
struct V3F_C4B_T2F {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout must be tightly packed");

// A textured quad as two triangles (bl, br, tl) and (tl, br, tr).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F bl, br, tl, tr;
};

// GLES2 blend factor values (identical to the GL_* constants).
namespace blend {
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
constexpr uint32_t SRC_ALPHA_SATURATE = 0x0308;
// True for the values above; anything else (say, read from a damaged
// particle file) should be replaced by a default before drawing.
constexpr bool isValidFactor(uint32_t f) {
    return f == ZERO || f == ONE || (f >= SRC_COLOR && f <= SRC_ALPHA_SATURATE);
}
}  // namespace blend

struct BlendFunc {
    uint32_t src = blend::ONE;
    uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // Textures are premultiplied on load (see Texture2D), so this is the
    // default for everything drawn from a texture.
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO
};

// Colour for a vertex that samples a premultiplied texture: the node's colour
// scaled by its opacity, so fading works with the premultiplied blend.
inline Color4B premultipliedVertexColor(const Color3B& c, uint8_t opacity) {
    auto mul = [opacity](uint8_t v) {
        return static_cast<uint8_t>((static_cast<unsigned>(v) * opacity + 127) / 255);
    };
    return Color4B(mul(c.r), mul(c.g), mul(c.b), opacity);
}

}  // namespace eng
