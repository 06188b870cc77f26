// Pictures: decode with and without premultiplying; a decoded image must
// hold exactly width x height pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::Image img;
    if (img.initWithBytes(bytes, size & 1)) {
        if (img.pixels().size() != size_t(img.width()) * size_t(img.height()) * 4) std::abort();
        volatile uint32_t p = img.pixelAt(img.width() - 1, img.height() - 1);
        (void)p;
    }
    return 0;
}
