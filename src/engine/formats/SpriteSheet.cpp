/*
 * Reads property-list sprite sheets into plain frame data. SpriteSheet::load fetches the text and
 * hands it to parse, which settles the texture path and then picks one of three readers for each
 * frame by the keys that frame carries. The readers fill the frame and report through ok whether
 * its rectangle could be read; parse then applies the same geometry checks to all of them and
 * drops only the frames that fail. Geometry written as strings goes through parseNumbers.
 */
#include "engine/formats/SpriteSheet.h"

#include <charconv>
#include <cmath>

#include "engine/base/CharConv.h"
#include "engine/formats/AssetPath.h"
#include "engine/formats/Plist.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

// Reads exactly `count` numbers from a brace-and-comma string. Braces must
// balance; the nesting itself is not checked beyond that, which is enough
// to tell the three shapes apart by count.
bool parseNumbers(std::string_view s, float* out, int count) {
    // n counts the numbers stored, depth the braces still open. expectNumber is true at the start
    // and after '{' or ',', the places where a number may come.
    int n = 0, depth = 0;
    size_t i = 0;
    bool expectNumber = true;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '{') {
            ++depth;
            ++i;
            expectNumber = true;
            continue;
        }
        if (c == '}') {
            if (--depth < 0) return false;
            ++i;
            continue;
        }
        if (c == ',') {
            // A comma must follow a number or a closing brace, so "{,1}" and "{1,,2}" fail, while
            // the comma between the pairs of "{{1,2},{3,4}}" passes.
            if (expectNumber) return false;
            expectNumber = true;
            ++i;
            continue;
        }
        // Refuses two numbers with no comma between them, and stops before writing past the end of
        // out.
        if (!expectNumber || n == count) return false;
        size_t start = i;
        if (s[i] == '+') ++start, ++i;  // from_chars takes no '+'
        double v = 0;
        auto r = fromChars(s.data() + start, s.data() + s.size(), v);
        // Text such as "inf" can parse as a number, hence the finite check; the size limit also
        // keeps the value well within float range.
        if (r.ec != std::errc() || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
        out[n++] = static_cast<float>(v);
        i = size_t(r.ptr - s.data());
        expectNumber = false;
    }
    // Too few numbers or an unclosed brace fails here. Braces are not required: "1,2" reads as a
    // pair.
    return depth == 0 && n == count;
}

// Zero is allowed; negative and non-finite sizes are not.
bool validSize(const Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0 && s.height >= 0;
}

bool finitePoint(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void readFormat0(const Plist& f, SpriteSheetFrame& out, bool& ok) {
    // Old packers: plain numbers.
    out.rect = Rect(f.getFloat("x"), f.getFloat("y"), f.getFloat("width"), f.getFloat("height"));
    out.offset = Vec2(f.getFloat("offsetX"), f.getFloat("offsetY"));
    // Some writers stored these with a sign; only the magnitude means anything.
    out.originalSize =
        Size(std::fabs(f.getFloat("originalWidth")), std::fabs(f.getFloat("originalHeight")));
    // Only the rectangle is required; the offset and original size may be absent.
    ok = f.has("x") && f.has("y") && f.has("width") && f.has("height");
}

// Only "frame" is required. Without a readable offset or source size the frame counts as
// untrimmed: no offset, and its own size as the original.
void readFormat12(const Plist& f, SpriteSheetFrame& out, bool& ok) {
    ok = parseRectString(f.getString("frame"), out.rect);
    if (!ok) return;
    out.rotated = f.getBool("rotated");
    if (!parsePointString(f.getString("offset"), out.offset)) out.offset = Vec2();
    if (!parseSizeString(f.getString("sourceSize"), out.originalSize))
        out.originalSize = out.rect.size;
}

// The position comes from textureRect but the size from spriteSize, when that can be read. The
// same chosen size stands in for a missing source size.
void readFormat3(const Plist& f, SpriteSheetFrame& out, bool& ok) {
    Rect textureRect;
    ok = parseRectString(f.getString("textureRect"), textureRect);
    if (!ok) return;
    Size spriteSize;
    if (!parseSizeString(f.getString("spriteSize"), spriteSize)) spriteSize = textureRect.size;
    out.rect = Rect(textureRect.origin, spriteSize);
    out.rotated = f.getBool("textureRotated");
    if (!parsePointString(f.getString("spriteOffset"), out.offset)) out.offset = Vec2();
    if (!parseSizeString(f.getString("spriteSourceSize"), out.originalSize))
        out.originalSize = spriteSize;
    for (const Plist& alias : f["aliases"].elements()) {
        if (alias.isString() && !alias.asString().empty()) out.aliases.push_back(alias.asString());
    }
}

}  // namespace

// Like the two parsers below, leaves out untouched on failure, because the numbers go to a local
// array first.
bool parsePointString(std::string_view s, Vec2& out) {
    float v[2];
    if (!parseNumbers(s, v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool parseSizeString(std::string_view s, Size& out) {
    float v[2];
    if (!parseNumbers(s, v, 2)) return false;
    out = Size(v[0], v[1]);
    return true;
}

bool parseRectString(std::string_view s, Rect& out) {
    float v[4];
    if (!parseNumbers(s, v, 4)) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

SpriteSheet SpriteSheet::parse(std::string_view xml, const std::string& sheetPath) {
    SpriteSheet sheet;
    Plist root = Plist::parse(xml);
    const Plist& frames = root["frames"];
    // Returns before the metadata is read, so a sheet without a frame dictionary has no texture
    // path either.
    if (!frames.isDict()) return sheet;

    const Plist& meta = root["metadata"];
    sheet.format = meta.getInt("format");
    sheet.textureFileName = meta.getString("realTextureFileName");
    if (sheet.textureFileName.empty()) sheet.textureFileName = meta.getString("textureFileName");
    // An unreadable or negative size becomes zero and the frames still load.
    if (!parseSizeString(meta.getString("size"), sheet.textureSize) ||
        !validSize(sheet.textureSize)) {
        sheet.textureSize = Size();
    }
    sheet.premultipliedAlpha = meta.getBool("premultiplyAlpha");
    if (!sheet.textureFileName.empty()) {
        sheet.texturePath = resolveAssetReference(sheetPath, sheet.textureFileName);
    } else {
        // Convention of the packers: the picture sits next to the sheet.
        std::string base = sheetPath;
        // Only a dot after the last slash starts an extension: "ui/hero.plist" gives
        // "ui/hero.png", and "ui.v2/hero" gives "ui.v2/hero.png" with its folder intact.
        size_t dot = base.rfind('.');
        size_t slash = base.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            base.resize(dot);
        if (!base.empty()) sheet.texturePath = base + ".png";
    }

    sheet.frames.reserve(frames.size());
    for (const auto& [name, f] : frames.items()) {
        if (name.empty() || !f.isDict()) continue;
        SpriteSheetFrame frame;
        frame.name = name;
        bool ok = false;
        // The order decides for a frame that carries several key sets: textureRect wins over
        // frame, and plain numbers are the last resort.
        if (f.has("textureRect"))
            readFormat3(f, frame, ok);
        else if (f.has("frame"))
            readFormat12(f, frame, ok);
        else
            readFormat0(f, frame, ok);
        // The offset may be negative, since trimming can shift the centre either way, but the
        // rectangle's origin may not.
        if (!ok || !validSize(frame.rect.size) || !validSize(frame.originalSize) ||
            !finitePoint(frame.rect.origin) || !finitePoint(frame.offset) ||
            frame.rect.origin.x < 0 || frame.rect.origin.y < 0) {
            continue;
        }
        sheet.frames.push_back(std::move(frame));
    }
    return sheet;
}

SpriteSheet SpriteSheet::load(const std::string& sheetPath) {
    std::string text = FileUtils::getInstance().readAll(sheetPath);
    // A missing file and an empty one end alike, in a default sheet.
    if (text.empty()) return SpriteSheet();
    return parse(text, sheetPath);
}

}  // namespace eng
