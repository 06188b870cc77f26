// The software rasteriser's fast paths against its plain ones, bit for
// bit: the comparisons with GL allow a level or two per channel, so a fast
// path that rounds one step differently would pass those and still change
// the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRaster.h"

namespace eng {
namespace {

// The scenes and the renderings share this window size: Scene::under holds kW * kH pixels read at
// y * kW + x, so both sides must use the same constants.
constexpr int kW = 72, kH = 60;

// One random scene: a texture with transparent, opaque and partly
// covered premultiplied texels, quads turned, upright, scaled and
// sheared, partly off the window and reaching past the texture's edges
// (clamped), over a destination of random pixels.
struct Scene {
    int tw = 1, th = 1;
    // RGBA bytes, tw * th * 4 of them, with no colour byte above its alpha.
    std::vector<uint8_t> texels;
    std::vector<V3F_C4B_T2F> vertices;
    // Six to a quad, two triangles, counted from the start of vertices.
    std::vector<uint16_t> indices;
    std::vector<uint32_t> under;
    // The second corner is exclusive: drawn() fills a single pixel with {x, y, x + 1, y + 1}.
    PixelRect clip{0, 0, kW, kH};
    bool linear = true;
};

// Draws its choices from the caller's generator, so a scene depends on how far that has run, and
// adding or dropping one draw here changes the scenes after it. With flatColour a quad's four
// corners share one colour, otherwise each corner gets its own.
Scene randomScene(std::mt19937& rng, bool flatColour) {
    auto real = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    auto whole = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    Scene s;
    s.tw = whole(1, 40);
    s.th = whole(1, 40);
    s.texels.resize(static_cast<size_t>(s.tw) * s.th * 4);
    for (size_t k = 0; k < s.texels.size(); k += 4) {
        // A quarter of the texels come out transparent, about an eighth (3/4 * 1/6) are set opaque
        // and the rest take an alpha from 0 to 255, so both ends of the range turn up far more
        // often than by chance.
        const int a = whole(0, 3) == 0 ? 0 : whole(0, 5) == 0 ? 255 : whole(0, 255);
        s.texels[k + 3] = static_cast<uint8_t>(a);
        // Capping the colour at alpha keeps the texel premultiplied; a = 0 leaves 0, 0, 0, 0.
        for (int c = 0; c < 3; ++c) s.texels[k + c] = static_cast<uint8_t>(whole(0, a));
    }
    s.under.resize(kW * kH);
    for (uint32_t& p : s.under) p = static_cast<uint32_t>(rng());
    // About half the scenes get a clip of their own. Its first corner lies in -5..36 by -5..30 and
    // its second in 36..77 by 30..65, so the corners cannot swap, but the clip may be empty or
    // stick out of the window by up to five pixels.
    if (whole(0, 1))
        s.clip = PixelRect{whole(-5, kW / 2), whole(-5, kH / 2), whole(kW / 2, kW + 5),
                           whole(kH / 2, kH + 5)};
    s.linear = whole(0, 4) != 0;
    const int quads = whole(1, 6);
    for (int q = 0; q < quads; ++q) {
        const double cx = real(-10, kW + 10), cy = real(-10, kH + 10);
        const double hw = real(0.3, 30), hh = real(0.3, 30);
        // A quarter of the quads stay upright, with cs = 1 and sn = 0 exactly; a random angle
        // would hardly ever give edges parallel to the window's. 6.3 is a little over a full turn.
        const double turn = whole(0, 3) == 0 ? 0 : real(0, 6.3);
        const double cs = std::cos(turn), sn = std::sin(turn);
        // u0 may exceed u1, and v0 may exceed v1, which mirrors the picture.
        float u0 = static_cast<float>(real(-0.3, 1.3)), u1 = static_cast<float>(real(-0.3, 1.3));
        float v0 = static_cast<float>(real(-0.3, 1.3)), v1 = static_cast<float>(real(-0.3, 1.3));
        if (whole(0, 2) == 0) u0 = 0, u1 = 1, v0 = 1, v1 = 0;
        Color4B colour(static_cast<uint8_t>(whole(0, 255)), static_cast<uint8_t>(whole(0, 255)),
                       static_cast<uint8_t>(whole(0, 255)), static_cast<uint8_t>(whole(0, 255)));
        if (whole(0, 4) == 0) colour = Color4B(255, 255, 255, 255);
        // Turns the offset (x, y) about the origin and then moves it to the centre: with turn 0,
        // (-hw, -hh) lands on (cx - hw, cy - hh).
        auto corner = [&](double x, double y, float u, float v) {
            V3F_C4B_T2F p;
            p.x = static_cast<float>(cx + x * cs - y * sn);
            p.y = static_cast<float>(cy + x * sn + y * cs);
            p.u = u;
            p.v = v;
            p.color = flatColour ? colour
                                 : Color4B(static_cast<uint8_t>(whole(0, 255)),
                                           static_cast<uint8_t>(whole(0, 255)),
                                           static_cast<uint8_t>(whole(0, 255)),
                                           static_cast<uint8_t>(whole(0, 255)));
            return p;
        };
        // Taken before the four corners are added, so the third quad starts at 8. Six quads make
        // at most 24 vertices, well within 16 bits.
        const auto base = static_cast<uint16_t>(s.vertices.size());
        s.vertices.push_back(corner(-hw, -hh, u0, v0));
        s.vertices.push_back(corner(hw, -hh, u1, v0));
        s.vertices.push_back(corner(-hw, hh, u0, v1));
        s.vertices.push_back(corner(hw, hh, u1, v1));
        // Now and then no parallelogram: two triangles of their own.
        if (whole(0, 4) == 0) s.vertices.back().x += static_cast<float>(real(-3, 3));
        for (int i : {0, 1, 2, 2, 1, 3}) s.indices.push_back(static_cast<uint16_t>(base + i));
    }
    return s;
}

// Renders the scene on a rasteriser of its own, so nothing carries over from one call to the next.
// Two calls that differ in lanes alone must return the same words.
std::vector<uint32_t> drawn(const Scene& s, const BlendFunc& blend, SoftwareRaster::Shading shading,
                            bool lanes) {
    SoftwareRaster r;
    r.setPixelLanes(lanes);
    r.resize(kW, kH);
    // The destination is laid down one pixel at a time, ahead of the draw that blends with it.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) r.fill(PixelRect{x, y, x + 1, y + 1}, s.under[y * kW + x]);
    SoftwareRaster::Draw d;
    // Draw is handed pointers into the scene's vectors, so s must stay alive and unchanged until
    // r.draw() returns.
    d.vertices = s.vertices.data();
    d.indices = s.indices.data();
    d.indexCount = s.indices.size();
    d.texture = SoftwareRaster::Texture{s.texels.data(), s.tw, s.th, s.linear};
    d.shading = shading;
    d.blend = blend;
    d.viewport = SoftwareRaster::Viewport{kW, kH, 0, 0, kW, kH};
    d.clip = s.clip;
    r.draw(d);
    const SoftwareFrame& f = r.frame();
    // Copied out because r ends with this function.
    return std::vector<uint32_t>(f.pixels, f.pixels + static_cast<size_t>(f.stridePixels) * kH);
}

TEST(SoftwareRasterPaths, VectorLanesGiveTheBytesOfTheWordPaths) {
    struct Case {
        const char* name;
        BlendFunc blend;
        SoftwareRaster::Shading shading;
        bool flatColour;
    };
    const Case cases[] = {
        {"opaque", BlendFunc::DISABLE, SoftwareRaster::Shading::Color, true},
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, SoftwareRaster::Shading::Color, true},
        {"alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, SoftwareRaster::Shading::Color, true},
        {"additive", BlendFunc::ADDITIVE, SoftwareRaster::Shading::Color, true},
        {"premultiplied, corners of their own colours", BlendFunc::ALPHA_PREMULTIPLIED,
         SoftwareRaster::Shading::Color, false},
        {"premultiplied, grey", BlendFunc::ALPHA_PREMULTIPLIED, SoftwareRaster::Shading::Gray,
         true},
        {"other factors", BlendFunc{blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA},
         SoftwareRaster::Shading::Color, true},
    };
    // The fixed seed gives the same sequence on each run. One generator serves the cases in turn,
    // so a case that stops early shifts the scenes of those behind it.
    std::mt19937 rng(14);
    for (const Case& c : cases) {
        int differing = 0;
        // Three differing scenes end a case, and the break below reports just the first differing
        // pixel of a scene, which keeps a broken path from flooding the log.
        for (int scene = 0; scene < 400 && differing < 3; ++scene) {
            const Scene s = randomScene(rng, c.flatColour);
            const std::vector<uint32_t> fast = drawn(s, c.blend, c.shading, true);
            const std::vector<uint32_t> plain = drawn(s, c.blend, c.shading, false);
            for (size_t i = 0; i < fast.size(); ++i) {
                if (fast[i] == plain[i]) continue;
                // Word 150 is reported as (6, 2), from 150 % 72 and 150 / 72. std::hex comes after
                // the coordinates so that those stay decimal.
                ADD_FAILURE() << c.name << ", scene " << scene << ": pixel (" << i % kW << ", "
                              << i / kW << " from the top) is " << std::hex << fast[i]
                              << " instead of " << plain[i];
                ++differing;
                break;
            }
        }
    }
}

// A frame of sparks over a background, as a big pop draws it: sparks of
// every size, turned, over the seams of the bands (and off the window),
// some under a scissor, in four blends; then the same moved, so that the
// kept frame redraws large damage over what it holds.
void drawSparks(Renderer& r, Texture2D* spark, Texture2D* background, int frame) {
    // The frame number is the seed: two renderers given the same number draw the same sparks,
    // while another number scatters them anew.
    std::mt19937 rng(static_cast<unsigned>(frame));
    auto real = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    r.beginFrame(Size(480, 800), 480, 800);
    r.clear(Color4F(0.1f, 0.1f, 0.3f, 1));
    V3F_C4B_T2F_Quad back;
    // Each row is x, y, u, v, in the order of bc below. v is 1 along the bottom because the
    // texture's first row is the top of the picture.
    const float corners[4][4] = {{0, 0, 0, 1}, {480, 0, 1, 1}, {0, 800, 0, 0}, {480, 800, 1, 0}};
    V3F_C4B_T2F* bc[4] = {&back.bl, &back.br, &back.tl, &back.tr};
    for (int k = 0; k < 4; ++k) {
        bc[k]->x = corners[k][0];
        bc[k]->y = corners[k][1];
        bc[k]->u = corners[k][2];
        bc[k]->v = corners[k][3];
        bc[k]->color = Color4B(255, 255, 255, 255);
    }
    r.drawQuads(background, nullptr, BlendFunc::DISABLE, &back, 1);
    const BlendFunc blends[] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::ADDITIVE, BlendFunc{blend::DST_COLOR, blend::ONE}};
    for (const BlendFunc& blend : blends) {
        std::vector<V3F_C4B_T2F_Quad> sparks(700);
        for (V3F_C4B_T2F_Quad& q : sparks) {
            const double cx = real(-20, 500), cy = real(-20, 820), h = real(1, 40),
                         turn = real(0, 6.3);
            // The half-size h is already folded into both factors, so the corner (-1, -1) lands on
            // (cx - cs + sn, cy - sn - cs).
            const double cs = std::cos(turn) * h, sn = std::sin(turn) * h;
            const Color4B c(static_cast<uint8_t>(real(0, 255)), static_cast<uint8_t>(real(0, 255)),
                            static_cast<uint8_t>(real(0, 255)), static_cast<uint8_t>(real(0, 255)));
            const double at[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            V3F_C4B_T2F* qc[4] = {&q.bl, &q.br, &q.tl, &q.tr};
            for (int k = 0; k < 4; ++k) {
                qc[k]->x = static_cast<float>(cx + at[k][0] * cs - at[k][1] * sn);
                qc[k]->y = static_cast<float>(cy + at[k][0] * sn + at[k][1] * cs);
                qc[k]->u = at[k][0] < 0 ? 0.0f : 1.0f;
                qc[k]->v = at[k][1] < 0 ? 1.0f : 0.0f;
                qc[k]->color = c;
            }
        }
        // Picks out the second blend by its address, which works because the loop variable is a
        // reference into blends; a copy would match no element. The pop below tests the same
        // condition, so that the push is undone before the next blend.
        if (&blend == &blends[1]) r.pushScissor(Rect(40, 100, 300, 333));
        r.drawQuads(spark, nullptr, blend, sparks.data(), sparks.size());
        if (&blend == &blends[1]) r.popScissor();
    }
    r.endFrame();
}

TEST(SoftwareRasterPaths, BandsOnWorkerThreadsDrawTheOneThreadPicture) {
    AutoreleasePool pool;
    std::mt19937 rng(3);
    std::vector<uint8_t> sparkTexels(32 * 32 * 4), backTexels(48 * 80 * 4);
    for (std::vector<uint8_t>* t : {&sparkTexels, &backTexels})
        for (size_t k = 0; k < t->size(); k += 4) {
            // The background is opaque throughout; the sparks take any alpha.
            const auto a = static_cast<uint8_t>(t == &backTexels ? 255 : rng() % 256);
            (*t)[k + 3] = a;
            // The modulus runs from 1 to 256, as 1u widens the sum: a = 0 gives 0 rather than a
            // division by zero, and a = 255 does not wrap.
            for (int c = 0; c < 3; ++c) (*t)[k + c] = static_cast<uint8_t>(rng() % (a + 1u));
        }
    RefPtr<Texture2D> spark(
        Texture2D::createWithRGBA(sparkTexels.data(), sparkTexels.size(), 32, 32, true));
    RefPtr<Texture2D> background(
        Texture2D::createWithRGBA(backTexels.data(), backTexels.size(), 48, 80, true));
    Renderer one(Renderer::Backend::Software), banded(Renderer::Backend::Software);
    one.setSoftwareThreads(1);
    banded.setSoftwareThreads(4);
    // Both renderers keep their frame, so the second and third rounds draw over the result of the
    // round before, and an error left behind there can show up later.
    for (Renderer* r : {&one, &banded}) r->setKeptFrame(true);
    for (int frame = 0; frame < 3; ++frame) {
        drawSparks(one, spark.get(), background.get(), frame);
        drawSparks(banded, spark.get(), background.get(), frame);
        // Splitting the work into bands must not show in the count of draw calls.
        EXPECT_EQ(banded.stats().submittedDrawCalls, one.stats().submittedDrawCalls);
        const SoftwareFrame* a = one.softwareFrame();
        const SoftwareFrame* b = banded.softwareFrame();
        ASSERT_TRUE(a && b);
        int differing = 0;
        // Each picture is indexed with its own stride, as the two need not pad their rows alike.
        for (int y = 0; y < a->height && differing < 3; ++y)
            for (int x = 0; x < a->width && differing < 3; ++x)
                if (a->pixels[y * a->stridePixels + x] != b->pixels[y * b->stridePixels + x]) {
                    ADD_FAILURE() << "frame " << frame << ": pixel (" << x << ", " << y
                                  << " from the top) differs";
                    ++differing;
                }
    }
}

}  // namespace
}  // namespace eng
