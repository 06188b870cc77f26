#pragma once
// A text label rendered from a TrueType font into its own texture, left
// aligned and top aligned in its box, and then drawn like a sprite (so it
// takes colour, opacity, flips and programs the same way).
//
// The font name is looked up as an asset path, then as "fonts/<name>", then
// as "fonts/<name>.ttf", and finally the default font file is used. When no
// font can be read the label still exists but shows nothing (one log line).
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace eng {

class TrueTypeFont;

class LabelTTF : public Sprite {
public:
    // A label with no text.
    static LabelTTF* create();
    // dimensions (0, 0) sizes the label to its text; a positive width wraps
    // lines at spaces to it; a positive height cuts the text off below it.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    // The font file in use; empty when none could be read.
    const std::string& getFontFile() const { return _fontFile; }

    // Font file used when a label's own font name finds nothing.
    static void setDefaultFontFile(const std::string& assetPath);
    static const std::string& getDefaultFontFile();

    // Use create(); public so createAutoreleased<T>() can build it.
    LabelTTF() = default;

private:
    void resolveFont();
    void renderText();

    std::string _text;
    std::string _fontName;
    std::string _fontFile;
    std::shared_ptr<const TrueTypeFont> _font;
    float _fontSize = 24;
    Size _dimensions;
};

}  // namespace eng
