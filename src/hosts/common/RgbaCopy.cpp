/*
 * Clips a rectangle to a picture and unpacks that part's words into bytes, returning the clipped
 * rectangle so the caller knows the size and place of what it got.
 */
#include "hosts/common/RgbaCopy.h"

#include <cstddef>

namespace hostkit {

eng::PixelRect copyAsOpaqueRgba(const ArgbPicture& picture, const eng::PixelRect& rect,
                                std::vector<uint8_t>& out) {
    eng::PixelRect cut;
    if (picture.pixels && picture.width > 0 && picture.height > 0)
        cut = rect.intersect(eng::PixelRect{0, 0, picture.width, picture.height});
    if (cut.empty()) {
        out.clear();
        return eng::PixelRect{};
    }
    const int w = cut.x1 - cut.x0;
    const int h = cut.y1 - cut.y0;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint8_t* to = out.data();
    // The picture's rows run top to bottom, the rectangle counts from the bottom.
    for (int row = picture.height - cut.y1; row < picture.height - cut.y0; ++row) {
        // In a picture 10 high, y0 = 2 and y1 = 5 read rows 5, 6 and 7. Widening row first keeps
        // the product out of int range trouble.
        const uint32_t* from =
            picture.pixels + static_cast<ptrdiff_t>(row) * picture.stridePixels + cut.x0;
        for (int i = 0; i < w; ++i, to += 4) {
            const uint32_t p = from[i];
            // Shifting the value gives R, G, B order whatever the machine's endianness.
            to[0] = static_cast<uint8_t>(p >> 16);
            to[1] = static_cast<uint8_t>(p >> 8);
            to[2] = static_cast<uint8_t>(p);
            to[3] = 0xFF;
        }
    }
    return cut;
}

}  // namespace hostkit
