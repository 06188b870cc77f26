// Pictures: decode with and without premultiplying; a decoded image must
// hold exactly width x height pixels. A PNG must come out exactly as stb's
// reader has it (the engine decodes the usual kind itself), unless it is
// marked as stored premultiplied, or its image data is not a sound zlib
// stream: stb then copies from bytes it never wrote, which differ by run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/formats/Image.h"
#include "engine/formats/Inflate.h"
#include "stb_image.h"

namespace {

bool soundImageData(std::string_view b) {
    std::string idat;
    for (size_t pos = 8; pos + 12 <= b.size();) {
        const size_t len = (size_t(uint8_t(b[pos])) << 24) | (size_t(uint8_t(b[pos + 1])) << 16) |
                           (size_t(uint8_t(b[pos + 2])) << 8) | size_t(uint8_t(b[pos + 3]));
        if (b.substr(pos + 4, 4) == "IDAT") idat.append(b.substr(pos + 8, len));
        pos += 12 + len;
    }
    std::string out;
    return eng::inflateData(idat, out, eng::DeflateWrapper::Zlib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::Image img;
    const bool premultiply = size & 1;
    if (img.initWithBytes(bytes, premultiply)) {
        if (img.pixels().size() != size_t(img.width()) * size_t(img.height()) * 4) std::abort();
        volatile uint32_t p = img.pixelAt(img.width() - 1, img.height() - 1);
        (void)p;
        if (!premultiply && bytes.find(eng::Image::kPremultipliedChunk) == std::string_view::npos &&
            bytes.substr(0, 4) == "\x89PNG" && soundImageData(bytes)) {
            int w = 0, h = 0, n = 0;
            stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
            if (!px || w != img.width() || h != img.height() ||
                std::memcmp(px, img.pixels().data(), img.pixels().size()) != 0) {
                std::abort();
            }
            stbi_image_free(px);
        }
    }
    return 0;
}
