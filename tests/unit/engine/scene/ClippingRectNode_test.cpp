#include "engine/scene/ClippingRectNode.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

TEST(ClippingRectNode, ClipsItsSubtreeToItsRegionInWorldSpaceAndNests) {
    AutoreleasePool pool;
    const uint8_t px[4] = {255, 255, 255, 255};
    Texture2D* tex = Texture2D::createWithRGBA(px, 4, 1, 1);

    ClippingRectNode* outer = ClippingRectNode::create();
    outer->setContentSize(Size(200, 100));
    outer->setPosition(10, 20);
    ClippingRectNode* inner = ClippingRectNode::create(Rect(150, 50, 100, 100));
    outer->addChild(inner);
    // Sprites larger than the clips, so each is cut by its own.
    for (Node* parent : {static_cast<Node*>(inner), static_cast<Node*>(outer)}) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setScale(1000);
        parent->addChild(s);
    }

    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    outer->visit(&r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.scissorDepth(), 0u);  // every push was popped
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 2u);
    // The inner clip is its region moved by the outer node's position and
    // cut by the outer region; the outer sprite gets the outer region only.
    EXPECT_TRUE(r.batches()[0].scissored);
    EXPECT_EQ(r.batches()[0].scissor, Rect(160, 70, 50, 50));
    EXPECT_TRUE(r.batches()[1].scissored);
    EXPECT_EQ(r.batches()[1].scissor, Rect(10, 20, 200, 100));
}

TEST(ClippingRectNode, WithClippingOffItDrawsLikeAPlainNode) {
    AutoreleasePool pool;
    const uint8_t px[4] = {255, 255, 255, 255};
    ClippingRectNode* clip = ClippingRectNode::create(Rect(0, 0, 10, 10));
    clip->setClippingEnabled(false);
    clip->addChild(Sprite::createWithTexture(Texture2D::createWithRGBA(px, 4, 1, 1)));
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    clip->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_FALSE(r.batches()[0].scissored);
}

}  // namespace
}  // namespace eng
