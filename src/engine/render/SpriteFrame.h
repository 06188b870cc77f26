#pragma once
// A named piece of a texture: what a sprite shows.
//
// Sheets made by packing tools trim transparent borders and may rotate a
// piece by 90° clockwise to fit it; a frame remembers both so that a sprite
// can draw the piece where it sat in the original picture:
//  - rect: the piece in the texture, in pixels, origin top left, with the
//    size of the piece as displayed (unrotated). When rotated, the texels
//    occupy rect.size.height × rect.size.width in the texture.
//  - offset: centre of the trimmed piece minus centre of the original
//    picture, in points, y up.
//  - originalSize: size of the untrimmed picture (the sprite's content size).
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // Frame over a part of texture, untrimmed and unrotated; null without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // Frame with every property; null without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    // A copy that shares the texture (autoreleased).
    SpriteFrame* clone() const;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace eng
