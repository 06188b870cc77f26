#include "engine/render/TextureCache.h"

#include <utility>

#include "engine/base/AssetLog.h"
#include "engine/formats/Image.h"
#include "engine/render/PicturePrefetch.h"
#include "engine/storage/FileUtils.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& assetPath) {
    if (assetPath.empty()) return nullptr;
    auto it = _textures.find(assetPath);
    if (it != _textures.end()) return it->second.get();
    // Every screen that opens asks again for a picture that failed, so the
    // log line comes once per file.
    static const char* const kFallback = "what shows it is drawn without it";
    std::vector<uint8_t> decoded;
    int dw = 0, dh = 0;
    if (PicturePrefetch::getInstance().take(assetPath, decoded, dw, dh)) {
        auto* tex = new Texture2D();
        if (tex->initWithPremultipliedPixels(std::move(decoded), dw, dh)) {
            tex->setPath(assetPath);
            _textures[assetPath] = tex;
            tex->release();
            return tex;
        }
        delete tex;  // then the usual way, which says what is wrong
    }
    Image image;
    if (!image.initWithFile(assetPath, false)) {
        logBadAsset(assetPath,
                    FileUtils::getInstance().exists(assetPath)
                        ? "not a readable PNG or BMP picture (damaged, or over " +
                              std::to_string(Image::kMaxDimension) + " pixels a side)"
                        : "missing",
                    kFallback);
        return nullptr;
    }
    auto* tex = new Texture2D();
    int w = image.width(), h = image.height();
    if (!tex->initWithPixels(std::move(image.pixels()), w, h, true)) {
        delete tex;
        logBadAsset(assetPath, "cannot be made into a texture", kFallback);
        return nullptr;
    }
    tex->setPath(assetPath);
    _textures[assetPath] = tex;
    tex->release();  // the cache's RefPtr holds it now
    return tex;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    _textures.erase(key);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

}  // namespace eng
