#pragma once
// Decoded pictures: PNG and BMP bytes to 8-bit RGBA, and RGBA back to PNG.
// An 8-bit RGBA PNG may carry the private chunk "gdPM" (empty): its colours
// are stored already multiplied by alpha, as textures want them (the web
// build stores its tile sheet so: the page then has nothing to premultiply
// before its first frame). Such a file is not meant for other programs.
//
// JPEG is deliberately not read: the packaged decoder writes past a table
// on crafted Huffman data (found by fuzzing), and every picture we ship is
// a PNG.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Multiplies the colour channels of RGBA pixels by their alpha, rounded to
// the nearest, in place: the form textures are drawn from.
void premultiplyRgba(std::vector<uint8_t>& rgba);

class Image {
public:
    // Pictures larger than this in either direction, or with more pixels in
    // total, are refused: no texture we ship comes close, and it keeps a
    // crafted header from asking for gigabytes.
    static constexpr int kMaxDimension = 8192;
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

    Image() = default;

    // Decodes a whole file's bytes. Returns false and leaves the image empty
    // when the bytes are not a readable picture or are too large. With
    // `premultiply`, colour channels are multiplied by alpha (rounded), and
    // a picture stored premultiplied is taken as it is; without, the pixels
    // are straight (one stored premultiplied is divided back, to the nearest).
    bool initWithBytes(std::string_view bytes, bool premultiply = false);
    // Reads an asset and decodes it; false when missing or unreadable.
    bool initWithFile(const std::string& assetPath, bool premultiply = false);
    // Takes ownership of RGBA8 pixels (width × height × 4 bytes, top row first).
    bool initWithRgba(int width, int height, std::vector<uint8_t> rgba, bool premultiplied = false);

    bool empty() const { return _width == 0 || _height == 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool premultiplied() const { return _premultiplied; }
    // RGBA8, rows top to bottom, no padding.
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    std::vector<uint8_t>& pixels() { return _pixels; }
    // Pixel at (x, y), y counted from the top; transparent black outside.
    uint32_t pixelAt(int x, int y) const;  // 0xRRGGBBAA

    // PNG file bytes of the image; empty on failure.
    std::string encodePng() const;
    // Writes PNG to a filesystem path (not an asset path). `rgba` holds
    // `height` rows of `strideBytes` (0 = width × 4). With `flipRows` the
    // last row is written first, as GL read-backs come bottom-up.
    static bool writePng(const std::string& filePath, int width, int height, const uint8_t* rgba,
                         int strideBytes = 0, bool flipRows = false);
    bool writePng(const std::string& filePath) const {
        return writePng(filePath, _width, _height, _pixels.data());
    }
    // Encodes RGBA rows to PNG bytes; empty on failure.
    static std::string encodePng(int width, int height, const uint8_t* rgba, int strideBytes = 0,
                                 bool flipRows = false);

    // The chunk that marks a PNG's colours as premultiplied.
    static constexpr std::string_view kPremultipliedChunk{"gdPM"};

private:
    void premultiplyAlpha();
    void unpremultiplyAlpha();
    // The usual PNG (8-bit RGB or RGBA, not interlaced, no palette or colour
    // key) decoded here into one buffer; false for any other, and for damaged
    // data, which stb's reader then has its say on.
    bool initWithPlainPng(std::string_view bytes);

    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    std::vector<uint8_t> _pixels;
};

}  // namespace eng
