#include "engine/formats/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "FormatsFixture.h"
#include "engine/formats/Base64.h"

using eng::Image;
using formats_test::readFixture;

namespace {

TEST(Image, DecodesPngToRgba) {
    Image img;
    ASSERT_TRUE(img.initWithBytes(readFixture("sheet.png")));
    EXPECT_EQ(img.width(), 64);
    EXPECT_EQ(img.height(), 32);
    EXPECT_EQ(img.pixels().size(), 64u * 32u * 4u);
    EXPECT_EQ(img.pixelAt(2, 2), 0xFF0000FFu);    // top-left of the red tile
    EXPECT_EQ(img.pixelAt(24, 31), 0x00FF00FFu);  // bottom of the turned bar
    EXPECT_EQ(img.pixelAt(0, 0), 0u);
    EXPECT_EQ(img.pixelAt(64, 0), 0u) << "outside reads transparent";
    EXPECT_FALSE(img.premultiplied());
}

TEST(Image, PremultipliesWhenAsked) {
    std::vector<uint8_t> px = {200, 100, 50, 128};
    Image src;
    ASSERT_TRUE(src.initWithRgba(1, 1, px));
    Image img;
    ASSERT_TRUE(img.initWithBytes(src.encodePng(), true));
    EXPECT_TRUE(img.premultiplied());
    EXPECT_EQ(img.pixelAt(0, 0), 0x64321980u);  // 200*128/255 = 100.4, 50.2, 25.1
}

TEST(Image, PngRoundTripWithStrideAndFlip) {
    // 2 x 2 with a padded stride: rows are red/green over blue/white.
    const uint8_t rows[] = {255, 0, 0,   255, 0,   255, 0,   255, 9, 9,
                            0,   0, 255, 255, 255, 255, 255, 255, 9, 9};
    Image upright, flipped;
    ASSERT_TRUE(upright.initWithBytes(Image::encodePng(2, 2, rows, 10)));
    ASSERT_TRUE(flipped.initWithBytes(Image::encodePng(2, 2, rows, 10, true)));
    EXPECT_EQ(upright.pixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(upright.pixelAt(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(flipped.pixelAt(0, 0), 0x0000FFFFu);
    EXPECT_EQ(flipped.pixelAt(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(flipped.pixelAt(0, 1), 0xFF0000FFu);

    std::string path = ::testing::TempDir() + "image_test_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(upright.writePng(path));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.pixels(), upright.pixels());
    std::remove(path.c_str());
    EXPECT_FALSE(Image::writePng("/no/such/dir/x.png", 2, 2, rows));
    EXPECT_TRUE(Image::encodePng(0, 2, rows).empty());
}

TEST(Image, BadBytesGiveAnEmptyImage) {
    std::string png = readFixture("sheet.png");
    ASSERT_FALSE(png.empty());
    // A header claiming 100000 x 100000 pixels: refused before decoding.
    std::string huge = png;
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    huge[20] = 0;
    huge[21] = 1;
    huge[22] = 0x86;
    huge[23] = 0xA0;
    // Found by fuzzing: an empty IDAT chunk made the decoder copy from a null buffer.
    std::string emptyIdat;
    ASSERT_TRUE(
        eng::base64Decode("iVBORw0KGgoAAAANSUhEUgAAACAAAAAQCAYAAAB3AH1ZAAAAAElEQVR42mP4P3CAAYQZRh0w"
                          "6oBRB4w6YNQBow4YDA4qUDz/"
                          "/////////y8hLbsAAAAASUVORK5CYII=",
                          emptyIdat));
    // Also found by fuzzing: a chunk claiming 2 GB in a file of 60 bytes is
    // refused before anything is allocated for it.
    std::string hugeChunk =
        png.substr(0, 33) + std::string("\x7f\xff\xff\xf0IDAT", 8) + std::string(20, 'x');
    // And a JPEG whose Huffman table overruns the decoder's: JPEG is not read at all.
    std::string jpeg;
    ASSERT_TRUE(
        eng::base64Decode("////////////////////2P/////////E/"
                          "yUAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                          "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/7v/////////////+w==",
                          jpeg));
    const std::string cases[] = {
        "",
        "not a picture",
        png.substr(0, 8),
        png.substr(0, png.size() / 2),
        png.substr(0, png.size() - 12),  // no IEND
        huge,
        emptyIdat,
        hugeChunk,
        jpeg,
    };
    for (const std::string& bytes : cases) {
        Image img;
        EXPECT_FALSE(img.initWithBytes(bytes)) << bytes.size();
        EXPECT_TRUE(img.empty());
        EXPECT_TRUE(img.pixels().empty());
    }
    Image img;
    EXPECT_FALSE(img.initWithFile("image/none.png"));
    EXPECT_FALSE(img.initWithRgba(2, 2, std::vector<uint8_t>(15)));
}

}  // namespace
