/*
 * Checks the order and the timing of steps in a sequence: on which frame each is reached, and how
 * one long frame passes through several. Most tests put callbacks between moves or delays and
 * compare what has fired after each host step. Others make a callback remove the node or restart
 * the sequence it belongs to, which changes the running action from inside its own step. Null
 * entries, empty lists and reversing are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::CallFunc;
using eng::Sequence;
using eng::Vec2;

class SequenceTest : public HeadlessFixture {};

TEST_F(SequenceTest, MoveCallbackHideLandsAndFiresOnTheFrameTheMoveEnds) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int calls = 0;
    uint64_t firedOnFrame = 0;
    node->runAction(
        Sequence::create({eng::MoveTo::create(1.0f, Vec2(100, 0)), CallFunc::create([&] {
                              ++calls;
                              firedOnFrame = director()->getTotalFrames();
                          }),
                          eng::Hide::create()}));
    // Read before any step, so the callback's frame number can be compared with it.
    const uint64_t start = director()->getTotalFrames();
    for (int i = 1; i <= 3; ++i) {
        host->step(0.25f);
        EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f * i);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(node->isVisible());
    }
    host->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(calls, 1);
    // The total goes up when a frame is finished, so during the fourth step it has counted three.
    EXPECT_EQ(firedOnFrame, start + 3);  // counted before the frame finishes
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The sequence is over, so further frames must not fire the callback again.
    host->stepFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, SixtiethFrameOfOneSixtiethFinishesAOneSecondMove) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    bool done = false;
    node->runAction(Sequence::create(eng::MoveBy::create(1.0f, Vec2(0, 60)),
                                     CallFunc::create([&] { done = true; })));
    // Sixty float additions of 1/60 needn't add up to exactly 1, yet the move has to end on the
    // sixtieth frame, not one late.
    host->stepFrames(59, 1.0f / 60.0f);
    EXPECT_FALSE(done);
    host->step(1.0f / 60.0f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(node->getPositionY(), 60.0f);
}

TEST_F(SequenceTest, InstantStepsFireInOrderOnTheStepWhereTheyAreReached) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    std::vector<std::string> log;
    auto mark = [&](const char* what) {
        // The text pointer is copied because the callback runs after this helper has returned; the
        // log is shared by reference and outlives the steps.
        return CallFunc::create([&log, what] { log.push_back(what); });
    };
    // Callbacks take no time: a and b fire on the first step, c together with the end of the first
    // delay at 0.5 s, d and e at 1 s. At 0.75 s nothing new is due.
    node->runAction(Sequence::create({mark("a"), mark("b"), eng::DelayTime::create(0.5f), mark("c"),
                                      eng::DelayTime::create(0.5f), mark("d"), mark("e")}));
    host->step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    host->step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    host->step(0.25f);
    EXPECT_EQ(log.size(), 3u);
    host->step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(SequenceTest, ALongFrameRunsEveryStepItCovers) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(
        {eng::MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
         eng::MoveBy::create(0.1f, Vec2(0, 10)), CallFunc::create([&] { ++calls; })}));
    // The whole sequence lasts 0.2 s. Each move must still land on its end before the next step
    // begins, and no callback may be skipped or fired twice.
    host->step(5.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10.0f);
}

TEST_F(SequenceTest, NullEntriesAreLeftOutAndAnEmptySequenceFinishesAtOnce) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int calls = 0;
    eng::FiniteTimeAction* missing = nullptr;
    auto* seq = Sequence::create(
        {CallFunc::create([&] { ++calls; }), missing, CallFunc::create([&] { ++calls; })});
    ASSERT_NE(seq, nullptr);
    // The null in the middle is dropped and doesn't cut the list short: the callback after it is
    // kept.
    EXPECT_EQ(seq->getActionCount(), 2u);
    node->runAction(seq);
    // No steps means no length, so this one is finished and gone after the same step of 0.
    node->runAction(Sequence::create(std::vector<eng::FiniteTimeAction*>{}));
    host->step(0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, CallbackThatRemovesTheNodeWithCleanupEndsTheSequenceSafely) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    bool after = false;
    node->runAction(
        Sequence::create({CallFunc::create([node] { node->removeFromParentAndCleanup(true); }),
                          CallFunc::create([&] { after = true; })}));
    host->step(0.1f);  // the scene held the last reference; the node dies after its step
    EXPECT_FALSE(after);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    // A further step would show it if the manager still held a record of the dead node.
    host->step(0.1f);
}

TEST_F(SequenceTest, CallbackThatRestartsItsOwnSequenceStartsItFromTheTop) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    int first = 0, second = 0;
    // Declared before it is filled, because the callback inside the sequence refers to it by
    // reference.
    eng::RefPtr<Sequence> seq;
    seq = Sequence::create({CallFunc::create([&] { ++first; }), CallFunc::create([&] {
                                ++second;
                                // Restarts once only; otherwise each new run would restart itself
                                // again and never reach the delay.
                                if (second == 1) {
                                    // The stop must come first: an action that is still running
                                    // would be refused by runAction.
                                    node->stopAllActions();
                                    node->runAction(seq);
                                }
                            }),
                            eng::DelayTime::create(1.0f)});
    node->runAction(seq);
    host->step(0.1f);
    EXPECT_EQ(first, 1);
    // The restart happened inside this step, but the new run hasn't advanced yet, so neither
    // callback has fired a second time.
    EXPECT_EQ(second, 1);
    host->step(0.1f);  // the restarted run fires both again next frame
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
    seq = nullptr;
}

TEST_F(SequenceTest, ReverseRunsTheReversedStepsBackwards) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    auto* seq = Sequence::create(eng::MoveBy::create(0.5f, Vec2(10, 0)),
                                 eng::MoveBy::create(0.5f, Vec2(0, 20)));
    // The reverse plays (0, -20) first and then (-10, 0), retracing the path from (10, 20) back to
    // the start.
    node->runAction(Sequence::create(seq, seq->reverse()));
    host->step(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    host->step(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    // MoveTo has no reverse, as its start point isn't known in advance, so a sequence containing
    // one has none either.
    EXPECT_EQ(Sequence::create(eng::MoveTo::create(1, Vec2(1, 1)))->reverse(), nullptr);
}

}  // namespace
