/*
 * Checks how often a repeated action runs and where it leaves its node, for counted and endless
 * repeats. Each test wraps a short inner action, steps the host with frames shorter or longer than
 * one run, and compares callback counts or positions.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Vec2;

class RepeatTest : public HeadlessFixture {};

TEST_F(RepeatTest, RepeatRunsExactlyNTimesWhateverTheFrameLength) {
    struct Case {
        unsigned times;
        float dt;
    };
    // One run lasts 0.1 s. Frames of 0.05 s need two for a run, a frame of 0.35 s covers all three
    // runs at once, and 10 s is far more than five runs need. Zero times must never call back.
    for (Case c : {Case{1, 0.05f}, Case{3, 0.05f}, Case{4, 1.0f / 60}, Case{3, 0.35f},
                   Case{5, 10.0f}, Case{0, 0.1f}}) {
        auto* node = eng::Node::create();
        scene()->addChild(node);
        unsigned calls = 0;
        auto* once = eng::Sequence::create(eng::DelayTime::create(0.1f),
                                           eng::CallFunc::create([&] { ++calls; }));
        node->runAction(eng::Repeat::create(once, c.times));
        // Even the shortest frames give 3.3 s, far beyond the 0.4 s needed, so surplus runs would
        // show up in the count.
        host->stepFrames(200, c.dt);
        EXPECT_EQ(calls, c.times) << "times " << c.times << " dt " << c.dt;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(RepeatTest, EachRunStartsFromWhereThePreviousEnded) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    auto* rep = eng::Repeat::create(eng::MoveBy::create(0.5f, Vec2(10, 0)), 3);
    EXPECT_FLOAT_EQ(rep->getDuration(), 1.5f);
    node->runAction(rep);
    host->step(0.75f);
    // The first run ends at 0.5 s on 10. The remaining 0.25 s is half of the second run and adds
    // 5, so one run is complete.
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f);
    EXPECT_EQ(rep->getCompletedRuns(), 1u);
    host->step(0.75f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(RepeatTest, RepeatOfInstantActionsFiresAllRunsInOneStep) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int calls = 0;
    node->runAction(eng::Repeat::create(eng::CallFunc::create([&] { ++calls; }), 3));
    // Three runs of zero length take no time, so all of them fit into a step of 0.
    host->step(0);
    EXPECT_EQ(calls, 3);
}

TEST_F(RepeatTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRun) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int runs = 0;
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(1.0f, Vec2(1, 0)), eng::CallFunc::create([&] { ++runs; }))));
    // A run ends inside the fourth frame, at 1.2 s, and the 0.2 s left over must count towards the
    // next. If they were dropped, each run would take four frames and ten frames would finish just
    // two.
    host->stepFrames(10, 0.3f);  // 3 s
    EXPECT_EQ(runs, 3);
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(RepeatTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int calls = 0;
    // A run of no length never uses up the frame's time, so trying to fill the frame would loop
    // without end. One run per frame is the rule here, unlike the counted repeat, which fires all
    // its runs at once.
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::CallFunc::create([&] { ++calls; })})));
    host->stepFrames(5, 1.0f);
    EXPECT_EQ(calls, 5);
}

TEST_F(RepeatTest, NullInnerGivesNoAction) {
    EXPECT_EQ(eng::Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(eng::RepeatForever::create(nullptr), nullptr);
}

}  // namespace
