// The menu's mascot (assets/ani/mascot.*), posed by its "cheer" animation
// and drawn offscreen: the parts sit where their bones put them.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/Armature.h"

namespace eng::test {
namespace {

class ArmaturePixels : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFile("ani/mascot"));
        mascot = Armature::create("mascot");
        ASSERT_NE(mascot, nullptr);
        mascot->setPosition(100, 70);
        root->addChild(mascot);
    }
    void TearDown() override {
        ArmatureDataManager::getInstance().removeAll();
        RenderTest::TearDown();
    }
    // Gold of the star body and the arms: bright red and green, little blue.
    static bool gold(const Rgba& p) { return p.r > 200 && p.g > 130 && p.b < 130 && p.a == 255; }
    static bool night(const Rgba& p) { return p.r < 40 && p.g < 40 && p.b < 60; }

    Armature* mascot = nullptr;
};

TEST_F(ArmaturePixels, TheCheerFrameDrawsTheJumpWithBothArmsUp) {
    // At rest the arms hang down on both sides of the body.
    render();
    keepPicture("armature-rest");
    EXPECT_TRUE(gold(at(100, 80)));
    EXPECT_TRUE(gold(at(160, 52)));
    EXPECT_TRUE(gold(at(40, 52)));
    EXPECT_TRUE(night(at(152, 115)));
    EXPECT_TRUE(night(at(100, 150)));

    // Frame 30 of "cheer" (half a second at 60 frames a second): the top of
    // the jump, the body 40 points up and both arms raised.
    ASSERT_TRUE(mascot->getAnimation()->play("cheer", 0));
    for (int i = 0; i < 30; ++i) mascot->update(1.0f / 60);
    render();
    keepPicture("armature-cheer");
    EXPECT_TRUE(gold(at(100, 120)));  // the body, lifted
    EXPECT_TRUE(night(at(160, 52)));  // where the arm hung is empty now
    EXPECT_TRUE(gold(at(152, 115)));  // the right arm, up
    EXPECT_TRUE(gold(at(48, 115)));   // the left arm, mirrored
}

}  // namespace
}  // namespace eng::test
