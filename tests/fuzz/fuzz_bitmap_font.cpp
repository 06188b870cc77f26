// Bitmap fonts: parse and look every glyph, kerning pair and page up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/formats/BitmapFont.h"

// True when a resolved path still holds a ".." segment.
static bool climbsOut(const std::string& path) {
    return path == ".." || path.rfind("../", 0) == 0 || path.find("/../") != std::string::npos ||
           (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::BitmapFont font = eng::BitmapFont::parse(text, "fonts/f.fnt");
    long sum = 0;
    for (const auto& [id, c] : font.chars) {
        if (c.width < 0 || c.height < 0 || c.id != id) std::abort();
        sum += font.kerningAmount(id, id) + (font.findPage(c.page) ? 1 : 0);
    }
    for (const auto& p : font.pageList) {
        if (climbsOut(p.path) || (!p.path.empty() && p.path[0] == '/')) std::abort();
    }
    volatile long sink = sum;
    (void)sink;
    return 0;
}
