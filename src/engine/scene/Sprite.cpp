/*
 * Keeps a ready-made quad in the sprite's own space and maps it into world space when drawing. The
 * setters for texture, rect, frame and flips store their state and then rebuild the parts of the
 * quad that depend on it: positions, texture coordinates or colours. Positions come from the
 * content size, rect, trim offset and flips, so those must be in place before the rebuild. The
 * factories differ in how they find a texture and rect, but share one step that turns a failed
 * init into null.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Takes over the reference that new gives. A failed init releases it and yields null; a successful
// one is autoreleased, so a caller that wants to keep the sprite must retain it.
template <typename Init>
Sprite* makeSprite(Sprite* s, Init&& init) {
    if (!init(s)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

}  // namespace

Sprite* Sprite::create() {
    return makeSprite(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // Checked here because the next line reads the texture's size before initWithTexture() could
    // reject null.
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite(new Sprite(),
                      [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _program = ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColor);
    updateQuadColors();
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A frame without a texture is refused before init() runs, so setSpriteFrame() has a texture
    // to work with here.
    if (!frame || !frame->getTexture() || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    const TextureRegion region = TextureCache::getInstance().getRegion(file);
    if (!region) return false;
    return initWithTexture(region.texture, region.rect, false);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    const TextureRegion region = TextureCache::getInstance().getRegion(file);
    if (!region) return false;
    return initWithTexture(region.texture, region.place(rect), false);
}

void Sprite::setTexture(Texture2D* texture) {
    // A held frame describes the old texture, so it goes when the texture changes; setting the
    // same texture again keeps it.
    if (texture != _texture.get()) _frame = nullptr;
    _texture = texture;
    bool premultiplied = !texture || texture->hasPremultipliedAlpha();
    // Replaces any blend function set earlier, so a custom one has to be set after the texture.
    _blend = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The pixel rect stays, but its normalised coordinates depend on the texture's size: x = 32 is
    // u = 0.5 in a 64-pixel-wide texture and 0.25 in a 128-pixel-wide one.
    updateQuadTexCoords();
    updateQuadColors();
}

bool Sprite::setTexture(const std::string& file) {
    const TextureRegion region = TextureCache::getInstance().getRegion(file);
    if (!region) return false;
    setTexture(region.texture);
    // Also clears the rotation and trim offset left by an earlier frame.
    setTextureRect(region.rect);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // Dropped so that getSpriteFrame() builds a new frame from the new rect instead of returning
    // the old one.
    _frame = nullptr;
    _rect = rect;
    _rectRotated = rotated;
    _unflippedOffset = Vec2::ZERO;
    // Must come before updateQuadPositions(), which centres the rect in this box.
    setContentSize(untrimmedSize);
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    RefPtr<SpriteFrame> keep(frame);  // frame may be the one we hold
    // Skipped when the texture is the same, so a custom blend function survives switching between
    // frames of one sheet.
    if (frame->getTexture() != _texture.get()) setTexture(frame->getTexture());
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    _unflippedOffset = frame->getOffset();
    setContentSize(frame->getOriginalSize());
    updateQuadPositions();
    updateQuadTexCoords();
    // Stored last, because setTexture() above clears _frame.
    _frame = frame;
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

// Built on first request and kept in the mutable _frame until a texture, rect or frame change
// replaces it. The current content size serves as the untrimmed size.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_frame && _texture) {
        _frame = SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated,
                                                _unflippedOffset, getContentSize());
    }
    return _frame.get();
}

// Compares values, not identity: a different frame object with the same texture, rect, rotation
// and offset also matches.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffset;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Positions change too, not just texture coordinates, because a trimmed piece moves to the
    // mirrored side of its box.
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setGLProgram(GLProgram* program) {
    if (!program)
        program = ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColor);
    _program = program;
}

void Sprite::onDisplayedColorChanged() {
    updateQuadColors();
}

void Sprite::updateQuadPositions() {
    // A trimmed piece sits at its offset from the centre of the untrimmed
    // box; mirroring the sprite mirrors where the piece sits, too.
    const Size& box = getContentSize();
    float ox = _flippedX ? -_unflippedOffset.x : _unflippedOffset.x;
    float oy = _flippedY ? -_unflippedOffset.y : _unflippedOffset.y;
    // Example: a 60-wide rect in a 100-wide box with offset 10 spans x 30 to 90; flipped, the
    // offset is -10 and it spans 10 to 70.
    float x1 = (box.width - _rect.size.width) * 0.5f + ox;
    float y1 = (box.height - _rect.size.height) * 0.5f + oy;
    float x2 = x1 + _rect.size.width;
    float y2 = y1 + _rect.size.height;
    _quad.bl.x = x1;
    _quad.bl.y = y1;
    _quad.br.x = x2;
    _quad.br.y = y1;
    _quad.tl.x = x1;
    _quad.tl.y = y2;
    _quad.tr.x = x2;
    _quad.tr.y = y2;
}

// Starts again from the rect on every call, so the flip swaps at the end never pile up. Without a
// texture the old coordinates stay, and draw() skips such a sprite.
void Sprite::updateQuadTexCoords() {
    if (!_texture) return;
    float tw = static_cast<float>(_texture->getPixelsWide());
    float th = static_cast<float>(_texture->getPixelsHigh());
    // Texture rows run top to bottom, so "top" is the smaller v.
    float left = _rect.origin.x / tw;
    float top = _rect.origin.y / th;
    if (_rectRotated) {
        // Packed 90° clockwise: the texels span height × width.
        float right = (_rect.origin.x + _rect.size.height) / tw;
        float bottom = (_rect.origin.y + _rect.size.width) / th;
        // Going right along the sprite's bottom edge runs down the texture's left edge. A 60×40
        // rect at (10, 20) in a 200×100 texture gives left 0.05, right 0.25, top 0.2 and bottom
        // 0.8, so bl is (0.05, 0.2) and br is (0.05, 0.8).
        _quad.bl.u = left;
        _quad.bl.v = top;
        _quad.br.u = left;
        _quad.br.v = bottom;
        _quad.tl.u = right;
        _quad.tl.v = top;
        _quad.tr.u = right;
        _quad.tr.v = bottom;
    } else {
        float right = (_rect.origin.x + _rect.size.width) / tw;
        float bottom = (_rect.origin.y + _rect.size.height) / th;
        _quad.bl.u = left;
        _quad.bl.v = bottom;
        _quad.br.u = right;
        _quad.br.v = bottom;
        _quad.tl.u = left;
        _quad.tl.v = top;
        _quad.tr.u = right;
        _quad.tr.v = top;
    }
    // Flips swap what the displayed corners sample, which works the same
    // for rotated frames.
    auto swapUV = [](V3F_C4B_T2F& a, V3F_C4B_T2F& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    if (_flippedX) {
        swapUV(_quad.bl, _quad.br);
        swapUV(_quad.tl, _quad.tr);
    }
    // Runs on the result of the x swap, so with both flips bl ends up with tr's original
    // coordinates, a half turn.
    if (_flippedY) {
        swapUV(_quad.bl, _quad.tl);
        swapUV(_quad.br, _quad.tr);
    }
}

void Sprite::updateQuadColors() {
    // The same test as in setTexture(), so vertex colours and default blend function agree on
    // premultiplied alpha; no texture counts as premultiplied.
    bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    Color4B c = premultiplied ? premultipliedVertexColor(getDisplayedColor(), getDisplayedOpacity())
                              : Color4B(getDisplayedColor(), getDisplayedOpacity());
    _quad.bl.color = _quad.br.color = _quad.tl.color = _quad.tr.color = c;
}

void Sprite::makeWorldQuad(const AffineTransform& w, V3F_C4B_T2F_Quad& out) const {
    // Copies everything first, since only the positions are mapped; texture coordinates and
    // colours pass through unchanged.
    out = _quad;
    auto map = [&w](V3F_C4B_T2F& v) {
        // Both inputs are saved because v.x is overwritten before v.y is computed from it.
        float x = v.x, y = v.y;
        v.x = w.a * x + w.c * y + w.tx;
        v.y = w.b * x + w.d * y + w.ty;
    };
    map(out.bl);
    map(out.br);
    map(out.tl);
    map(out.tr);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    if (getDisplayedOpacity() == 0) return;  // fully faded out: nothing to show
    V3F_C4B_T2F_Quad q;
    makeWorldQuad(world, q);
    renderer->drawQuads(_texture.get(), _program.get(), _blend, &q, 1);
}

}  // namespace eng
