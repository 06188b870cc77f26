#pragma once
// A 2D texture made from RGBA pixels.
//
// Alpha convention: textures are stored premultiplied (rgb already scaled by
// alpha) unless made with premultiply = false. Premultiplied textures draw
// with BlendFunc::ALPHA_PREMULTIPLIED, filter without dark fringes, and take
// vertex colours from premultipliedVertexColor(). hasPremultipliedAlpha()
// tells drawing code which case it has.
//
// The pixels stay on the CPU; a GL renderer uploads them the first time it
// binds the texture in its context, and again after a context is re-created
// (a host that loses its surface, or a test that makes a fresh context).
// Without GL (null renderer) nothing is uploaded at all.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture2D : public Ref {
public:
    // Autoreleased texture from w × h RGBA pixels (rows top to bottom); null
    // when the size is not positive or the data is too short.
    static Texture2D* createWithRGBA(const uint8_t* rgba, size_t byteCount, int width, int height,
                                     bool premultiply = true);
    bool initWithRGBA(const uint8_t* rgba, size_t byteCount, int width, int height,
                      bool premultiply);
    // The same, taking over the pixel buffer instead of copying it (big
    // sheets come straight from the decoder this way); false for a buffer
    // shorter than width × height × 4.
    bool initWithPixels(std::vector<uint8_t>&& rgba, int width, int height, bool premultiply);
    // The same, for pixels already premultiplied (by the picture's decoder,
    // or stored so); the texture counts as premultiplied.
    bool initWithPremultipliedPixels(std::vector<uint8_t>&& rgba, int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Size in points (one point per pixel: the content scale is 1).
    Size getContentSize() const {
        return Size(static_cast<float>(_width), static_cast<float>(_height));
    }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // True when every pixel's alpha is 255 (a background picture): drawn
    // fully opaque, it covers what is behind it whatever the blending.
    bool isOpaque() const { return _opaque; }

    // Linear (default, smooth when scaled) or nearest (crisp pixel art and
    // character maps) filtering.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAliased() const { return _linear; }

    // Asset path the texture was loaded from, when it came from the cache.
    // Such a texture lets go of its pixels once they are uploaded (the GL
    // copy is what draws) and reads the file again should a new context
    // need them (a lost surface, a new renderer).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // Changes whenever what the texture shows can change (new pixels, other
    // filtering); never reused, so equal serials mean equal pictures.
    uint64_t getSerial() const { return _serial; }

    // The stored pixels (premultiplied when hasPremultipliedAlpha()); empty
    // for a texture with a path after its upload.
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // The stored pixels, read again from the file when a GL upload let them
    // go: for drawing without GL. Empty when they cannot be had.
    const std::vector<uint8_t>& ensurePixels();

    // --- GL side; call only with the GL renderer's context current.
    // Uploads if needed and returns the texture object (0 when GL is not live).
    unsigned ensureUploaded();

private:
    void releaseGL();
    void renew();
    bool reloadPixels();

    int _width = 0;
    int _height = 0;
    bool _premultiplied = true;
    bool _opaque = false;
    bool _linear = true;
    bool _filterDirty = false;
    std::vector<uint8_t> _pixels;
    std::string _path;
    unsigned _name = 0;
    unsigned _epoch = 0;
    uint64_t _serial = 0;
};

}  // namespace eng
