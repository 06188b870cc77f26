/*
 * Checks which coloured quads layers submit, by replacing the real drawer with one that appends to
 * a vector. SetUp() installs that drawer and a non-null renderer, host->step() runs a frame, and
 * the test then reads quads. The vector keeps growing across frames, so a test that steps again
 * clears it first.
 */
#include "engine/scene/LayerColor.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Color4B;
using eng::LayerColor;
using eng::Vec2;

class LayerColorTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        LayerColor::setSolidQuadDrawer(
            [this](eng::Renderer*, const eng::SolidQuad& q) { quads.push_back(q); });
        // Any non-null renderer makes the director draw; nothing dereferences it here.
        director()->setRenderer(reinterpret_cast<eng::Renderer*>(this));
    }
    void TearDown() override {
        // The drawer holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        LayerColor::setSolidQuadDrawer(nullptr);
        HeadlessFixture::TearDown();
    }
    std::vector<eng::SolidQuad> quads;
};

TEST_F(LayerColorTest, DrawsOnlyWhileItsDisplayedOpacityIsAboveZero) {
    auto* clear = LayerColor::create();  // black at opacity 0: the screens' base
    auto* backdrop = LayerColor::create(Color4B(0, 0, 0, 110));
    scene()->addChild(clear);
    scene()->addChild(backdrop);
    host->step();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, Color4B(0, 0, 0, 110));
    EXPECT_EQ(quads[0].corners[0], Vec2(0, 0));
    EXPECT_EQ(quads[0].corners[3], Vec2(480, 800));

    // Fading a cascading parent to 0 silences the child too.
    quads.clear();
    scene()->setCascadeOpacityEnabled(true);
    scene()->runAction(eng::FadeOut::create(0.5f));
    // One step covers the whole 0.5 s fade and then draws, so the backdrop's own 110 is already
    // scaled to 0.
    host->step(0.5f);
    EXPECT_TRUE(quads.empty());
}

TEST_F(LayerColorTest, QuadFollowsSizeAndPlacement) {
    auto* layer = LayerColor::create(Color4B(10, 20, 30, 255), 100, 50);
    layer->setPosition(40, 60);
    layer->changeWidth(200);
    scene()->addChild(layer);
    host->step();
    ASSERT_EQ(quads.size(), 1u);
    // Corners run bottom left, bottom right, top left, top right. With the width changed from 100
    // to 200, the right edge is 40 + 200 = 240 and the top is 60 + 50 = 110.
    EXPECT_EQ(quads[0].corners[0], Vec2(40, 60));
    EXPECT_EQ(quads[0].corners[1], Vec2(240, 60));
    EXPECT_EQ(quads[0].corners[2], Vec2(40, 110));
    EXPECT_EQ(quads[0].color, Color4B(10, 20, 30, 255));
}

}  // namespace
