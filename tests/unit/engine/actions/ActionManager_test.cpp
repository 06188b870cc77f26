/*
 * Checks when the manager advances actions, when it holds them and when it lets go of them. Most
 * tests go through nodes and the host: an action starts with runAction, moves on with each host
 * step, and is held while its node is outside the scene or paused. Several change the set of
 * actions or nodes from a callback in the middle of a step, where a careless loop would touch
 * freed memory. One drives a separate manager directly with hundreds of targets to test its
 * lookup.
 */
#include "engine/actions/ActionManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Node;
using eng::Vec2;

class ActionManagerTest : public HeadlessFixture {};

// Counts its live instances, so a test can tell when a node is really destroyed. The count is
// shared between tests, so each one has to bring it back to 0.
struct Counted : Node {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST_F(ActionManagerTest, ExitedNodeActionsHoldStillAndResumeOnReentry) {
    auto* parent = Node::create();
    auto* node = Node::create();
    parent->addChild(node);
    scene()->addChild(parent);
    node->runAction(eng::MoveBy::create(1, Vec2(100, 0)));
    host->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);

    // Leaving the scene drops the scene's reference; this keeps the parent, and through it the
    // node, for re-entry.
    eng::RefPtr<Node> keep(parent);
    parent->removeFromParentAndCleanup(false);  // exit without cleanup: paused
    EXPECT_TRUE(director()->getActionManager()->isTargetPaused(node));
    // 2.5 s pass outside the scene, more than the 0.75 s left of the move, so an action that
    // wasn't held would have finished.
    host->stepFrames(10, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    scene()->addChild(parent);
    host->step(0.25f);
    // One more quarter of the 100, from 25 to 50: the time spent outside isn't caught up.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
}

TEST_F(ActionManagerTest, ActionsOnANodeOutsideTheSceneWaitUntilItEnters) {
    auto* node = Node::create();
    eng::RefPtr<Node> keep(node);
    // The action is accepted although the node isn't running yet, and waits from the start.
    node->runAction(eng::MoveBy::create(1, Vec2(10, 0)));
    host->stepFrames(3, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    scene()->addChild(node);
    host->step(0.25f);
    // A quarter of 10. The 0.75 s stepped before entry don't count.
    EXPECT_FLOAT_EQ(node->getPositionX(), 2.5f);
}

TEST_F(ActionManagerTest, StoppedDirectorAdvancesNothing) {
    auto* node = Node::create();
    scene()->addChild(node);
    node->runAction(eng::MoveBy::create(1, Vec2(10, 0)));
    director()->stopAnimation();
    // These 1.25 s are discarded, not saved up: after the restart a single 0.25 s step gives 2.5.
    host->stepFrames(5, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    director()->startAnimation();
    host->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2.5f);
}

TEST_F(ActionManagerTest, ActionStartedFromAStepFirstAdvancesOnTheNextFrame) {
    auto* a = Node::create();
    auto* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    a->runAction(eng::CallFunc::create([b] { b->runAction(eng::MoveBy::create(1, Vec2(10, 0))); }));
    // The callback gives b its move while the manager is in the middle of this step. The new
    // action must not be advanced by the same 0.5 s, so b is still at 0.
    host->step(0.5f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 0.0f);
    host->step(0.5f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 5.0f);
}

TEST_F(ActionManagerTest, StepThatStopsAndFreesOtherNodesIsSafe) {
    // a's call-back removes b (the scene held its only reference) and stops c's action.
    auto* a = Node::create();
    // Made with new, so the test owns one reference. Releasing it after addChild leaves the scene
    // as the sole owner.
    auto* b = new Counted();
    auto* c = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    b->release();
    scene()->addChild(c);
    ASSERT_EQ(Counted::alive, 1);
    // The pointer is kept so the callback can stop exactly this action, which is still running on
    // c at that moment.
    auto* cMove = eng::MoveBy::create(1, Vec2(10, 0));
    a->runAction(eng::CallFunc::create([&] {
        b->removeFromParent();
        c->stopAction(cMove);
    }));
    // Started after a's action, so both moves are still waiting their turn in this step when the
    // callback removes b and stops c. Neither may be advanced afterwards; c staying at 0 shows it.
    b->runAction(eng::MoveBy::create(1, Vec2(10, 0)));
    c->runAction(cMove);
    host->step(0.5f);
    // The removed node must be destroyed by the end of the step, not kept alive by a leftover
    // record in the manager.
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_FLOAT_EQ(c->getPositionX(), 0.0f);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, NodeWhoseLastOwnerDropsItDuringItsOwnStepSurvivesTheStep) {
    auto* holder = new Counted();
    scene()->addChild(holder);
    holder->release();
    bool after = false;
    holder->runAction(
        eng::Sequence::create(eng::RemoveSelf::create(false), eng::CallFunc::create([&] {
                                  after = true;  // still running on a live node
                              })));
    host->step(0.1f);
    EXPECT_TRUE(after);
    // The node is kept only for its own step; once that is over it is destroyed.
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsRefusedAndTagsFindActions) {
    auto* a = Node::create();
    auto* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    auto* move = eng::MoveBy::create(1, Vec2(10, 0));
    move->setTag(7);
    a->runAction(move);
    // The action already belongs to a, so b gets nothing and a keeps it. Sharing it would mix up
    // the target and elapsed time of the two runs.
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->getActionByTag(7), move);
    EXPECT_EQ(a->getActionByTag(8), nullptr);
    a->stopActionByTag(7);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->runAction(nullptr), nullptr);
}

TEST_F(ActionManagerTest, HundredsOfTargetsComingAndGoingAreEachFoundWithTheirOwnActions) {
    // Targets arrive and leave in a scrambled order, as a pop's tiles,
    // labels and particles do: each lookup must find its own target's
    // record, never a neighbour's, and a gone target none.
    eng::ActionManager manager;
    std::vector<eng::RefPtr<Node>> nodes;
    // What the manager should report for each node, at the same index as in nodes.
    std::vector<size_t> expected;
    for (int i = 0; i < 700; ++i) {
        nodes.emplace_back(Node::create());
        expected.push_back(0);
    }
    // A failed ASSERT inside a lambda returns from the lambda, not from the test, so later checks
    // still run.
    auto check = [&](const char* when) {
        for (size_t i = 0; i < nodes.size(); ++i)
            ASSERT_EQ(manager.getNumberOfRunningActionsInTarget(nodes[i].get()), expected[i])
                << when << ", node " << i;
    };
    for (int round = 0; round < 4; ++round) {
        // Making room midway moves the live entries to a larger index.
        if (round == 2) {
            manager.reserve(2000);
            check("after making room");
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            // 389 shares no factor with 700, so k visits each node once per round in scattered
            // order: 0, 389, 78 and so on. The same holds for 211 below.
            const size_t k = (i * 389 + size_t(round) * 101) % nodes.size();
            // Gives 0, 1 or 2 new actions, shifting with the round: node 5 gets 2 in round 0 and
            // none in round 1. Some nodes thus stay without a record for a while.
            const size_t count = (k + size_t(round)) % 3;
            for (size_t a = 0; a < count; ++a) {
                manager.addAction(eng::DelayTime::create(10.0f), nodes[k].get(), false);
                ++expected[k];
            }
        }
        check("after adding");
        for (size_t i = 0; i < nodes.size(); ++i) {
            const size_t k = (i * 211 + size_t(round) * 7) % nodes.size();
            // Clears a different quarter of the nodes in each round: nodes 0, 4, 8 in round 0,
            // nodes 3, 7, 11 in round 1. Some of them may have nothing to remove.
            if ((k + size_t(round)) % 4 == 0) {
                manager.removeAllActionsFromTarget(nodes[k].get());
                expected[k] = 0;
            }
        }
        check("after removing");
        // The 10 s delays far outlast four steps of 1/60 s, so an update must not change any
        // count.
        manager.update(1.0f / 60);
        check("after a step");
    }
    size_t total = 0;
    for (size_t n : expected) total += n;
    EXPECT_EQ(manager.getNumberOfRunningActions(), total);
    manager.removeAllActions();
    for (size_t& n : expected) n = 0;
    check("after removing all");
}

TEST_F(ActionManagerTest, FinishedActionCanRunAgain) {
    auto* node = Node::create();
    scene()->addChild(node);
    // Kept past the frame: the manager lets go of a finished action.
    eng::RefPtr<eng::MoveBy> move = eng::MoveBy::create(0.5f, Vec2(10, 0));
    node->runAction(move);
    host->step(0.5f);
    // The pool and the manager have both let go, leaving the reference held here.
    EXPECT_EQ(move->getReferenceCount(), 1u);
    // The second run takes its start point afresh, from 10 to 20, instead of repeating the first.
    node->runAction(move);
    host->step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
}

}  // namespace

namespace {

class ActionPauseTest : public HeadlessFixture {};

TEST_F(ActionPauseTest, ExplicitlyPausedNodeStaysPausedWhenGivenMoreWork) {
    auto* node = Node::create();
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "a");
    node->runAction(eng::MoveBy::create(1, Vec2(10, 0)));
    node->pause();
    // Work given to a paused node must join the pause and not start the node up again.
    node->runAction(eng::MoveBy::create(1, Vec2(0, 10)));
    node->schedule([&](float) { ++ticks; }, 0, "b");
    node->scheduleUpdate();
    host->stepFrames(2, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(ticks, 0);
    node->resume();
    host->step(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(2.5f, 2.5f));
    // One tick each from "a" and "b". The 0.5 s spent paused bring no extra ones.
    EXPECT_EQ(ticks, 2);
}

}  // namespace

namespace {

class ActionPauseEmptyTest : public HeadlessFixture {};

TEST_F(ActionPauseEmptyTest, PausingANodeWithNothingRunningHoldsWhatItIsGivenLater) {
    auto* node = Node::create();
    scene()->addChild(node);
    // There is no action or schedule to mark as paused yet, so the pause has to be remembered for
    // those that arrive later.
    node->pause();
    int ticks = 0;
    node->runAction(eng::MoveBy::create(1, Vec2(10, 0)));
    node->schedule([&](float) { ++ticks; }, 0, "a");
    host->step(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(ticks, 0);
    // Leaving and re-entering the scene resumes it, as for any node.
    eng::RefPtr<Node> keep(node);
    // Without cleanup, so the move and the schedule survive the exit and can resume on entry, with
    // no call to resume().
    node->removeFromParentAndCleanup(false);
    scene()->addChild(node);
    host->step(0.5f);
    EXPECT_EQ(node->getPositionX(), 5.0f);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
