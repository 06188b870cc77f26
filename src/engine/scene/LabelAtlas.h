#pragma once
// A label drawn from a character-map picture: a grid of equally sized
// cells, read left to right and top to bottom, holding consecutive
// characters from a start character on (for example the digits "0"–"9"
// followed by ":" in one row, start character '0').
//
// Each byte of the text picks the cell (byte − start character); bytes
// before the start or past the last cell take their place but draw
// nothing. The content size is item width × text length by item height.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class LabelAtlas : public Node {
public:
    // Null when the picture cannot be loaded or an item size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);

    // Use create(); public so createAutoreleased<T>() can build it.
    LabelAtlas() = default;
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);
    // The character map is `mapRect` of the texture (pixels from its top
    // left): a picture packed into an atlas.
    bool initWithString(const std::string& text, Texture2D* texture, const Rect& mapRect,
                        int itemWidth, int itemHeight, int startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    Texture2D* getTexture() const { return _texture.get(); }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    // Quads in the label's own space, one per drawn character.
    size_t getQuadCount() const { return _quads.size(); }
    const V3F_C4B_T2F_Quad& getQuad(size_t i) const { return _quads[i]; }

    void draw(Renderer* renderer, const AffineTransform& world) override;

protected:
    void onDisplayedColorChanged() override;

private:
    void relayout();
    void updateColors();

    std::string _text;
    RefPtr<Texture2D> _texture;
    Rect _map;  // the character map's part of the texture
    int _itemWidth = 0, _itemHeight = 0;
    int _startChar = 0;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<V3F_C4B_T2F_Quad> _scratch;
};

}  // namespace eng
