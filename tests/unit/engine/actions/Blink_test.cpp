/*
 * Runs blinks on a node frame by frame and watches its visibility. A helper counts changes from
 * shown to hidden, which gives the number of blinks; one test stops a blink midway to see that the
 * starting visibility returns.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionInterval.h"
#include "support/HeadlessFixture.h"

namespace {

class BlinkTest : public HeadlessFixture {};

// Steps a blink frame by frame and counts how often the node went from shown to hidden.
int countBlinks(eng::HeadlessHost& host, eng::Node* node, float frames, float dt) {
    int hides = 0;
    // Read before the first step, so that hiding on the very first frame is counted.
    bool was = node->isVisible();
    for (int i = 0; i < frames; ++i) {
        host.step(dt);
        if (was && !node->isVisible()) ++hides;
        was = node->isVisible();
    }
    return hides;
}

TEST_F(BlinkTest, BlinkOfNTimesHidesAndShowsNTimesThenEndsVisible) {
    for (int times : {1, 2, 5, 7}) {
        auto* node = eng::Node::create();
        scene()->addChild(node);
        node->runAction(eng::Blink::create(1.0f, times));
        // 130 frames of 1/120 s cover the full second with a little to spare. Even with 7 blinks
        // each hidden or shown half lasts about 8.6 frames, so no change falls between two frames.
        EXPECT_EQ(countBlinks(*host, node, 130, 1.0f / 120), times) << times;
        EXPECT_TRUE(node->isVisible());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(BlinkTest, ZeroTimesLeavesTheNodeAlone) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    node->runAction(eng::Blink::create(1.0f, 0));
    EXPECT_EQ(countBlinks(*host, node, 20, 0.05f), 0);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(BlinkTest, StoppingMidBlinkRestoresTheVisibilityItStartedWith) {
    for (bool startVisible : {true, false}) {
        auto* node = eng::Node::create();
        // Set before the action starts, as this is the state a stop must bring back.
        node->setVisible(startVisible);
        scene()->addChild(node);
        node->runAction(eng::Blink::create(1.0f, 2));
        host->step(0.1f);  // first half of the first blink: hidden
        EXPECT_FALSE(node->isVisible());
        host->step(0.15f);  // second half: shown
        EXPECT_TRUE(node->isVisible());
        // Now at 0.3 s, inside the shown half that lasts until 0.5 s. For the node that started
        // hidden, the stop therefore has to change what is showing.
        host->step(0.05f);
        node->stopAllActions();
        EXPECT_EQ(node->isVisible(), startVisible);
        node->removeFromParent();
    }
}

}  // namespace
