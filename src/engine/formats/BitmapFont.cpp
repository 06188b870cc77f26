/*
 * Reads bitmap font text line by line into a font object and answers glyph and kerning lookups on
 * it. Each line is cut into a tag and key=value views, and the tag picks a reader that checks the
 * values in local copies before storing them, so a damaged line leaves the font as it was. Glyphs
 * and kerning pairs live in hash maps, with small tables beside them for ASCII. The glyph table is
 * filled once after parsing, while the kerning table is kept up with each pair set.
 */
#include "engine/formats/BitmapFont.h"

#include <charconv>
#include <cstdint>

#include "engine/formats/AssetPath.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

// Pages, offsets and sizes beyond this are not a font we could draw; such a
// line is treated as damaged.
constexpr int kMaxCoordinate = 1 << 16;
constexpr int kMaxPages = 256;

// Order matters: the first character fills the upper 32 bits, so (A, V) and (V, A) are separate
// pairs.
uint64_t kerningKey(uint32_t first, uint32_t second) {
    return (uint64_t(first) << 32) | second;
}

// '\r' counts as blank because parse() cuts lines at '\n' only; otherwise the last unquoted value
// of a "\r\n" line would keep it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One "tag key=value key="quoted value" ..." line.
struct Line {
    // These are views into the text being parsed, so whatever outlives the parse has to be copied
    // into a std::string.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    const std::string_view* find(std::string_view key) const {
        for (const auto& kv : fields) {
            if (kv.first == key) return &kv.second;
        }
        return nullptr;
    }
};

// Fills line from s, reusing its field storage. False means a blank or malformed line, and parse()
// then skips it even if some fields were already collected.
bool splitLine(std::string_view s, Line& line) {
    line.fields.clear();
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    line.tag = s.substr(start, i - start);
    if (line.tag.empty()) return false;
    for (;;) {
        while (i < s.size() && isBlank(s[i])) ++i;
        if (i >= s.size()) return true;
        size_t keyStart = i;
        while (i < s.size() && s[i] != '=' && !isBlank(s[i])) ++i;
        std::string_view key = s.substr(keyStart, i - keyStart);
        if (i >= s.size() || s[i] != '=') return false;  // a word without a value
        ++i;
        std::string_view value;
        if (i < s.size() && s[i] == '"') {
            // The closing quote is the first one followed by a blank or the
            // line end, so letter=""" (the quote glyph itself) still reads.
            size_t close = s.find('"', i + 1);
            // In letter=""" the second quote is followed by another quote, so the search moves on
            // to the third, and the value is one quote. An empty "" closes at once.
            while (close != std::string_view::npos && close + 1 < s.size() &&
                   !isBlank(s[close + 1])) {
                close = s.find('"', close + 1);
            }
            if (close == std::string_view::npos) return false;
            value = s.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t vs = i;
            while (i < s.size() && !isBlank(s[i])) ++i;
            value = s.substr(vs, i - vs);
        }
        line.fields.emplace_back(key, value);
    }
}

// The whole text must be a number that fits an int. from_chars takes no leading '+', hence the
// strip, and stops without error at the first odd character after digits, hence the end check:
// "12px" is refused, though out has by then become 12. The line readers therefore parse into
// locals or copies.
bool toInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads key as an int into out when present. False when present but not a
// number (the line is then damaged); true and untouched when absent.
bool readInt(const Line& line, std::string_view key, int& out) {
    const std::string_view* v = line.find(key);
    if (!v) return true;
    return toInt(*v, out);
}

bool readBool(const Line& line, std::string_view key, bool& out) {
    // Starting from the current value keeps out unchanged when the key is absent; any nonzero
    // number reads as true.
    int v = out ? 1 : 0;
    if (!readInt(line, key, v)) return false;
    out = v != 0;
    return true;
}

// "a,b,c,d" into `count` ints.
bool readIntList(const Line& line, std::string_view key, int* out, int count) {
    const std::string_view* v = line.find(key);
    if (!v) return true;
    std::string_view s = *v;
    // Four slots, so count may be at most 4. Exactly count numbers are needed, and out is written
    // only once all have parsed.
    int tmp[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        size_t comma = s.find(',');
        std::string_view part = s.substr(0, comma);
        if (!toInt(part, tmp[i])) return false;
        if (i + 1 < count) {
            if (comma == std::string_view::npos) return false;
            s.remove_prefix(comma + 1);
        } else if (comma != std::string_view::npos) {
            return false;
        }
    }
    for (int i = 0; i < count; ++i) out[i] = tmp[i];
    return true;
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Works on a copy of the whole font and moves it back only if every field read well, so one bad
// number also discards the face from that line.
void readInfo(const Line& line, BitmapFont& font) {
    BitmapFont f = font;
    if (const std::string_view* face = line.find("face")) f.face = std::string(*face);
    bool ok = readInt(line, "size", f.size) && readBool(line, "bold", f.bold) &&
              readBool(line, "italic", f.italic) && readBool(line, "unicode", f.unicode) &&
              readBool(line, "smooth", f.smooth) && readInt(line, "stretchH", f.stretchH) &&
              readInt(line, "aa", f.aa) && readInt(line, "outline", f.outline) &&
              readIntList(line, "padding", f.padding, 4) &&
              readIntList(line, "spacing", f.spacing, 2);
    if (ok) font = std::move(f);
}

void readCommon(const Line& line, BitmapFont& font) {
    int lineHeight = font.lineHeight, base = font.base, scaleW = font.scaleW, scaleH = font.scaleH,
        pages = font.pages;
    bool packed = font.packed;
    bool ok = readInt(line, "lineHeight", lineHeight) && readInt(line, "base", base) &&
              readInt(line, "scaleW", scaleW) && readInt(line, "scaleH", scaleH) &&
              readInt(line, "pages", pages) && readBool(line, "packed", packed);
    if (!ok || !inRange(lineHeight, 0, kMaxCoordinate) ||
        !inRange(base, -kMaxCoordinate, kMaxCoordinate) || !inRange(scaleW, 0, kMaxCoordinate) ||
        !inRange(scaleH, 0, kMaxCoordinate) || !inRange(pages, 0, kMaxPages)) {
        return;
    }
    font.lineHeight = lineHeight;
    font.base = base;
    font.scaleW = scaleW;
    font.scaleH = scaleH;
    font.pages = pages;
    font.packed = packed;
}

void readPage(const Line& line, BitmapFont& font, const std::string& fontPath) {
    BitmapFontPage page;
    const std::string_view* file = line.find("file");
    // readInt() reports success for an absent key, so the presence of id is tested separately;
    // otherwise such a line would pass as page 0.
    if (!file || file->empty() || !line.find("id") || !readInt(line, "id", page.id) ||
        !inRange(page.id, 0, kMaxPages - 1)) {
        return;
    }
    page.file = std::string(*file);
    page.path = resolveAssetReference(fontPath, page.file);
    // A later line with the same id replaces the earlier page in its place, so parsed ids stay
    // unique and findPage() can stop at the first match.
    for (BitmapFontPage& existing : font.pageList) {
        if (existing.id == page.id) {
            existing = std::move(page);
            return;
        }
    }
    font.pageList.push_back(std::move(page));
}

void readChar(const Line& line, BitmapFont& font) {
    BitmapFontChar c;
    int id = -1;
    // Only id is required; other absent keys keep the defaults of BitmapFontChar. A repeated id
    // overwrites the earlier glyph.
    if (!line.find("id") || !readInt(line, "id", id) || !inRange(id, 0, 0x10FFFF)) return;
    c.id = uint32_t(id);
    bool ok = readInt(line, "x", c.x) && readInt(line, "y", c.y) &&
              readInt(line, "width", c.width) && readInt(line, "height", c.height) &&
              readInt(line, "xoffset", c.xoffset) && readInt(line, "yoffset", c.yoffset) &&
              readInt(line, "xadvance", c.xadvance) && readInt(line, "page", c.page) &&
              readInt(line, "chnl", c.chnl);
    if (!ok || !inRange(c.x, 0, kMaxCoordinate) || !inRange(c.y, 0, kMaxCoordinate) ||
        !inRange(c.width, 0, kMaxCoordinate) || !inRange(c.height, 0, kMaxCoordinate) ||
        !inRange(c.xoffset, -kMaxCoordinate, kMaxCoordinate) ||
        !inRange(c.yoffset, -kMaxCoordinate, kMaxCoordinate) ||
        !inRange(c.xadvance, -kMaxCoordinate, kMaxCoordinate) ||
        !inRange(c.page, 0, kMaxPages - 1)) {
        return;
    }
    font.chars[c.id] = c;
}

void readKerning(const Line& line, BitmapFont& font) {
    int first = -1, second = -1, amount = 0;
    if (!line.find("first") || !line.find("second") || !line.find("amount")) return;
    if (!readInt(line, "first", first) || !readInt(line, "second", second) ||
        !readInt(line, "amount", amount) || !inRange(first, 0, 0x10FFFF) ||
        !inRange(second, 0, 0x10FFFF) || !inRange(amount, -kMaxCoordinate, kMaxCoordinate)) {
        return;
    }
    font.setKerning(uint32_t(first), uint32_t(second), amount);
}

}  // namespace

// The table answers only while its recorded size matches the map; after glyphs are added, ASCII
// lookups go back to the map. The result points into this font's own storage, so it must not
// outlive the font.
const BitmapFontChar* BitmapFont::findChar(uint32_t id) const {
    if (id < 128 && !_ascii.empty() && _indexedCount == chars.size())
        return _ascii[id].present ? &_ascii[id].ch : nullptr;
    auto it = chars.find(id);
    return it == chars.end() ? nullptr : &it->second;
}

// setKerning() mirrors each ASCII pair into the table, so an empty table or a 0 there is already
// the answer. 'A' then 'V' reads entry 65 * 128 + 86 = 8406. Only the kWideKerning marker and
// pairs outside ASCII go on to the map.
int BitmapFont::kerningAmount(uint32_t first, uint32_t second) const {
    if (first < 128 && second < 128) {
        if (_asciiKerning.empty()) return 0;
        const int16_t amount = _asciiKerning[first * 128 + second];
        if (amount != kWideKerning) return amount;
    }
    if (_kerning.empty()) return 0;
    auto it = _kerning.find(kerningKey(first, second));
    return it == _kerning.end() ? 0 : it->second;
}

void BitmapFont::indexChars() {
    // Starts from blank entries so that glyphs since removed from chars do not linger. The entries
    // are copies, not pointers, so the table stays valid when the font is copied or moved.
    _ascii.assign(128, AsciiGlyph{});
    for (const auto& [id, ch] : chars)
        if (id < 128) _ascii[id] = AsciiGlyph{true, ch};
    _indexedCount = chars.size();
}

void BitmapFont::setKerning(uint32_t first, uint32_t second, int amount) {
    _kerning[kerningKey(first, second)] = amount;
    if (first >= 128 || second >= 128) return;
    if (_asciiKerning.empty()) _asciiKerning.assign(128 * 128, 0);
    // INT16_MIN is the marker itself, so an amount of -32768 is marked as wide just as 40000 is,
    // and both are read from the map.
    _asciiKerning[first * 128 + second] =
        amount > INT16_MIN && amount <= INT16_MAX ? int16_t(amount) : kWideKerning;
}

const BitmapFontPage* BitmapFont::findPage(int id) const {
    for (const BitmapFontPage& p : pageList) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

BitmapFont BitmapFont::parse(std::string_view text, const std::string& fontPath) {
    BitmapFont font;
    // A UTF-8 byte order mark would otherwise stick to the first tag and make it unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Line line;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!splitLine(raw, line)) continue;
        if (line.tag == "char")
            readChar(line, font);
        else if (line.tag == "kerning")
            readKerning(line, font);
        else if (line.tag == "info")
            readInfo(line, font);
        else if (line.tag == "common")
            readCommon(line, font);
        else if (line.tag == "page")
            readPage(line, font, fontPath);
        else if (line.tag == "chars") {
            int n = 0;
            if (readInt(line, "count", n) && n >= 0) font.declaredCharCount = n;
        }
        // "kernings count=" and unknown tags carry nothing we need.
    }
    // Without a glyph, everything read from the other lines is dropped too.
    if (font.chars.empty()) return BitmapFont();
    font.indexChars();
    return font;
}

BitmapFont BitmapFont::load(const std::string& fontPath) {
    std::string text = FileUtils::getInstance().readAll(fontPath);
    if (text.empty()) return BitmapFont();
    return parse(text, fontPath);
}

}  // namespace eng
