// Rectangles of the CPU renderer's picture handed to a canvas: bottom-up
// rectangles land on the right rows, each word's colour comes out in RGBA
// order and opaque, the row stride is followed, and what lies outside is
// cut off.
#include "hosts/common/RgbaCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 3 x 2 pixels in rows of 4 words; the fourth word of each row is padding
// that must never be copied. Rows top to bottom.
const uint32_t kWords[] = {
    0xFF102030, 0x80405060, 0x00708090, 0xDEADBEEF,  // top row
    0x11A0B0C0, 0x22D0E0F0, 0x33010203, 0xDEADBEEF,  // bottom row
};
const hostkit::ArgbPicture kPicture{kWords, 3, 2, 4};

std::vector<uint8_t> rgba(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        out.push_back(static_cast<uint8_t>(w >> 16));
        out.push_back(static_cast<uint8_t>(w >> 8));
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(0xFF);  // whatever the word's alpha
    }
    return out;
}

TEST(RgbaCopy, CopiesTheRectangleRowsTopToBottomInRgbaOrderAndCutsItToThePicture) {
    struct Case {
        const char* what;
        eng::PixelRect rect;
        eng::PixelRect copied;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"the whole picture",
         {0, 0, 3, 2},
         {0, 0, 3, 2},
         rgba({0xFF102030, 0x80405060, 0x00708090, 0x11A0B0C0, 0x22D0E0F0, 0x33010203})},
        {"the bottom row (origin bottom left)",
         {0, 0, 3, 1},
         {0, 0, 3, 1},
         rgba({0x11A0B0C0, 0x22D0E0F0, 0x33010203})},
        {"the top row", {0, 1, 3, 2}, {0, 1, 3, 2}, rgba({0xFF102030, 0x80405060, 0x00708090})},
        {"one column, both rows", {2, 0, 3, 2}, {2, 0, 3, 2}, rgba({0x00708090, 0x33010203})},
        {"one pixel", {1, 1, 2, 2}, {1, 1, 2, 2}, rgba({0x80405060})},
        {"hanging over every edge",
         {-5, -5, 2, 9},
         {0, 0, 2, 2},
         rgba({0xFF102030, 0x80405060, 0x11A0B0C0, 0x22D0E0F0})},
        {"past the right edge (the padding)", {3, 0, 4, 2}, {}, {}},
        {"below the picture", {0, -3, 3, 0}, {}, {}},
        {"no area", {1, 1, 1, 2}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(7, 0xAB);  // what was there before goes
        const eng::PixelRect got = hostkit::copyAsOpaqueRgba(kPicture, c.rect, out);
        EXPECT_EQ(got, c.copied) << c.what;
        EXPECT_EQ(out, c.bytes) << c.what;
    }
}

TEST(RgbaCopy, APictureWithoutPixelsCopiesNothing) {
    std::vector<uint8_t> out(4, 1);
    EXPECT_TRUE(hostkit::copyAsOpaqueRgba(hostkit::ArgbPicture{}, {0, 0, 3, 2}, out).empty());
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(hostkit::copyAsOpaqueRgba({kWords, 0, 2, 4}, {0, 0, 3, 2}, out).empty());
    EXPECT_TRUE(out.empty());
}

}  // namespace
