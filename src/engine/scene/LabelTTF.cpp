/*
 * Turns a text into a picture of white glyphs and shows it through the Sprite base. A setter that
 * receives a changed value stores it and renders the whole text again at once, so several changes
 * in a row cost several renderings. The font must be resolved before rendering, because
 * renderText() only uses the font that resolveFont() left in _font. Without a font or text the
 * label carries no texture but keeps its requested box.
 */
#include "engine/scene/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/formats/TrueTypeFont.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

std::string& defaultFontFile() {
    static std::string path = "fonts/default.ttf";
    return path;
}

}  // namespace

// Labels that already found a font keep it; the new path counts the next time resolveFont() runs.
void LabelTTF::setDefaultFontFile(const std::string& assetPath) {
    defaultFontFile() = assetPath;
}
const std::string& LabelTTF::getDefaultFontFile() {
    return defaultFontFile();
}

LabelTTF* LabelTTF::create() {
    return createAutoreleased<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions) {
    auto* label = new LabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelTTF::init() {
    // initWithString() calls Sprite::init() by its qualified name, so this does not call itself.
    return initWithString("", "", 24, Size::ZERO);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions) {
    if (!Sprite::init()) return false;
    _text = text;
    _fontName = fontName;
    // Zero, negative, NaN and infinite sizes all become 24.
    _fontSize = fontSize > 0 && std::isfinite(fontSize) ? fontSize : 24;
    _dimensions = Size(std::isfinite(dimensions.width) ? std::max(0.f, dimensions.width) : 0,
                       std::isfinite(dimensions.height) ? std::max(0.f, dimensions.height) : 0);
    resolveFont();
    renderText();
    return true;
}

void LabelTTF::resolveFont() {
    _font.reset();
    _fontFile.clear();
    std::string candidates[] = {_fontName, "fonts/" + _fontName, "fonts/" + _fontName + ".ttf",
                                defaultFontFile()};
    for (const std::string& path : candidates) {
        // With an empty name the first three candidates are "", "fonts/" and "fonts/.ttf";
        // skipping them leaves just the default font.
        if (path.empty() || path == "fonts/" || path == "fonts/.ttf") continue;
        if (auto font = TrueTypeFont::load(path)) {
            _font = std::move(font);
            _fontFile = path;
            return;
        }
    }
    // Once per name: a screen full of labels should not flood the log.
    static std::set<std::string> reported;
    if (reported.insert(_fontName).second) {
        eng::log("LabelTTF: no usable font for \"%s\" (default \"%s\")", _fontName.c_str(),
                 defaultFontFile().c_str());
    }
}

void LabelTTF::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    renderText();
}

void LabelTTF::setFontName(const std::string& fontName) {
    // The _font test lets the same name be tried again after a lookup that found nothing.
    if (fontName == _fontName && _font) return;
    _fontName = fontName;
    resolveFont();
    renderText();
}

void LabelTTF::setFontSize(float size) {
    // A bad size leaves the label as it was, unlike initWithString(), which falls back to 24.
    if (!(size > 0) || !std::isfinite(size) || size == _fontSize) return;
    _fontSize = size;
    renderText();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    // Clamped before the comparison, so setting -5 over 0 renders nothing anew.
    Size d(std::isfinite(dimensions.width) ? std::max(0.f, dimensions.width) : 0,
           std::isfinite(dimensions.height) ? std::max(0.f, dimensions.height) : 0);
    if (d == _dimensions) return;
    _dimensions = d;
    renderText();
}

void LabelTTF::renderText() {
    TrueTypeFont::Bitmap bmp;
    if (_font && !_text.empty()) {
        // Rounded up because 0 means no limit: a width of 0.4 must become 1, not 0.
        bmp = _font->render(_text, _fontSize, int(std::ceil(_dimensions.width)),
                            int(std::ceil(_dimensions.height)));
    }
    Texture2D* texture = nullptr;
    if (bmp.width > 0 && bmp.height > 0) {
        // White glyphs with coverage as alpha: the node colour tints them.
        std::vector<uint8_t> rgba(bmp.alpha.size() * 4);
        for (size_t i = 0; i < bmp.alpha.size(); ++i) {
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = bmp.alpha[i];
        }
        texture = Texture2D::createWithRGBA(rgba.data(), rgba.size(), bmp.width, bmp.height, true);
    }
    // Set even when null, so a label whose text was cleared drops its old picture.
    setTexture(texture);
    Size box = _dimensions;
    if (texture) {
        // Each axis takes the box where one is given, else the bitmap: a 120×30 bitmap in a (200,
        // 0) box gives a size of 200×30.
        setTextureRect(Rect(0, 0, float(bmp.width), float(bmp.height)), false,
                       box.width > 0 || box.height > 0
                           ? Size(box.width > 0 ? box.width : float(bmp.width),
                                  box.height > 0 ? box.height : float(bmp.height))
                           : Size(float(bmp.width), float(bmp.height)));
    } else {
        setTextureRect(Rect(), false, box);
    }
}

}  // namespace eng
