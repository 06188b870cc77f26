#pragma once
// A text label drawn from a bitmap font (text ".fnt" file and its page
// pictures): one textured quad per glyph.
//
// Lines break at '\n' and, when a maximum line width is set, wherever the
// next glyph would pass it — between any two characters by default (words
// are not kept whole), or only at spaces with setLineBreakWithoutSpace(false).
// The content size is the laid-out text's extent: the widest line by
// lineHeight × number of lines. Colour and opacity tint the glyphs and
// follow cascading parents.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/formats/BitmapFont.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class LabelBMFont : public Node {
public:
    // A label with no font and no text (draws nothing until given both).
    static LabelBMFont* create();
    // Text in the font file. width > 0 sets the maximum line width. Null
    // when the font cannot be read (missing, damaged, no glyphs).
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT);

    // UTF-8 text; characters missing from the font are skipped.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Switches font; false (and nothing changes) when it cannot be read.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    // Maximum line width in points; 0 or less means no limit.
    void setWidth(float width);
    float getWidth() const { return _maxWidth; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return _alignment; }
    // True (the default): a line may break between any two characters.
    // False: only at spaces; a word wider than the line stays whole.
    void setLineBreakWithoutSpace(bool anywhere);
    bool getLineBreakWithoutSpace() const { return _breakAnywhere; }

    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    // Texture of the font's first page (null without a font).
    Texture2D* getTexture() const;

    // --- layout results, in the label's own space (for tests and tools)
    // Glyph quads in drawing order; page() tells each one's page texture.
    size_t getGlyphCount() const {
        buildGlyphs();
        return _glyphs.size();
    }
    const V3F_C4B_T2F_Quad& getGlyphQuad(size_t i) const {
        buildGlyphs();
        return _glyphs[i].quad;
    }
    // Number of laid-out lines (0 for the empty string).
    size_t getLineCount() const { return _lineCount; }

    void draw(Renderer* renderer, const AffineTransform& world) override;

    // Forgets the parsed fonts kept between labels (the textures stay in
    // the texture cache).
    static void purgeCachedData();

    // Use create(); public so createAutoreleased<T>() can build it.
    LabelBMFont() = default;

protected:
    void onDisplayedColorChanged() override;

private:
    struct Glyph {
        V3F_C4B_T2F_Quad quad;
        Texture2D* texture;  // held by _pages
    };
    // Lines, widths and the content size, at once; the quads are made from
    // them by buildGlyphs() when first needed.
    void relayout();
    void buildGlyphs() const;
    void updateColors();
    void colorGlyphs() const;

    std::string _text;
    std::string _fntFile;
    std::shared_ptr<const BitmapFont> _font;
    struct Page {
        RefPtr<Texture2D> texture;  // null when missing
        Vec2 origin;                // where the page sits in its texture (an atlas)
    };
    std::vector<Page> _pages;  // by page id
    float _maxWidth = 0;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    bool _breakAnywhere = true;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // Made from the layout below on first use after it changed.
    mutable std::vector<Glyph> _glyphs;
    mutable bool _glyphsStale = false;
    size_t _lineCount = 0;
    float _contentWidth = 0;
    // relayout()'s work: the glyphs of all lines in order, where each line
    // starts among them, and each line's width.
    struct LayoutItem {
        uint32_t cp;
        const BitmapFontChar* ch;
        float kern;  // with the glyph before it (unused at a line's start)
    };
    std::vector<LayoutItem> _layoutItems;
    std::vector<size_t> _lineStarts;
    std::vector<float> _lineWidths;
};

}  // namespace eng
