// Real pixels from the GLES2 renderer (software Mesa when there is no GPU).
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace eng::test {
namespace {

using SpritePixels = RenderTest;

Sprite* addSprite(Node* root, const char* frame, float x, float y, float scale = 4) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    EXPECT_NE(s, nullptr) << frame;
    if (!s) return nullptr;
    s->setPosition(x, y);
    s->setScale(scale);
    root->addChild(s);
    return s;
}

TEST_F(SpritePixels, CentrePixelHasTheSpritesColourAndTheBackgroundStaysClear) {
    addSprite(root, "red.png", 100, 100);  // 64 × 64 around the centre
    render();
    EXPECT_TRUE(near(at(100, 100), {255, 0, 0, 255}));
    // Half a texel in from the corner (scale 4): linear filtering does not
    // reach the neighbouring pieces of the sheet yet.
    EXPECT_TRUE(near(at(70, 70), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(66, 100), {0, 0, 0, 255}));   // just outside the left edge
    EXPECT_TRUE(near(at(100, 134), {0, 0, 0, 255}));  // just above
}

TEST_F(SpritePixels, FlippedSpritesMirrorTheirPicture) {
    struct Case {
        bool flipX;
        Rgba left, right;
    };
    const Case cases[] = {
        {false, {255, 0, 255, 255}, {0, 255, 255, 255}},
        {true, {0, 255, 255, 255}, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        root->removeAllChildren();
        Sprite* s = addSprite(root, "halves.png", 100, 100);
        s->setFlippedX(c.flipX);
        render();
        EXPECT_TRUE(near(at(80, 100), c.left)) << "flipX " << c.flipX;
        EXPECT_TRUE(near(at(120, 100), c.right)) << "flipX " << c.flipX;
    }
}

TEST_F(SpritePixels, RotatedAndTrimmedFramesLandWhereTheyBelong) {
    addSprite(root, "rot.png", 60, 100);    // shows 64 × 32: yellow left, blue right
    addSprite(root, "trim.png", 150, 100);  // green 32 × 32 at (+8, -8) from the centre
    render();
    keepPicture("rotated-trimmed");
    EXPECT_TRUE(near(at(45, 100), {255, 255, 0, 255}));
    EXPECT_TRUE(near(at(75, 100), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(60, 120), {0, 0, 0, 255}));  // only 32 tall
    EXPECT_TRUE(near(at(158, 92), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(140, 110), {0, 0, 0, 255}));  // trimmed away
}

TEST_F(SpritePixels, OpacityBlendsWithWhatIsBehind) {
    LayerColor* back = LayerColor::create(Color4B(0, 0, 255, 255), kSize, kSize);
    root->addChild(back);
    Sprite* s = addSprite(root, "red.png", 100, 100);
    s->setOpacity(128);
    Sprite* soft = addSprite(root, "soft.png", 30, 30, 2);  // a texture with alpha 128
    (void)soft;
    render();
    EXPECT_TRUE(near(at(100, 100), {128, 0, 127, 255}, 3));
    EXPECT_TRUE(near(at(30, 30), {128, 128, 255, 255}, 3));
    EXPECT_TRUE(near(at(180, 180), {0, 0, 255, 255}));
}

TEST_F(SpritePixels, AnOpaquePictureCoversWhatIsBehindAndBlendsOnlyWhenFadedOrSeeThrough) {
    // Blending is left out where it cannot matter (an opaque picture drawn
    // opaque); faded, or with one see-through pixel, it must still blend.
    root->addChild(LayerColor::create(Color4B(0, 0, 255, 255), kSize, kSize));
    auto picture = [&](uint8_t alphaOfLastPixel, float x, uint8_t opacity) {
        std::vector<uint8_t> px(16 * 16 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = 255;
            px[i + 3] = 255;
        }
        px.back() = alphaOfLastPixel;
        Texture2D* t = Texture2D::createWithRGBA(px.data(), px.size(), 16, 16);
        EXPECT_EQ(t->isOpaque(), alphaOfLastPixel == 255);
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(x, 100);
        s->setScale(2);
        s->setOpacity(opacity);
        root->addChild(s);
    };
    picture(255, 30, 255);  // opaque: red
    picture(255, 80, 128);  // faded: half red over the blue
    picture(0, 130, 255);   // one see-through pixel (bottom right): the blue shows there
    root->addChild(LayerColor::create(Color4B(0, 255, 0, 128), 20, 20));  // a half-clear layer
    render();
    EXPECT_TRUE(near(at(30, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(80, 100), {128, 0, 127, 255}, 3));
    EXPECT_TRUE(near(at(130, 100), {255, 0, 0, 255}));
    // The see-through pixel, filtered with its red neighbours: mostly blue
    // shows through (unblended, it would be dark red instead).
    EXPECT_GT(at(145, 85).b, 180);
    EXPECT_LT(at(145, 85).r, 100);
    EXPECT_TRUE(near(at(10, 10), {0, 128, 127, 255}, 3));
}

TEST_F(SpritePixels, TheGreyProgramTurnsAKnownColourIntoItsLuminance) {
    Sprite* grey = addSprite(root, "known.png", 60, 100);
    grey->setGLProgram(ShaderCache::getInstance().getGLProgram("ShaderPositionTextureColorGray"));
    addSprite(root, "known.png", 140, 100);
    render();
    // 0.299 × 200 + 0.587 × 100 + 0.114 × 50 = 124.2
    EXPECT_TRUE(near(at(60, 100), {124, 124, 124, 255}));
    EXPECT_TRUE(near(at(140, 100), {200, 100, 50, 255}));
}

TEST_F(SpritePixels, ClippingLimitsDrawingToTheRegion) {
    ClippingRectNode* clip = ClippingRectNode::create(Rect(0, 0, 100, 200));
    root->addChild(clip);
    addSprite(clip, "white.png", 100, 100);  // straddles the clip edge at x = 100
    render();
    EXPECT_TRUE(near(at(90, 100), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(110, 100), {0, 0, 0, 255}));
}

TEST_F(SpritePixels, ABatchNodeDrawsItsSpritesLikeLooseSpritesInOneCall) {
    SpriteBatchNode* batch = SpriteBatchNode::create(sheetFixture().pngPath);
    ASSERT_NE(batch, nullptr);
    root->addChild(batch);
    addSprite(batch, "red.png", 50, 50);
    addSprite(batch, "known.png", 150, 150);
    render();
    EXPECT_EQ(gl->renderer().stats().drawCalls, 1u);
    EXPECT_TRUE(near(at(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(150, 150), {200, 100, 50, 255}));
}

}  // namespace
}  // namespace eng::test
