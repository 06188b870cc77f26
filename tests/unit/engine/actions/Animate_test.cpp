/*
 * Plays frame animations on a sprite and checks which picture is showing after each step. The
 * fixture loads a sprite sheet, collects three of its frames and makes a sprite that shows a
 * fourth. Tests then start, step and stop the action by hand, with no scene or action manager
 * involved. Looping, restoring the first picture, reversing, cloning and storing an animation by
 * name are covered as well.
 */
#include "engine/actions/Animate.h"

#include <gtest/gtest.h>

#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/SheetFixture.h"

namespace eng {
namespace {

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: the frames and the sprite below are looked up by name in this cache.
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.plistPath));
        for (const char* n : {"red.png", "known.png", "white.png"})
            frames.push_back(SpriteFrameCache::getInstance().getSpriteFrameByName(n));
        // Starts on a picture that isn't among the three frames, so a step that shows nothing
        // can't pass for one of them.
        sprite = Sprite::createWithSpriteFrameName("halves.png");
        ASSERT_NE(sprite, nullptr);
    }
    // The cache is shared by the whole process, so it is emptied for the next test.
    void TearDown() override { SpriteFrameCache::getInstance().removeSpriteFrames(); }

    // Steps the action by hand (as the action manager would) and returns the
    // frame shown after each step.
    std::vector<SpriteFrame*> play(Animate* a, int steps, float dt) {
        std::vector<SpriteFrame*> shown;
        a->startWithTarget(sprite);
        for (int i = 0; i < steps; ++i) {
            a->step(dt);
            // Stays null when none of the three frames is on show.
            SpriteFrame* now = nullptr;
            for (SpriteFrame* f : frames)
                if (sprite->isFrameDisplayed(f)) now = f;
            shown.push_back(now);
            // Stops at the end as a manager would, so the result can be shorter than the number of
            // steps asked for.
            if (a->isDone()) {
                a->stop();
                break;
            }
        }
        return shown;
    }

    // Keeps autoreleased actions, animations and the sprite alive for the whole test, which is why
    // they are held by plain pointers.
    AutoreleasePool pool;
    const test::SheetFixture& sheet = test::sheetFixture();
    std::vector<SpriteFrame*> frames;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndEndsOnTheLast) {
    Animate* a = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
    auto shown = play(a, 10, 0.05f);
    // Steps land on 0.05, 0.10 and so on up to 0.30 s. A frame takes over exactly at its start
    // time, so 0.10 already shows the second. At 0.30 the last one stays and the action is done,
    // giving six entries out of ten steps.
    const std::vector<SpriteFrame*> want = {frames[0], frames[1], frames[1],
                                            frames[2], frames[2], frames[2]};
    EXPECT_EQ(shown, want);
}

TEST_F(AnimateTest, LoopsRunTheFramesAgain) {
    Animate* a = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f, 2));
    EXPECT_FLOAT_EQ(a->getDuration(), 0.6f);
    auto shown = play(a, 10, 0.1f);
    // Frame k shows from k × delay on: steps land on 0.1, 0.2, ... 0.6 s.
    const std::vector<SpriteFrame*> want = {frames[1], frames[2], frames[0],   // second loop
                                            frames[1], frames[2], frames[2]};  // ends on the last
    EXPECT_EQ(shown, want);
}

TEST_F(AnimateTest, RestoreOriginalFramePutsThePictureBackWhenStopped) {
    // Read before the start, since the action replaces the picture while it runs.
    SpriteFrame* before = sprite->getSpriteFrame();
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f);
    anim->setRestoreOriginalFrame(true);
    Animate* a = Animate::create(anim);
    a->startWithTarget(sprite);
    a->step(0.15f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    // Stopped halfway, at 0.15 of 0.3 s: the picture has to come back on a stop, not just at a
    // natural end.
    a->stop();
    EXPECT_TRUE(sprite->isFrameDisplayed(before));
}

TEST_F(AnimateTest, EmptyAnimationsAndNonSpriteTargetsAreHarmless) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // No frames means no length and nothing to show, so no action is made, just as for null.
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    Animate* a = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    Node* plain = Node::create();
    a->startWithTarget(plain);
    a->step(0.2f);  // nothing to show a frame on; must not crash
    a->stop();
}

TEST_F(AnimateTest, ReverseAndCloneKeepTheTimingAndTheCacheHoldsAnimations) {
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f);
    // Reverses the order of the frames and keeps their delay, so the last comes first and the
    // length is still 3 × 0.1 s.
    Animate* rev = Animate::create(anim)->reverse();
    ASSERT_NE(rev, nullptr);
    EXPECT_EQ(rev->getAnimation()->getFrames().front().get(), frames[2]);
    EXPECT_FLOAT_EQ(rev->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(Animate::create(anim)->clone()->getDuration(), 0.3f);

    AnimationCache::getInstance().addAnimation(anim, "walk");
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("walk"), anim);
    // Also leaves the shared cache without this entry for later tests.
    AnimationCache::getInstance().removeAnimation("walk");
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("walk"), nullptr);
}

}  // namespace
}  // namespace eng
