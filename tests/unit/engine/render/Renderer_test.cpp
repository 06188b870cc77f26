// The null renderer batches exactly like the GL one, so these tests pin the
// batching rules and counters without a GPU.
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/ShaderCache.h"

namespace eng {
namespace {

// Bytes of 255 throughout make an opaque white picture; at the default 2 by 2 pixels that is 16
// bytes.
RefPtr<Texture2D> solidTexture(int w = 2, int h = 2) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
    return RefPtr<Texture2D>(Texture2D::createWithRGBA(px.data(), px.size(), w, h));
}

// A square of side 1 with its lower left corner at (x, y). Only positions are set, since the tests
// here look at batches and counters, not at colours or texture coordinates.
V3F_C4B_T2F_Quad quadAt(float x, float y) {
    V3F_C4B_T2F_Quad q;
    q.bl.x = x;
    q.bl.y = y;
    q.br.x = x + 1;
    q.br.y = y;
    q.tl.x = x;
    q.tl.y = y + 1;
    q.tr.x = x + 1;
    q.tr.y = y + 1;
    return q;
}

// Each test starts inside an open frame, with one point equal to one pixel, and has to call
// endFrame itself before it looks at the batches.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { r.beginFrame(Size(480, 800), 480, 800); }
    // Declared first, so it is destroyed last, after the renderer and the textures below.
    AutoreleasePool pool;
    Renderer r;
    RefPtr<Texture2D> a = solidTexture();
    RefPtr<Texture2D> b = solidTexture();
    GLProgram* grey =
        ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColorGray);
};

TEST_F(RendererTest, ConsecutiveDrawsWithTheSameStateShareOneDrawCall) {
    for (int i = 0; i < 100; ++i) {
        V3F_C4B_T2F_Quad q = quadAt(static_cast<float>(i), 0);
        r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    }
    r.endFrame();
    EXPECT_EQ(r.stats().drawCalls, 1u);
    // A quad is two triangles, or six indices: 100 quads make 200 triangles and 600 indices.
    EXPECT_EQ(r.stats().quads, 100u);
    EXPECT_EQ(r.stats().triangles, 200u);
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].indexCount, 600u);
}

TEST_F(RendererTest, ChangingTextureProgramOrBlendStartsANewBatchInSubmissionOrder) {
    V3F_C4B_T2F_Quad q = quadAt(0, 0);
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.drawQuads(b, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);  // texture
    r.drawQuads(b, grey, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);     // program
    r.drawQuads(b, grey, BlendFunc::ADDITIVE, &q, 1);                // blend
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);  // back to the first
    r.endFrame();
    // The fifth draw has the same state as the first but does not join it. Only neighbouring draws
    // merge, because moving one past the others would change what covers what.
    ASSERT_EQ(r.stats().drawCalls, 5u);
    const auto& bs = r.batches();
    EXPECT_EQ(bs[0].texture, a.get());
    EXPECT_EQ(bs[1].texture, b.get());
    EXPECT_EQ(bs[2].program, grey);
    EXPECT_EQ(bs[3].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(bs[4].texture, a.get());
    // A null program means the standard one, not whichever program the draw before it used.
    EXPECT_NE(bs[4].program, grey);
}

TEST_F(RendererTest, UntexturedGeometryUsesTheWhiteTextureAndTheStandardProgram) {
    V3F_C4B_T2F_Quad q = quadAt(0, 0);
    r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].texture, r.whiteTexture());
    EXPECT_EQ(r.batches()[0].program,
              ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColor));
}

TEST_F(RendererTest, RunsLongerThanSixteenBitIndicesAreSplit) {
    // A 16-bit index reaches 65,536 vertices at most, so this run needs two batches. Where it is
    // split is not pinned; the sum of 120,000 indices shows that no quad is lost or drawn twice.
    std::vector<V3F_C4B_T2F_Quad> quads(20000, quadAt(0, 0));  // 80,000 vertices
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quads.data(), quads.size());
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 20000u);
    EXPECT_EQ(r.stats().drawCalls, 2u);
    size_t indices = 0;
    for (const auto& batch : r.batches()) indices += batch.indexCount;
    EXPECT_EQ(indices, 20000u * 6);
}

TEST_F(RendererTest, TrianglesWithAnIndexOutsideTheirVerticesAreRefused) {
    V3F_C4B_T2F v[3];
    const uint16_t good[3] = {0, 1, 2};
    // Index 3 is one past the last of three vertices. The whole draw is refused and not counted,
    // and the good draw after it still goes through.
    const uint16_t bad[3] = {0, 1, 3};
    r.drawTriangles(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, v, 3, bad, 3);
    r.drawTriangles(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, v, 3, good, 3);
    r.endFrame();
    EXPECT_EQ(r.stats().triangles, 1u);
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].indexCount, 3u);
}

TEST_F(RendererTest, ScissorsNestAsIntersectionsAndSplitBatches) {
    V3F_C4B_T2F_Quad q = quadAt(0, 0);
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.pushScissor(Rect(0, 0, 100, 100));
    r.pushScissor(Rect(50, 50, 100, 100));
    // The inner clip runs from 50 to 150 and the outer one ends at 100, which leaves 50 to 100
    // both ways. Popping brings back the outer clip.
    EXPECT_EQ(r.currentScissor(), Rect(50, 50, 50, 50));
    // It spans 49.5 to 50.5, so the clip edge at 50 really cuts it. A quad wholly inside the clip
    // would not need a scissored batch.
    V3F_C4B_T2F_Quad cut = quadAt(49.5f, 49.5f);  // across the clip's corner
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &cut, 1);
    r.popScissor();
    EXPECT_EQ(r.currentScissor(), Rect(0, 0, 100, 100));
    r.popScissor();
    r.popScissor();  // unbalanced pop: ignored
    EXPECT_EQ(r.scissorDepth(), 0u);
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.endFrame();
    // The first and last draws share a state, but the scissored one between them keeps them apart.
    ASSERT_EQ(r.batches().size(), 3u);
    EXPECT_FALSE(r.batches()[0].scissored);
    EXPECT_TRUE(r.batches()[1].scissored);
    EXPECT_FALSE(r.batches()[2].scissored);
}

// Geometry a scissor does not cut draws the same with or without it, so it
// shares a batch across the push; geometry it hides is dropped. A board
// whose falling tiles are clipped at its top draws as one batch this way.
TEST_F(RendererTest, GeometryTheScissorDoesNotCutKeepsBatching) {
    const Rect clip(0, 0, 480, 400);
    V3F_C4B_T2F_Quad inside = quadAt(10, 10), across = quadAt(20, 399.5f), above = quadAt(30, 500);
    struct Step {
        bool clipped;
        V3F_C4B_T2F_Quad* quad;
    };
    // Five of the six quads end up in one batch that carries the clip: the two drawn without a
    // clip lie wholly inside it and look the same either way. The quad at y 500 is above the
    // clip's top at 400, so it is dropped.
    const Step steps[] = {{false, &inside}, {true, &inside}, {true, &across},
                          {false, &inside}, {true, &above},  {true, &inside}};
    for (const Step& s : steps) {
        if (s.clipped) r.pushScissor(clip);
        r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, s.quad, 1);
        if (s.clipped) r.popScissor();
    }
    // Then geometry outside the clip without one: a batch of its own.
    V3F_C4B_T2F_Quad top = quadAt(40, 600);
    // At y 600 this quad would vanish if it joined the clipped batch.
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &top, 1);
    // And two different clips that both cut their geometry do not merge.
    r.pushScissor(Rect(0, 0, 100, 100));
    // It spans 99.5 to 100.5 across and 49.5 to 50.5 up, so the right edge of both clips cuts it,
    // and the second clip's top edge as well. Being cut is what forces each clip to be kept.
    V3F_C4B_T2F_Quad corner = quadAt(99.5f, 49.5f);
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &corner, 1);
    r.popScissor();
    r.pushScissor(Rect(0, 0, 100, 50));
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &corner, 1);
    r.popScissor();
    r.endFrame();
    // Six quads from the steps, then the top one and the corner twice.
    EXPECT_EQ(r.stats().quads, 9u);  // counted as submitted, the hidden one too
    ASSERT_EQ(r.batches().size(), 4u);
    EXPECT_TRUE(r.batches()[0].scissored);
    EXPECT_EQ(r.batches()[0].scissor, clip);
    // Six indices for each of the five visible quads; the hidden one adds none.
    EXPECT_EQ(r.batches()[0].indexCount, 5u * 6);
    EXPECT_FALSE(r.batches()[1].scissored);
    EXPECT_EQ(r.batches()[2].scissor, Rect(0, 0, 100, 100));
    EXPECT_EQ(r.batches()[3].scissor, Rect(0, 0, 100, 50));
}

TEST_F(RendererTest, BeginFrameResetsCountersAndScissors) {
    V3F_C4B_T2F_Quad q = quadAt(0, 0);
    // Left pushed on purpose: the next beginFrame has to clear it, or it would clip the new frame.
    r.pushScissor(Rect(0, 0, 10, 10));
    r.drawQuads(a, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1);
    r.endFrame();
    // The same 480 by 800 points now cover twice the pixels each way, and pixelWidth reports the
    // pixels rather than the points.
    r.beginFrame(Size(480, 800), 960, 1600);
    EXPECT_EQ(r.stats().drawCalls, 0u);
    EXPECT_EQ(r.stats().quads, 0u);
    EXPECT_TRUE(r.batches().empty());
    EXPECT_EQ(r.scissorDepth(), 0u);
    EXPECT_EQ(r.pixelWidth(), 960);
}

// With no GL there is no picture to read back, so the call reports failure and the output stays
// empty.
TEST(RendererNull, ReadPixelsFailsWithoutGL) {
    Renderer r;
    std::vector<uint8_t> out;
    EXPECT_FALSE(r.readPixels(0, 0, 1, 1, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace eng
