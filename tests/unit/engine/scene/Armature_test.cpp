// Armatures of the test skeleton (tests/fixtures/armature/hero.xml, 10
// frames a second): bones as a node tree, playing by name, loop counts,
// speed, lists played in turn and blending.
#include "engine/scene/Armature.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/HeadlessFixture.h"
#include "support/SheetFixture.h"

namespace {

class ArmatureTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The skeleton's parts name a frame of the test sheet.
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            GLEAMDROP_SOURCE_DIR "/tests/fixtures/formats/sheet_format2.plist"));
        ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFile(
            GLEAMDROP_SOURCE_DIR "/tests/fixtures/armature/hero"));
        hero = eng::Armature::create("hero");
        ASSERT_NE(hero, nullptr);
        hero->setPosition(100, 100);
        scene()->addChild(hero);
        host->step(0);
    }
    void TearDown() override {
        eng::ArmatureDataManager::getInstance().removeAll();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        HeadlessFixture::TearDown();
    }
    float armRotation() const { return hero->getBone("arm")->getRotation(); }
    float bodyY() const { return hero->getBone("body")->getPositionY(); }
    // Whole seconds of frames at 1/60 s.
    void play(float seconds) { host->stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    eng::Armature* hero = nullptr;
};

TEST_F(ArmatureTest, BonesMoveWithTheirParents) {
    eng::Node* body = hero->getBone("body");
    eng::Node* arm = hero->getBone("arm");
    ASSERT_EQ(arm->getParent(), body);
    EXPECT_EQ(arm->getLocalZOrder(), -1);
    ASSERT_NE(hero->getBoneImage("arm"), nullptr);
    EXPECT_EQ(hero->getBoneImage("arm")->getAnchorPoint(), eng::Vec2(0, 0.5f));
    // Rest pose: body at (0, 10), arm 20 to its right.
    eng::Vec2 p = arm->convertToWorldSpace(eng::Vec2::ZERO);
    EXPECT_NEAR(p.x, 120, 1e-3);
    EXPECT_NEAR(p.y, 110, 1e-3);
    // Turning the body a quarter clockwise swings the arm below it.
    eng::BonePose turned = hero->getBonePose(0);
    turned.rotation = 90;
    hero->setBonePose(0, turned);
    p = arm->convertToWorldSpace(eng::Vec2::ZERO);
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 90, 1e-3);
}

TEST_F(ArmatureTest, LoopCountsDecideWhenAnAnimationStops) {
    struct Case {
        const char* name;
        int loop;
        float after;  // seconds
        float rotation;
        bool complete;
    };
    // "wave": 10 frames (1 s) from 0 to 90 degrees; its own loop is 0 (for ever).
    const Case cases[] = {
        {"own loop: for ever", eng::ArmatureAnimation::kOwn, 2.5f, 45, false},
        {"once", 1, 0.5f, 45, false},
        {"once, then held", 1, 1.5f, 90, true},
        {"twice: second play", 2, 1.5f, 45, false},
        {"twice, then held", 2, 2.5f, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hero->getAnimation()->play("wave", 0, eng::ArmatureAnimation::kOwn, c.loop));
        play(c.after);
        EXPECT_NEAR(armRotation(), c.rotation, 1e-2);
        EXPECT_EQ(hero->getAnimation()->isComplete(), c.complete);
    }
}

TEST_F(ArmatureTest, TicksOnlyWhileItsBonesCanMoveSoAHeldPoseLetsTheHostSleep) {
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(director()->getTimeToNextFrame(), never) << "nothing played yet";
    struct Case {
        const char* name;
        int loop;
        float after;  // seconds
        bool busy;
    };
    const Case cases[] = {
        {"once, playing", 1, 0.5f, true},
        {"once, then held", 1, 1.5f, false},
        {"for ever", eng::ArmatureAnimation::kOwn, 2.5f, true},
        {"twice, then held", 2, 2.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hero->getAnimation()->play("wave", 0, eng::ArmatureAnimation::kOwn, c.loop));
        play(c.after);
        if (c.busy) {
            EXPECT_EQ(director()->getTimeToNextFrame(), 0);
        } else {
            EXPECT_EQ(director()->getTimeToNextFrame(), never);
        }
    }
    // Taken off the scene while playing and put back: it plays on.
    ASSERT_TRUE(hero->getAnimation()->play("wave", 0, eng::ArmatureAnimation::kOwn, 1));
    eng::RefPtr<eng::Armature> keep(hero);
    hero->removeFromParentAndCleanup(true);
    scene()->addChild(hero);
    hero->getAnimation()->play("wave", 0, eng::ArmatureAnimation::kOwn, 1);
    play(0.5f);
    EXPECT_NEAR(armRotation(), 45, 1e-2);
}

TEST_F(ArmatureTest, SpeedScaleAndStretchedPlays) {
    eng::ArmatureAnimation* a = hero->getAnimation();
    a->play("wave", 0);
    a->setSpeedScale(2);
    play(0.25f);
    EXPECT_NEAR(armRotation(), 45, 1e-2);
    a->setSpeedScale(0);
    play(1);
    EXPECT_NEAR(armRotation(), 45, 1e-2);
    // A play stretched to 20 frames is half as fast.
    a->setSpeedScale(1);
    a->play("wave", 0, 20);
    play(1);
    EXPECT_NEAR(armRotation(), 45, 1e-2);
    // Unknown names change nothing.
    EXPECT_FALSE(a->play("fly"));
    EXPECT_EQ(a->getCurrentName(), "wave");
}

TEST_F(ArmatureTest, ListsPlayInTurnAndLoopWhenAsked) {
    eng::ArmatureAnimation* a = hero->getAnimation();
    ASSERT_TRUE(a->playWithNames({"jump", "nothing", "wave"}, 0, false));
    EXPECT_EQ(a->getCurrentName(), "jump");
    play(0.2f);  // half of jump: body from 10 to 30, opacity 255 to 128
    EXPECT_NEAR(bodyY(), 20, 1e-2);
    EXPECT_NEAR(hero->getBone("body")->getOpacity(), 191, 1);
    // Parts take their bone's opacity and that of the bones above.
    EXPECT_EQ(hero->getBoneImage("arm")->getDisplayedOpacity(),
              hero->getBone("body")->getOpacity());
    play(0.3f);
    EXPECT_EQ(a->getCurrentName(), "wave");  // the unknown name was skipped
    play(1.2f);
    EXPECT_TRUE(a->isComplete());
    EXPECT_NEAR(armRotation(), 90, 1e-2);

    ASSERT_TRUE(a->playWithNames({"jump", "wave"}, 0, true));
    play(1.5f);  // jump 0.4 s, wave 1 s, then jump again
    EXPECT_EQ(a->getCurrentName(), "jump");
    EXPECT_FALSE(a->isComplete());
}

TEST_F(ArmatureTest, BlendsFromTheCurrentPose) {
    eng::ArmatureAnimation* a = hero->getAnimation();
    a->play("wave", 0, eng::ArmatureAnimation::kOwn, 1);
    play(1.5f);  // held at 90
    // "jump" keys only the body: the arm goes back to its rest pose over
    // 10 frames (1 s) instead of at once.
    a->play("jump", 10);
    EXPECT_NEAR(armRotation(), 90, 1e-2);
    play(0.5f);
    EXPECT_NEAR(armRotation(), 45, 1e-2);
    play(0.6f);
    EXPECT_NEAR(armRotation(), 0, 1e-2);
}

TEST_F(ArmatureTest, UnknownSkeletonsAndUnreadableFilesMakeNothing) {
    EXPECT_EQ(eng::Armature::create("villain"), nullptr);
    EXPECT_FALSE(eng::ArmatureDataManager::getInstance().addArmatureFile(
        GLEAMDROP_SOURCE_DIR "/tests/fixtures/armature/missing"));
    EXPECT_FALSE(eng::ArmatureDataManager::getInstance().addArmatureFile(""));
}

}  // namespace
