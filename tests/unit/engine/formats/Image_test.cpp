/*
 * Checks PNG decoding and encoding through Image, against colours written out by hand and against
 * what stb makes of the same bytes. makePng filters raw rows, deflates them and wraps the result
 * with chunk, so a test can choose the row filters, channel count and IDAT split; stbPixels then
 * decodes the same string as an independent reference. Tests that call readFixture need the
 * pictures in the source tree.
 */
#include "engine/formats/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FormatsFixture.h"
#include "engine/base/Crc32.h"
#include "engine/formats/Base64.h"
#include "engine/formats/BuiltinInflate.h"
#include "engine/formats/Inflate.h"
#include "stb_image.h"

using eng::Image;
using formats_test::readFixture;

namespace {

TEST(Image, DecodesPngToRgba) {
    Image img;
    ASSERT_TRUE(img.initWithBytes(readFixture("sheet.png")));
    EXPECT_EQ(img.width(), 64);
    EXPECT_EQ(img.height(), 32);
    EXPECT_EQ(img.pixels().size(), 64u * 32u * 4u);
    // pixelAt packs a pixel as 0xRRGGBBAA, so opaque red is 0xFF0000FF and transparent black is 0.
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
    // Two RGBA pixels take 8 bytes, so a stride of 10 leaves two padding bytes a row. An encoder
    // stepping by 8 would turn the 9s into pixels.
    Image upright, flipped;
    ASSERT_TRUE(upright.initWithBytes(Image::encodePng(2, 2, rows, 10)));
    ASSERT_TRUE(flipped.initWithBytes(Image::encodePng(2, 2, rows, 10, true)));
    EXPECT_EQ(upright.pixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(upright.pixelAt(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(flipped.pixelAt(0, 0), 0x0000FFFFu);
    EXPECT_EQ(flipped.pixelAt(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(flipped.pixelAt(0, 1), 0xFF0000FFu);

    // The process id keeps test processes running at once from overwriting each other's file.
    std::string path = ::testing::TempDir() + "image_test_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(upright.writePng(path));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.pixels(), upright.pixels());
    std::remove(path.c_str());
    EXPECT_FALSE(Image::writePng("/no/such/dir/x.png", 2, 2, rows));
    EXPECT_TRUE(Image::encodePng(0, 2, rows).empty());
}

// A PNG made here, so each case says exactly what it holds: `rows` are the
// picture's bytes (`channels` a pixel), each row filtered with the filter
// given for it, the image data split into `idatParts` chunks, and `extra`
// chunks (kind, body) put before the first IDAT.
std::string chunk(const std::string& kind, const std::string& body) {
    std::string c;
    // PNG numbers are big-endian: a 258-byte body gets the length bytes 0, 0, 1, 2. The length
    // counts the body alone, while the CRC below covers kind and body.
    for (int shift = 24; shift >= 0; shift -= 8) c.push_back(char((body.size() >> shift) & 0xFF));
    c += kind + body;
    const uint32_t crc = eng::crc32Of(kind + body);
    for (int shift = 24; shift >= 0; shift -= 8) c.push_back(char((crc >> shift) & 0xFF));
    return c;
}

std::string makePng(int w, int h, int channels, const std::vector<uint8_t>& rows,
                    const std::vector<int>& filters, int idatParts = 1,
                    const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    const size_t stride = size_t(w) * channels;
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Filters repeat down the picture: with five of them, row 5 uses the first again.
        const int f = filters[size_t(y) % filters.size()];
        raw.push_back(char(f));
        for (size_t x = 0; x < stride; ++x) {
            const int cur = rows[y * stride + x];
            // Left, above and above-left come from the unfiltered bytes, because the decoder has
            // rebuilt those by the time it needs them. Neighbours outside the picture count as 0.
            const int a = x >= size_t(channels) ? rows[y * stride + x - channels] : 0;
            const int b = y > 0 ? rows[(y - 1) * stride + x] : 0;
            const int c =
                y > 0 && x >= size_t(channels) ? rows[(y - 1) * stride + x - channels] : 0;
            int pred = 0;
            if (f == 1) pred = a;
            if (f == 2) pred = b;
            if (f == 3) pred = (a + b) / 2;
            if (f == 4) {
                // Paeth picks the neighbour nearest to a + b - c, ties going to left, then above.
                // For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and
                // b wins. Decoders rely on this tie order.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                          pc = std::abs(p - c);
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference wraps modulo 256: 10 predicted as 20 is stored as 246, and 246 + 20 =
            // 266 wraps back to 10.
            raw.push_back(char(uint8_t(cur - pred)));
        }
    }
    std::string ihdr;
    for (uint32_t v : {uint32_t(w), uint32_t(h)})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(char((v >> shift) & 0xFF));
    ihdr += std::string{8, char(channels == 4 ? 6 : 2), 0, 0, 0};
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
    for (const auto& [kind, body] : extra) png += chunk(kind, body);
    const std::string z = eng::deflateData(raw, eng::DeflateWrapper::Zlib);
    // The added 1 keeps the part size above zero, so the loop below ends. 100 bytes in 3 parts
    // give 34, 34 and 32; very short data may fill fewer chunks than asked.
    const size_t part = z.size() / size_t(idatParts) + 1;
    for (size_t at = 0; at < z.size(); at += part) png += chunk("IDAT", z.substr(at, part));
    return png + chunk("IEND", "");
}

// What stb's own reader makes of the bytes, as RGBA.
std::vector<uint8_t> stbPixels(const std::string& png) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb give RGB pictures an alpha of 255. The buffer belongs to
    // stb, so it is copied before being freed; a failed decode gives an empty vector.
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                        int(png.size()), &w, &h, &n, 4);
    if (!px) return {};
    std::vector<uint8_t> out(px, px + size_t(w) * h * 4);
    stbi_image_free(px);
    return out;
}

TEST(Image, EveryRowFilterAndLayoutDecodesAsStbDoes) {
    // Pseudo-random bytes: every filter has something to undo, alpha included.
    const int w = 7, h = 6;
    std::vector<uint8_t> rgba(size_t(w) * h * 4), rgb(size_t(w) * h * 3);
    // A fixed seed gives the same bytes on each run; the shift skips the generator's low bits,
    // which repeat soonest.
    uint32_t seed = 12345;
    for (auto* v : {&rgba, &rgb})
        for (uint8_t& b : *v) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    struct Case {
        const char* name;
        int channels;
        std::vector<int> filters;
        int idatParts;
    };
    const Case cases[] = {
        {"RGBA unfiltered", 4, {0}, 1},
        {"RGBA sub", 4, {1}, 1},
        {"RGBA up", 4, {2}, 1},
        {"RGBA average", 4, {3}, 1},
        {"RGBA paeth", 4, {4}, 1},
        {"RGBA every filter in turn", 4, {0, 1, 2, 3, 4}, 3},
        {"RGB every filter in turn", 3, {4, 3, 2, 1, 0}, 1},
        {"RGB in many parts", 3, {1}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png =
            makePng(w, h, c.channels, c.channels == 4 ? rgba : rgb, c.filters, c.idatParts);
        const std::vector<uint8_t> want = stbPixels(png);
        // An empty result means stb refused what makePng built, so a bad test picture stops here
        // before Image is judged.
        ASSERT_EQ(want.size(), size_t(w) * h * 4);
        Image img;
        ASSERT_TRUE(img.initWithBytes(png));
        EXPECT_EQ(img.width(), w);
        EXPECT_EQ(img.height(), h);
        EXPECT_EQ(img.pixels(), want);
        EXPECT_FALSE(img.premultiplied());
        Image pm;
        ASSERT_TRUE(pm.initWithBytes(png, true));
        // Adding 127 rounds to nearest: 3 at alpha 128 is 384, and (384 + 127) / 255 gives 2 where
        // plain division gives 1. Alpha itself stays unchanged.
        std::vector<uint8_t> premultiplied = want;
        for (size_t i = 0; i < premultiplied.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                premultiplied[i + k] =
                    uint8_t((premultiplied[i + k] * premultiplied[i + 3] + 127) / 255);
        EXPECT_EQ(pm.pixels(), premultiplied);
    }
    // The shipped pictures too, as stored and as the web build rewrites them.
    for (const char* file : {"sheet.png", "spark.png", "font.png"}) {
        SCOPED_TRACE(file);
        const std::string png = readFixture(file);
        Image img;
        ASSERT_TRUE(img.initWithBytes(png));
        EXPECT_EQ(img.pixels(), stbPixels(png));
    }
}

TEST(Image, APictureStoredPremultipliedIsTakenAsItIs) {
    // Two pixels: half-transparent orange stored premultiplied, and see-through.
    const std::vector<uint8_t> stored = {100, 50, 25, 128, 0, 0, 0, 0};
    const std::string png = makePng(2, 1, 4, stored, {1}, 1, {{"gdPM", ""}});
    Image asStored;
    ASSERT_TRUE(asStored.initWithBytes(png, true));
    EXPECT_TRUE(asStored.premultiplied());
    EXPECT_EQ(asStored.pixels(), stored) << "not multiplied a second time";
    Image straight;
    // Asking for straight colours divides by alpha: 100 * 255 / 128 = 199.2, and 50 and 25 give
    // 99.6 and 49.8, hence 199, 100 and 50. The second pixel has alpha 0, which cannot be divided
    // by, and stays 0.
    ASSERT_TRUE(straight.initWithBytes(png, false));
    EXPECT_FALSE(straight.premultiplied());
    EXPECT_EQ(straight.pixels(), (std::vector<uint8_t>{199, 100, 50, 128, 0, 0, 0, 0}))
        << "divided back to the nearest";
    // Without alpha the mark means nothing.
    Image rgb;
    ASSERT_TRUE(rgb.initWithBytes(makePng(1, 1, 3, {10, 20, 30}, {0}, 1, {{"gdPM", ""}}), false));
    EXPECT_EQ(rgb.pixels(), (std::vector<uint8_t>{10, 20, 30, 255}));
}

TEST(Image, BadBytesGiveAnEmptyImage) {
    std::string png = readFixture("sheet.png");
    ASSERT_FALSE(png.empty());
    // A header claiming 100000 x 100000 pixels: refused before decoding.
    std::string huge = png;
    // Width is at bytes 16 to 19 and height at 20 to 23, after the signature and the IHDR length
    // and kind. 0x000186A0 is 100000, so the RGBA pixels would take 40 GB.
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
    // IEND has no body, so it is 12 bytes of length, kind and CRC; cutting 12 removes just that
    // chunk.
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
        // The message gives the length because most of these inputs are binary and would print
        // badly.
        EXPECT_FALSE(img.initWithBytes(bytes)) << bytes.size();
        EXPECT_TRUE(img.empty());
        EXPECT_TRUE(img.pixels().empty());
    }
    Image img;
    EXPECT_FALSE(img.initWithFile("image/none.png"));
    // 2 x 2 RGBA pixels need 16 bytes, so 15 are refused.
    EXPECT_FALSE(img.initWithRgba(2, 2, std::vector<uint8_t>(15)));
}

}  // namespace
