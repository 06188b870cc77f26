// The software rasteriser's pixel paths, each over a whole 480 × 800
// window: an opaque picture copied texel for pixel (the background), a
// see-through picture blended at its size (tiles at rest), the same scaled
// (tiles bouncing), and small rotated sprites (sparks). items_per_second
// counts the pixels drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SoftwareRaster.h"

namespace {

// The window size is fixed because two benchmarks use a picture of exactly kW × kH, so that one
// texel falls on one pixel.
constexpr int kW = 480, kH = 800;

// Builds rows of four bytes per pixel, with the colours scaled by alpha as the premultiplied blend
// expects. In a see-through picture, x = 10, y = 20 gives alpha 70 + 60 = 130 and the bytes 5, 10,
// 15, 130. In an opaque one alpha is 255, the colours stay unscaled, and the cast keeps the low
// byte: x = 300 is stored as 44.
std::vector<uint8_t> picture(int w, int h, bool opaque) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const uint8_t a = opaque ? 255 : static_cast<uint8_t>((x * 7 + y * 3) & 255);
            p[0] = static_cast<uint8_t>(x * a / 255);
            p[1] = static_cast<uint8_t>(y * a / 255);
            p[2] = static_cast<uint8_t>((x ^ y) * a / 255);
            p[3] = a;
        }
    return px;
}

eng::V3F_C4B_T2F corner(float x, float y, float u, float v, eng::Color4B c) {
    eng::V3F_C4B_T2F p;
    p.x = x;
    p.y = y;
    p.u = u;
    p.v = v;
    p.color = c;
    return p;
}

// Quads as drawQuads lays them out: bl, br, tl, tr and two triangles.
struct Quads {
    std::vector<eng::V3F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    // The second quad starts at base 4 and gets the indices 4, 5, 6, 6, 5, 7. Indices are 16 bits
    // wide, so one batch must stay within 65,536 vertices; the sparks, the largest here, need
    // 2,640.
    void add(const eng::V3F_C4B_T2F& bl, const eng::V3F_C4B_T2F& br, const eng::V3F_C4B_T2F& tl,
             const eng::V3F_C4B_T2F& tr) {
        // Taken before the insert, while the size is still the index of the new bl.
        const auto base = static_cast<uint16_t>(vertices.size());
        vertices.insert(vertices.end(), {bl, br, tl, tr});
        for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + i));
    }
};

// Sizing the raster and filling the draw happen outside the timed loop. The draw holds raw
// pointers into px and quads, so both must outlive the loop and must not grow during it. Nothing
// clears the frame between rounds, so blended rounds draw over the previous result.
void run(benchmark::State& state, const std::vector<uint8_t>& px, int tw, int th,
         const Quads& quads, const eng::BlendFunc& blend, double pixelsPerFrame) {
    eng::SoftwareRaster raster;
    raster.resize(kW, kH);
    eng::SoftwareRaster::Draw d;
    d.vertices = quads.vertices.data();
    d.indices = quads.indices.data();
    d.indexCount = quads.indices.size();
    d.texture = eng::SoftwareRaster::Texture{px.data(), tw, th, true};
    d.blend = blend;
    d.viewport = eng::SoftwareRaster::Viewport{kW, kH, 0, 0, kW, kH};
    d.clip = eng::PixelRect{0, 0, kW, kH};
    for (auto _ : state) {
        raster.draw(d);
        benchmark::DoNotOptimize(raster.frame().pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixelsPerFrame));
}

void BM_RasterOpaquePictureAtItsSize(benchmark::State& state) {
    const std::vector<uint8_t> px = picture(kW, kH, true);
    // v is 1 at y = 0 and 0 at y = kH, so the first row of the picture lands at y = kH.
    Quads q;
    q.add(corner(0, 0, 0, 1, {}), corner(kW, 0, 1, 1, {}), corner(0, kH, 0, 0, {}),
          corner(kW, kH, 1, 0, {}));
    run(state, px, kW, kH, q, eng::BlendFunc::DISABLE, kW * kH);
}
BENCHMARK(BM_RasterOpaquePictureAtItsSize)->Unit(benchmark::kMicrosecond);

void BM_RasterBlendedPictureAtItsSize(benchmark::State& state) {
    const std::vector<uint8_t> px = picture(kW, kH, false);
    Quads q;
    q.add(corner(0, 0, 0, 1, {}), corner(kW, 0, 1, 1, {}), corner(0, kH, 0, 0, {}),
          corner(kW, kH, 1, 0, {}));
    run(state, px, kW, kH, q, eng::BlendFunc::ALPHA_PREMULTIPLIED, kW * kH);
}
BENCHMARK(BM_RasterBlendedPictureAtItsSize)->Unit(benchmark::kMicrosecond);

void BM_RasterBlendedPictureScaled(benchmark::State& state) {
    // Stretching 300 × 500 over 480 × 800 is a factor of 1.6 both ways, so texels and pixels no
    // longer pair up one to one.
    const std::vector<uint8_t> px = picture(300, 500, false);
    const eng::Color4B c(230, 230, 230, 230);
    Quads q;
    q.add(corner(0, 0, 0, 1, c), corner(kW, 0, 1, 1, c), corner(0, kH, 0, 0, c),
          corner(kW, kH, 1, 0, c));
    run(state, px, 300, 500, q, eng::BlendFunc::ALPHA_PREMULTIPLIED, kW * kH);
}
BENCHMARK(BM_RasterBlendedPictureScaled)->Unit(benchmark::kMicrosecond);

void BM_RasterRotatedSparks(benchmark::State& state) {
    const std::vector<uint8_t> px = picture(32, 32, false);
    Quads q;
    // 24 × 24 sparks at 30 degrees, 20 × 33 of them over the window.
    const float c = std::cos(0.52f) * 12, s = std::sin(0.52f) * 12;
    double area = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 20; ++x) {
            // The fractions keep the centres off whole pixels.
            const float cx = x * 24 + 12.3f, cy = y * 24 + 12.7f;
            const eng::Color4B col(200, 180, 90, 200);
            // Each corner is (±12, ±12) turned about the centre: with c ≈ 10.41 and s ≈ 5.96, bl
            // lies at about (-4.45, -16.38) from it. Corners reach past the 24-pixel spacing, so
            // neighbours overlap and the outer sparks cross the window edge.
            q.add(corner(cx - c + s, cy - s - c, 0, 1, col),
                  corner(cx + c + s, cy + s - c, 1, 1, col),
                  corner(cx - c - s, cy - s + c, 0, 0, col),
                  corner(cx + c - s, cy + s + c, 1, 0, col));
            // Counts the full 576 pixels of a spark, clipped or not: 660 sparks make 380,160.
            area += 24.0 * 24.0;
        }
    run(state, px, 32, 32, q, eng::BlendFunc::ALPHA_PREMULTIPLIED, area);
}
BENCHMARK(BM_RasterRotatedSparks)->Unit(benchmark::kMicrosecond);

}  // namespace
