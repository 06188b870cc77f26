// The software back end must draw what the GL one draws: the same geometry
// is drawn by both and the pictures compared pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PictureDiff.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "hosts/headless/OffscreenGL.h"
#include "support/Geometry.h"

namespace eng::test {
namespace {

constexpr int kW = 64, kH = 48;

using Scene = std::function<void(Renderer&)>;

// Runs one scene through both back ends and hands back their pixels for comparison. It skips
// unless GL really draws the offscreen picture, as the result would otherwise say nothing about
// GL.
class SoftwareVsGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        gl = OffscreenGL::create(kW, kH, &why);
        if (!gl) GTEST_SKIP() << why;
        if (gl->renderer().backend() != Renderer::Backend::GLES2)
            GTEST_SKIP() << "the offscreen pictures are not drawn by GL here";
    }
    // Both back ends go through this one function, so size, clear colour and call order cannot
    // differ between them. The clear colour has three distinct channels, so swapped channels show
    // up even where the scene draws nothing.
    static void frame(Renderer& r, const Scene& scene) {
        r.beginFrame(Size(kW, kH), kW, kH);
        r.clear(Color4F(0.1f, 0.2f, 0.3f, 1));
        scene(r);
        r.endFrame();
    }
    std::vector<uint8_t> drawGL(const Scene& scene) {
        frame(gl->renderer(), scene);
        return gl->readPixels();
    }
    // The renderer is new for each scene, so no state carries over from an earlier case; the GL
    // renderer is shared by them all.
    static std::vector<uint8_t> drawSoftware(const Scene& scene) {
        Renderer r(Renderer::Backend::Software);
        frame(r, scene);
        std::vector<uint8_t> out;
        r.readPixels(0, 0, kW, kH, out);
        return out;
    }

    AutoreleasePool pool;
    std::unique_ptr<OffscreenGL> gl;
};

// Builds a texture whose texels differ in all four channels, so a wrong lookup shows. In a 5 × 4
// one, texel (2, 1) gets red 2 * 255 / 4 = 127, green 1 * 255 / 3 = 85, blue 255 because 2 + 1 is
// odd, and alpha 128 + 85 = 213.
RefPtr<Texture2D> checker(int w, int h, bool linear) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
            // The max keeps a texture one texel wide or tall from dividing by zero.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1));
            p[2] = ((x + y) & 1) ? 255 : 0;
            p[3] = static_cast<uint8_t>(128 + ((x * 37 + y * 11) & 127));
        }
    RefPtr<Texture2D> t(Texture2D::createWithRGBA(px.data(), px.size(), w, h));
    if (!linear) t->setAliasTexParameters();
    return t;
}

TEST_F(SoftwareVsGL, GeometryAndBlendsMatch) {
    const Color4B half(128, 64, 32, 128);
    // Three triangles around vertex 0, each sharing an edge with the next; the wedge between
    // vertices 4 and 1 stays open.
    const uint16_t fan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    struct Case {
        const char* name;
        Scene scene;
        int tolerance;
    };
    const std::vector<Case> cases = {
        {"quads on pixel centres, additive",
         [&](Renderer& r) {
             // The centre of pixel column 20 is at x 20.5, right on the edge the two quads share.
             // Additive blending shows a column drawn twice as too bright and one left out as
             // background.
             V3F_C4B_T2F_Quad q[2] = {quad(10.5f, 10.5f, 20.5f, 20.5f, half),
                                      quad(20.5f, 10.5f, 30.5f, 20.5f, half)};
             r.drawQuads(nullptr, nullptr, BlendFunc::ADDITIVE, q, 2);
         },
         1},
        {"fan of thin triangles",
         [&](Renderer& r) {
             V3F_C4B_T2F v[5] = {vert(32, 24, half), vert(60.25f, 2.5f, half),
                                 vert(50.5f, 40.5f, half), vert(5.5f, 45, half),
                                 vert(2, 3.75f, half)};
             r.drawTriangles(nullptr, nullptr, BlendFunc::ADDITIVE, v, 5, fan, 9);
         },
         1},
        {"vertex colours",
         [&](Renderer& r) {
             // The third vertex is half clear, so alpha is interpolated along with the colours.
             V3F_C4B_T2F v[3] = {vert(3, 3, Color4B(255, 0, 0, 255)),
                                 vert(60, 10, Color4B(0, 255, 0, 255)),
                                 vert(20, 45, Color4B(0, 0, 255, 128))};
             const uint16_t i[3] = {0, 1, 2};
             r.drawTriangles(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, v, 3, i, 3);
         },
         2},
        {"linear texture scaled up",
         [&](Renderer& r) {
             // The scene runs once for each back end, so each run makes its own texture.
             RefPtr<Texture2D> t = checker(5, 4, true);
             // The fractional corners give about 10.8 by 10.4 pixels a texel, so texel borders do
             // not line up with the pixel grid.
             V3F_C4B_T2F_Quad q = quad(3.3f, 2.7f, 57.1f, 44.2f);
             r.drawQuads(t, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
         },
         3},
        {"nearest texture scaled up",
         [&](Renderer& r) {
             RefPtr<Texture2D> t = checker(5, 4, false);
             V3F_C4B_T2F_Quad q = quad(3.3f, 2.7f, 57.1f, 44.2f);
             r.drawQuads(t, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
         },
         1},
        {"linear texture rotated",
         [&](Renderer& r) {
             RefPtr<Texture2D> t = checker(16, 16, true);
             V3F_C4B_T2F_Quad q = quad(0, 0, 1, 1, Color4B(200, 180, 160, 220));
             const float c = std::cos(0.4f), s = std::sin(0.4f);
             // Maps the unit quad to a 30 × 30 square centred on (32, 24) and turned by 0.4
             // radians. Corner (1, 1) becomes (15, 15) and lands near (40.0, 43.7), still inside
             // the frame.
             for (V3F_C4B_T2F* p : {&q.bl, &q.br, &q.tl, &q.tr}) {
                 const float x = p->x * 30 - 15, y = p->y * 30 - 15;
                 p->x = 32 + x * c - y * s;
                 p->y = 24 + x * s + y * c;
             }
             r.drawQuads(t, nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
         },
         2},
        {"grey program",
         [&](Renderer& r) {
             RefPtr<Texture2D> t = checker(8, 8, true);
             V3F_C4B_T2F_Quad q = quad(4, 4, 60, 44, Color4B(255, 200, 100, 255));
             r.drawQuads(
                 t, ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColorGray),
                 BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
         },
         2},
        {"scissor",
         [&](Renderer& r) {
             // The edges fall between pixels, so both back ends must round them alike. The quad
             // fills the whole frame, which leaves the scissor alone to decide what turns white,
             // and at tolerance 0 a single row or column off fails.
             r.pushScissor(Rect(10.4f, 7.6f, 30, 20));
             V3F_C4B_T2F_Quad q = quad(0, 0, 64, 48, Color4B(255, 255, 255, 255));
             r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
             r.popScissor();
         },
         0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> want = drawGL(c.scene);
        const std::vector<uint8_t> got = drawSoftware(c.scene);
        // diffPictures stops at the end of the shorter picture, so a difference in size has to be
        // caught here.
        ASSERT_EQ(want.size(), got.size()) << c.name;
        const PictureDiff d = diffPictures(want, got, kW, c.tolerance);
        EXPECT_EQ(d.over, 0u) << c.name << ": max channel difference " << d.maxChannel << "; "
                              << d.first;
    }
}

}  // namespace
}  // namespace eng::test
