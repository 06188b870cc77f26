/*
 * Keeps one texture per asset path and hands the same one to each caller that asks for the
 * picture. getRegion looks in the atlas index first and falls back to addImage, which takes pixels
 * decoded ahead by PicturePrefetch or else decodes the file itself. Functions that change the
 * textures or the index also move _generation, so callers can tell when a kept answer is stale.
 * Returned pointers carry no reference for the caller: one that is kept needs a reference of its
 * own.
 */
#include "engine/render/TextureCache.h"

#include <utility>

#include "engine/base/AssetLog.h"
#include "engine/formats/Image.h"
#include "engine/formats/SpriteSheet.h"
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
    // Pixels that were decoded ahead go straight into a texture. When take() has none, or the
    // texture refuses them, control goes on to the decode below.
    if (PicturePrefetch::getInstance().take(assetPath, decoded, dw, dh)) {
        auto* tex = new Texture2D();
        if (tex->initWithPremultipliedPixels(std::move(decoded), dw, dh)) {
            tex->setPath(assetPath);
            _textures[assetPath] = tex;
            ++_generation;
            // The map's RefPtr holds its own reference, so giving up the one from new leaves the
            // count at one; removeUnusedTextures relies on that.
            tex->release();
            return tex;
        }
        delete tex;  // then the usual way, which says what is wrong
    }
    Image image;
    if (!image.initWithFile(assetPath, true)) {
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
    if (!tex->initWithPremultipliedPixels(std::move(image.pixels()), w, h)) {
        delete tex;
        logBadAsset(assetPath, "cannot be made into a texture", kFallback);
        return nullptr;
    }
    tex->setPath(assetPath);
    _textures[assetPath] = tex;
    ++_generation;
    tex->release();  // the cache's RefPtr holds it now
    return tex;
}

void TextureCache::loadAtlasIndex() {
    const std::string& root = FileUtils::getInstance().getAssetRoot();
    if (_atlasRead && root == _atlasRoot) return;
    // Set before anything can fail, so a missing or damaged index is tried once per asset root and
    // not at each lookup. The tables are emptied too, so a failed read leaves no rectangles from
    // the former root.
    _atlasRead = true;
    _atlasRoot = root;
    ++_generation;
    _atlas.clear();
    _atlasTexture.clear();
    if (!FileUtils::getInstance().exists(kAtlasIndex)) return;
    SpriteSheet index = SpriteSheet::load(kAtlasIndex);
    if (index.empty() || index.texturePath.empty()) {
        logBadAsset(kAtlasIndex, "not a sprite sheet with frames (damaged or not a property list)",
                    "packed pictures are read from their own files");
        return;
    }
    for (const SpriteSheetFrame& f : index.frames) {
        // Packed pictures are stored upright; a turned one would need every
        // user to turn its rectangles too.
        if (f.rotated || f.rect.size.width <= 0 || f.rect.size.height <= 0) continue;
        _atlas[f.name] = f.rect;
    }
    _atlasTexture = index.texturePath;
}

bool TextureCache::isPacked(const std::string& assetPath) {
    loadAtlasIndex();
    return _atlas.count(assetPath) != 0;
}

TextureRegion TextureCache::getRegion(const std::string& assetPath) {
    TextureRegion region;
    if (assetPath.empty()) return region;
    loadAtlasIndex();
    auto packed = _atlas.find(assetPath);
    // Asking for the atlas picture by its own path gives the whole texture, even if the index
    // lists that name.
    if (packed != _atlas.end() && assetPath != _atlasTexture) {
        Texture2D* atlas = addImage(_atlasTexture);
        const Rect& r = packed->second;
        // A rectangle that reaches past the loaded atlas is not used: in an atlas 512 wide, a
        // frame at x 500 and 20 wide ends at 520, so the picture is looked for in its own file.
        if (atlas && r.getMaxX() <= atlas->getPixelsWide() &&
            r.getMaxY() <= atlas->getPixelsHigh()) {
            region.texture = atlas;
            region.rect = r;
            return region;
        }
        // An atlas that cannot be read leaves its pictures to their own files.
    }
    if (Texture2D* tex = addImage(assetPath)) {
        region.texture = tex;
        region.rect = Rect(Vec2::ZERO, tex->getContentSize());
    }
    return region;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    _textures[key] = texture;
    ++_generation;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

uint64_t TextureCache::generation() {
    // A new asset root makes the index stale once: it is read again at the
    // next lookup, and the generation moves once, not at every call.
    if (_atlasRead && FileUtils::getInstance().getAssetRoot() != _atlasRoot) {
        // With _atlasRead false the test above fails until the index is read again, so repeated
        // calls do not count up.
        _atlasRead = false;
        ++_generation;
    }
    return _generation;
}

void TextureCache::removeTexture(Texture2D* texture) {
    ++_generation;
    // Walks the whole map because one texture may stand under several keys.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    ++_generation;
    _textures.erase(key);
}

void TextureCache::removeUnusedTextures() {
    ++_generation;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of one means the map's own reference is the last one.
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    ++_generation;
    _textures.clear();
    _atlas.clear();
    _atlasTexture.clear();
    _atlasRead = false;
}

}  // namespace eng
