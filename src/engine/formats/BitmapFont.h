#pragma once
// Bitmap fonts in the text ".fnt" format that bitmap-font generators write:
// info, common, page, chars, char, kernings and kerning lines of key=value
// pairs.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct BitmapFontChar {
    uint32_t id = 0;                          // Unicode code point
    int x = 0, y = 0, width = 0, height = 0;  // on the page, pixels, origin top left
    int xoffset = 0, yoffset = 0;             // from the pen position / the line top
    int xadvance = 0;
    int page = 0;
    int chnl = 15;
};

struct BitmapFontPage {
    int id = 0;
    std::string file;  // as written
    std::string path;  // resolved against the font's folder; empty if it would leave the asset tree
};

struct BitmapFont {
    // info
    std::string face;
    int size = 0;
    bool bold = false, italic = false, unicode = false, smooth = false;
    int stretchH = 100, aa = 1, outline = 0;
    int padding[4] = {0, 0, 0, 0};  // up, right, down, left
    int spacing[2] = {0, 0};        // horizontal, vertical
    // common
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    bool packed = false;
    // The "chars count" line as written (the real count is chars.size()).
    int declaredCharCount = 0;

    std::vector<BitmapFontPage> pageList;  // in file order
    std::unordered_map<uint32_t, BitmapFontChar> chars;

    // A font is usable when it has at least one glyph.
    bool empty() const { return chars.empty(); }
    // The glyph of a code point, or null. ASCII is answered from copies
    // parse() makes (labels look up every character they lay out); a font
    // whose chars are edited afterwards calls indexChars() again (a changed
    // count alone is noticed and falls back to the map).
    const BitmapFontChar* findChar(uint32_t id) const;
    void indexChars();
    // Extra advance between two characters (0 when no pair is listed).
    int kerningAmount(uint32_t first, uint32_t second) const;
    size_t kerningCount() const { return _kerning.size(); }
    void setKerning(uint32_t first, uint32_t second, int amount);
    // Page with this id, or null.
    const BitmapFontPage* findPage(int id) const;

    // Parses font text; `fontPath` resolves page files. Lines that cannot be
    // read are skipped; a text with no readable glyph gives an empty font.
    static BitmapFont parse(std::string_view text, const std::string& fontPath);
    // Reads and parses an asset; missing or unreadable gives an empty font.
    static BitmapFont load(const std::string& fontPath);

private:
    struct AsciiGlyph {
        bool present = false;
        BitmapFontChar ch;
    };
    std::vector<AsciiGlyph> _ascii;  // 128 entries once indexed
    size_t _indexedCount = 0;        // chars.size() when indexed
    std::unordered_map<uint64_t, int> _kerning;
    // The pairs of two ASCII characters again, 128 x 128 by first then
    // second (empty while there are none): labels ask for every pair of
    // neighbours they lay out, and a table answers without hashing. An
    // amount too large for it says kWideKerning, and the map has it.
    static constexpr int16_t kWideKerning = INT16_MIN;
    std::vector<int16_t> _asciiKerning;
};

}  // namespace eng
