#include "engine/formats/Image.h"

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

bool Image::initWithBytes(std::string_view bytes, bool premultiply) {
    *this = Image();
    if (bytes.empty() || bytes.size() > size_t(INT_MAX) || !pngChunksFit(bytes)) return false;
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

void Image::premultiplyAlpha() {
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        for (int c = 0; c < 3; ++c) _pixels[i + c] = uint8_t((_pixels[i + c] * a + 127) / 255);
    }
    _premultiplied = true;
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
