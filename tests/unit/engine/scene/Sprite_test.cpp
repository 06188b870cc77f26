// Sprite geometry without GL: where the quad sits, what it samples, and the
// colours it carries. The GL render tests check the same things as pixels.
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/SheetFixture.h"

namespace eng {
namespace {

// Loads the shared sheet's frames for each test and clears the cache afterwards, since that
// singleton would otherwise carry them into the next test. Most tests then make a sprite by frame
// name and read its quad directly; only those that count submitted quads need a Renderer.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.plistPath));
    }
    void TearDown() override { SpriteFrameCache::getInstance().removeSpriteFrames(); }

    // The corner name labels a failure, as the reported line is the same for every call.
    static void expectUV(const V3F_C4B_T2F& v, float u, float vv, const char* corner) {
        EXPECT_FLOAT_EQ(v.u, u) << corner;
        EXPECT_FLOAT_EQ(v.v, vv) << corner;
    }

    AutoreleasePool pool;
    const test::SheetFixture& sheet = test::sheetFixture();
};

TEST_F(SpriteTest, CreationFailsCleanlyForMissingPicturesAndFrames) {
    EXPECT_EQ(Sprite::create("no/such.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    // A sprite with no picture is valid, unlike the failed ones above: it can be visited and
    // simply submits nothing.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    empty->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 0u);
}

TEST_F(SpriteTest, AWholePictureSpriteCoversItsTexture) {
    Sprite* s = Sprite::create(sheet.pngPath);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const auto& q = s->getQuad();
    // Positions are in the sprite's own space, from (0, 0) at the bottom left to its content size,
    // 64×32.
    EXPECT_EQ(q.tr.x, 64);
    EXPECT_EQ(q.tr.y, 32);
    expectUV(q.bl, 0, 1, "bl");  // bottom of the picture is the last row
    expectUV(q.tr, 1, 0, "tr");
}

TEST_F(SpriteTest, TrimmedFramesSitAtTheirOffsetInsideTheOriginalBox) {
    Sprite* s = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_NE(s, nullptr);
    // The content size is the untrimmed 16×16 picture, although the sheet holds only an 8×8 piece
    // of it.
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    const auto& q = s->getQuad();
    // (16 - 8) / 2 + offset {2, -2}
    EXPECT_EQ(q.bl.x, 6);
    // The same sum for y: (16 − 8) / 2 − 2 = 2. Adding the 8 pixel piece gives the top right
    // corner, (14, 10).
    EXPECT_EQ(q.bl.y, 2);
    EXPECT_EQ(q.tr.x, 14);
    EXPECT_EQ(q.tr.y, 10);
    // Mirroring mirrors where the piece sits.
    s->setFlippedX(true);
    s->setFlippedY(true);
    // The piece spanned 6 to 14 across, so its mirrored left edge is 16 − 14 = 2; upwards it
    // spanned 2 to 10, which gives 16 − 10 = 6.
    EXPECT_EQ(s->getQuad().bl.x, 2);
    EXPECT_EQ(s->getQuad().bl.y, 6);
}

TEST_F(SpriteTest, RotatedFramesSampleTheirTexelsTurnedBackUpright) {
    Sprite* s = Sprite::createWithSpriteFrameName("rot.png");
    ASSERT_NE(s, nullptr);
    // The upright size: the sheet stores the piece as 8 wide and 16 high, and the sprite swaps the
    // sides back.
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    const auto& q = s->getQuad();
    EXPECT_EQ(q.tr.x, 16);
    EXPECT_EQ(q.tr.y, 8);
    // The piece occupies x 32..40, y 0..16 of the 64×32 sheet.
    const float l = 32 / 64.f, r = 40 / 64.f, t = 0, b = 16 / 32.f;
    // The piece lies in the sheet turned a quarter clockwise. Moving right along the sprite
    // therefore moves down the sheet (bl to br goes from t to b), and moving up the sprite moves
    // right (bl to tl goes from l to r).
    expectUV(q.bl, l, t, "bl");
    expectUV(q.br, l, b, "br");
    expectUV(q.tl, r, t, "tl");
    expectUV(q.tr, r, b, "tr");
}

TEST_F(SpriteTest, FlipsSwapWhatTheCornersSample) {
    Sprite* s = Sprite::createWithSpriteFrameName("halves.png");
    ASSERT_NE(s, nullptr);
    // Taken as a copy, not a reference, so that it still holds the unflipped corners after the
    // flips below.
    const V3F_C4B_T2F_Quad upright = s->getQuad();
    s->setFlippedX(true);
    // A horizontal flip exchanges u between left and right corners and leaves the positions alone.
    EXPECT_FLOAT_EQ(s->getQuad().bl.u, upright.br.u);
    EXPECT_FLOAT_EQ(s->getQuad().tr.u, upright.tl.u);
    EXPECT_EQ(s->getQuad().bl.x, upright.bl.x);  // untrimmed: the quad stays put
    // Undone first, so that the next check sees the vertical flip by itself.
    s->setFlippedX(false);
    s->setFlippedY(true);
    EXPECT_FLOAT_EQ(s->getQuad().bl.v, upright.tl.v);
    s->setFlippedY(false);
    EXPECT_FLOAT_EQ(s->getQuad().bl.v, upright.bl.v);
}

TEST_F(SpriteTest, VertexColoursArePremultipliedDisplayedColours) {
    Sprite* s = Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(s, nullptr);
    s->setColor(Color3B(200, 100, 0));
    s->setOpacity(128);
    // Each channel is scaled by opacity / 255: 200 × 128 / 255 is about 100.4 and 100 × 128 / 255
    // about 50.2, stored as 100 and 50.
    EXPECT_EQ(s->getQuad().bl.color, Color4B(100, 50, 0, 128));

    // A cascading parent fades the sprite too.
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(s);
    parent->setOpacity(128);
    // The opacities multiply: 128 × 128 / 255 is about 64.
    EXPECT_EQ(s->getQuad().tr.color.a, 64);
}

// setShaderProgram and setGLProgram act on the same setting: what the first stores is read through
// getGLProgram, and passing null to the second undoes it.
TEST_F(SpriteTest, ProgramsComeFromTheShaderCacheAndNullRestoresTheStandardOne) {
    Sprite* s = Sprite::createWithSpriteFrameName("known.png");
    ASSERT_NE(s, nullptr);
    auto& shaders = ShaderCache::getInstance();
    EXPECT_EQ(s->getGLProgram(), shaders.getGLProgram("ShaderPositionTextureColor"));
    s->setShaderProgram(shaders.getGLProgram("ShaderPositionTextureColorGray"));
    EXPECT_EQ(s->getGLProgram(), shaders.getGLProgram("ShaderPositionTextureColorGray"));
    s->setGLProgram(nullptr);
    EXPECT_EQ(s->getGLProgram(), shaders.getGLProgram("ShaderPositionTextureColor"));
}

TEST_F(SpriteTest, SpriteFramesCanBeSwappedAndReadBack) {
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(s, nullptr);
    // A name the cache does not know returns false and must leave the old frame showing, which the
    // unchanged 16×16 size confirms.
    EXPECT_FALSE(s->setSpriteFrame("no-such-frame"));
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    EXPECT_TRUE(s->setSpriteFrame("rot.png"));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    EXPECT_TRUE(
        s->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName("rot.png")));
    EXPECT_FALSE(
        s->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName("red.png")));
    // A sprite made from a texture reports a frame for what it shows.
    Sprite* t = Sprite::create(sheet.pngPath, Rect(0, 0, 16, 16));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getSpriteFrame(), nullptr);
    // This sprite never had a named frame, so the rectangle it was created with is what the
    // reported frame must carry.
    EXPECT_EQ(t->getSpriteFrame()->getRect(), Rect(0, 0, 16, 16));
}

TEST_F(SpriteTest, DrawSubmitsTheQuadInWorldCoordinates) {
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 200);
    s->setScale(2);
    V3F_C4B_T2F_Quad q;
    s->makeWorldQuad(s->getNodeToWorldTransform(), q);
    // The 16×16 sprite doubled is 32 wide, and its centre anchor puts 16 on each side of (100,
    // 200): 84 to 116 across and 184 to 216 up.
    EXPECT_FLOAT_EQ(q.bl.x, 84);
    EXPECT_FLOAT_EQ(q.bl.y, 184);
    EXPECT_FLOAT_EQ(q.tr.x, 116);
    EXPECT_FLOAT_EQ(q.tr.y, 216);
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    s->visit(&r, AffineTransform::IDENTITY);
    s->setOpacity(0);  // fully faded sprites are skipped
    s->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    // Both visits fall in the same frame, so the count of one comes from the first visit alone.
    EXPECT_EQ(r.stats().quads, 1u);
}

}  // namespace
}  // namespace eng
