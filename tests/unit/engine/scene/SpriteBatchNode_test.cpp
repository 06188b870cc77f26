/*
 * Checks that a batch node draws the sprites of one sheet with a single draw call, in the right
 * order, and turns away nodes that could not join it. The fixture loads the sheet's frames, makes
 * a batch on the same picture and opens a frame. A test then adds children, visits the batch, ends
 * the frame and reads the renderer's counters or the batch's last quads.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/SheetFixture.h"

namespace eng {
namespace {

class SpriteBatchNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame cache is a singleton shared between tests: frames must be in it before sprites
        // are made by name, and TearDown empties it again.
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.plistPath));
        batch = SpriteBatchNode::create(sheet.pngPath);
        ASSERT_NE(batch, nullptr);
        // The frame is already open when a test body starts, so a test that draws calls only visit
        // and endFrame.
        r.beginFrame(Size(480, 800), 480, 800);
    }
    void TearDown() override { SpriteFrameCache::getInstance().removeSpriteFrames(); }
    // Declared first and so destroyed last, after the renderer.
    AutoreleasePool pool;
    const test::SheetFixture& sheet = test::sheetFixture();
    SpriteBatchNode* batch = nullptr;
    Renderer r;
};

TEST_F(SpriteBatchNodeTest, DrawsEverySpriteOfTheSheetInOneCallInTreeOrder) {
    const char* names[] = {"red.png", "trim.png", "rot.png", "known.png"};
    int z = 3;
    // z falls from 3 to 0 as sprites are added, so the drawing order must be the reverse of the
    // adding order.
    for (const char* n : names) batch->addChild(Sprite::createWithSpriteFrameName(n), z--);
    // A sprite's own children are batched too, after it.
    Sprite* parent = static_cast<Sprite*>(batch->getChildren()[0]);
    // Before the visit, child 0 is still the first one added, red.png with z 3, so this child must
    // come last of all.
    parent->addChild(Sprite::createWithSpriteFrameName("white.png"));
    batch->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    EXPECT_EQ(r.stats().drawCalls, 1u);
    EXPECT_EQ(r.stats().quads, 5u);
    // z 0 (known) first, then rot, trim, red and red's child last.
    ASSERT_EQ(batch->lastQuads().size(), 5u);
    // Texture v runs downwards from the top of the 32 pixel high sheet, so its last row ends at
    // 32/32 = 1.
    EXPECT_FLOAT_EQ(batch->lastQuads()[0].bl.v, 32 / 32.f);  // known.png: bottom row of the sheet
    EXPECT_FLOAT_EQ(batch->lastQuads()[3].tl.u, 0);          // red.png
    EXPECT_FLOAT_EQ(batch->lastQuads()[4].tl.u, 16 / 64.f);  // white.png
}

TEST_F(SpriteBatchNodeTest, RefusesNodesThatCannotShareTheDrawCall) {
    const uint8_t px[4] = {1, 2, 3, 255};
    // A texture of its own, not the batch's sheet; the plain node below has no texture at all.
    Sprite* foreign = Sprite::createWithTexture(Texture2D::createWithRGBA(px, 4, 1, 1));
    batch->addChild(foreign);
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    // A refused sprite must not be left half attached, pointing at a parent that does not list it.
    EXPECT_EQ(foreign->getParent(), nullptr);
}

TEST_F(SpriteBatchNodeTest, HiddenAndFadedSpritesAreLeftOut) {
    Sprite* a = Sprite::createWithSpriteFrameName("red.png");
    Sprite* b = Sprite::createWithSpriteFrameName("red.png");
    Sprite* c = Sprite::createWithSpriteFrameName("red.png");
    batch->addChild(a);
    batch->addChild(b);
    batch->addChild(c);
    b->setVisible(false);
    c->setOpacity(0);
    batch->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    // Of the three, b is invisible and c has opacity 0, which leaves only a.
    EXPECT_EQ(r.stats().quads, 1u);
}

}  // namespace
}  // namespace eng
