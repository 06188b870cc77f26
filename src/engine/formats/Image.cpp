#include "engine/formats/Image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/storage/FileUtils.h"

// The one place the stb image reader and writer are compiled. Only the
// decoders we have pictures in are built: fewer decoders, less to attack
// (see the header for why JPEG is left out).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
// The reader copies zero bytes from a null buffer for an empty IDAT chunk;
// harmless on every platform but undefined all the same, so inside stb a
// zero-length copy is skipped.
namespace {
inline void* copyBytes(void* dst, const void* src, size_t n) {
    return n ? std::memcpy(dst, src, n) : dst;
}
}  // namespace
#define memcpy(d, s, n) copyBytes(d, s, n)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop
#undef memcpy

namespace eng {

static_assert(Image::kMaxDimension == STBI_MAX_DIMENSIONS, "keep the two limits together");

namespace {

// stb sizes its buffer from a chunk's declared length before it checks that
// the bytes are there, so a few bytes claiming a 2 GB chunk cost 2 GB. A
// PNG whose chunks do not all fit in the file is damaged anyway: refuse it
// up front.
bool pngChunksFit(std::string_view b) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 8 || b.substr(0, 8) != std::string_view(kSignature, 8))
        return true;  // not a PNG
    size_t pos = 8;
    while (pos + 12 <= b.size()) {
        uint32_t len = (uint32_t(uint8_t(b[pos])) << 24) | (uint32_t(uint8_t(b[pos + 1])) << 16) |
                       (uint32_t(uint8_t(b[pos + 2])) << 8) | uint32_t(uint8_t(b[pos + 3]));
        if (len > b.size() - pos - 12) return false;
        if (b.substr(pos + 4, 4) == "IEND") return true;
        pos += 12 + size_t(len);
    }
    return false;  // ended inside a chunk header, or without IEND
}

uint32_t bigEndian32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// Moves n bytes from s down to d (d < s, the ranges may overlap) eight at a
// time: the library's memmove goes byte by byte when the two are not
// aligned alike, as every row here is not, and this is the whole cost of an
// unfiltered picture's rows.
void moveDown(uint8_t* d, const uint8_t* s, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, s + i, 8);  // read whole before the write: safe for d < s
        std::memcpy(d + i, &word, 8);
    }
    for (; i < n; ++i) d[i] = s[i];
}

// Undoes one row's PNG filter in place: `row` holds the filtered bytes and
// becomes the picture's bytes; `above` is the row above as decoded (null for
// the first row, which filters against zeros); `bpp` bytes a pixel.
bool unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length, size_t bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t x = bpp; x < length; ++x) row[x] = uint8_t(row[x] + row[x - bpp]);
            return true;
        case 2:
            if (above)
                for (size_t x = 0; x < length; ++x) row[x] = uint8_t(row[x] + above[x]);
            return true;
        case 3:
            for (size_t x = 0; x < length; ++x) {
                const unsigned left = x >= bpp ? row[x - bpp] : 0, up = above ? above[x] : 0;
                row[x] = uint8_t(row[x] + ((left + up) >> 1));
            }
            return true;
        case 4:
            for (size_t x = 0; x < length; ++x) {
                const int a = x >= bpp ? row[x - bpp] : 0, b = above ? above[x] : 0,
                          c = x >= bpp && above ? above[x - bpp] : 0;
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                          pc = std::abs(p - c);
                row[x] = uint8_t(row[x] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

bool Image::initWithPlainPng(std::string_view b) {
    // Chunks fit the file (pngChunksFit); IHDR comes first.
    if (b.size() < 33 || b.substr(12, 4) != "IHDR" || bigEndian32(b, 8) != 13) return false;
    const uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
    const uint8_t depth = uint8_t(b[24]), type = uint8_t(b[25]);
    if (depth != 8 || (type != 2 && type != 6) || b[26] != 0 || b[27] != 0 || b[28] != 0)
        return false;
    if (w == 0 || h == 0 || w > uint32_t(kMaxDimension) || h > uint32_t(kMaxDimension) ||
        int64_t(w) * h > kMaxPixels) {
        return false;
    }
    std::vector<std::string_view> idat;
    bool premultiplied = false;
    for (size_t pos = 8 + 25; pos + 12 <= b.size();) {
        const size_t len = bigEndian32(b, pos);
        const std::string_view kind = b.substr(pos + 4, 4), body = b.substr(pos + 8, len);
        pos += 12 + len;
        if (kind == "IDAT") {
            idat.push_back(body);
        } else if (kind == "IEND") {
            break;
        } else if (kind == kPremultipliedChunk) {
            premultiplied = type == 6;
        } else if ((uint8_t(kind[0]) & 0x20) == 0 || kind == "tRNS") {
            // Any other chunk a reader must know (a palette, a second
            // header), or a colour key: stb's way.
            return false;
        }
    }
    if (idat.empty()) return false;
    std::string joined;
    std::string_view data = idat[0];
    if (idat.size() > 1) {
        for (std::string_view part : idat) joined.append(part);
        data = joined;
    }
    const size_t bpp = type == 6 ? 4 : 3, stride = size_t(w) * bpp, picture = size_t(w) * h * 4;
    const size_t raw = size_t(h) * (stride + 1);
    if (raw > size_t(INT_MAX) || data.size() > size_t(INT_MAX)) return false;
    // Inflated straight into the pixels' own buffer, then the rows are
    // unfiltered into place: one buffer of the picture's size is all the
    // memory this touches (stb's reader fills three, one after the other).
    _pixels.resize(std::max(raw, picture));
    auto* px = _pixels.data();
    if (stbi_zlib_decode_buffer(reinterpret_cast<char*>(px), int(raw), data.data(),
                                int(data.size())) != int(raw)) {
        _pixels = {};
        return false;
    }
    for (size_t y = 0; y < h; ++y) {
        uint8_t* row = px + y * stride;
        // Row y's bytes sit y + 1 filter bytes further on; moved down first.
        const uint8_t filter = px[y * (stride + 1)];
        moveDown(row, px + y * (stride + 1) + 1, stride);
        if (!unfilterRow(filter, row, y > 0 ? row - stride : nullptr, stride, bpp)) {
            _pixels = {};
            return false;
        }
    }
    if (bpp == 3) {
        // RGB to RGBA from the last pixel back, so nothing is overwritten unread.
        for (size_t i = size_t(w) * h; i-- > 0;) {
            px[i * 4 + 3] = 255;
            px[i * 4 + 2] = px[i * 3 + 2];
            px[i * 4 + 1] = px[i * 3 + 1];
            px[i * 4] = px[i * 3];
        }
    }
    _pixels.resize(picture);
    _width = int(w);
    _height = int(h);
    _premultiplied = premultiplied;
    return true;
}

bool Image::initWithBytes(std::string_view bytes, bool premultiply) {
    *this = Image();
    if (bytes.empty() || bytes.size() > size_t(INT_MAX) || !pngChunksFit(bytes)) return false;
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && initWithPlainPng(bytes)) {
        if (premultiply && !_premultiplied) premultiplyAlpha();
        if (!premultiply && _premultiplied) unpremultiplyAlpha();
        return true;
    }
    *this = Image();
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Check the header before decoding so a huge declared size costs nothing.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension || int64_t(w) * h > kMaxPixels) {
        return false;
    }
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!px) return false;
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels) {
        stbi_image_free(px);
        return false;
    }
    _width = w;
    _height = h;
    _pixels.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    if (premultiply) premultiplyAlpha();
    return true;
}

bool Image::initWithFile(const std::string& assetPath, bool premultiply) {
    return initWithBytes(FileUtils::getInstance().readAll(assetPath), premultiply);
}

bool Image::initWithRgba(int width, int height, std::vector<uint8_t> rgba, bool premultiplied) {
    *this = Image();
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        int64_t(width) * height > kMaxPixels || rgba.size() != size_t(width) * size_t(height) * 4) {
        return false;
    }
    _width = width;
    _height = height;
    _premultiplied = premultiplied;
    _pixels = std::move(rgba);
    return true;
}

void premultiplyRgba(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;  // unchanged, and most pixels of a picture
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
    }
}

void Image::premultiplyAlpha() {
    premultiplyRgba(_pixels);
    _premultiplied = true;
}

void Image::unpremultiplyAlpha() {
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        const unsigned a = _pixels[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            _pixels[i + c] =
                a == 0 ? 0 : uint8_t(std::min(255u, (_pixels[i + c] * 255 + a / 2) / a));
    }
    _premultiplied = false;
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

namespace {

void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

std::string Image::encodePng(int width, int height, const uint8_t* rgba, int strideBytes,
                             bool flipRows) {
    std::string out;
    if (!rgba || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return out;
    if (strideBytes == 0) strideBytes = width * 4;
    if (strideBytes < width * 4) return out;
    const uint8_t* first = rgba;
    int stride = strideBytes;
    if (flipRows) {
        first = rgba + size_t(height - 1) * size_t(strideBytes);
        stride = -strideBytes;
    }
    if (!stbi_write_png_to_func(appendToString, &out, width, height, 4, first, stride)) out.clear();
    return out;
}

std::string Image::encodePng() const {
    return empty() ? std::string() : encodePng(_width, _height, _pixels.data());
}

bool Image::writePng(const std::string& filePath, int width, int height, const uint8_t* rgba,
                     int strideBytes, bool flipRows) {
    std::string png = encodePng(width, height, rgba, strideBytes, flipRows);
    if (png.empty() || filePath.empty()) return false;
    // Written next to the target and renamed, so a reader never sees half a
    // picture. The temporary name is unique (mkstemp) so that two processes
    // writing the same picture at once cannot rename each other's file away.
    std::string tmp = filePath + ".XXXXXX";
    int fd = ::mkstemp(&tmp[0]);
    if (fd < 0) return false;
    ::fchmod(fd, 0644);  // a picture, not a secret: readable as fopen would make it
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        std::remove(tmp.c_str());
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), filePath.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace eng
