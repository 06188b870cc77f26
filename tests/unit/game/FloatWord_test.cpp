/*
 * Follows a floating word through its life in a headless scene: built at a start point, slid to
 * the middle, held there, then slid out and removed. The helper gives a word already in the scene,
 * and stepFrames moves time on frame by frame, so positions and call-back counts can be checked
 * just before and just after each moment.
 */
#include "game/FloatWord.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/LabelBMFont.h"
#include "engine/storage/FileUtils.h"
#include "support/HeadlessFixture.h"

namespace {

class FloatWordTest : public HeadlessFixture {
protected:
    FloatWord* add(const std::string& text, eng::Vec2 start) {
        FloatWord* w = FloatWord::create(text, 50, start);
        scene()->addChild(w);
        return w;
    }
};

TEST_F(FloatWordTest, ShowsTheTextInTheGameFontAndColourAtTheStart) {
    FloatWord* w = add("Level:3", eng::Vec2(480, 400));
    ASSERT_NE(w->getLabel(), nullptr);
    EXPECT_EQ(w->getLabel()->getString(), "Level:3");
    EXPECT_EQ(w->getLabel()->getFntFile(), FloatWord::kFont);
    EXPECT_EQ(w->getLabel()->getColor(), eng::Color3B(82, 255, 253));
    EXPECT_EQ(w->getLabel()->getPosition(), eng::Vec2(480, 400));
    EXPECT_EQ(w->getPosition(), eng::Vec2::ZERO);
    w->setText("Goal:1000");
    EXPECT_EQ(w->getLabel()->getString(), "Goal:1000");
}

// At 0.5 s the slide from 480 to 240 takes about 30 frames, so 15 frames give 360. The wait lasts
// about as long again: no call after 59 frames, one by frame 62.
TEST_F(FloatWordTest, FloatInReachesTheMiddleThenWaitsBeforeCallingBack) {
    FloatWord* w = add("x", eng::Vec2(480, 300));
    int calls = 0;
    w->floatIn(0.5f, [&] { ++calls; });
    host->stepFrames(15);  // a quarter second: half way
    EXPECT_NEAR(w->getLabel()->getPositionX(), 360.0f, 6.0f);
    host->stepFrames(16);  // arrived, waiting
    EXPECT_FLOAT_EQ(w->getLabel()->getPositionX(), 240.0f);
    EXPECT_FLOAT_EQ(w->getLabel()->getPositionY(), 300.0f);
    EXPECT_EQ(calls, 0);
    host->stepFrames(28);
    EXPECT_EQ(calls, 0);
    host->stepFrames(3);
    EXPECT_EQ(calls, 1);
    host->stepFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(w->getParent(), scene());
}

TEST_F(FloatWordTest, FloatInFromTheMiddleOnlyWaits) {
    FloatWord* w = add("x", eng::Vec2(240, 300));
    int calls = 0;
    // The move covers no distance but still takes its time: 0.2 s of moving and 0.2 s of waiting
    // end near frame 24, within the 28 stepped here.
    w->floatIn(0.2f, [&] { ++calls; });
    for (int i = 0; i < 20; ++i) {
        host->step();
        EXPECT_FLOAT_EQ(w->getLabel()->getPositionX(), 240.0f);
    }
    host->stepFrames(8);
    EXPECT_EQ(calls, 1);
    // An empty call-back is allowed.
    w->floatIn(0.2f, nullptr);
    host->stepFrames(30);
}

TEST_F(FloatWordTest, FloatOutCallsBackThenTheWordIsGone) {
    // Removal ends the scene's hold on the word, so the test keeps its own reference for the reads
    // that come after the call-back.
    eng::RefPtr<FloatWord> w(add("x", eng::Vec2(240, 300)));
    bool attachedAtCallBack = false;
    int calls = 0;
    w->floatOut(0.5f, [&] {
        ++calls;
        attachedAtCallBack = w->getParent() != nullptr;
        EXPECT_FLOAT_EQ(w->getLabel()->getPositionX(), FloatWord::kOutX);
    });
    host->stepFrames(29);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w->getParent(), scene());
    host->stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(attachedAtCallBack);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(w->getLabel()->getNumberOfRunningActions(), 0u);
}

TEST_F(FloatWordTest, AMissingFontStillMovesAndCallsBack) {
    // The level start hangs on these call-backs, so a word that cannot be
    // drawn must keep its timing.
    eng::LabelBMFont::purgeCachedData();
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_SOURCE_DIR "/tests/fixtures/none");
    FloatWord* w = FloatWord::create("x", 50, eng::Vec2(480, 300));
    // Restored before the assertion below, which would otherwise leave the test early with the
    // asset root still pointing at the empty folder.
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLabel()->getString(), "x");
    scene()->addChild(w);
    int calls = 0;
    w->floatIn(0.1f, [&] { ++calls; });
    host->stepFrames(14);
    EXPECT_EQ(calls, 1);
}

}  // namespace
