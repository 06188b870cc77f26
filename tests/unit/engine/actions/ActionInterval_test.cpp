/*
 * Runs actions on nodes in a headless scene and checks what the nodes look like afterwards. A
 * table of cases feeds one parameterised test: it gives a node a fixed start look, takes a
 * snapshot, lets the case edit that snapshot into the expected look, then creates and runs the
 * action and compares. The tests after it step by hand to look at the middle of an action, at
 * clones, at a negative duration and at a child removed by its own action. Time moves through the
 * fixture's host, so nothing advances between its step calls.
 */
#include "engine/actions/ActionInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Node;
using eng::Vec2;

// What a node looks like, for comparing end states.
struct Look {
    Vec2 pos;
    float sx, sy, rot;
    int opacity;
    bool visible;
};
Look lookOf(const Node* n) {
    return {n->getPosition(), n->getScaleX(),  n->getScaleY(),
            n->getRotation(), n->getOpacity(), n->isVisible()};
}

struct EndCase {
    // Doubles as the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Called inside the test body, so the action is created for the running test and not while the
    // table is being registered.
    std::function<eng::FiniteTimeAction*()> make;
    // Fields a case leaves alone are still compared, so it also proves that its action touches
    // nothing else.
    std::function<void(Look&)> change;  // the start look (pos (10, 20), scale 2, rot 30, opacity
                                        // 200) turned into the end look
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class ActionEndStateTest : public HeadlessFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionEndStateTest, LandsExactlyOnItsEndState) {
    const EndCase& c = GetParam();
    auto* node = Node::create();
    node->setPosition(10, 20);
    node->setScale(2);
    node->setRotation(30);
    node->setOpacity(200);
    scene()->addChild(node);
    // Must be read before the action runs: each change is written as a difference from the start
    // look.
    Look want = lookOf(node);
    c.change(want);
    eng::FiniteTimeAction* action = c.make();
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    // 61 frames of 1/60 s come to about 1.017 s, one frame more than the longest action in the
    // table, so rounding in the summed time can't leave one unfinished.
    host->stepFrames(61, 1.0f / 60);
    Look got = lookOf(node);
    // Positions get an absolute tolerance because relative moves add up small float steps; an
    // expected 0, as in JumpTo, would leave a relative comparison no slack.
    EXPECT_NEAR(got.pos.x, want.pos.x, 1e-4);
    EXPECT_NEAR(got.pos.y, want.pos.y, 1e-4);
    EXPECT_FLOAT_EQ(got.sx, want.sx);
    EXPECT_FLOAT_EQ(got.sy, want.sy);
    EXPECT_FLOAT_EQ(got.rot, want.rot);
    EXPECT_EQ(got.opacity, want.opacity);
    EXPECT_EQ(got.visible, want.visible);
    // Reaching the end look isn't enough: the finished action must also have been let go.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ActionEndStateTest,
    ::testing::Values(
        EndCase{"MoveTo", [] { return eng::MoveTo::create(1, Vec2(-5, 7)); },
                [](Look& l) { l.pos = Vec2(-5, 7); }},
        EndCase{"MoveBy", [] { return eng::MoveBy::create(1, Vec2(-5, 7)); },
                [](Look& l) { l.pos = Vec2(5, 27); }},
        EndCase{"ScaleToXOnly", [] { return eng::ScaleTo::create(1, 0.5f, 2.0f); },
                [](Look& l) { l.sx = 0.5f; }},
        EndCase{"ScaleBy", [] { return eng::ScaleBy::create(1, 1.5f, 0.25f); },
                [](Look& l) {
                    // ScaleBy multiplies the start scale of 2: 2 × 1.5 = 3 across and 2 × 0.25 =
                    // 0.5 up.
                    l.sx = 3.0f;
                    l.sy = 0.5f;
                }},
        EndCase{"RotateToPlainDifference", [] { return eng::RotateTo::create(1, 390); },
                [](Look& l) { l.rot = 390; }},
        EndCase{"RotateBy", [] { return eng::RotateBy::create(1, -90); },
                [](Look& l) { l.rot = -60; }},
        EndCase{"FadeIn", [] { return eng::FadeIn::create(1); }, [](Look& l) { l.opacity = 255; }},
        EndCase{"FadeOut", [] { return eng::FadeOut::create(1); }, [](Look& l) { l.opacity = 0; }},
        EndCase{"FadeTo", [] { return eng::FadeTo::create(1, 17); },
                [](Look& l) { l.opacity = 17; }},
        EndCase{"JumpBy", [] { return eng::JumpBy::create(1, Vec2(30, 0), 50, 3); },
                [](Look& l) { l.pos = Vec2(40, 20); }},
        EndCase{"JumpTo", [] { return eng::JumpTo::create(1, Vec2(0, 0), 50, 2); },
                [](Look& l) { l.pos = Vec2(); }},
        EndCase{"Place", [] { return eng::Place::create(Vec2(3, 4)); },
                [](Look& l) { l.pos = Vec2(3, 4); }},
        EndCase{"Hide", [] { return eng::Hide::create(); }, [](Look& l) { l.visible = false; }},
        EndCase{"ToggleTwice",
                [] {
                    // Visible, hidden, visible again: the second toggle undoes the first, so the
                    // expected look stays as it was.
                    return eng::Sequence::create(eng::ToggleVisibility::create(),
                                                 eng::ToggleVisibility::create());
                },
                [](Look&) {}},
        EndCase{"FlipOnAPlainNodeChangesNothing",
                [] {
                    // Flipping means nothing to a node that isn't a sprite; the sequence must
                    // still finish and leave the look alone.
                    return eng::Sequence::create(eng::FlipX::create(true),
                                                 eng::FlipY::create(true));
                },
                [](Look&) {}},
        EndCase{"Spawn",
                [] {
                    // Children of different lengths: the move is over at 0.5 s and has to hold
                    // (11, 21) while the fade runs on to 1 s.
                    return eng::Spawn::create(eng::MoveBy::create(0.5f, Vec2(1, 1)),
                                              eng::FadeOut::create(1), eng::Hide::create());
                },
                [](Look& l) {
                    l.pos = Vec2(11, 21);
                    l.opacity = 0;
                    l.visible = false;
                }},
        EndCase{"ActionAndItsReverseCancelOut",
                [] {
                    // Four children with three different lengths, two of them moving the node at
                    // once. Forward it goes from (10, 20) to (20, 19), scale 8 and rotation 75;
                    // the reverse has to bring each of these back.
                    auto* s = eng::Spawn::create(eng::MoveBy::create(0.3f, Vec2(8, -3)),
                                                 eng::ScaleBy::create(0.3f, 4),
                                                 eng::RotateBy::create(0.2f, 45),
                                                 eng::JumpBy::create(0.1f, Vec2(2, 2), 9, 1));
                    return eng::Sequence::create(s, s->reverse());
                },
                [](Look&) {}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

class ActionIntervalTest : public HeadlessFixture {};

TEST_F(ActionIntervalTest, JumpHopsAboveTheStraightPath) {
    auto* node = Node::create();
    scene()->addChild(node);
    node->runAction(eng::JumpBy::create(1, Vec2(100, 0), 40, 2));
    host->step(0.25f);  // top of the first hop
    // Two hops in 1 s take 0.5 s each, so 0.25 s is the middle of the first: a quarter of the 100
    // across and the full height of 40.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 40.0f);
    host->step(0.25f);  // between hops
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-4);
}

// Each MoveBy adds its own share to wherever the node is now. If one wrote absolute positions from
// its start point, it would wipe out the other's progress.
TEST_F(ActionIntervalTest, ConcurrentMoveBysAddUp) {
    auto* node = Node::create();
    scene()->addChild(node);
    node->runAction(eng::MoveBy::create(1, Vec2(10, 0)));
    node->runAction(eng::MoveBy::create(1, Vec2(0, 10)));
    // Quarter seconds are exact in binary, which is why the result can be compared without a
    // tolerance.
    host->stepFrames(4, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionIntervalTest, CloneIsIndependentOfTheOriginal) {
    auto* a = Node::create();
    auto* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    auto* move = eng::MoveBy::create(1, Vec2(4, 0));
    a->runAction(move);
    // Cloned while the original is already running on a; the copy must have its own target and its
    // own elapsed time.
    b->runAction(move->clone());
    host->step(0.5f);
    // Both nodes are at 2 here. Stopping the original freezes a there, while b has to travel on to
    // 4.
    a->stopAllActions();
    host->step(0.5f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 2.0f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 4.0f);
}

TEST_F(ActionIntervalTest, NegativeDurationReadsAsZero) {
    auto* node = Node::create();
    scene()->addChild(node);
    auto* move = eng::MoveTo::create(-3, Vec2(9, 9));
    EXPECT_FLOAT_EQ(move->getDuration(), 0.0f);
    node->runAction(move);
    // A step of no time at all is enough, since a duration of -3 is stored as 0 and the move is
    // complete as soon as it is stepped.
    host->step(0);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
}

TEST_F(ActionIntervalTest, RemoveSelfWithAndWithoutCleanup) {
    for (bool cleanup : {true, false}) {
        auto* parent = Node::create();
        auto* child = Node::create();
        scene()->addChild(parent);
        parent->addChild(child);
        // The removal drops the parent's reference, so this one keeps the child alive for the
        // checks and for being added again.
        eng::RefPtr<Node> keep(child);
        int ticks = 0;
        child->schedule([&](float) { ++ticks; }, 0, "tick");
        child->runAction(eng::MoveBy::create(10, Vec2(1, 0)));
        child->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create(cleanup)));
        // The delay ends exactly with this step, and RemoveSelf must fire in the same frame.
        host->step(0.1f);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->isRunning());
        // The sequence itself has finished either way. What is left without cleanup is the 10 s
        // move, hence one action.
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0u : 1u) << cleanup;
        EXPECT_EQ(child->isScheduled("tick"), !cleanup) << cleanup;
        // Re-added without cleanup, it carries on where it stopped.
        const int before = ticks;
        // With cleanup the tick was unscheduled and stays gone after re-entry; without it the tick
        // was just held and counts again.
        parent->addChild(child);
        host->step(0.1f);
        EXPECT_EQ(ticks > before, !cleanup) << cleanup;
        // Takes the pair out of the scene before the counter that the tick writes to goes out of
        // scope.
        parent->removeFromParent();
    }
}

}  // namespace
