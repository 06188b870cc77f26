#include "engine/scene/LabelBMFont.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/base/AssetLog.h"
#include "engine/formats/Utf8.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

// Parsed fonts by file, shared by every label in that font: the game makes
// dozens of score labels in one font and should read it once. With each,
// where its pages were found in the texture cache, good while the cache's
// generation stays the same (a pop makes a hundred labels in one frame).
struct CachedFont {
    std::shared_ptr<const BitmapFont> font;
    uint64_t generation = 0;           // 0: pages not looked up
    std::vector<TextureRegion> pages;  // by page id
};
std::unordered_map<std::string, CachedFont>& fontCache() {
    static std::unordered_map<std::string, CachedFont> cache;
    return cache;
}

CachedFont* loadFont(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& cache = fontCache();
    auto it = cache.find(path);
    if (it != cache.end()) return &it->second;
    BitmapFont font = BitmapFont::load(path);
    if (font.empty()) {
        // Not cached: the file may appear later.
        logBadAsset(
            path,
            FileUtils::getInstance().exists(path) ? "not a bitmap font with characters" : "missing",
            "labels in this font show no text");
        return nullptr;
    }
    CachedFont entry;
    entry.font = std::make_shared<const BitmapFont>(std::move(font));
    return &cache.emplace(path, std::move(entry)).first->second;
}

// The font's page regions, looked up again when the texture cache may
// answer differently. A lookup may itself change the generation (reading
// the atlas index, loading a page): then once more.
const std::vector<TextureRegion>& pageRegions(CachedFont& entry) {
    TextureCache& textures = TextureCache::getInstance();
    for (int pass = 0; pass < 2 && entry.generation != textures.generation(); ++pass) {
        const uint64_t before = textures.generation();
        entry.pages.clear();
        for (const BitmapFontPage& page : entry.font->pageList) {
            if (size_t(page.id) >= entry.pages.size()) entry.pages.resize(size_t(page.id) + 1);
            entry.pages[size_t(page.id)] = textures.getRegion(page.path);
        }
        entry.generation = textures.generation() == before ? before : 0;
        // A page not found is asked for again by the next label: its
        // picture may appear later.
        const bool missing = std::any_of(entry.pages.begin(), entry.pages.end(),
                                         [](const TextureRegion& r) { return !r; });
        if (missing) {
            entry.generation = 0;
            break;
        }
    }
    return entry.pages;
}

}  // namespace

void LabelBMFont::purgeCachedData() {
    fontCache().clear();
}

LabelBMFont* LabelBMFont::create() {
    return createAutoreleased<LabelBMFont>();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    auto* label = new LabelBMFont();
    if (label->initWithString(text, fntFile, width, alignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    if (!init()) return false;
    // Set first, so that taking the font lays the text out once.
    _text = text;
    _maxWidth = width > 0 ? width : 0;
    _alignment = alignment;
    return setFntFile(fntFile);
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    CachedFont* cached = loadFont(fntFile);
    if (!cached) return false;
    _font = cached->font;
    _fntFile = fntFile;
    const std::vector<TextureRegion>& regions = pageRegions(*cached);
    _pages.clear();
    _pages.reserve(regions.size());
    for (const TextureRegion& region : regions)
        _pages.push_back(Page{region.texture, region.rect.origin});
    Texture2D* first = getTexture();
    _blend = (!first || first->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                        : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    relayout();
    return true;
}

Texture2D* LabelBMFont::getTexture() const {
    for (const Page& p : _pages) {
        if (p.texture) return p.texture.get();
    }
    return nullptr;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void LabelBMFont::setWidth(float width) {
    width = width > 0 ? width : 0;
    if (width == _maxWidth) return;
    _maxWidth = width;
    relayout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    relayout();
}

void LabelBMFont::setLineBreakWithoutSpace(bool anywhere) {
    if (anywhere == _breakAnywhere) return;
    _breakAnywhere = anywhere;
    relayout();
}

void LabelBMFont::relayout() {
    _lineCount = 0;
    _contentWidth = 0;
    _glyphsStale = true;
    _layoutItems.clear();
    _lineStarts.clear();
    _lineWidths.clear();
    if (!_font) {
        setContentSize(Size::ZERO);
        return;
    }
    const BitmapFont& font = *_font;

    // Break into lines of glyphs the font has: the glyphs of every line in
    // one array, each line a run of it. The arrays are the label's own and
    // keep their storage, so a label counting up allocates nothing.
    std::vector<LayoutItem>& items = _layoutItems;
    std::vector<size_t>& starts = _lineStarts;
    items.clear();
    starts.assign(1, 0);
    auto lineEnd = [&](size_t li) {
        return li + 1 < starts.size() ? starts[li + 1] : items.size();
    };
    // Pen position after the glyphs [begin, end), and how far they reach.
    auto measure = [&items](size_t begin, size_t end, float* rightEdge) {
        float pen = 0, right = 0;
        for (size_t i = begin; i < end; ++i) {
            if (i > begin) pen += items[i].kern;
            right = std::max(right, pen + float(items[i].ch->xoffset + items[i].ch->width));
            pen += float(items[i].ch->xadvance);
        }
        if (rightEdge) *rightEdge = right;
        return pen;
    };
    auto newLine = [&] { starts.push_back(items.size()); };
    // Pen position at the end of the current line, kept as it grows so long
    // texts stay linear.
    float linePen = 0;
    // Each glyph keeps its kerning with the one before it, looked up once;
    // the first of a line ignores its own.
    auto place = [&](uint32_t cp) {
        if (cp == '\n') {
            newLine();
            linePen = 0;
            return;
        }
        const BitmapFontChar* ch = font.findChar(cp);
        if (!ch) return;
        const size_t lineStart = starts.back();
        const bool lineEmpty = items.size() == lineStart;
        float kern = lineEmpty ? 0.f : float(font.kerningAmount(items.back().cp, cp));
        if (_maxWidth > 0 && !lineEmpty &&
            linePen + kern + float(ch->xoffset + ch->width) > _maxWidth) {
            if (_breakAnywhere) {
                newLine();
                linePen = 0;
                if (cp == ' ') return;  // a break swallows the space it falls on
                items.push_back({cp, ch, 0.f});
                linePen = float(ch->xadvance);
                return;
            }
            // At spaces only: carry the last word over to a new line.
            if (cp == ' ') {
                newLine();
                linePen = 0;
                return;
            }
            size_t space = items.size();
            while (space > lineStart && items[space - 1].cp != ' ') --space;
            if (space > lineStart) {
                // The space goes; the word after it starts the next line.
                items.erase(items.begin() + std::ptrdiff_t(space - 1));
                starts.push_back(space - 1);
                linePen = measure(space - 1, items.size(), nullptr);
                kern = items.size() == space - 1 ? 0.f
                                                 : float(font.kerningAmount(items.back().cp, cp));
            }
            // No space at all: the word is wider than the line and stays whole.
        }
        items.push_back({cp, ch, kern});
        linePen += kern + float(ch->xadvance);
    };
    bool ascii = true;
    for (char c : _text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        // Every byte is its own code point (the score labels' digits).
        items.reserve(_text.size());
        for (char c : _text) place(static_cast<unsigned char>(c));
    } else {
        // Code points are only needed here: one list for every label.
        static thread_local std::vector<uint32_t> codePoints;
        decodeUtf8(_text, codePoints);
        items.reserve(codePoints.size());
        for (uint32_t cp : codePoints) place(cp);
    }

    const float lineHeight = float(font.lineHeight);
    std::vector<float>& widths = _lineWidths;
    widths.assign(starts.size(), 0.0f);
    float contentWidth = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        float right = 0;
        float pen = measure(starts[i], lineEnd(i), &right);
        widths[i] = std::max(pen, right);
        contentWidth = std::max(contentWidth, widths[i]);
    }
    bool nothing = starts.size() == 1 && items.empty() && _text.empty();
    _lineCount = nothing ? 0 : starts.size();
    _contentWidth = contentWidth;
    setContentSize(Size(contentWidth, lineHeight * float(_lineCount)));
    // The quads wait until something draws or reads them: a count-up may set
    // a label's text many times in one frame, and only the last text shows.
    _glyphsStale = true;
}

void LabelBMFont::buildGlyphs() const {
    if (!_glyphsStale) return;
    _glyphsStale = false;
    _glyphs.clear();
    if (!_font) return;
    const BitmapFont& font = *_font;
    const std::vector<LayoutItem>& items = _layoutItems;
    const std::vector<size_t>& starts = _lineStarts;
    const float lineHeight = float(font.lineHeight);
    const float contentHeight = lineHeight * float(_lineCount);
    _glyphs.reserve(items.size());
    for (size_t li = 0; li < _lineCount; ++li) {
        float shift = 0;
        if (_alignment == TextHAlignment::CENTER)
            shift = (_contentWidth - _lineWidths[li]) * 0.5f;
        else if (_alignment == TextHAlignment::RIGHT)
            shift = _contentWidth - _lineWidths[li];
        const float top = contentHeight - lineHeight * float(li);
        const size_t end = li + 1 < starts.size() ? starts[li + 1] : items.size();
        float pen = 0;
        for (size_t i = starts[li]; i < end; ++i) {
            const LayoutItem& it = items[i];
            const BitmapFontChar& ch = *it.ch;
            if (i > starts[li]) pen += it.kern;
            float x = shift + pen + float(ch.xoffset);
            pen += float(ch.xadvance);
            if (ch.width == 0 || ch.height == 0) continue;
            Texture2D* tex =
                size_t(ch.page) < _pages.size() ? _pages[size_t(ch.page)].texture.get() : nullptr;
            if (!tex) continue;  // its page picture is missing: nothing to show
            float texW = float(tex->getPixelsWide()), texH = float(tex->getPixelsHigh());
            const Vec2& at = _pages[size_t(ch.page)].origin;
            float y1 = top - float(ch.yoffset), y0 = y1 - float(ch.height);
            float x1 = x + float(ch.width);
            float gx = at.x + float(ch.x), gy = at.y + float(ch.y);
            float u0 = gx / texW, u1 = (gx + float(ch.width)) / texW;
            float v0 = gy / texH, v1 = (gy + float(ch.height)) / texH;
            Glyph g;
            g.texture = tex;
            g.quad.bl.x = x;
            g.quad.bl.y = y0;
            g.quad.bl.u = u0;
            g.quad.bl.v = v1;
            g.quad.br.x = x1;
            g.quad.br.y = y0;
            g.quad.br.u = u1;
            g.quad.br.v = v1;
            g.quad.tl.x = x;
            g.quad.tl.y = y1;
            g.quad.tl.u = u0;
            g.quad.tl.v = v0;
            g.quad.tr.x = x1;
            g.quad.tr.y = y1;
            g.quad.tr.u = u1;
            g.quad.tr.v = v0;
            _glyphs.push_back(g);
        }
    }
    colorGlyphs();
}

void LabelBMFont::onDisplayedColorChanged() {
    updateColors();
}

void LabelBMFont::updateColors() {
    // Quads still to be made take the colour when they are.
    if (!_glyphsStale) colorGlyphs();
}

void LabelBMFont::colorGlyphs() const {
    Texture2D* tex = getTexture();
    Color4B c = (!tex || tex->hasPremultipliedAlpha())
                    ? premultipliedVertexColor(getDisplayedColor(), getDisplayedOpacity())
                    : Color4B(getDisplayedColor(), getDisplayedOpacity());
    for (Glyph& g : _glyphs)
        g.quad.bl.color = g.quad.br.color = g.quad.tl.color = g.quad.tr.color = c;
}

void LabelBMFont::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer) return;
    buildGlyphs();
    if (_glyphs.empty()) return;
    // The renderer copies what it is given: one list of world quads serves
    // every label. It only grows: each quad is written before it is used.
    static thread_local std::vector<V3F_C4B_T2F_Quad> scratch;
    if (scratch.size() < _glyphs.size()) scratch.resize(_glyphs.size());
    auto map = [&world](V3F_C4B_T2F& v) {
        Vec2 p = world.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    };
    size_t runStart = 0;
    for (size_t i = 0; i < _glyphs.size(); ++i) {
        scratch[i] = _glyphs[i].quad;
        map(scratch[i].bl);
        map(scratch[i].br);
        map(scratch[i].tl);
        map(scratch[i].tr);
        bool last = i + 1 == _glyphs.size();
        if (last || _glyphs[i + 1].texture != _glyphs[runStart].texture) {
            renderer->drawQuads(_glyphs[runStart].texture, nullptr, _blend, &scratch[runStart],
                                i + 1 - runStart);
            runStart = i + 1;
        }
    }
}

}  // namespace eng
