// The director drawing through the GL renderer the way a host wires it:
// the design area stretched onto the frame (exact fit), cleared first.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/render/RenderSetup.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace eng::test {
namespace {

class DirectorPixels : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        Director* d = Director::getInstance();
        d->reset();
        // A 100 × 50 design area on the 200 × 200 framebuffer: x doubled, y four times.
        d->setDesignResolutionSize(100, 50, ResolutionPolicy::EXACT_FIT);
        d->setFrameSize(Size(kSize, kSize));
        attachRenderer(*d, &gl->renderer(), Color4F(0, 0, 1, 1));
    }
    void TearDown() override {
        Director* d = Director::getInstance();
        attachRenderer(*d, nullptr);
        d->reset();
        RenderTest::TearDown();
    }
};

TEST_F(DirectorPixels, TheDesignAreaIsStretchedOntoTheFrameAndClearedFirst) {
    Scene* scene = Scene::create();
    Sprite* red = Sprite::createWithSpriteFrameName("red.png");  // 16 × 16 design points
    ASSERT_NE(red, nullptr);
    red->setPosition(25, 25);
    scene->addChild(red);
    LayerColor* corner = LayerColor::create(Color4B(0, 255, 0, 255), 10, 5);
    corner->setPosition(90, 45);  // the top-right design corner
    scene->addChild(corner);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(gl->renderer().stats().drawCalls, 2u);
    // The sprite spans design x 17–33, y 17–33: pixels x 34–66, y 68–132.
    EXPECT_TRUE(near(at(50, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(30, 100), {0, 0, 255, 255}));   // left of it: the clear colour
    EXPECT_TRUE(near(at(50, 136), {0, 0, 255, 255}));   // above it
    EXPECT_TRUE(near(at(195, 195), {0, 255, 0, 255}));  // the colour layer in the corner
    EXPECT_TRUE(near(at(175, 195), {0, 0, 255, 255}));
}

TEST_F(DirectorPixels, APictureOfTheRunningSceneCanBeTakenAtAnyPoint) {
    attachRenderer(*Director::getInstance(), nullptr);  // a headless run draws nothing itself
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 255, 0, 255), 50, 50));  // left half
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stepFrame(1.0f / 60);
    gl->renderRunningScene(Color4F(0, 0, 0, 1));
    EXPECT_TRUE(near(at(50, 100), {255, 255, 0, 255}));
    EXPECT_TRUE(near(at(150, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(gl->writePng(makeTempDir("shot") + "scene.png"));
}

}  // namespace
}  // namespace eng::test
