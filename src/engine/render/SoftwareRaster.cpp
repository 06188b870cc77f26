#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Sub-pixel precision of snapped positions, as GL rasterisers keep it.
constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
constexpr int64_t kHalf = kSub / 2;
// Texture coordinates step in 1/65536 texel.
constexpr int kTexBits = 16;
// Far-off positions are held here (in pixels) so that the edge products
// stay within 64 bits; such geometry is far outside any window anyway.
constexpr float kFar = 4.0e6f;
// Spans are shaded in pieces of at most this many pixels.
constexpr int kChunk = 256;

// Rounds halves away from zero, as llround does, without a library call;
// v must be well within 64 bits.
inline int64_t roundToInt(double v) {
    return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5);
}

int64_t floorDiv(int64_t a, int64_t b) {
    // b > 0
    int64_t q = a / b;
    if ((a % b) != 0 && (a < 0)) --q;
    return q;
}
int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}
// The least i with a i + c >= 0 (a > 0): a guess in floating point, made
// exact in integers (a 64-bit division per row and edge costs more).
inline int64_t firstInside(int64_t a, int64_t c) {
    // Rounded up by hand: without SSE4.1 std::ceil is a library call.
    const double q = static_cast<double>(-c) / static_cast<double>(a);
    auto i = static_cast<int64_t>(q);
    if (static_cast<double>(i) < q) ++i;
    while (a * i + c < 0) ++i;
    while (a * (i - 1) + c >= 0) --i;
    return i;
}

// round(a * b / 255) for a, b in 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
// The same on the two channels in bits 0-7 and 16-23 of p at once.
inline uint32_t mulPair(uint32_t p, uint32_t f) {
    uint32_t t = (p & 0x00FF00FFu) * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
// All four channels of an ARGB word scaled by f / 255.
inline uint32_t mulWord(uint32_t p, uint32_t f) {
    return mulPair(p, f) | (mulPair(p >> 8, f) << 8);
}
// Per-channel sum, each channel held at 255.
inline uint32_t addSat(uint32_t a, uint32_t b) {
    uint32_t lo = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    uint32_t hi = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    // A carry into bit 8 of a lane means it overflowed: fill the lane.
    lo |= ((lo >> 8) & 0x00010001u) * 0xFF;
    hi |= ((hi >> 8) & 0x00010001u) * 0xFF;
    return (lo & 0x00FF00FFu) | ((hi & 0x00FF00FFu) << 8);
}
// (a * (256 - w) + b * w + 128) >> 8 on every channel, w in 0..256.
inline uint32_t lerpWord(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t iw = 256 - w;
    uint32_t lo = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    uint32_t hi = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u);
    return (lo & 0x00FF00FFu) | (hi & 0xFF00FF00u);
}

// Texels are read as they are stored (RGBA bytes), filtered so (no
// filtering step cares which channel is which) and turned into ARGB words
// last.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline uint32_t rawTexel(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);  // 0xAABBGGRR
    return w;
}
// 0xAABBGGRR to 0xAARRGGBB: a swap of red and blue, which vectorises.
inline uint32_t argbOfRaw(uint32_t w) {
    return (w & 0xFF00FF00u) | ((w & 0xFFu) << 16) | ((w >> 16) & 0xFFu);
}
#else
inline uint32_t rawTexel(const uint8_t* p) {
    return SoftwareRaster::toArgb(p[0], p[1], p[2], p[3]);
}
inline uint32_t argbOfRaw(uint32_t w) {
    return w;
}
#endif
// Texel index of an RGBA picture as an ARGB word.
inline uint32_t texel(const uint8_t* rgba, int index) {
    return argbOfRaw(rawTexel(rgba + static_cast<size_t>(index) * 4));
}

// The busy pixel paths (filtering, the vertex colour, blending) hold the
// channels of a pixel in 16-bit lanes, which every step above fits: a
// mix is at most 255 * 256 + 128, a product with rounding 255 * 255 + 383.
// The arithmetic is the same as the word-wise helpers above, so both give
// the same bytes; 16-bit lanes multiply in one instruction where 32-bit
// ones need several.
// Only where the lanes are real vector registers (SSE2, NEON): elsewhere
// (WebAssembly without its SIMD extension) they would be split into
// scalars that cost more than the word-wise code.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    (defined(__SSE2__) || defined(__ARM_NEON))
#define GLEAMDROP_PIXEL_LANES 1
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Halves __attribute__((vector_size(16)));
// 8 bytes into the lanes, each byte beside a zero (little endian): a
// 64-bit load and one unpack instruction.
inline Lanes widenLow(uint64_t bytes) {
    const Bytes16 b = reinterpret_cast<Bytes16>(Halves{bytes, 0}), z = {};
    return reinterpret_cast<Lanes>(
        __builtin_shufflevector(b, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
// Two neighbouring pixels or texels (8 bytes) into the lanes.
inline Lanes widenTwo(const void* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return widenLow(w);
}
// One (4 bytes) into lanes 0-3; lanes 4-7 are 0.
inline Lanes widenOne(const void* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return widenLow(w);
}
// Lanes 0-3 back to 4 bytes; every lane holds 0..255.
inline void narrowOne(Lanes v, void* p) {
    const Bytes8 b = __builtin_convertvector(v, Bytes8);
    std::memcpy(p, &b, 4);
}
// round(a * b / 255) on every lane, as mul255.
inline Lanes mulLanes(Lanes a, Lanes b) {
    const Lanes t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
// A sum of two 0..255 lanes held at 255, as addSat.
inline Lanes addSatLanes(Lanes a, Lanes b) {
    const Lanes t = a + b;
    return t | -(t >> 8);  // 256..510 becomes 0xFFFF, whose low byte is kept
}
// Lane 3 (the alpha) in all of the first four.
inline Lanes alphaLanes(Lanes v) {
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
}

// Lanes 0-3 all w, lanes 4-7 all x: one multiply spreads a weight over
// the four lanes of a 64-bit half.
inline Lanes weights(uint32_t w, uint32_t x) {
    constexpr uint64_t kSpread = 0x0001000100010001ull;
    return reinterpret_cast<Lanes>(Halves{w * kSpread, x * kSpread});
}
// weights(256 - w, w) for w in 0..256, per pixel in the filters: w in every
// lane, then 256 - w = ~w + 257 in the first four.
inline Lanes mixWeights(uint32_t w) {
    const auto x = static_cast<uint16_t>(w);
    constexpr uint16_t kAll = 0xFFFF;
    return (Lanes{x, x, x, x, x, x, x, x} ^ Lanes{kAll, kAll, kAll, kAll, 0, 0, 0, 0}) +
           Lanes{257, 257, 257, 257, 0, 0, 0, 0};
}
// Red and blue swapped in both pixels: texel order (r, g, b, a) to the
// destination's (b, g, r, a) and back.
inline Lanes swapRedBlue(Lanes v) {
    return __builtin_shufflevector(v, v, 2, 1, 0, 3, 6, 5, 4, 7);
}

// The bilinear sample at p (texels p, p + 1 and the same below) mixed by
// wx, wy / 256, in texel channel order in lanes 0-3: as the two lerpWord
// steps of sampleLinearInside, row by row and then between the rows.
inline Lanes bilinearLanes(const uint8_t* p, size_t below, uint32_t wx, uint32_t wy) {
    const Lanes across = mixWeights(wx);
    const Lanes top = widenTwo(p) * across, bottom = widenTwo(p + below) * across;
    // [top left, bottom left] + [top right, bottom right]
    const Lanes rows = (__builtin_shufflevector(top, bottom, 0, 1, 2, 3, 8, 9, 10, 11) +
                        __builtin_shufflevector(top, bottom, 4, 5, 6, 7, 12, 13, 14, 15) + 128) >>
                       8;
    const Lanes m = rows * mixWeights(wy);
    return (m + __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3) + 128) >> 8;
}

// Two texels in a row and the two below them mixed by wy / 256, as
// lerpWord; stored as they are or as ARGB words (Argb).
template <bool Argb>
inline void mixRowsLanes(const uint8_t* a, const uint8_t* b, uint32_t wy, uint32_t* out, int n) {
    const Lanes up = weights(256 - wy, 256 - wy), down = weights(wy, wy);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        Lanes m = (widenTwo(a + 4 * i) * up + widenTwo(b + 4 * i) * down + 128) >> 8;
        if constexpr (Argb) m = swapRedBlue(m);
        const Bytes8 o = __builtin_convertvector(m, Bytes8);
        std::memcpy(out + i, &o, 8);
    }
    for (; i < n; ++i) {
        const uint32_t t = lerpWord(rawTexel(a + 4 * i), rawTexel(b + 4 * i), wy);
        out[i] = Argb ? argbOfRaw(t) : t;
    }
}
#endif

inline int clampInt(int64_t v, int lo, int hi) {
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, lo), hi));
}

enum class BlendKind { Replace, Premultiplied, Alpha, Additive, Other };

BlendKind kindOf(const BlendFunc& b) {
    if (b == BlendFunc::DISABLE) return BlendKind::Replace;
    if (b == BlendFunc::ALPHA_PREMULTIPLIED) return BlendKind::Premultiplied;
    if (b == BlendFunc::ALPHA_NON_PREMULTIPLIED) return BlendKind::Alpha;
    if (b == BlendFunc::ADDITIVE) return BlendKind::Additive;
    return BlendKind::Other;
}

// One factor for one channel (c: 0-2 colour, 3 alpha), 0..255.
uint32_t factor(uint32_t f, int c, const uint32_t s[4], const uint32_t d[4]) {
    switch (f) {
        case blend::ZERO:
            return 0;
        case blend::ONE:
            return 255;
        case blend::SRC_COLOR:
            return s[c];
        case blend::ONE_MINUS_SRC_COLOR:
            return 255 - s[c];
        case blend::SRC_ALPHA:
            return s[3];
        case blend::ONE_MINUS_SRC_ALPHA:
            return 255 - s[3];
        case blend::DST_ALPHA:
            return d[3];
        case blend::ONE_MINUS_DST_ALPHA:
            return 255 - d[3];
        case blend::DST_COLOR:
            return d[c];
        case blend::ONE_MINUS_DST_COLOR:
            return 255 - d[c];
        case blend::SRC_ALPHA_SATURATE:
            return c == 3 ? 255 : std::min(s[3], 255 - d[3]);
        default:
            return 0;
    }
}

// The pixel loops run in blocks of a fixed 8 (which gcc vectorises at
// -O2), then the rest one by one, over arrays that never overlap.
// p[i] = op(p[i]).
template <class Op>
inline void mapPixels(uint32_t* __restrict p, int n, Op op) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) p[i + k] = op(p[i + k]);
    for (; i < n; ++i) p[i] = op(p[i]);
}
// out[i] = op(texel row a at i, row b at i).
template <class Op>
inline void texelPixels(const uint8_t* __restrict a, const uint8_t* __restrict b,
                        uint32_t* __restrict out, int n, Op op) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            out[i + k] = op(rawTexel(a + 4 * (i + k)), rawTexel(b + 4 * (i + k)));
    for (; i < n; ++i) out[i] = op(rawTexel(a + 4 * i), rawTexel(b + 4 * i));
}
// dst[i] = op(src[i], dst[i]).
template <class Op>
inline void blendPixels(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, Op op) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) dst[i + k] = op(src[i + k], dst[i + k]);
    for (; i < n; ++i) dst[i] = op(src[i], dst[i]);
}

// Blends n source pixels over dst. The channel order of a word does not
// matter to any factor but the alpha, which is the top byte.
void blendSpan(const BlendFunc& bf, const uint32_t* src, uint32_t* dst, int n) {
    switch (kindOf(bf)) {
        case BlendKind::Replace:
            std::memcpy(dst, src, static_cast<size_t>(n) * 4);
            return;
        case BlendKind::Premultiplied:
            blendPixels(src, dst, n, [](uint32_t s, uint32_t d) {
                return addSat(s, mulWord(d, 255 - (s >> 24)));
            });
            return;
        case BlendKind::Alpha:
            blendPixels(src, dst, n, [](uint32_t s, uint32_t d) {
                const uint32_t a = s >> 24;
                return addSat(mulWord(s, a), mulWord(d, 255 - a));
            });
            return;
        case BlendKind::Additive:
            blendPixels(src, dst, n,
                        [](uint32_t s, uint32_t d) { return addSat(mulWord(s, s >> 24), d); });
            return;
        case BlendKind::Other:
            break;
    }
    for (int i = 0; i < n; ++i) {
        // Channels in the order r, g, b, a.
        const uint32_t s[4] = {(src[i] >> 16) & 255, (src[i] >> 8) & 255, src[i] & 255,
                               src[i] >> 24};
        const uint32_t d[4] = {(dst[i] >> 16) & 255, (dst[i] >> 8) & 255, dst[i] & 255,
                               dst[i] >> 24};
        uint32_t out[4];
        for (int c = 0; c < 4; ++c) {
            const uint32_t v =
                mul255(s[c], factor(bf.src, c, s, d)) + mul255(d[c], factor(bf.dst, c, s, d));
            out[c] = std::min<uint32_t>(v, 255);
        }
        dst[i] = SoftwareRaster::toArgb(static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]),
                                        static_cast<uint8_t>(out[2]), static_cast<uint8_t>(out[3]));
    }
}

// GL's window coordinates of a design point, snapped.
struct Snapped {
    int64_t x, y;
    bool ok;
};

Snapped snap(const SoftwareRaster::Viewport& vp, float x, float y) {
    // As the vertex stage and the viewport transform compute it.
    const float ndcX = x * (2.0f / vp.designWidth) - 1.0f;
    const float ndcY = y * (2.0f / vp.designHeight) - 1.0f;
    const float hw = static_cast<float>(vp.width) * 0.5f, hh = static_cast<float>(vp.height) * 0.5f;
    const float wx = ndcX * hw + (static_cast<float>(vp.x0) + hw);
    const float wy = ndcY * hh + (static_cast<float>(vp.y0) + hh);
    if (!(wx == wx) || !(wy == wy)) return Snapped{0, 0, false};
    const float cx = std::clamp(wx, -kFar, kFar), cy = std::clamp(wy, -kFar, kFar);
    return Snapped{roundToInt(static_cast<double>(cx) * kSub),
                   roundToInt(static_cast<double>(cy) * kSub), true};
}

}  // namespace

// Where a row of pixels starts in texture and colour terms.
struct SoftwareRaster::Span {
    double u, v, du, dv;  // texture coordinates at the first pixel centre, and per pixel
    float r, g, b, a;     // vertex colour (0..1) at the first pixel centre
    float dr, dg, db, da;
    bool flatColor;  // the colour is the same along the whole span
};

void SoftwareRaster::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    _frame = SoftwareFrame{_pixels.data(), width, height, width};
}

uint32_t SoftwareRaster::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[static_cast<size_t>(_height - 1 - y) * _width + x];
}

void SoftwareRaster::fill(const PixelRect& rect, uint32_t argb) {
    const PixelRect r = rect.intersect(PixelRect{0, 0, _width, _height});
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) std::fill(row(y) + r.x0, row(y) + r.x1, argb);
}

void SoftwareRaster::draw(const Draw& d) {
    const PixelRect clip = d.clip.intersect(PixelRect{0, 0, _width, _height});
    if (clip.empty() || !d.vertices || !d.indices || !d.texture.rgba) return;
    const V3F_C4B_T2F* v = d.vertices;
    const uint16_t* idx = d.indices;
    // The clip in design points, two pixels wider: geometry wholly outside
    // it is passed over before any setup (a damaged rectangle redraws runs
    // of a batch of which most lies elsewhere).
    const Viewport& vp = d.viewport;
    const float ppx = static_cast<float>(vp.width) / vp.designWidth,
                ppy = static_cast<float>(vp.height) / vp.designHeight;
    const float left = static_cast<float>(clip.x0 - vp.x0 - 2) / ppx,
                right = static_cast<float>(clip.x1 - vp.x0 + 2) / ppx,
                bottom = static_cast<float>(clip.y0 - vp.y0 - 2) / ppy,
                top = static_cast<float>(clip.y1 - vp.y0 + 2) / ppy;
    auto outside = [&](const uint16_t* corner, int count) {
        bool l = true, r = true, b = true, t = true;
        for (int k = 0; k < count; ++k) {
            const V3F_C4B_T2F& p = v[corner[k]];
            l = l && p.x < left;
            r = r && p.x > right;
            b = b && p.y < bottom;
            t = t && p.y > top;
        }
        return l || r || b || t;
    };
    size_t i = 0;
    while (i + 3 <= d.indexCount) {
        if (i + 6 <= d.indexCount && idx[i + 3] == idx[i + 2] && idx[i + 4] == idx[i + 1]) {
            const uint16_t quadCorners[4] = {idx[i], idx[i + 1], idx[i + 2], idx[i + 5]};
            if (outside(quadCorners, 4)) {
                i += 6;
                continue;
            }
        } else if (outside(idx + i, 3)) {
            i += 3;
            continue;
        }
        // Two triangles of a quad as drawQuads makes them, (bl, br, tl) and
        // (tl, br, tr), upright and with the texture upright in it: drawn
        // as one rectangle, which covers exactly the pixels of the pair.
        if (i + 6 <= d.indexCount && idx[i + 3] == idx[i + 2] && idx[i + 4] == idx[i + 1]) {
            const V3F_C4B_T2F &bl = v[idx[i]], &br = v[idx[i + 1]], &tl = v[idx[i + 2]],
                              &tr = v[idx[i + 5]];
            if (bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && bl.u == tl.u &&
                br.u == tr.u && bl.v == br.v && tl.v == tr.v && bl.color == br.color &&
                bl.color == tl.color && bl.color == tr.color) {
                drawQuad(d, &bl, &tr, clip);
                i += 6;
                continue;
            }
            // Turned or sheared but still a parallelogram, in position and in
            // the texture, of one colour (a spinning spark): one plane fits
            // both triangles, so it is drawn as one shape (the same pixels).
            const Snapped sbl = snap(d.viewport, bl.x, bl.y), sbr = snap(d.viewport, br.x, br.y),
                          stl = snap(d.viewport, tl.x, tl.y), str = snap(d.viewport, tr.x, tr.y);
            if (str.x - stl.x == sbr.x - sbl.x && str.y - stl.y == sbr.y - sbl.y &&
                tr.u - tl.u == br.u - bl.u && tr.v - tl.v == br.v - bl.v && bl.color == br.color &&
                bl.color == tl.color && bl.color == tr.color) {
                const V3F_C4B_T2F* corners[4] = {&bl, &br, &tr, &tl};
                drawConvex(d, corners, 4, clip);
                i += 6;
                continue;
            }
        }
        const V3F_C4B_T2F* corners[3] = {&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]]};
        drawConvex(d, corners, 3, clip);
        i += 3;
    }
}

void SoftwareRaster::drawQuad(const Draw& d, const V3F_C4B_T2F* bl, const V3F_C4B_T2F* tr,
                              const PixelRect& clip) {
    const Snapped a = snap(d.viewport, bl->x, bl->y), b = snap(d.viewport, tr->x, tr->y);
    if (!a.ok || !b.ok || a.x == b.x || a.y == b.y) return;
    // Left and right, bottom and top, whichever way round the quad is.
    const bool flipX = a.x > b.x, flipY = a.y > b.y;
    const int64_t xl = flipX ? b.x : a.x, xr = flipX ? a.x : b.x;
    const int64_t yb = flipY ? b.y : a.y, yt = flipY ? a.y : b.y;
    const double ul = flipX ? tr->u : bl->u, ur = flipX ? bl->u : tr->u;
    const double vb = flipY ? tr->v : bl->v, vt = flipY ? bl->v : tr->v;
    // Pixel centres c with left <= c < right, bottom <= c < top.
    const int x0 = clampInt(ceilDiv(xl - kHalf, kSub), clip.x0, clip.x1);
    const int x1 = clampInt(ceilDiv(xr - kHalf, kSub), clip.x0, clip.x1);
    const int y0 = clampInt(ceilDiv(yb - kHalf, kSub), clip.y0, clip.y1);
    const int y1 = clampInt(ceilDiv(yt - kHalf, kSub), clip.y0, clip.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const double fxl = static_cast<double>(xl) / kSub, fxr = static_cast<double>(xr) / kSub;
    const double fyb = static_cast<double>(yb) / kSub, fyt = static_cast<double>(yt) / kSub;
    const double dudx = (ur - ul) / (fxr - fxl), dvdy = (vt - vb) / (fyt - fyb);
    Span s;
    s.du = dudx;
    s.dv = 0;
    s.u = ul + (x0 + 0.5 - fxl) * dudx;
    const Color4B c = bl->color;
    s.r = c.r / 255.0f;
    s.g = c.g / 255.0f;
    s.b = c.b / 255.0f;
    s.a = c.a / 255.0f;
    s.dr = s.dg = s.db = s.da = 0;
    s.flatColor = true;
    for (int y = y0; y < y1; ++y) {
        s.v = vb + (y + 0.5 - fyb) * dvdy;
        shadeSpan(d, s, row(y) + x0, x1 - x0);
    }
}

void SoftwareRaster::drawConvex(const Draw& d, const V3F_C4B_T2F* const* corners, int count,
                                const PixelRect& clip) {
    Snapped sv[4];
    const V3F_C4B_T2F* pv[4];
    for (int k = 0; k < count; ++k) {
        pv[k] = corners[k];
        sv[k] = snap(d.viewport, pv[k]->x, pv[k]->y);
        if (!sv[k].ok) return;
    }
    const int64_t area =
        (sv[1].x - sv[0].x) * (sv[2].y - sv[0].y) - (sv[2].x - sv[0].x) * (sv[1].y - sv[0].y);
    if (area == 0) return;
    // Counter-clockwise (y up) from here on: the inside is left of each edge.
    if (area < 0) {
        std::reverse(sv + 1, sv + count);
        std::reverse(pv + 1, pv + count);
    }
    const Snapped &s0 = sv[0], &s1 = sv[1], &s2 = sv[2];
    struct Edge {
        int64_t dx, dy, x, y, bias;
    } edges[4];
    for (int e = 0; e < count; ++e) {
        const Snapped &from = sv[e], &to = sv[(e + 1) % count];
        Edge& E = edges[e];
        E.dx = to.x - from.x;
        E.dy = to.y - from.y;
        E.x = from.x;
        E.y = from.y;
        // A centre exactly on a left or bottom edge is inside.
        E.bias = (E.dy < 0 || (E.dy == 0 && E.dx > 0)) ? 1 : 0;
    }
    int64_t minY = s0.y, maxY = s0.y, minX = s0.x, maxX = s0.x;
    for (int k = 1; k < count; ++k) {
        minY = std::min(minY, sv[k].y);
        maxY = std::max(maxY, sv[k].y);
        minX = std::min(minX, sv[k].x);
        maxX = std::max(maxX, sv[k].x);
    }
    const int yFrom = clampInt(floorDiv(minY - kHalf, kSub), clip.y0, clip.y1);
    const int yTo = clampInt(floorDiv(maxY - kHalf, kSub) + 1, clip.y0, clip.y1);
    const int xFrom = clampInt(floorDiv(minX - kHalf, kSub), clip.x0, clip.x1);
    const int xTo = clampInt(floorDiv(maxX - kHalf, kSub) + 1, clip.x0, clip.x1);
    if (yFrom >= yTo || xFrom >= xTo) return;

    // Attribute planes over window pixels: f(x, y) = f0 + fx (x - x0) + fy (y - y0).
    const double x0 = static_cast<double>(s0.x) / kSub, y0 = static_cast<double>(s0.y) / kSub;
    const double ex1 = static_cast<double>(s1.x - s0.x) / kSub,
                 ey1 = static_cast<double>(s1.y - s0.y) / kSub;
    const double ex2 = static_cast<double>(s2.x - s0.x) / kSub,
                 ey2 = static_cast<double>(s2.y - s0.y) / kSub;
    const double det = ex1 * ey2 - ex2 * ey1;
    struct Plane {
        double f0, fx, fy;
        double at(double x, double y, double ox, double oy) const {
            return f0 + fx * (x - ox) + fy * (y - oy);
        }
    };
    auto plane = [&](double f0, double f1, double f2) {
        const double a = f1 - f0, b = f2 - f0;
        return Plane{f0, (a * ey2 - b * ey1) / det, (b * ex1 - a * ex2) / det};
    };
    const Plane pu = plane(pv[0]->u, pv[1]->u, pv[2]->u);
    const Plane pvv = plane(pv[0]->v, pv[1]->v, pv[2]->v);
    const Plane pr = plane(pv[0]->color.r / 255.0, pv[1]->color.r / 255.0, pv[2]->color.r / 255.0);
    const Plane pg = plane(pv[0]->color.g / 255.0, pv[1]->color.g / 255.0, pv[2]->color.g / 255.0);
    const Plane pb = plane(pv[0]->color.b / 255.0, pv[1]->color.b / 255.0, pv[2]->color.b / 255.0);
    const Plane pa = plane(pv[0]->color.a / 255.0, pv[1]->color.a / 255.0, pv[2]->color.a / 255.0);
    const bool flat = pv[0]->color == pv[1]->color && pv[0]->color == pv[2]->color;

    // Where each edge lets a row start or end: the least pixel i with
    // A i + C >= 0 (C for the row's centres), found once and then stepped
    // from row to row in integers (C grows by a constant dC a row: with
    // dC = A k + m, 0 <= m < A, the bound moves by -k, or one more when
    // the remainder at it passes A).
    struct Bound {
        int64_t A, C, dC;  // for A = 0 only C's sign counts
        int64_t at, rest;  // the bound and A at + C there (0 <= rest < A)
        int64_t k, m;
        int side;  // 1 a start, -1 an end, 0 none (an edge along the row)
    } bounds[4];
    for (int e = 0; e < count; ++e) {
        const Edge& E = edges[e];
        const int64_t a = -E.dy * kSub;
        const int64_t py = static_cast<int64_t>(yFrom) * kSub + kHalf;
        const int64_t c = E.dx * (py - E.y) - E.dy * (kHalf - E.x) + E.bias - 1;
        const int64_t dc = E.dx * kSub;
        // E(i) = a i + c over the row's pixel centres; inside when >= 0.
        Bound& B = bounds[e];
        B.side = a > 0 ? 1 : a < 0 ? -1 : 0;
        B.A = a > 0 ? a : -a;
        B.C = a >= 0 ? c : -c - 1;
        B.dC = a >= 0 ? dc : -dc;
        if (B.side != 0) {
            B.at = firstInside(B.A, B.C);
            B.rest = B.A * B.at + B.C;
            B.k = floorDiv(B.dC, B.A);
            B.m = B.dC - B.A * B.k;
        }
    }
    for (int y = yFrom; y < yTo; ++y) {
        int64_t lo = xFrom, hi = xTo;
        for (int e = 0; e < count; ++e) {
            Bound& B = bounds[e];
            if (y != yFrom) {
                B.C += B.dC;
                if (B.side != 0) {
                    B.at -= B.k;
                    B.rest += B.m;
                    if (B.rest >= B.A) {
                        B.rest -= B.A;
                        --B.at;
                    }
                }
            }
            if (B.side > 0)
                lo = std::max(lo, B.at);
            else if (B.side < 0)
                hi = std::min(hi, B.at);
            else if (B.C < 0)
                hi = lo;
        }
        if (lo >= hi) continue;
        const double cx = static_cast<double>(lo) + 0.5, cy = static_cast<double>(y) + 0.5;
        Span s;
        s.u = pu.at(cx, cy, x0, y0);
        s.v = pvv.at(cx, cy, x0, y0);
        s.du = pu.fx;
        s.dv = pvv.fx;
        s.flatColor = flat;
        if (flat) {
            const Color4B c = pv[0]->color;
            s.r = c.r / 255.0f;
            s.g = c.g / 255.0f;
            s.b = c.b / 255.0f;
            s.a = c.a / 255.0f;
            s.dr = s.dg = s.db = s.da = 0;
        } else {
            s.r = static_cast<float>(pr.at(cx, cy, x0, y0));
            s.g = static_cast<float>(pg.at(cx, cy, x0, y0));
            s.b = static_cast<float>(pb.at(cx, cy, x0, y0));
            s.a = static_cast<float>(pa.at(cx, cy, x0, y0));
            s.dr = static_cast<float>(pr.fx);
            s.dg = static_cast<float>(pg.fx);
            s.db = static_cast<float>(pb.fx);
            s.da = static_cast<float>(pa.fx);
        }
        shadeSpan(d, s, row(y) + lo, static_cast<int>(hi - lo));
    }
}

namespace {

// Texels first + i (i < n) of one texture row; columns off the picture take
// its edge texel (clamp to edge).
void fetchRow(const uint8_t* row, int width, int64_t first, uint32_t* out, int n) {
    int i = 0;
    for (; i < n && first + i < 0; ++i) out[i] = texel(row, 0);
    const int inside = static_cast<int>(std::clamp<int64_t>(width - first, i, n));
    const uint8_t* from = row + (first + i) * 4;
    uint32_t* to = out + i;
    texelPixels(from, from, to, inside - i, [](uint32_t t, uint32_t) { return argbOfRaw(t); });
    for (i = inside; i < n; ++i) out[i] = texel(row, width - 1);
}

// The same mixed with a second row by wy / 256.
void fetchRows(const uint8_t* rowA, const uint8_t* rowB, uint32_t wy, int width, int64_t first,
               uint32_t* out, int n, bool lanes) {
    (void)lanes;
    int i = 0;
    for (; i < n && first + i < 0; ++i) out[i] = lerpWord(texel(rowA, 0), texel(rowB, 0), wy);
    const int inside = static_cast<int>(std::clamp<int64_t>(width - first, i, n));
    const uint8_t* a = rowA + (first + i) * 4;
    const uint8_t* b = rowB + (first + i) * 4;
    uint32_t* to = out + i;
#ifdef GLEAMDROP_PIXEL_LANES
    if (lanes)
        mixRowsLanes<true>(a, b, wy, to, inside - i);
    else
#endif
        texelPixels(a, b, to, inside - i,
                    [wy](uint32_t ta, uint32_t tb) { return argbOfRaw(lerpWord(ta, tb, wy)); });
    for (i = inside; i < n; ++i)
        out[i] = lerpWord(texel(rowA, width - 1), texel(rowB, width - 1), wy);
}

// Narrows [lo, hi) to the pixels i with 0 <= s0 + ds i < limit.
void insideRun(int64_t s0, int64_t ds, int64_t limit, int& lo, int& hi) {
    // Mostly the whole run is inside (a sprite's texels away from the
    // picture's edges): a straight line is inside where both its ends are.
    if (lo < hi) {
        const int64_t first = s0 + ds * lo, last = s0 + ds * (hi - 1);
        if (first >= 0 && first < limit && last >= 0 && last < limit) return;
    }
    // Each bound is the least i with A i + C >= 0, which firstInside finds
    // without a 64-bit division (once a span, they add up).
    int64_t from = lo, to = hi;
    if (ds == 0) {
        if (s0 < 0 || s0 >= limit) to = from;
    } else if (ds > 0) {
        from = std::max(from, firstInside(ds, s0));      // s0 + ds i >= 0
        to = std::min(to, firstInside(ds, s0 - limit));  // s0 + ds i >= limit
    } else {
        const int64_t m = -ds;
        to = std::min(to, firstInside(m, -s0 - 1));             // s0 - m i < 0
        from = std::max(from, firstInside(m, limit - s0 - 1));  // s0 - m i < limit
    }
    from = std::min<int64_t>(from, hi);
    lo = static_cast<int>(from);
    hi = static_cast<int>(std::clamp<int64_t>(to, from, hi));
}

// Bilinear samples for n <= kChunk pixels whose texel coordinates (in
// 1/65536 texel) start at (fu, fv) and step by (du, dv), every sample and
// its right and lower neighbours inside the picture. In three passes, so
// that the two without memory gathers vectorise: where each sample is, the
// texels, and the filtering.
void sampleLinearInside(const uint8_t* __restrict rgba, int width, int32_t fu, int32_t fv,
                        int32_t du, int32_t dv, uint32_t* __restrict out, int n) {
    alignas(16) int32_t at[kChunk];
    alignas(16) uint32_t wx[kChunk], wy[kChunk], t00[kChunk], t10[kChunk], t01[kChunk], t11[kChunk];
    const int blocks = n & ~7;
    auto place = [&](int i) {
        const int32_t u = fu + du * i, v = fv + dv * i;
        at[i] = (v >> kTexBits) * width + (u >> kTexBits);
        wx[i] = static_cast<uint32_t>(u >> 8) & 255;
        wy[i] = static_cast<uint32_t>(v >> 8) & 255;
    };
    for (int i = 0; i < blocks; i += 8)
        for (int k = 0; k < 8; ++k) place(i + k);
    for (int i = blocks; i < n; ++i) place(i);
    const size_t below = static_cast<size_t>(width) * 4;
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = rgba + static_cast<size_t>(at[i]) * 4;
        t00[i] = rawTexel(p);
        t10[i] = rawTexel(p + 4);
        t01[i] = rawTexel(p + below);
        t11[i] = rawTexel(p + below + 4);
    }
    auto filter = [&](int i) {
        out[i] = argbOfRaw(
            lerpWord(lerpWord(t00[i], t10[i], wx[i]), lerpWord(t01[i], t11[i], wx[i]), wy[i]));
    };
    for (int i = 0; i < blocks; i += 8)
        for (int k = 0; k < 8; ++k) filter(i + k);
    for (int i = blocks; i < n; ++i) filter(i);
}

// Bilinear samples for n <= kChunk pixels along one pair of texture rows
// (an upright picture drawn scaled, at most two texels a pixel): the rows
// are mixed once for the texels the span reaches, then each pixel mixes
// two neighbours of that one row.
void sampleLinearAlongRows(const uint8_t* rowA, const uint8_t* rowB, uint32_t wy, int width,
                           int64_t su, int64_t dsu, uint32_t* __restrict out, int n, bool lanes) {
    alignas(16) uint32_t mixed[2 * kChunk + 4];
    const int wMax = width - 1;
    const int64_t first = su >> kTexBits, last = (su + dsu * (n - 1)) >> kTexBits;
    const int x0 = clampInt(std::min(first, last), 0, wMax);
    const int x1 = clampInt(std::max(first, last) + 1, 0, wMax);
    auto pixel = [&](int i) {
        const int64_t fu = su + dsu * i;
        const int64_t xi = fu >> kTexBits;
        const uint32_t wx = static_cast<uint32_t>((fu >> 8) & 255);
        const uint32_t a = mixed[clampInt(xi, 0, wMax) - x0];
        const uint32_t b = mixed[clampInt(xi + 1, 0, wMax) - x0];
        out[i] = argbOfRaw(lerpWord(a, b, wx));
    };
#ifdef GLEAMDROP_PIXEL_LANES
    if (lanes) {
        mixRowsLanes<false>(rowA + static_cast<size_t>(x0) * 4, rowB + static_cast<size_t>(x0) * 4,
                            wy, mixed, x1 - x0 + 1);
        // Where both texels of a pixel lie inside the row they are
        // neighbours in `mixed`: two pixels at a time in the lanes.
        int lo = 0, hi = n;
        insideRun(su, dsu, int64_t(wMax) << kTexBits, lo, hi);
        if (lo >= hi) lo = hi = n;
        for (int i = 0; i < lo; ++i) pixel(i);
        auto mix = [&](int i) {
            const int64_t fu = su + dsu * i;
            const uint32_t wx = static_cast<uint32_t>((fu >> 8) & 255);
            const Lanes m = widenTwo(mixed + ((fu >> kTexBits) - x0)) * mixWeights(wx);
            return (m + __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3) + 128) >> 8;
        };
        int i = lo;
        for (; i + 2 <= hi; i += 2) {
            const Lanes m =
                swapRedBlue(__builtin_shufflevector(mix(i), mix(i + 1), 0, 1, 2, 3, 8, 9, 10, 11));
            const Bytes8 o = __builtin_convertvector(m, Bytes8);
            std::memcpy(out + i, &o, 8);
        }
        for (; i < n; ++i) pixel(i);
        return;
    }
#endif
    (void)lanes;
    texelPixels(rowA + static_cast<size_t>(x0) * 4, rowB + static_cast<size_t>(x0) * 4, mixed,
                x1 - x0 + 1, [wy](uint32_t a, uint32_t b) { return lerpWord(a, b, wy); });
    for (int i = 0; i < n; ++i) pixel(i);
}

#ifdef GLEAMDROP_PIXEL_LANES
// Source lanes (destination channel order) over destination lanes, for
// the blends the fused paths know; as blendSpan.
template <BlendKind K>
inline Lanes blendLanes(Lanes s, Lanes d) {
    if constexpr (K == BlendKind::Replace) {
        return s;
    } else if constexpr (K == BlendKind::Premultiplied) {
        return addSatLanes(s, mulLanes(d, 255 - alphaLanes(s)));
    } else if constexpr (K == BlendKind::Alpha) {
        const Lanes a = alphaLanes(s);
        return addSatLanes(mulLanes(s, a), mulLanes(d, 255 - a));
    } else {
        return addSatLanes(mulLanes(s, alphaLanes(s)), d);
    }
}

// dst[i] = blend(src[i] times the colour (destination channel order in
// lanes 0-3 and 4-7), dst[i]) for words src[i], two pixels at a time. src
// may be dst.
template <BlendKind K, bool Tinted>
void tintBlendWords(const uint32_t* src, uint32_t* dst, int n, Lanes colour) {
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        Lanes s = widenTwo(src + i);
        if constexpr (Tinted) s = mulLanes(s, colour);
        Lanes o;
        if constexpr (K == BlendKind::Replace)
            o = s;
        else
            o = blendLanes<K>(s, widenTwo(dst + i));
        const Bytes8 b = __builtin_convertvector(o, Bytes8);
        std::memcpy(dst + i, &b, 8);
    }
    if (i < n) {
        Lanes s = widenOne(src + i);
        if constexpr (Tinted) s = mulLanes(s, colour);
        narrowOne(K == BlendKind::Replace ? s : blendLanes<K>(s, widenOne(dst + i)), dst + i);
    }
}

// count (1 or 2) source pixels in texel channel order, times the colour
// (the same order) and blended into dst. Blended in texel order: the
// destination is turned to it and back, which costs less than turning
// every source pixel first.
template <BlendKind K, bool Tinted>
inline void putTexelLanes(Lanes s, uint32_t* dst, int count, Lanes colour) {
    if constexpr (Tinted) s = mulLanes(s, colour);
    Lanes o;
    if constexpr (K == BlendKind::Replace) {
        o = swapRedBlue(s);
    } else {
        const Lanes d = count == 2 ? widenTwo(dst) : widenOne(dst);
        o = swapRedBlue(blendLanes<K>(s, swapRedBlue(d)));
    }
    const Bytes8 b = __builtin_convertvector(o, Bytes8);
    std::memcpy(dst, &b, static_cast<size_t>(count) * 4);
}

// Bilinear samples as sampleLinearInside makes them (the same conditions:
// every sample and its right and lower neighbours inside the picture),
// times the colour (in texel channel order) and blended straight into dst,
// two pixels at a time: the turned sparks of a pop, in one pass with no
// scratch.
template <BlendKind K, bool Tinted>
void linearTintBlend(const uint8_t* rgba, int width, int32_t fu, int32_t fv, int32_t du, int32_t dv,
                     Lanes colour, uint32_t* dst, int n) {
    const size_t below = static_cast<size_t>(width) * 4;
    auto sample = [&](int i) {
        const int32_t u = fu + du * i, v = fv + dv * i;
        const uint8_t* p =
            rgba + static_cast<size_t>((v >> kTexBits) * width + (u >> kTexBits)) * 4;
        return bilinearLanes(p, below, static_cast<uint32_t>(u >> 8) & 255,
                             static_cast<uint32_t>(v >> 8) & 255);
    };
    int i = 0;
    for (; i + 2 <= n; i += 2)
        putTexelLanes<K, Tinted>(
            __builtin_shufflevector(sample(i), sample(i + 1), 0, 1, 2, 3, 8, 9, 10, 11), dst + i, 2,
            colour);
    if (i < n) putTexelLanes<K, Tinted>(sample(i), dst + i, 1, colour);
}

// A texture row drawn texel for pixel (a picture at its size), n texels
// from `texels`, times the colour (texel channel order) and blended into
// dst in one pass.
template <BlendKind K, bool Tinted>
void texelTintBlend(const uint8_t* texels, uint32_t* dst, int n, Lanes colour) {
    int i = 0;
    for (; i + 2 <= n; i += 2)
        putTexelLanes<K, Tinted>(widenTwo(texels + 4 * i), dst + i, 2, colour);
    if (i < n) putTexelLanes<K, Tinted>(widenOne(texels + 4 * i), dst + i, 1, colour);
}

// The fused paths for one draw: its blend and whether it has a colour
// other than white, picked once per span.
struct FusedPaths {
    void (*words)(const uint32_t*, uint32_t*, int, Lanes) = nullptr;
    void (*linear)(const uint8_t*, int, int32_t, int32_t, int32_t, int32_t, Lanes, uint32_t*,
                   int) = nullptr;
    void (*texels)(const uint8_t*, uint32_t*, int, Lanes) = nullptr;
};
template <BlendKind K>
FusedPaths fusedFor(bool tinted) {
    if (tinted)
        return FusedPaths{&tintBlendWords<K, true>, &linearTintBlend<K, true>,
                          &texelTintBlend<K, true>};
    return FusedPaths{&tintBlendWords<K, false>, &linearTintBlend<K, false>,
                      &texelTintBlend<K, false>};
}
FusedPaths fusedPaths(BlendKind kind, bool tinted) {
    switch (kind) {
        case BlendKind::Replace:
            return fusedFor<BlendKind::Replace>(tinted);
        case BlendKind::Premultiplied:
            return fusedFor<BlendKind::Premultiplied>(tinted);
        case BlendKind::Alpha:
            return fusedFor<BlendKind::Alpha>(tinted);
        case BlendKind::Additive:
            return fusedFor<BlendKind::Additive>(tinted);
        case BlendKind::Other:
            break;
    }
    return FusedPaths{};
}
#endif

}  // namespace

void SoftwareRaster::shadeSpan(const Draw& d, const Span& s0, uint32_t* dst, int count) {
    const Texture& t = d.texture;
    const bool replace = d.blend == BlendFunc::DISABLE;
    const bool white = s0.flatColor && s0.r == 1.0f && s0.g == 1.0f && s0.b == 1.0f && s0.a == 1.0f;
    const size_t rowBytes = static_cast<size_t>(t.width) * 4;
    auto rowOf = [&](int y) { return t.rgba + static_cast<size_t>(y) * rowBytes; };
    // One vertex colour as 8-bit channels: the fragment is colour times
    // texel, rounded to 8 bits; with one colour that is exactly
    // round(colour * texel / 255).
    const uint32_t cr = static_cast<uint32_t>(roundToInt(s0.r * 255.0f)),
                   cg = static_cast<uint32_t>(roundToInt(s0.g * 255.0f)),
                   cb = static_cast<uint32_t>(roundToInt(s0.b * 255.0f)),
                   ca = static_cast<uint32_t>(roundToInt(s0.a * 255.0f));
#ifdef GLEAMDROP_PIXEL_LANES
    // One colour, the usual program and a common blend: colour and blend
    // in one pass with the sampling where it can be, in 16-bit lanes.
    FusedPaths fused;
    const auto c16 = [](uint32_t c) { return static_cast<uint16_t>(c); };
    const Lanes colour{c16(cb), c16(cg), c16(cr), c16(ca), c16(cb), c16(cg), c16(cr), c16(ca)};
    // (A copy that is neither tinted nor blended is done when sampled.)
    if (_lanes && s0.flatColor && d.shading == Shading::Color && !(replace && white))
        fused = fusedPaths(kindOf(d.blend), !white);
#endif
    // The pixels [from, to) of out: times the vertex colour, the grey
    // program, blended into dst (out is dst when nothing is blended).
    auto finish = [&](const Span& s, uint32_t* out, uint32_t* to, int from, int end) {
        const int n = end - from;
        if (n <= 0) return;
#ifdef GLEAMDROP_PIXEL_LANES
        if (fused.words) {
            fused.words(out + from, to + from, n, colour);
            return;
        }
#endif
        if (!white && s.flatColor) {
            mapPixels(out + from, n, [=](uint32_t p) {
                return (mul255(p >> 24, ca) << 24) | (mul255((p >> 16) & 255, cr) << 16) |
                       (mul255((p >> 8) & 255, cg) << 8) | mul255(p & 255, cb);
            });
        } else if (!white) {
            for (int i = from; i < end; ++i) {
                const float k = static_cast<float>(i);
                auto ch = [](uint32_t tx, float c) {
                    const float v = std::clamp(c, 0.0f, 1.0f) * static_cast<float>(tx) + 0.5f;
                    return static_cast<uint32_t>(v);
                };
                const uint32_t p = out[i];
                out[i] = (ch(p >> 24, s.a + k * s.da) << 24) |
                         (ch((p >> 16) & 255, s.r + k * s.dr) << 16) |
                         (ch((p >> 8) & 255, s.g + k * s.dg) << 8) | ch(p & 255, s.b + k * s.db);
            }
        }
        if (d.shading == Shading::Gray) {
            mapPixels(out + from, n, [](uint32_t p) {
                const uint32_t g =
                    (((p >> 16) & 255) * 299 + ((p >> 8) & 255) * 587 + (p & 255) * 114 + 500) /
                    1000;
                return (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
            });
        }
        if (!replace) blendSpan(d.blend, out + from, to + from, n);
    };
    // The source colours before blending; on the stack, as bands of one
    // frame are drawn on several threads at once.
    alignas(16) uint32_t scratch[kChunk];
    Span s = s0;
    while (count > 0) {
        const int n = std::min(count, kChunk);
        uint32_t* out = replace ? dst : scratch;
        // Texture coordinates in 1/65536 texel from the first texel's edge;
        // linear filtering samples around texel centres, half a texel on.
        const double texU = s.u * t.width - (t.linear ? 0.5 : 0.0);
        const double texV = s.v * t.height - (t.linear ? 0.5 : 0.0);
        const double lim = 1.0e9;
        const int64_t su = roundToInt(std::clamp(texU * 65536.0, -lim, lim));
        const int64_t dsu = roundToInt(std::clamp(s.du * t.width * 65536.0, -lim, lim));
        const int64_t sv = roundToInt(std::clamp(texV * 65536.0, -lim, lim));
        const int64_t dsv = roundToInt(std::clamp(s.dv * t.height * 65536.0, -lim, lim));
        const int wMax = t.width - 1, hMax = t.height - 1;
        const int64_t one = int64_t(1) << kTexBits;
        if (dsv == 0 && dsu == one && (!t.linear || (su & 0xFFFF) == 0)) {
            // Texel for pixel along one texture row (a picture drawn at its
            // size): copies, mixed with the next row when the picture sits
            // between texel rows.
            const int64_t yy = sv >> kTexBits;
            const uint32_t wy = t.linear ? static_cast<uint32_t>((sv >> 8) & 255) : 0;
            const uint8_t* rowA = rowOf(clampInt(yy, 0, hMax));
            const int64_t first = su >> kTexBits;
            bool drawn = false;
#ifdef GLEAMDROP_PIXEL_LANES
            if (fused.texels && wy == 0 && first >= 0 && first + n <= t.width) {
                fused.texels(rowA + first * 4, dst, n, swapRedBlue(colour));
                drawn = true;
            }
#endif
            if (!drawn) {
                if (wy == 0)
                    fetchRow(rowA, t.width, first, out, n);
                else
                    fetchRows(rowA, rowOf(clampInt(yy + 1, 0, hMax)), wy, t.width, first, out, n,
                              _lanes);
                finish(s, out, dst, 0, n);
            }
        } else if (t.linear && dsv == 0 && dsu <= 2 * one && dsu >= -2 * one) {
            const int64_t yy = sv >> kTexBits;
            sampleLinearAlongRows(rowOf(clampInt(yy, 0, hMax)), rowOf(clampInt(yy + 1, 0, hMax)),
                                  static_cast<uint32_t>((sv >> 8) & 255), t.width, su, dsu, out, n,
                                  _lanes);
            finish(s, out, dst, 0, n);
        } else if (!t.linear) {
            for (int i = 0; i < n; ++i) {
                const int x = clampInt((su + dsu * i) >> kTexBits, 0, wMax);
                const int y = clampInt((sv + dsv * i) >> kTexBits, 0, hMax);
                out[i] = texel(rowOf(y), x);
            }
            finish(s, out, dst, 0, n);
        } else {
            // The pixels whose samples and their neighbours lie inside the
            // picture are a run: filtered without clamping, in 32 bits.
            int lo = 0, hi = n;
            insideRun(su, dsu, int64_t(wMax) << kTexBits, lo, hi);
            insideRun(sv, dsv, int64_t(hMax) << kTexBits, lo, hi);
            if (lo >= hi) lo = hi = n;
            const auto fu = static_cast<int32_t>(su + dsu * lo),
                       fv = static_cast<int32_t>(sv + dsv * lo);
#ifdef GLEAMDROP_PIXEL_LANES
            if (fused.linear && lo < hi)
                fused.linear(t.rgba, t.width, fu, fv, static_cast<int32_t>(dsu),
                             static_cast<int32_t>(dsv), swapRedBlue(colour), dst + lo, hi - lo);
            else
#endif
                if (lo < hi)
                sampleLinearInside(t.rgba, t.width, fu, fv, static_cast<int32_t>(dsu),
                                   static_cast<int32_t>(dsv), out + lo, hi - lo);
            // The rest, clamped at the picture's edges.
            for (int i = 0; i < n; ++i) {
                if (i == lo) i = hi;
                if (i >= n) break;
                const int64_t fu = su + dsu * i, fv = sv + dsv * i;
                const int64_t xi = fu >> kTexBits, yi = fv >> kTexBits;
                const uint32_t wx = static_cast<uint32_t>((fu >> 8) & 255);
                const uint32_t wy = static_cast<uint32_t>((fv >> 8) & 255);
                const int xa = clampInt(xi, 0, wMax), xb = clampInt(xi + 1, 0, wMax);
                const uint8_t* ra = rowOf(clampInt(yi, 0, hMax));
                const uint8_t* rb = rowOf(clampInt(yi + 1, 0, hMax));
                out[i] = lerpWord(lerpWord(texel(ra, xa), texel(ra, xb), wx),
                                  lerpWord(texel(rb, xa), texel(rb, xb), wx), wy);
            }
#ifdef GLEAMDROP_PIXEL_LANES
            if (fused.linear) {
                finish(s, out, dst, 0, lo);
                finish(s, out, dst, hi, n);
            } else
#endif
                finish(s, out, dst, 0, n);
        }
        dst += n;
        count -= n;
        s.u += s.du * n;
        s.v += s.dv * n;
        if (!s.flatColor) {
            s.r += s.dr * n;
            s.g += s.dg * n;
            s.b += s.db * n;
            s.a += s.da * n;
        }
    }
}

}  // namespace eng
