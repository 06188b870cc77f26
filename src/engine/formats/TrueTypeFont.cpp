/*
 * Turns UTF-8 text into an 8-bit coverage bitmap with stb_truetype. Loading reads a font file,
 * hands its bytes to initWithBytes and keeps the finished font in a process-wide map, so later
 * loads of the same path share it. Rendering decodes the text and breaks it into lines of code
 * points, settles the bitmap size from the box or the measured lines, then rasterises glyph by
 * glyph into the page. Until initWithBytes has succeeded, lineHeight gives 0 and render an empty
 * bitmap.
 */
#include "engine/formats/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/formats/Utf8.h"
#include "engine/storage/FileUtils.h"

// The one place the stb TrueType reader is compiled.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace eng {

struct TrueTypeFont::Impl {
    std::string bytes;  // stbtt keeps pointers into it
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

std::unordered_map<std::string, std::shared_ptr<const TrueTypeFont>>& fontCache() {
    static std::unordered_map<std::string, std::shared_ptr<const TrueTypeFont>> cache;
    return cache;
}

}  // namespace

TrueTypeFont::TrueTypeFont() = default;
TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<const TrueTypeFont> TrueTypeFont::load(const std::string& assetPath) {
    if (assetPath.empty()) return nullptr;
    auto& cache = fontCache();
    auto it = cache.find(assetPath);
    if (it != cache.end()) return it->second;
    auto font = std::make_shared<TrueTypeFont>();
    // A failed load is not cached, so the next call for the same path reads the file again.
    if (!font->initWithBytes(FileUtils::getInstance().readAll(assetPath))) return nullptr;
    cache.emplace(assetPath, font);
    return font;
}

void TrueTypeFont::purgeCache() {
    // Only the map's references go; a font still held by a caller lives on until its last
    // shared_ptr is dropped.
    fontCache().clear();
}

bool TrueTypeFont::initWithBytes(std::string bytes) {
    // Dropping the old font first means a failed call leaves the object empty, not with its
    // earlier font.
    _impl.reset();
    // The smallest font has its offset table and a handful of 16-byte table records.
    if (bytes.size() < 64) return false;
    auto impl = std::make_unique<Impl>();
    // The bytes must reach their final home before data is taken, since info points into this
    // string. Moving the unique_ptr at the end leaves the Impl, and so the buffer, in place.
    impl->bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(impl->bytes.data());
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || size_t(offset) >= impl->bytes.size()) return false;
    if (!stbtt_InitFont(&impl->info, data, offset)) return false;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Descent is normally negative, so the difference is the full height in font units. stb
    // divides by it to get the scale, so it must not be zero.
    if (impl->ascent - impl->descent <= 0) return false;
    _impl = std::move(impl);
    return true;
}

float TrueTypeFont::lineHeight(float pixelHeight) const {
    // Written as a negated comparison so that NaN is turned away too.
    if (!_impl || !(pixelHeight > 0)) return 0;
    float scale = stbtt_ScaleForPixelHeight(&_impl->info, pixelHeight);
    // With ascent 800, descent -200 and line gap 100, a height of 20 gives a scale of 20 / 1000 =
    // 0.02 and a step of 1100 * 0.02 = 22 pixels.
    return float(_impl->ascent - _impl->descent + _impl->lineGap) * scale;
}

TrueTypeFont::Bitmap TrueTypeFont::render(std::string_view text, float pixelHeight, int boxWidth,
                                          int boxHeight) const {
    Bitmap out;
    if (!_impl || !(pixelHeight > 0) || pixelHeight > 1024) return out;
    const stbtt_fontinfo& info = _impl->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    const float ascent = float(_impl->ascent) * scale;
    const float lineStep = lineHeight(pixelHeight);

    auto advance = [&](uint32_t cp) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, int(cp), &adv, &lsb);
        return float(adv) * scale;
    };
    auto kern = [&](uint32_t a, uint32_t b) {
        return float(stbtt_GetCodepointKernAdvance(&info, int(a), int(b))) * scale;
    };

    // Break into lines of code points.
    std::vector<std::vector<uint32_t>> lines(1);
    const float maxWidth = boxWidth > 0 ? float(boxWidth) : 0;
    float pen = 0;
    // Adds up the same kerning and advances as the pen below, so wrapping and the final size
    // agree.
    auto widthOf = [&](const std::vector<uint32_t>& line) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i)
            w += (i ? kern(line[i - 1], line[i]) : 0) + advance(line[i]);
        return w;
    };
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            continue;
        }
        std::vector<uint32_t>& line = lines.back();
        float step = (line.empty() ? 0 : kern(line.back(), cp)) + advance(cp);
        // A line takes its first character whatever its width, so a box narrower than one glyph
        // still makes progress.
        if (maxWidth > 0 && !line.empty() && pen + step > maxWidth) {
            if (cp == ' ') {  // break on the space itself and drop it
                lines.emplace_back();
                pen = 0;
                continue;
            }
            // Ends just past the last space, or at 0 when there is none. If "ab cd" overflows on
            // 'e', space is 3: "cd" moves to the new line, resize(2) leaves "ab" without its
            // space, and 'e' then follows "cd".
            size_t space = line.size();
            while (space > 0 && line[space - 1] != ' ') --space;
            std::vector<uint32_t> tail;
            if (space > 0) {
                tail.assign(line.begin() + std::ptrdiff_t(space), line.end());
                line.resize(space - 1);
            }
            // The push may reallocate lines and leave the reference line dangling, so the code
            // from here on goes through lines.back().
            lines.push_back(std::move(tail));
            pen = widthOf(lines.back());
            step = (lines.back().empty() ? 0 : kern(lines.back().back(), cp)) + advance(cp);
        }
        lines.back().push_back(cp);
        pen += step;
        if (lines.size() > size_t(kMaxBitmapSize)) break;
    }

    float textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, widthOf(line));
    out.width = boxWidth > 0 ? boxWidth : int(std::ceil(textWidth));
    out.height = boxHeight > 0 ? boxHeight : int(std::ceil(lineStep * float(lines.size())));
    out.width = std::clamp(out.width, 0, kMaxBitmapSize);
    out.height = std::clamp(out.height, 0, kMaxBitmapSize);
    // Empty text without a box measures 0 wide and ends here.
    if (out.width == 0 || out.height == 0) {
        out.width = out.height = 0;
        return out;
    }
    out.alpha.assign(size_t(out.width) * size_t(out.height), 0);

    std::vector<uint8_t> glyph;
    for (size_t li = 0; li < lines.size(); ++li) {
        const float baseline = ascent + lineStep * float(li);
        // This difference is the top of the line; once it reaches the bottom edge, the remaining
        // lines are left out.
        if (baseline - ascent >= float(out.height)) break;
        float x = 0;
        for (size_t i = 0; i < lines[li].size(); ++i) {
            uint32_t cp = lines[li][i];
            if (i) x += kern(lines[li][i - 1], cp);
            // The whole part places the glyph and the fraction goes to stb as a subpixel shift: x
            // = 12.25 gives 12 and 0.25.
            float ix = std::floor(x), shift = x - ix;
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBoxSubpixel(&info, int(cp), scale, scale, shift, 0, &x0, &y0,
                                                &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            // A glyph without an outline, such as a space, has an empty box: nothing is drawn, but
            // x still advances.
            if (gw > 0 && gh > 0 && gw <= kMaxBitmapSize && gh <= kMaxBitmapSize) {
                glyph.assign(size_t(gw) * size_t(gh), 0);
                stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale,
                                                  shift, 0, int(cp));
                // Combine into the page, clipped to it.
                int left = int(ix) + x0, top = int(std::lround(baseline)) + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    int py = top + gy;
                    if (py < 0 || py >= out.height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        int px = left + gx;
                        if (px < 0 || px >= out.width) continue;
                        uint8_t& dst = out.alpha[size_t(py) * size_t(out.width) + size_t(px)];
                        // Taking the larger value keeps overlapping glyph boxes from erasing each
                        // other or overflowing a byte.
                        dst = std::max(dst, glyph[size_t(gy) * size_t(gw) + size_t(gx)]);
                    }
                }
            }
            x += advance(cp);
            if (x > float(out.width)) break;
        }
    }
    return out;
}

}  // namespace eng
