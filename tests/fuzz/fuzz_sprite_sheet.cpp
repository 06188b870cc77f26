// Sprite sheets: every frame read must have sane geometry and a texture
// path that stays inside the asset tree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/formats/SpriteSheet.h"

// True when a resolved path still holds a ".." segment.
static bool climbsOut(const std::string& path) {
    return path == ".." || path.rfind("../", 0) == 0 || path.find("/../") != std::string::npos ||
           (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::SpriteSheet sheet = eng::SpriteSheet::parse(text, "image/sheet.plist");
    for (const auto& f : sheet.frames) {
        if (f.name.empty() || !(f.rect.size.width >= 0) || !(f.rect.size.height >= 0) ||
            !std::isfinite(f.offset.x) || !(f.originalSize.width >= 0)) {
            std::abort();
        }
    }
    if (climbsOut(sheet.texturePath) ||
        (!sheet.texturePath.empty() && sheet.texturePath[0] == '/')) {
        std::abort();
    }
    eng::Rect r;
    eng::parseRectString(text, r);
    return 0;
}
