// Action descriptions -> engine actions, checked by running the actions on
// real nodes and looking at what they did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"
#include "gex/Utils.h"

namespace {

// Steps actions by hand on a node that has a parent, so the tests control time exactly and removal
// from the parent can be seen. No scene or action manager drives the steps.
class EditorMgrActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = eng::Node::create();
        node = eng::Node::create();
        parent->addChild(node);
    }
    void TearDown() override {
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        gex::EditorMgr::purgeEditorMgr();  // and the actions read from files
    }

    // Each parse replaces the root of the shared document. The parse check keeps a typing error in
    // a test's JSON apart from a description that the reader turns down, since both could end in a
    // null action.
    eng::Action* read(const char* json) {
        doc.Parse(json);
        EXPECT_FALSE(doc.HasParseError()) << json;
        return mgr->readAction(doc);
    }
    eng::ActionInterval* readSequence(const char* json) {
        doc.Parse(json);
        return mgr->readSequenceActions(doc);
    }
    eng::ActionInterval* readSpawn(const char* json) {
        doc.Parse(json);
        return mgr->readSpawnActions(doc);
    }
    // Starts the action on target and steps it by dt up to `frames` times,
    // at least once (as the action manager does), until it is done.
    static void run(eng::Action* a, eng::Node* target, int frames, float dt = 0.1f) {
        // A fatal assertion leaves only this helper, not the test that called it, so a null action
        // is reported and the test goes on.
        ASSERT_NE(a, nullptr);
        a->startWithTarget(target);
        for (int i = 0; i < frames; ++i) {
            // The step comes before the check, so an instant action gets its one step. The first
            // step counts in full: five steps of 0.1 s bring a one-second move to its half.
            a->step(dt);
            if (a->isDone()) break;
        }
    }
    // The cast gives null for an endless action and for a null one, and both come out as -1. A
    // result of 0 therefore means a real action that takes no time.
    static float durationOf(eng::Action* a) {
        auto* f = dynamic_cast<eng::FiniteTimeAction*>(a);
        return f ? f->getDuration() : -1.0f;
    }

    // Declared first, so it exists before the set-up creates the nodes and is destroyed after the
    // other members.
    eng::AutoreleasePool pool;
    // Fetched anew for each test, because the tear-down purges the instance. A test that purges it
    // midway has to assign this pointer again before it reads anything.
    gex::EditorMgr* mgr = gex::EditorMgr::sharedEditorMgr();
    rapidjson::Document doc;
    eng::Node* parent = nullptr;
    eng::Node* node = nullptr;
};

}  // namespace

TEST_F(EditorMgrActionsTest, IsOneSharedInstanceUntilPurged) {
    EXPECT_EQ(gex::EditorMgr::sharedEditorMgr(), mgr);
    gex::EditorMgr::purgeEditorMgr();
    // After the purge the old pointer must not be used, so it is replaced before the read below.
    // That read shows that the new instance has its step types ready.
    mgr = gex::EditorMgr::sharedEditorMgr();
    EXPECT_NE(mgr, nullptr);
    EXPECT_NE(read("{\"type\":\"Show\"}"), nullptr);
}

// A missing or mistyped pos, event or action list makes the whole step null; it is not filled in
// with a default. Optional values such as dur behave differently and fall back to 0, as the next
// test shows.
TEST_F(EditorMgrActionsTest, NoActionForWhatIsNotAStep) {
    const char* cases[] = {
        "{\"type\":\"Bounce\",\"dur\":100}",    // not a step type
        "{\"type\":\"moveTo\",\"pos\":[1,2]}",  // names are case sensitive
        "{\"dur\":100}",                        // no type
        "{\"type\":7}",
        "[{\"type\":\"Show\"}]",  // an array is not one action
        "null",
        "{\"type\":\"MoveTo\",\"dur\":100}",  // required pos missing
        "{\"type\":\"MoveBy\",\"pos\":[1]}",
        "{\"type\":\"JumpTo\",\"pos\":\"1,2\"}",
        "{\"type\":\"Place\",\"pos\":[1,\"2\"]}",
        "{\"type\":\"CallFunc\"}",  // required event missing
        "{\"type\":\"CallFunc\",\"event\":5}",
        "{\"type\":\"Sequence\"}",
        "{\"type\":\"Spawn\",\"actions\":{}}",
        "{\"type\":\"Animation\",\"frames\":[]}",  // nothing to show
    };
    for (const char* json : cases) EXPECT_EQ(read(json), nullptr) << json;
}

// The node keeps its state from one action to the next, so the order matters. The first move is
// left half done at (50, 25), and the relative move of (-10, 5) starts from there and ends at (40,
// 30).
TEST_F(EditorMgrActionsTest, MovesRotationsAndDelaysUseMillisecondsAndPoints) {
    eng::Action* move = read("{\"type\":\"MoveTo\",\"dur\":1000,\"pos\":[100,50]}");
    EXPECT_FLOAT_EQ(durationOf(move), 1.0f);
    run(move, node, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 25.0f);
    run(read("{\"type\":\"MoveBy\",\"dur\":200,\"pos\":[-10,5]}"), node, 10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 30.0f);

    run(read("{\"type\":\"RotateTo\",\"dur\":500,\"rotate\":90}"), node, 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);  // whole degrees here
    // Relative to the 90 degrees just reached: 90 - 30 = 60.
    run(read("{\"type\":\"RotateBy\",\"dur\":100,\"rotate\":-30}"), node, 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 60.0f);
    EXPECT_FLOAT_EQ(durationOf(read("{\"type\":\"RotateBy\"}")),
                    0.0f);  // dur and rotate default to 0

    EXPECT_FLOAT_EQ(durationOf(read("{\"type\":\"DelayTime\",\"dur\":250}")), 0.25f);
    EXPECT_FLOAT_EQ(durationOf(read("{\"type\":\"DelayTime\",\"dur\":250.9}")),
                    0.25f);  // fractions cut off
    EXPECT_FLOAT_EQ(durationOf(read("{\"type\":\"DelayTime\",\"dur\":\"250\"}")),
                    0.0f);  // not a number

    // Back to the origin, so that the height of the hop can be read directly from y.
    node->setPosition(0, 0);
    eng::Action* jump =
        read("{\"type\":\"JumpTo\",\"dur\":400,\"pos\":[80,0],\"height\":30,\"jumps\":2}");
    jump->startWithTarget(node);
    jump->step(0.1f);  // a quarter through: top of the first hop
    EXPECT_NEAR(node->getPositionY(), 30.0f, 0.5f);
    // Three more steps complete the 0.4 s: both hops are over, x has arrived and y is back on the
    // ground, apart from rounding.
    for (int i = 0; i < 3; ++i) jump->step(0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 80.0f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
    run(read("{\"type\":\"JumpBy\",\"dur\":100,\"pos\":[5,5]}"), node,
        2);  // no height, no jumps: a move
    EXPECT_FLOAT_EQ(node->getPositionX(), 85.0f);
}

// 10000 stands for a factor of 1. "scale" sets both axes, "scaleX" or "scaleY" replaces it for its
// own axis, and an axis with neither gets 10000. So scale 20000 with scaleY 5000 gives 2 and 0.5,
// and an explicit 0 is kept as 0.
TEST_F(EditorMgrActionsTest, ScaleFactorsAreTenThousandthsWithPerAxisOverrides) {
    struct Case {
        const char* json;
        float sx, sy;
    };
    const Case cases[] = {
        {"{\"type\":\"ScaleTo\",\"dur\":100,\"scaleX\":5000}", 0.5f, 1.0f},
        {"{\"type\":\"ScaleTo\",\"scale\":20000}", 2.0f, 2.0f},
        {"{\"type\":\"ScaleTo\",\"scale\":20000,\"scaleY\":5000}", 2.0f, 0.5f},
        {"{\"type\":\"ScaleTo\"}", 1.0f, 1.0f},
        {"{\"type\":\"ScaleTo\",\"scaleX\":0}", 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // The start value matches none of the expected ones, so an axis that ends at 1 was really
        // scaled there and not left alone.
        node->setScale(3.0f);
        run(read(c.json), node, 5);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.sx) << c.json;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.sy) << c.json;
    }
    // ScaleBy multiplies the current scale: 2 * 1.5 = 3 across and 4 * 0.25 = 1 down. Different
    // start values keep the two axes apart.
    node->setScale(2.0f, 4.0f);
    run(read("{\"type\":\"ScaleBy\",\"dur\":100,\"scale\":15000,\"scaleY\":2500}"), node, 5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(EditorMgrActionsTest, FadesAndBlinks) {
    run(read("{\"type\":\"FadeOut\",\"dur\":100}"), node, 5);
    EXPECT_EQ(node->getOpacity(), 0);
    run(read("{\"type\":\"FadeIn\",\"dur\":100}"), node, 5);
    EXPECT_EQ(node->getOpacity(), 255);
    // Opacity is cut to one byte and not clamped: 300 becomes 300 - 256 = 44 and -1 becomes 255. A
    // missing value counts as 0.
    const std::pair<const char*, int> fades[] = {{"{\"type\":\"FadeTo\",\"opacity\":128}", 128},
                                                 {"{\"type\":\"FadeTo\",\"opacity\":300}", 44},
                                                 {"{\"type\":\"FadeTo\",\"opacity\":-1}", 255},
                                                 {"{\"type\":\"FadeTo\"}", 0}};
    for (auto [json, opacity] : fades) {
        // A start value found in none of the cases, so an action that did nothing would be
        // noticed.
        node->setOpacity(77);
        run(read(json), node, 2);
        EXPECT_EQ(node->getOpacity(), opacity) << json;
    }

    // Two blinks in one second take 0.5 s each, hidden in the first half and visible in the
    // second. The checks fall at 0.1 s (hidden), 0.3 s (visible) and 0.5 s, where the second blink
    // begins hidden.
    eng::Action* blink = read("{\"type\":\"Blink\",\"dur\":1000,\"times\":2}");
    blink->startWithTarget(node);
    blink->step(0.1f);
    EXPECT_FALSE(node->isVisible());
    blink->step(0.2f);
    EXPECT_TRUE(node->isVisible());
    blink->step(0.2f);
    EXPECT_FALSE(node->isVisible());
}

// The steps build on each other: the toggle ends in hidden only because Show ran just before it.
TEST_F(EditorMgrActionsTest, InstantSwitches) {
    run(read("{\"type\":\"Hide\"}"), node, 1);
    EXPECT_FALSE(node->isVisible());
    run(read("{\"type\":\"Show\"}"), node, 1);
    EXPECT_TRUE(node->isVisible());
    run(read("{\"type\":\"ToggleVisibility\"}"), node, 1);
    EXPECT_FALSE(node->isVisible());
    run(read("{\"type\":\"Place\",\"pos\":[12,-3]}"), node, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 12.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -3.0f);
    // Instant steps ignore a given dur, so 500 does not add half a second to a sequence.
    EXPECT_FLOAT_EQ(durationOf(read("{\"type\":\"Show\",\"dur\":500}")), 0.0f);

    eng::Sprite* sprite = eng::Sprite::create();
    ASSERT_NE(sprite, nullptr);
    // Only a JSON true switches the flip on. The number 1, a missing key and, further down, the
    // string "true" all count as false.
    const std::pair<const char*, bool> flipsX[] = {{"{\"type\":\"FlipX\",\"isFlipX\":true}", true},
                                                   {"{\"type\":\"FlipX\",\"isFlipX\":1}", false},
                                                   {"{\"type\":\"FlipX\"}", false}};
    for (auto [json, flipped] : flipsX) {
        // Starting from the opposite state proves that the action also sets false and does not
        // merely leave the sprite as it was.
        sprite->setFlippedX(!flipped);
        run(read(json), sprite, 1);
        EXPECT_EQ(sprite->isFlippedX(), flipped) << json;
    }
    run(read("{\"type\":\"FlipY\",\"isFlipY\":true}"), sprite, 1);
    EXPECT_TRUE(sprite->isFlippedY());
    run(read("{\"type\":\"FlipY\",\"isFlipY\":\"true\"}"), sprite, 1);
    EXPECT_FALSE(sprite->isFlippedY());
}

// A missing isClean means true, but a value that is present and not a boolean counts as false, so
// the number 1 removes the node without cleaning it up.
TEST_F(EditorMgrActionsTest, RemoveSelfCleansUpUnlessIsCleanIsFalse) {
    struct Case {
        const char* json;
        bool cleaned;
    };
    const Case cases[] = {{"{\"type\":\"RemoveSelf\"}", true},
                          {"{\"type\":\"RemoveSelf\",\"isClean\":true}", true},
                          {"{\"type\":\"RemoveSelf\",\"isClean\":false}", false},
                          {"{\"type\":\"RemoveSelf\",\"isClean\":1}", false}};
    for (const auto& c : cases) {
        eng::Node* child = eng::Node::create();
        parent->addChild(child);
        // An endless action is still running whenever the node is removed, so the count afterwards
        // tells whether the clean-up stopped it.
        child->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 10.0f)));
        ASSERT_EQ(child->getNumberOfRunningActions(), 1u);
        run(read(c.json), child, 1);
        EXPECT_EQ(child->getParent(), nullptr) << c.json;
        EXPECT_EQ(child->getNumberOfRunningActions(), c.cleaned ? 0u : 1u) << c.json;
        // In the cases without clean-up the endless action is still registered for this child, so
        // it is stopped here before the next case.
        child->stopAllActions();
    }
}

TEST_F(EditorMgrActionsTest, CallFuncStepRunsAndHandsItsEventOn) {
    eng::Action* call = read("{\"type\":\"CallFunc\",\"event\":\"combo_done\"}");
    ASSERT_NE(call, nullptr);
    // The call-back target does nothing, but running the step must be safe,
    // also after the manager was replaced.
    gex::EditorMgr::purgeEditorMgr();
    mgr = gex::EditorMgr::sharedEditorMgr();
    // The call-back is an instant step, so a single step is enough to finish it.
    run(call, node, 1);
    EXPECT_TRUE(call->isDone());
}

TEST_F(EditorMgrActionsTest, SequenceLeavesOutStepsThatGiveNoAction) {
    eng::Action* seq = read(
        "{\"type\":\"Sequence\",\"actions\":["
        "{\"type\":\"MoveBy\",\"dur\":500,\"pos\":[100,0]},"
        "{\"type\":\"Wobble\",\"dur\":5000},"
        "{\"type\":\"MoveBy\",\"dur\":500,\"pos\":[0,100]}]}");
    // The unknown step adds nothing to the length, not even its own dur of 5000: 0.5 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(durationOf(seq), 1.0f);
    // Five steps end exactly where the first move does, so x is complete and y has not started.
    // This shows that the moves run one after the other.
    run(seq, node, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    for (int i = 0; i < 5; ++i) seq->step(0.1f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
    EXPECT_TRUE(seq->isDone());

    // An endless step cannot be part of a sequence: it is left out too.
    eng::ActionInterval* arr = readSequence(
        "[{\"type\":\"RepeatForever\",\"action\":{\"type\":\"RotateBy\",\"dur\":100,\"rotate\":10}}"
        ","
        "{\"type\":\"DelayTime\",\"dur\":300}]");
    // Only the delay is left, so the length is 0.3 s.
    EXPECT_FLOAT_EQ(durationOf(arr), 0.3f);
    EXPECT_EQ(readSequence("{\"type\":\"Show\"}"), nullptr);  // not an array
    // An empty array is still a valid sequence and gives an action of no length, unlike the object
    // above, which gives null.
    EXPECT_FLOAT_EQ(durationOf(readSequence("[]")), 0.0f);
}

TEST_F(EditorMgrActionsTest, SpawnRunsStepsTogetherForTheLongestDuration) {
    eng::ActionInterval* spawn = readSpawn(
        "[{\"type\":\"MoveTo\",\"dur\":200,\"pos\":[20,0]},"
        "{\"type\":\"FadeOut\",\"dur\":600},"
        "{\"type\":\"Hide\"},"
        "{\"type\":\"NotAStep\"}]");
    ASSERT_NE(spawn, nullptr);
    // The longest step sets the length: 0.2, 0.6 and an instant step give 0.6. The unknown step is
    // left out, as in a sequence.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.6f);
    // At 0.3 s the move has ended, the instant Hide has been applied and the fade is half way, so
    // the opacity is still above 0.
    run(spawn, node, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_GT(node->getOpacity(), 0);
    // A list of one step must work too, although there is nothing to run beside it.
    run(read(
            "{\"type\":\"Spawn\",\"actions\":[{\"type\":\"RotateTo\",\"dur\":100,\"rotate\":45}]}"),
        node, 2);
    EXPECT_FLOAT_EQ(node->getRotation(), 45.0f);
}

// "times" defaults to 1 and a negative count runs nothing. A sequence of moves by 1 and 2 played
// twice gives 6. With both keys present, "spawnActions" gives 2 * 5 = 10, where "action" would
// have given 200.
TEST_F(EditorMgrActionsTest, RepeatChoosesItsInnerActionAndCount) {
    struct Case {
        const char* json;
        float x;  // after the repeat ends
    };
    const Case cases[] = {
        {"{\"type\":\"Repeat\",\"action\":{\"type\":\"MoveBy\",\"dur\":100,\"pos\":[10,0]}}", 10},
        {"{\"type\":\"Repeat\",\"times\":3,\"action\":{\"type\":\"MoveBy\",\"dur\":100,\"pos\":[10,"
         "0]}}",
         30},
        {"{\"type\":\"Repeat\",\"times\":2,\"sequenceActions\":[{\"type\":\"MoveBy\",\"dur\":100,"
         "\"pos\":[1,0]},"
         "{\"type\":\"MoveBy\",\"dur\":100,\"pos\":[2,0]}]}",
         6},
        // "spawnActions" wins over the others.
        {"{\"type\":\"Repeat\",\"times\":2,\"spawnActions\":[{\"type\":\"MoveBy\",\"dur\":100,"
         "\"pos\":[5,0]}],"
         "\"action\":{\"type\":\"MoveBy\",\"dur\":100,\"pos\":[100,0]}}",
         10},
        {"{\"type\":\"Repeat\",\"times\":-4,\"action\":{\"type\":\"MoveBy\",\"dur\":100,\"pos\":["
         "10,0]}}",
         0},
    };
    for (const auto& c : cases) {
        // The moves are relative, so every case has to start from zero for x to show its own
        // total.
        node->setPosition(0, 0);
        run(read(c.json), node, 100);
        EXPECT_FLOAT_EQ(node->getPositionX(), c.x) << c.json;
    }

    // A repeat needs an inner action that takes time and ends. An instant step, an unknown one, a
    // list of the wrong type and an endless action inside another endless one all make the outer
    // action null.
    const char* noAction[] = {
        "{\"type\":\"Repeat\",\"times\":2}",
        "{\"type\":\"Repeat\",\"action\":{\"type\":\"Show\"}}",
        "{\"type\":\"Repeat\",\"action\":{\"type\":\"Nope\"}}",
        "{\"type\":\"RepeatForever\",\"action\":{\"type\":\"Show\"}}",
        "{\"type\":\"RepeatForever\"}",
        "{\"type\":\"RepeatForever\",\"spawnActions\":{}}",
        "{\"type\":\"RepeatForever\",\"action\":{\"type\":\"RepeatForever\",\"action\":"
        "{\"type\":\"DelayTime\",\"dur\":100}}}",
    };
    for (const char* json : noAction) EXPECT_EQ(read(json), nullptr) << json;
}

TEST_F(EditorMgrActionsTest, RepeatForeverNeverEnds) {
    eng::Action* forever = read(
        "{\"type\":\"RepeatForever\",\"sequenceActions\":[{\"type\":\"MoveBy\",\"dur\":100,\"pos\":"
        "[1,0]}]}");
    // Each 0.1 s step completes one move by 1, so 50 steps give 50. The tolerance allows for the
    // rounding that adds up over the rounds.
    run(forever, node, 50);
    EXPECT_FALSE(forever->isDone());
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
}

TEST_F(EditorMgrActionsTest, EaseWrappersTakeThousandthsAndNeedATimedAction) {
    // The cast also checks that the reader built the ease itself and did not return the bare inner
    // move.
    auto* out =
        dynamic_cast<eng::EaseOut*>(read("{\"type\":\"EaseOut\",\"rate\":2000,\"action\":{\"type\":"
                                         "\"MoveTo\",\"dur\":1000,\"pos\":[100,0]}}"));
    ASSERT_NE(out, nullptr);
    EXPECT_FLOAT_EQ(out->getRate(), 2.0f);
    run(out, node, 5);  // halfway in time, sqrt(0.5) of the way
    // EaseOut raises the time fraction to 1 / rate: with rate 2, half the time gives the square
    // root of 0.5, or 70.71 of the 100 points.
    EXPECT_NEAR(node->getPositionX(), 70.71f, 0.05f);

    auto* in = dynamic_cast<eng::EaseIn*>(read(
        "{\"type\":\"EaseIn\",\"rate\":3000,\"action\":{\"type\":\"DelayTime\",\"dur\":100}}"));
    ASSERT_NE(in, nullptr);
    EXPECT_FLOAT_EQ(in->getRate(), 3.0f);
    EXPECT_FLOAT_EQ(in->getDuration(), 0.1f);

    // An ease bends the course of an action over time, so an instant inner step or none at all
    // gives null.
    EXPECT_EQ(read("{\"type\":\"EaseIn\",\"rate\":2000,\"action\":{\"type\":\"Hide\"}}"), nullptr);
    EXPECT_EQ(read("{\"type\":\"EaseOut\",\"rate\":2000}"), nullptr);
    // "spawnActions" is not an ease's inner key.
    EXPECT_EQ(read("{\"type\":\"EaseOut\",\"spawnActions\":[{\"type\":\"DelayTime\",\"dur\":1}]}"),
              nullptr);
}

TEST_F(EditorMgrActionsTest, FrameAnimationsLoadTheirSheetsAndShowTheFramesInTurn) {
    auto& frames = eng::SpriteFrameCache::getInstance();
    // The frame cache is shared by all tests, so the sheet is taken out first. The assertion below
    // confirms that it is gone, which makes its later presence the work of this action.
    frames.removeSpriteFramesFromFile("image/newPic.plist");
    ASSERT_EQ(frames.getSpriteFrameByName("block_red.png"), nullptr);
    eng::Sprite* sprite = eng::Sprite::create();
    eng::Action* once = read(
        "{\"type\":\"Animation\",\"plists\":[\"image/none.plist\",\"image/newPic.plist\"],"
        "\"frames\":[\"block_red.png\",\"block_blue.png\"],\"framesDelay\":100}");
    // The sheet that exists was loaded; the missing one was skipped.
    ASSERT_NE(frames.getSpriteFrameByName("block_red.png"), nullptr);
    ASSERT_NE(once, nullptr);
    // Two frames of 100 ms each give 0.2 s.
    EXPECT_FLOAT_EQ(durationOf(once), 0.2f);
    once->startWithTarget(sprite);
    // The checks fall in the middle of each frame, at 0.05 s and 0.15 s, away from the moment of
    // change. The last step reaches 0.25 s, past the end.
    once->step(0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames.getSpriteFrameByName("block_red.png")));
    once->step(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames.getSpriteFrameByName("block_blue.png")));
    once->step(0.1f);
    EXPECT_TRUE(once->isDone());

    // No "plists" here: the frames are found because the action above has already loaded their
    // sheet.
    eng::Action* looped = read(
        "{\"type\":\"Animation\",\"frames\":[\"block_red.png\",\"block_green.png\"],"
        "\"framesDelay\":100,"
        "\"framesLoop\":1}");
    ASSERT_NE(looped, nullptr);
    // A looping animation is not a finite action, so it could not be put into a sequence. With
    // framesLoop 0, as below, it is finite.
    EXPECT_EQ(dynamic_cast<eng::FiniteTimeAction*>(looped), nullptr);  // endless
    run(looped, sprite, 30);
    EXPECT_FALSE(looped->isDone());
    EXPECT_NE(dynamic_cast<eng::FiniteTimeAction*>(
                  read("{\"type\":\"Animation\",\"frames\":[\"block_red.png\"],"
                       "\"framesLoop\":0}")),
              nullptr);
}

TEST_F(EditorMgrActionsTest, MissingFrameNamesShowTheErrorFrame) {
    // A name that finds no frame gives the substitute frame, which serves as the reference for the
    // comparison at the end.
    eng::SpriteFrame* error = gex::safeSpriteFrame("");
    ASSERT_NE(error, nullptr);
    eng::Sprite* sprite = eng::Sprite::create();
    eng::Action* a =
        read("{\"type\":\"Animation\",\"frames\":[\"no_such_frame.png\",7],\"framesDelay\":100}");
    ASSERT_NE(a, nullptr);
    // The unknown name and the number 7 each keep their place in the animation, so the timing is 2
    // * 0.1 s as if both frames existed.
    EXPECT_FLOAT_EQ(durationOf(a), 0.2f);  // both entries are frames
    a->startWithTarget(sprite);
    a->step(0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(error));
}

TEST_F(EditorMgrActionsTest, TheGamesActionFilesGiveActions) {
    // The combo banner and the shop icon are one action each; the hint
    // animation runs on tiles and the hammer button.
    const char* files[] = {"ani/comobo.ani", "ani/ani_grid_mess.ani", "ani/show_shop_icon.ani"};
    for (const char* f : files) {
        // The skip leaves the whole test, so the files listed after a missing one are not tried
        // either.
        if (!eng::FileUtils::getInstance().exists(f))
            GTEST_SKIP() << f << " is not in the asset tree yet";
        EXPECT_NE(mgr->readActionFormFile(f), nullptr) << f;
    }
}

TEST_F(EditorMgrActionsTest, DeepNestingStopsAtTheLimitInsteadOfTheStack) {
    std::string json;
    const int depth = 2000;
    for (int i = 0; i < depth; ++i) json += "{\"type\":\"Sequence\",\"actions\":[";
    json += "{\"type\":\"MoveBy\",\"dur\":100,\"pos\":[10,0]}";
    for (int i = 0; i < depth; ++i) json += "]}";
    eng::Action* a = read(json.c_str());
    // The level past the limit gives no action and is left out by the one around it. What remains
    // is a nest of sequences that ends in an empty one, which is still an action and not null.
    ASSERT_NE(a, nullptr);
    run(a, node, 10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);  // the innermost move was beyond the limit
}

namespace {

// Creates a file with a unique name, closes it and returns its path; the caller has to delete it.
// mkstemp fills in the X characters in place, so the template is an array. The checks are EXPECT
// because the fatal kind cannot be used in a function that returns a value.
std::string writeTemp(const std::string& text) {
    char path[] = "/tmp/gleamdrop-ani-XXXXXX";
    const int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return path;
}

}  // namespace

TEST_F(EditorMgrActionsTest, FileReadersGoThroughTheDocumentCache) {
    const std::string one = writeTemp("{\"type\":\"MoveTo\",\"dur\":100,\"pos\":[7,8]}");
    const std::string list =
        writeTemp("[{\"type\":\"DelayTime\",\"dur\":200},{\"type\":\"DelayTime\",\"dur\":300}]");
    const std::string broken = writeTemp("{\"type\":\"MoveTo\",");

    run(mgr->readActionFormFile(one), node, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.0f);
    EXPECT_TRUE(gex::ConfigMgr::sharedConfigMgr()->isCached(one));
    // The same list serves both readers: run in sequence the delays add up, 0.2 + 0.3 = 0.5, and
    // run together the longer one decides, 0.3.
    EXPECT_FLOAT_EQ(durationOf(mgr->readSequenceActionsFormFile(list)), 0.5f);
    EXPECT_FLOAT_EQ(durationOf(mgr->readSpawnActionsFormFile(list)), 0.3f);

    // Damaged and missing files both arrive as a null root from the document cache, so the readers
    // answer with a null action.
    EXPECT_EQ(mgr->readActionFormFile(broken), nullptr);
    EXPECT_EQ(mgr->readActionFormFile("/nonexistent/dir/none.ani"), nullptr);
    EXPECT_EQ(mgr->readSequenceActionsFormFile("/nonexistent/dir/none.ani"), nullptr);
    EXPECT_EQ(mgr->readActionFormFile(list), nullptr);  // an array is not one action
    // This file holds a single object, and a spawn needs an array.
    EXPECT_EQ(mgr->readSpawnActionsFormFile(one), nullptr);

    // Served from the cache: the file is not read again.
    std::remove(one.c_str());
    EXPECT_NE(mgr->readActionFormFile(one), nullptr);
    std::remove(list.c_str());
    std::remove(broken.c_str());
}

TEST_F(EditorMgrActionsTest, EachReadOfAFileIsANewActionStartingFromTheFile) {
    // Walked once, then copied: a copy handed out after others have run
    // (and one still running) plays from the file's values all the same.
    const std::string file = writeTemp(
        "{\"type\":\"RepeatForever\",\"sequenceActions\":[{\"type\":\"MoveBy\",\"dur\":200,"
        "\"pos\":[10,0]},{\"type\":\"ScaleBy\",\"dur\":100,\"scale\":20000}]}");
    eng::Action* first = mgr->readActionFormFile(file);
    // Two steps of 0.1 s finish the first move and leave the scale untouched. The action is
    // deliberately left in the middle of its round when the second read follows.
    run(first, node, 2);  // one move done, still endless
    eng::Action* second = mgr->readActionFormFile(file);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getTarget(), nullptr) << "not started";
    eng::Node* other = eng::Node::create();
    parent->addChild(other);
    // The second action begins at the move again: 0.2 s bring x to 10 and another 0.1 s doubles
    // the scale. Had it taken over the progress of the first, the scale would have come before the
    // move.
    run(second, other, 3);  // a move and a scale
    EXPECT_FLOAT_EQ(other->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(other->getScale(), 2.0f);
    // The first node has not changed, so the two actions share neither target nor progress.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    std::remove(file.c_str());
}
