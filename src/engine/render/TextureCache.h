#pragma once
// Textures by asset path, so every sprite showing a picture shares one
// texture. A missing or undecodable file gives null (and is not cached, so
// a file that appears later can still load).
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of the picture at assetPath (PNG or BMP), loading it on
    // first use; null when the file is missing or not a picture.
    Texture2D* addImage(const std::string& assetPath);
    // Registers a texture made elsewhere (an embedded particle picture) under key.
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for key, or null; never loads.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Forgets one texture (sprites still showing it keep it alive).
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Forgets textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return _textures.size(); }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> _textures;
};

}  // namespace eng
