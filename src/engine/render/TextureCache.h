#pragma once
// Textures by asset path, so every sprite showing a picture shares one
// texture. A missing or undecodable file gives null (and is not cached, so
// a file that appears later can still load).
//
// Small pictures are packed into a shared atlas at build time, so that
// sprites, glyphs and particles of one screen draw from one texture and
// share draw calls. The atlas index (kAtlasIndex, a sprite-sheet property
// list whose frames are named by the pictures' asset paths) says where each
// packed picture sits; getRegion() finds a picture by its own name either
// way, so what names a picture never has to know where it is stored.
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace eng {

// Where a picture is drawn from: a texture and the rectangle of it (pixels,
// origin at the texture's top-left corner) that holds the picture.
struct TextureRegion {
    Texture2D* texture = nullptr;
    Rect rect;
    explicit operator bool() const { return texture != nullptr; }
    // rect (given within the picture) moved to where it is in the texture.
    Rect place(const Rect& inPicture) const {
        return Rect(rect.origin.x + inPicture.origin.x, rect.origin.y + inPicture.origin.y,
                    inPicture.size.width, inPicture.size.height);
    }
};

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of the picture at assetPath (PNG or BMP), loading it on
    // first use; null when the file is missing or not a picture.
    Texture2D* addImage(const std::string& assetPath);
    // The picture at assetPath: its rectangle of the atlas when the atlas
    // index lists it, else the whole texture of its own file (addImage).
    // Empty when neither has it (logged once, as addImage does).
    TextureRegion getRegion(const std::string& assetPath);
    // True when the atlas index lists assetPath (it has no file of its own).
    bool isPacked(const std::string& assetPath);
    // Asset path of the atlas index (its texture is named relative to it).
    // Without one every picture is read from its own file.
    static constexpr const char* kAtlasIndex = "image/atlas.plist";
    // Registers a texture made elsewhere (an embedded particle picture) under key.
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for key, or null; never loads.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Forgets one texture (sprites still showing it keep it alive).
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Forgets textures nothing else holds.
    void removeUnusedTextures();
    // Also forgets the atlas index (read again on the next getRegion).
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    // Changes whenever an answer of addImage, getRegion, isPacked or
    // getTextureForKey may have changed (a texture added or forgotten, the
    // atlas index read again or its asset root changed), so a caller may
    // keep what it looked up for as long as this stays the same.
    uint64_t generation();

private:
    TextureCache() = default;
    void loadAtlasIndex();

    std::map<std::string, RefPtr<Texture2D>> _textures;
    // Packed picture -> its rectangle in _atlasTexture, for the asset root
    // the index was read from.
    std::map<std::string, Rect> _atlas;
    std::string _atlasTexture;
    std::string _atlasRoot;
    bool _atlasRead = false;
    uint64_t _generation = 1;
};

}  // namespace eng
