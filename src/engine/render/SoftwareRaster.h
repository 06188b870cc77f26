#pragma once
// The renderer's drawing without a GPU: the same triangles, texture
// sampling, programs and blending as the GLES2 back end, rasterised on the
// CPU into a framebuffer of 32-bit pixels that the host shows as it is.
//
// It follows GL's rules so that both back ends give the same picture:
//  - vertex positions go through the same projection and viewport
//    transform and are snapped to 1/256 pixel;
//  - a pixel is covered when its centre lies inside a triangle, and a
//    centre exactly on an edge belongs to one side only (left and bottom
//    edges count), so neighbouring triangles neither overlap nor leave gaps;
//  - textures sample nearest or linear with clamp to edge and GL's texel
//    centres (texel i spans [i, i + 1) / size);
//  - colours are 8 bits a channel, blended with GL's factors.
//
// Knows nothing of GL: no GL header, no GL call.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/FrameDiff.h"
#include "engine/render/RenderTypes.h"

namespace eng {

// The picture for the host to present: words 0xAARRGGBB (native endian),
// rows top to bottom, the whole window.
struct SoftwareFrame {
    const uint32_t* pixels;
    int width, height;
    int stridePixels;
};

class SoftwareRaster {
public:
    // A premultiplied RGBA picture, rows top to bottom (v = 0 is the first row).
    struct Texture {
        const uint8_t* rgba = nullptr;
        int width = 0, height = 0;
        bool linear = true;
    };
    enum class Shading { Color, Gray };
    // How design points reach window pixels: the projection maps the design
    // area onto the viewport (x0, y0, width, height in window pixels, origin
    // bottom left), as glViewport does.
    struct Viewport {
        float designWidth = 1, designHeight = 1;
        int x0 = 0, y0 = 0, width = 1, height = 1;
    };
    struct Draw {
        const V3F_C4B_T2F* vertices = nullptr;
        const uint16_t* indices = nullptr;
        size_t indexCount = 0;
        Texture texture;
        Shading shading = Shading::Color;
        BlendFunc blend;
        Viewport viewport;
        PixelRect clip;  // window pixels drawing is limited to (origin bottom left)
    };

    // A window of width × height pixels (at least 1 × 1), all black; the
    // same size again keeps the picture.
    void resize(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }
    const SoftwareFrame& frame() const { return _frame; }

    // Sets every pixel of rect (window pixels, origin bottom left, cut to
    // the window) to argb.
    void fill(const PixelRect& rect, uint32_t argb);
    // Rasterises the indexed triangles. Draws whose clips do not meet may
    // run on different threads at once.
    void draw(const Draw& d);

    // Off, every pixel goes the word-at-a-time way that every target has,
    // instead of the vector-lane paths of the common cases (where the
    // target has vector registers); both give the same bytes, which the
    // tests check. On by default.
    void setPixelLanes(bool on) { _lanes = on; }

    // One pixel as 0xAARRGGBB, origin bottom left; 0 outside the window.
    uint32_t pixel(int x, int y) const;

    // RGBA bytes (as GL reads them) to a 0xAARRGGBB word and back.
    static uint32_t toArgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }

private:
    // The window rows (bottom-up y) a draw may touch.
    uint32_t* row(int y) { return &_pixels[static_cast<size_t>(_height - 1 - y) * _width]; }
    struct Span;
    void drawQuad(const Draw& d, const V3F_C4B_T2F* bl, const V3F_C4B_T2F* tr,
                  const PixelRect& clip);
    // A triangle or a parallelogram (count 3 or 4 corners in order); its
    // attributes come from the plane through the first three.
    void drawConvex(const Draw& d, const V3F_C4B_T2F* const* corners, int count,
                    const PixelRect& clip);
    void shadeSpan(const Draw& d, const Span& s, uint32_t* dst, int count);

    int _width = 0, _height = 0;
    std::vector<uint32_t> _pixels;
    SoftwareFrame _frame{nullptr, 0, 0, 0};
    bool _lanes = true;
};

}  // namespace eng
