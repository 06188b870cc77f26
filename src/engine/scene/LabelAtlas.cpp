/*
 * Draws text from a picture cut into equal cells, one cell for each byte of the text. The
 * initWithString forms lead to the one that takes a rectangle of a texture, so the picture may be
 * part of an atlas. relayout builds the quads in node space when the text is set, updateColors
 * fills in their colours, and draw moves a copy to world space and sends it in a single drawQuads
 * call.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new LabelAtlas();
    if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, int startCharMap) {
    const TextureRegion map = TextureCache::getInstance().getRegion(charMapFile);
    return initWithString(text, map.texture, map.rect, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth,
                                int itemHeight, int startCharMap) {
    return initWithString(text, texture,
                          texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect(), itemWidth,
                          itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, const Rect& mapRect,
                                int itemWidth, int itemHeight, int startCharMap) {
    // The cell sizes must be above zero because relayout divides by them.
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || !Node::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _texture = texture;
    _map = mapRect;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    // Has to agree with updateColors, which picks the form of the vertex colour by the same test.
    _blend = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _text = text;
    relayout();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void LabelAtlas::relayout() {
    _quads.clear();
    // Skipped characters count too: they leave a gap one cell wide. A multi-byte UTF-8 character
    // counts once per byte.
    setContentSize(Size(float(_itemWidth) * float(_text.size()), float(_itemHeight)));
    if (!_texture) return;
    const float texW = float(_texture->getPixelsWide()), texH = float(_texture->getPixelsHigh());
    // Whole cells only: a map 100 wide with cells of 12 has 8 columns, and the last 4 pixels are
    // not used.
    const int columns = int(_map.size.width) / _itemWidth,
              rows = int(_map.size.height) / _itemHeight;
    if (columns <= 0 || rows <= 0) return;  // the picture is smaller than one cell
    const long cells = long(columns) * rows;
    for (size_t i = 0; i < _text.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative where char is signed. With
        // _startChar 48, '7' (55) gives index 7; in a map of 5 columns that is column 2, row 1.
        long index = long(static_cast<unsigned char>(_text[i])) - _startChar;
        if (index < 0 || index >= cells) continue;
        float col = float(index % columns), row = float(index / columns);
        float u0 = (_map.origin.x + col * float(_itemWidth)) / texW,
              u1 = (_map.origin.x + (col + 1) * float(_itemWidth)) / texW;
        // Row 0 is at the top of the picture while y grows upwards in the node, so the upper
        // corners take v0 and the lower ones v1.
        float v0 = (_map.origin.y + row * float(_itemHeight)) / texH,
              v1 = (_map.origin.y + (row + 1) * float(_itemHeight)) / texH;
        float x0 = float(i) * float(_itemWidth), x1 = x0 + float(_itemWidth),
              y1 = float(_itemHeight);
        V3F_C4B_T2F_Quad q;
        q.bl.x = x0;
        q.bl.y = 0;
        q.bl.u = u0;
        q.bl.v = v1;
        q.br.x = x1;
        q.br.y = 0;
        q.br.u = u1;
        q.br.v = v1;
        q.tl.x = x0;
        q.tl.y = y1;
        q.tl.u = u0;
        q.tl.v = v0;
        q.tr.x = x1;
        q.tr.y = y1;
        q.tr.u = u1;
        q.tr.v = v0;
        _quads.push_back(q);
    }
    updateColors();
}

void LabelAtlas::onDisplayedColorChanged() {
    updateColors();
}

void LabelAtlas::updateColors() {
    Color4B c = (!_texture || _texture->hasPremultipliedAlpha())
                    ? premultipliedVertexColor(getDisplayedColor(), getDisplayedOpacity())
                    : Color4B(getDisplayedColor(), getDisplayedOpacity());
    for (auto& q : _quads) q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
}

void LabelAtlas::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || _quads.empty()) return;
    // _quads stays in node space, or each draw would transform the points again. Keeping _scratch
    // between draws lets its memory be used again.
    _scratch = _quads;
    for (auto& q : _scratch) {
        for (V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            Vec2 p = world.apply(Vec2(v->x, v->y));
            v->x = p.x;
            v->y = p.y;
        }
    }
    renderer->drawQuads(_texture.get(), nullptr, _blend, _scratch.data(), _scratch.size());
}

}  // namespace eng
