#pragma once
// A rectangle of a picture kept as 32-bit words 0xAARRGGBB (rows top to
// bottom, the CPU renderer's frame) copied out as opaque RGBA bytes, rows
// top to bottom and tightly packed: what a browser canvas's ImageData
// holds, so the web page can show just the pixels that changed. The
// picture is what a screen shows, which takes no alpha: whatever the
// blending left in the alpha byte, every pixel is copied opaque (a canvas
// would otherwise darken or drop pixels the screen shows whole).
#include <cstdint>
#include <vector>

#include "engine/render/FrameDiff.h"

namespace hostkit {

struct ArgbPicture {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stridePixels = 0;  // words from one row to the next
};

// rect is in the picture's pixels with the origin at the bottom left (as
// the renderer's damage() gives it); the part of it inside the picture is
// copied into out (resized to width × height × 4 of that part) and returned,
// origin still bottom left. Nothing is copied when that part is empty (or
// the picture has no pixels): the result is then empty and out is cleared.
eng::PixelRect copyAsOpaqueRgba(const ArgbPicture& picture, const eng::PixelRect& rect,
                                std::vector<uint8_t>& out);

}  // namespace hostkit
