// The software back end against GL's definitions (no GL needed): blend
// equations, which pixels a triangle covers, the scissor, texture sampling
// and the framebuffer the host presents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "support/Geometry.h"

namespace eng {
namespace {

using test::quad;
using test::vert;

// Channels run from 0 to 255. They are ints so that -1 can stand for a failed read and so that
// differences and printed values behave as numbers.
struct Px {
    int r, g, b, a;
};

// Textures filter linearly unless told otherwise, so only the nearest case needs a call. The
// RefPtr keeps the texture alive for as long as the caller draws with it.
RefPtr<Texture2D> texture(int w, int h, const std::vector<uint8_t>& rgba, bool linear) {
    RefPtr<Texture2D> t(Texture2D::createWithRGBA(rgba.data(), rgba.size(), w, h, false));
    if (!linear) t->setAliasTexParameters();
    return t;
}

// A 16 × 16 window showing a 16 × 16 design area, one point a pixel.
class SoftwareRenderer : public ::testing::Test {
protected:
    static constexpr int kSize = 16;
    // Opens a frame and clears it. The test then draws and must call r.endFrame() itself before it
    // looks at pixels with at().
    void begin(const Color4F& clear = Color4F(0, 0, 0, 1)) {
        r.beginFrame(Size(kSize, kSize), kSize, kSize);
        r.clear(clear);
    }
    // Pixel (x, y), origin bottom left.
    Px at(int x, int y) {
        std::vector<uint8_t> px;
        EXPECT_TRUE(r.readPixels(x, y, 1, 1, px));
        // A failed read gives -1 in each channel, a value no expectation here asks for, so the
        // comparison fails too instead of reading past the vector.
        if (px.size() < 4) return Px{-1, -1, -1, -1};
        return Px{px[0], px[1], px[2], px[3]};
    }

    // Declared ahead of r, so it is destroyed after the renderer.
    AutoreleasePool pool;
    Renderer r{Renderer::Backend::Software};
};

// Turns a channel from 0..1 into a byte as GL does for a fixed-point target, clamping first and
// then rounding: 1.3 gives 255, and 0.5 gives 127.5, rounded to 128.
int unit(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Draws one quad for each pair of factors and compares a pixel with the equation worked out in
// floating point. Of the 121 pairs 120 are drawn; saturate on both sides is left out.
TEST_F(SoftwareRenderer, EveryBlendFactorFollowsGLsEquation) {
    using namespace blend;
    const uint32_t factors[] = {ZERO,
                                ONE,
                                SRC_COLOR,
                                ONE_MINUS_SRC_COLOR,
                                SRC_ALPHA,
                                ONE_MINUS_SRC_ALPHA,
                                DST_ALPHA,
                                ONE_MINUS_DST_ALPHA,
                                DST_COLOR,
                                ONE_MINUS_DST_COLOR,
                                SRC_ALPHA_SATURATE};
    // Source (vertex colour over the white texture) and destination (the
    // clear colour), as GL sees them: 0..1.
    const double s[4] = {200 / 255.0, 100 / 255.0, 40 / 255.0, 160 / 255.0};
    // These must stay in step with the clear colour and the quad's colour in the loop below, which
    // repeat the same numbers.
    const double d[4] = {60 / 255.0, 120 / 255.0, 240 / 255.0, 90 / 255.0};
    // The factor for channel c, where 3 is alpha, so a colour factor yields the alpha itself
    // there. Saturate gives min(160, 255 - 90) / 255 = 160 / 255 for the colours and 1 for alpha.
    auto f = [&](uint32_t factor, int c) {
        switch (factor) {
            case ZERO:
                return 0.0;
            case ONE:
                return 1.0;
            case SRC_COLOR:
                return s[c];
            case ONE_MINUS_SRC_COLOR:
                return 1 - s[c];
            case SRC_ALPHA:
                return s[3];
            case ONE_MINUS_SRC_ALPHA:
                return 1 - s[3];
            case DST_ALPHA:
                return d[3];
            case ONE_MINUS_DST_ALPHA:
                return 1 - d[3];
            case DST_COLOR:
                return d[c];
            case ONE_MINUS_DST_COLOR:
                return 1 - d[c];
            default:
                return c == 3 ? 1.0 : std::min(s[3], 1 - d[3]);  // SRC_ALPHA_SATURATE
        }
    };
    for (uint32_t src : factors) {
        for (uint32_t dst : factors) {
            if (src == SRC_ALPHA_SATURATE && dst == SRC_ALPHA_SATURATE) continue;
            begin(Color4F(60 / 255.0f, 120 / 255.0f, 240 / 255.0f, 90 / 255.0f));
            V3F_C4B_T2F_Quad q = quad(2, 2, 14, 14, Color4B(200, 100, 40, 160));
            r.drawQuads(nullptr, nullptr, BlendFunc{src, dst}, &q, 1);
            r.endFrame();
            // Well inside the quad, which spans 2 to 14, so that coverage at the edges plays no
            // part.
            const Px got = at(8, 8);
            // For SRC_ALPHA over ONE_MINUS_SRC_ALPHA red is 200 * 160 / 255 + 60 * 95 / 255 =
            // 147.8, so 148. For ONE over ONE blue would be 40 + 240 = 280, which unit() clamps to
            // 255.
            const int want[4] = {unit(s[0] * f(src, 0) + d[0] * f(dst, 0)),
                                 unit(s[1] * f(src, 1) + d[1] * f(dst, 1)),
                                 unit(s[2] * f(src, 2) + d[2] * f(dst, 2)),
                                 unit(s[3] * f(src, 3) + d[3] * f(dst, 3))};
            const int have[4] = {got.r, got.g, got.b, got.a};
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(have[c], want[c], 1)
                    << "factors " << std::hex << src << "/" << dst << ", channel " << c;
        }
    }
}

TEST_F(SoftwareRenderer, NeighbouringTrianglesCoverEachPixelOnce) {
    // Added up, a pixel drawn twice shows 2 × 60, one left out shows 0.
    struct Case {
        const char* name;
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<uint16_t> indices;
        // x1 and y1 are exclusive.
        int x0, y0, x1, y1;  // pixels whose centres lie inside (the rest must stay black)
    };
    const Color4B c(60, 60, 60, 255);
    // Two quads side by side, all edges through pixel centres: left and
    // bottom edges own them.
    const std::vector<V3F_C4B_T2F> split = {vert(2.5f, 2.5f, c),  vert(8.5f, 2.5f, c),
                                            vert(2.5f, 10.5f, c), vert(8.5f, 10.5f, c),
                                            vert(13.5f, 2.5f, c), vert(13.5f, 10.5f, c)};
    // In the split cases the left edge at 2.5 runs through the centre of column 2, which counts as
    // covered, while the right edge at 13.5 leaves out column 13: columns 2 to 12. Likewise rows 2
    // to 9. The inner edges at 8.5 and along the diagonals must give their pixels to one triangle.
    const std::vector<Case> cases = {
        {"quads split on pixel centres", split, {0, 1, 2, 2, 1, 3, 1, 4, 3, 3, 4, 5}, 2, 2, 13, 10},
        {"the same as loose triangles", split, {0, 1, 2, 1, 3, 2, 1, 4, 5, 5, 3, 1}, 2, 2, 13, 10},
        {"a fan around a point off the grid",
         {vert(7.3f, 6.8f, c), vert(1, 1, c), vert(15, 1, c), vert(15, 15, c), vert(1, 15, c)},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1},
         1,
         1,
         15,
         15},
        {"clockwise and counter-clockwise halves",
         {vert(1, 1, c), vert(13, 1, c), vert(1, 13, c), vert(13, 13, c)},
         {0, 1, 2, 1, 2, 3},
         1,
         1,
         13,
         13},
    };
    for (const Case& k : cases) {
        begin();
        // ONE, ONE adds each triangle to the black clear, which is what makes a second cover
        // visible.
        r.drawTriangles(nullptr, nullptr, BlendFunc{blend::ONE, blend::ONE}, k.vertices.data(),
                        k.vertices.size(), k.indices.data(), k.indices.size());
        r.endFrame();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
                // Green stands for the three colours, which are equal here. The assertion ends the
                // test at the first wrong pixel instead of listing hundreds.
                ASSERT_EQ(at(x, y).g, inside ? 60 : 0) << k.name << " at " << x << "," << y;
            }
    }
}

TEST_F(SoftwareRenderer, TurnedQuadsCoverWhatTheirTrianglesCover) {
    // Two diamonds sharing an edge, corners on whole pixels so that their
    // edges run through pixel centres; drawn as quads and as loose
    // triangles (the same triangles in another index order), added up.
    const Color4B c(60, 60, 60, 255);
    auto corner = [&](float x, float y) { return vert(x, y, c); };
    // Corners go bl, br, tl, tr. The first diamond's right and top corners, (9, 4) and (6, 7), are
    // the second's bottom and left ones, so that edge is shared.
    const V3F_C4B_T2F_Quad quads[2] = {{corner(6, 1), corner(9, 4), corner(3, 4), corner(6, 7)},
                                       {corner(9, 4), corner(12, 7), corner(6, 7), corner(9, 10)}};
    // Draws both diamonds in a fresh frame by one of the two routes and returns the whole window
    // as RGBA bytes.
    auto picture = [&](bool asQuads) {
        begin();
        if (asQuads) {
            r.drawQuads(nullptr, nullptr, BlendFunc{blend::ONE, blend::ONE}, quads, 2);
        } else {
            // The indices run over both quads as one array of eight vertices that starts at
            // quads[0].bl, so this needs bl to come first in a quad and the vertices to lie
            // without gaps, as bl, br, tl, tr.
            const uint16_t loose[] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
            r.drawTriangles(nullptr, nullptr, BlendFunc{blend::ONE, blend::ONE}, &quads[0].bl, 8,
                            loose, 12);
        }
        r.endFrame();
        std::vector<uint8_t> px;
        EXPECT_TRUE(r.readPixels(0, 0, kSize, kSize, px));
        return px;
    };
    const std::vector<uint8_t> asQuads = picture(true), asTriangles = picture(false);
    EXPECT_EQ(asQuads, asTriangles);
    int covered = 0;
    // Starts at 1 and steps by 4, which visits the green byte of each pixel.
    for (size_t i = 1; i < asQuads.size(); i += 4) {
        EXPECT_LE(asQuads[i], 60) << "pixel " << i / 4 << " drawn twice";
        covered += asQuads[i] == 60;
    }
    // A diamond with diagonals of 6 and 6 has an area of 6 * 6 / 2 = 18. Pixels on its edges must
    // therefore be shared out so that the count neither grows nor shrinks.
    EXPECT_EQ(covered, 2 * 18) << "each diamond covers its area (3 * 3 * 2 pixels)";
}

TEST_F(SoftwareRenderer, TheScissorLimitsDrawingButNotTheClear) {
    begin(Color4F(0, 0, 1, 1));
    r.pushScissor(Rect(4, 3, 6, 5));  // pixels x 4..9, y 3..7
    // Opaque red over the blue clear, across the whole window: a pixel ends up red where the
    // scissor let the quad through and stays blue elsewhere.
    V3F_C4B_T2F_Quad q = quad(0, 0, 16, 16, Color4B(255, 0, 0, 255));
    r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.popScissor();
    r.endFrame();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inside = x >= 4 && x < 10 && y >= 3 && y < 8;
            const Px p = at(x, y);
            ASSERT_EQ(p.r, inside ? 255 : 0) << x << "," << y;
            ASSERT_EQ(p.b, inside ? 0 : 255) << x << "," << y;
        }
}

TEST_F(SoftwareRenderer, TexturesSampleAsGLDoes) {
    // 2 × 1 texels: red, blue (rows top to bottom, v = 0 is the first row).
    const std::vector<uint8_t> two = {255, 0, 0, 255, 0, 0, 255, 255};
    struct Case {
        const char* name;
        bool linear;
        float u;  // where the pixel samples
        Px want;
    };
    // With two texels the centres lie at u = 0.25 and 0.75. At 0.375 the sample is (0.375 - 0.25)
    // / 0.5 = a quarter of the way to blue, so red is 191.25 and blue 63.75. Below 0.25 and above
    // 0.75 there is no neighbour to mix with, and the edge texel is held.
    const std::vector<Case> cases = {
        {"nearest, left texel", false, 0.45f, {255, 0, 0, 255}},
        {"nearest, right texel", false, 0.55f, {0, 0, 255, 255}},
        {"linear at a texel centre", true, 0.25f, {255, 0, 0, 255}},
        {"linear halfway between centres", true, 0.5f, {128, 0, 128, 255}},
        {"linear a quarter on", true, 0.375f, {191, 0, 64, 255}},
        {"linear, clamped to the edge", true, 0.1f, {255, 0, 0, 255}},
        {"linear, off the picture", true, 1.7f, {0, 0, 255, 255}},
    };
    for (const Case& k : cases) {
        RefPtr<Texture2D> t = texture(2, 1, two, k.linear);
        begin();
        // The whole window samples the one coordinate.
        V3F_C4B_T2F_Quad q = quad(0, 0, 16, 16);
        // With the same u and v at the four corners interpolation has nothing to vary, so any
        // pixel would do for the check. v = 0.5 is the centre of the only row.
        for (V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            v->u = k.u;
            v->v = 0.5f;
        }
        r.drawQuads(t, nullptr, BlendFunc::DISABLE, &q, 1);
        r.endFrame();
        const Px p = at(5, 5);
        EXPECT_NEAR(p.r, k.want.r, 1) << k.name;
        EXPECT_NEAR(p.g, k.want.g, 1) << k.name;
        EXPECT_NEAR(p.b, k.want.b, 1) << k.name;
    }
}

TEST_F(SoftwareRenderer, ATextureDrawnAtItsSizeIsCopiedTexelForPixelTheRightWayUp) {
    // 4 × 3 texels, each a different colour; drawn at (6, 5) one texel a pixel.
    std::vector<uint8_t> px;
    // Red tells the column and green the row. Blue is 7 everywhere, so even the texel with no red
    // or green differs from the black clear.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {uint8_t(x * 60), uint8_t(y * 100), uint8_t(7), uint8_t(255)});
    // Linear filtering must be exact here as well, because pixel centres fall on texel centres:
    // column 6 has its centre at 6.5, which is u = 0.5 / 4, the middle of the first texel.
    for (bool linear : {true, false}) {
        RefPtr<Texture2D> t = texture(4, 3, px, linear);
        begin();
        V3F_C4B_T2F_Quad q = quad(6, 5, 10, 8);
        r.drawQuads(t, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
        r.endFrame();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Texture row 0 is the top of the picture.
                const Px p = at(6 + x, 7 - y);
                EXPECT_EQ(p.r, x * 60) << linear << " " << x << "," << y;
                EXPECT_EQ(p.g, y * 100) << linear << " " << x << "," << y;
            }
        // One pixel beyond each side of the quad; a blue of 7 there would mean that the picture
        // spills over.
        EXPECT_EQ(at(5, 5).b, 0);
        EXPECT_EQ(at(10, 5).b, 0);
        EXPECT_EQ(at(6, 8).b, 0);
        EXPECT_EQ(at(6, 4).b, 0);
    }
}

TEST_F(SoftwareRenderer, TheGreyProgramWeighsTheChannelsAsItsShaderDoes) {
    begin();
    V3F_C4B_T2F_Quad q = quad(0, 0, 16, 16, Color4B(200, 100, 50, 255));
    r.drawQuads(nullptr,
                ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColorGray),
                BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.endFrame();
    // 59.8 + 58.7 + 5.7 = 124.2, so 124.
    const int grey = unit((0.299 * 200 + 0.587 * 100 + 0.114 * 50) / 255);
    const Px p = at(3, 3);
    EXPECT_NEAR(p.r, grey, 1);
    // The three channels must agree exactly, though the level itself may be one off.
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.r, p.b);
}

TEST_F(SoftwareRenderer, TheFrameIsTheWholeWindowTopRowFirstWithBlackBars) {
    // A 10 × 6 picture at (3, 2) in a 16 × 9 window; its top-left pixel red.
    r.setScreenOffset(3, 2);
    // The picture leaves bars of 3 columns on the left, 16 - 3 - 10 = 3 on the right, 2 rows at
    // the bottom and 1 at the top.
    r.setWindowSize(16, 9);
    r.setKeptFrame(true);
    r.beginFrame(Size(10, 6), 10, 6);
    r.clear(Color4F(0, 1, 0, 1));
    // Points count upwards from the bottom, so the top row of a picture 6 high is y 5 to 6.
    V3F_C4B_T2F_Quad q = quad(0, 5, 1, 6, Color4B(255, 0, 0, 255));
    r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.endFrame();
    const SoftwareFrame* f = r.softwareFrame();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->width, 16);
    ASSERT_EQ(f->height, 9);
    ASSERT_GE(f->stridePixels, 16);
    // Rows are stridePixels apart, which may be more than the width. f is captured by reference,
    // so word() follows it when it is set again.
    auto word = [&](int x, int rowFromTop) { return f->pixels[rowFromTop * f->stridePixels + x]; };
    // The window's top row is 9 - (2 + 6) = 1 row of bar.
    EXPECT_EQ(word(3, 1), 0xFFFF0000u) << "red, as 0xAARRGGBB";
    EXPECT_EQ(word(4, 1), 0xFF00FF00u);
    // The picture's last pixel: column 3 + 9 and row 1 + 5.
    EXPECT_EQ(word(12, 6), 0xFF00FF00u);
    for (const auto& bar : {std::pair{0, 0}, {2, 4}, {13, 4}, {15, 8}, {5, 0}, {5, 7}, {5, 8}})
        EXPECT_EQ(word(bar.first, bar.second), 0xFF000000u) << bar.first << "," << bar.second;
    EXPECT_EQ(r.damage().size(), 1u);

    // Nothing changed: nothing drawn.
    r.beginFrame(Size(10, 6), 10, 6);
    r.clear(Color4F(0, 1, 0, 1));
    // The frame must repeat the first one call for call, since it is the sameness of what is
    // submitted that lets the renderer skip the drawing.
    r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.endFrame();
    EXPECT_FALSE(r.lastFrameChanged());
    EXPECT_EQ(r.stats().submittedDrawCalls, 0u);
    EXPECT_EQ(word(3, 1), 0xFFFF0000u);

    // A bigger window: a new frame, all of it drawn again.
    r.setWindowSize(20, 10);
    r.beginFrame(Size(10, 6), 10, 6);
    r.clear(Color4F(0, 1, 0, 1));
    r.endFrame();
    f = r.softwareFrame();
    ASSERT_EQ(f->width, 20);
    // The offset is still (3, 2), so the top bar is now 10 - (2 + 6) = 2 rows and the picture
    // starts at row 2, column 3. It is green, not red, as this frame has no quad.
    EXPECT_EQ(f->pixels[2 * f->stridePixels + 3], 0xFF00FF00u);
    EXPECT_EQ(f->pixels[0], 0xFF000000u);

    std::vector<uint8_t> out;
    // Columns 15 to 20 are asked for and the window ends at 19. The read fails as a whole instead
    // of returning the part that exists.
    EXPECT_FALSE(r.readPixels(15, 0, 6, 1, out)) << "past the window";
    EXPECT_TRUE(out.empty());
}

TEST_F(SoftwareRenderer, OnlyTheSoftwareBackEndHasAFrame) {
    Renderer null(Renderer::Backend::Null);
    EXPECT_EQ(null.softwareFrame(), nullptr);
    EXPECT_EQ(r.backend(), Renderer::Backend::Software);
    // No frame has been begun in this test, so the pointer must be there from the start.
    EXPECT_NE(r.softwareFrame(), nullptr);
}

}  // namespace
}  // namespace eng
