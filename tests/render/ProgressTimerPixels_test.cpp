/*
 * Draws a progress timer over a plain white sprite at 25 percent, once radially and once as a bar,
 * then reads pixels on both sides of the expected edge: white where filled, the black clear colour
 * where not.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace eng::test {
namespace {

using ProgressTimerPixels = RenderTest;

TEST_F(ProgressTimerPixels, RadialAtAQuarterFillsOnlyTheTopRightQuarter) {
    ProgressTimer* t = ProgressTimer::create(Sprite::createWithSpriteFrameName("white.png"));
    ASSERT_NE(t, nullptr);
    t->setPosition(100, 100);
    t->setScale(8);  // 128 × 128
    t->setPercentage(25);
    root->addChild(t);
    render();
    keepPicture("progress-25");
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_TRUE(near(at(130, 130), white));  // top right
    EXPECT_TRUE(near(at(70, 130), black));   // top left
    EXPECT_TRUE(near(at(130, 70), black));   // bottom right
    EXPECT_TRUE(near(at(70, 70), black));    // bottom left
}

TEST_F(ProgressTimerPixels, BarFromTheLeftAtAQuarter) {
    ProgressTimer* t = ProgressTimer::create(Sprite::createWithSpriteFrameName("white.png"));
    ASSERT_NE(t, nullptr);
    // The radial test sets no type and relies on the default, so a bar has to be asked for.
    t->setType(ProgressTimer::Type::BAR);
    t->setMidpoint(Vec2(0, 0));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(25);
    t->setPosition(100, 100);
    t->setScale(8);  // x from 36 to 164; a quarter ends at 68
    root->addChild(t);
    render();
    EXPECT_TRUE(near(at(50, 100), {255, 255, 255, 255}));
    // 80 is past the fill's end at 68 but still inside the sprite, so black here means unfilled.
    EXPECT_TRUE(near(at(80, 100), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace eng::test
