// When the director says the next frame could differ, and how long a host
// may sleep otherwise. A host that sleeps that long and then steps the real
// time that passed must see every timer and action exactly as a host that
// stepped every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Scheduler.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::CallFunc;
using eng::DelayTime;
using eng::Node;
using eng::Sequence;

// Means that no frame is needed until something from outside, such as input, asks for one.
constexpr double kNever = std::numeric_limits<double>::infinity();

class FrameTiming : public HeadlessFixture {
protected:
    // Made on first use and then reused, so several timers and actions can share one node.
    Node* node() {
        if (!_node) {
            _node = Node::create();
            scene()->addChild(_node);
        }
        return _node;
    }
    // The next frame after the set-up step: whatever the set-up asked for is done.
    void settle() { host->step(1.0f / 60); }

private:
    // Not owned here: the scene keeps the node alive as its child.
    Node* _node = nullptr;
};

TEST_F(FrameTiming, AnEmptySceneSleepsUntilInputAndInputWakesIt) {
    settle();
    EXPECT_EQ(director()->getTimeToNextFrame(), kNever);
    director()->dispatchTouchBegan(0, eng::Vec2(10, 10));
    // A touch or a requested frame makes the next frame due at once. One step uses that up, and
    // the wait is endless again.
    EXPECT_EQ(director()->getTimeToNextFrame(), 0);
    settle();
    EXPECT_EQ(director()->getTimeToNextFrame(), kNever);
    director()->requestFrame();
    EXPECT_EQ(director()->getTimeToNextFrame(), 0);
    settle();
    director()->replaceScene(eng::Scene::create());
    EXPECT_EQ(director()->getTimeToNextFrame(), 0);
}

TEST_F(FrameTiming, WhatKeepsTheNextFrameBusyOrHowLongItMayWait) {
    struct Case {
        const char* name;
        std::function<void(Node*)> start;
        double wait;  // expected time to the next frame after one settled frame
    };
    const std::vector<Case> cases = {
        {"per-frame update", [](Node* n) { n->scheduleUpdate(); }, 0},
        {"moving", [](Node* n) { n->runAction(eng::MoveBy::create(1, eng::Vec2(5, 0))); }, 0},
        {"a wait", [](Node* n) { n->runAction(DelayTime::create(2)); }, 2 - 1.0 / 60},
        {"a sequence that waits first",
         [](Node* n) {
             // Waits in a row add up: 1 + 0.5 seconds, less the settled frame, is about 1.483.
             n->runAction(Sequence::create(
                 {DelayTime::create(1), DelayTime::create(0.5f), eng::Hide::create()}));
         },
         1.5 - 1.0 / 60},
        {"a sequence that acts first",
         [](Node* n) {
             // The scaling is already under way, so the wait behind it does not count yet.
             n->runAction(Sequence::create(
                 {eng::ScaleTo::create(0.5f, 2), DelayTime::create(1), eng::Hide::create()}));
         },
         0},
        {"forever, waiting first",
         [](Node* n) {
             // Only the wait at the head of the round counts, 1.4 seconds less one frame. The
             // rotation after it needs every frame.
             n->runAction(eng::RepeatForever::create(
                 Sequence::create({DelayTime::create(1.4f), eng::RotateBy::create(0.3f, 20)})));
         },
         1.4 - 1.0 / 60},
        {"an eased wait is not trusted",
         [](Node* n) { n->runAction(eng::EaseIn::create(DelayTime::create(1), 2)); }, 0},
        {"a timer", [](Node* n) { n->scheduleOnce([](float) {}, 5, "k"); }, 5 - 1.0 / 60},
        {"a paused node's action",
         [](Node* n) {
             // This move alone would keep every frame busy, so the endless wait comes from the
             // pause.
             n->runAction(eng::MoveBy::create(1, eng::Vec2(5, 0)));
             n->pause();
         },
         kNever},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Node* n = Node::create();
        scene()->addChild(n);
        k.start(n);
        settle();
        // Infinity minus infinity is NaN, so a tolerance means nothing here and the value is
        // compared exactly.
        if (std::isinf(k.wait)) {
            EXPECT_EQ(director()->getTimeToNextFrame(), kNever);
        } else {
            EXPECT_NEAR(director()->getTimeToNextFrame(), k.wait, 1e-5);
        }
        // Takes the node's timers and actions with it, so the next case starts from an idle scene.
        n->removeFromParentAndCleanup(true);
        settle();
    }
}

TEST_F(FrameTiming, TheShortestWaitWinsAndATimerScaleStretchesIt) {
    node()->scheduleOnce([](float) {}, 3, "late");
    node()->scheduleOnce([](float) {}, 1, "soon");
    node()->runAction(DelayTime::create(2));
    settle();
    // The 1 second timer beats the 2 second action and the 3 second timer, and one frame of it has
    // already passed.
    EXPECT_NEAR(director()->getTimeToNextFrame(), 1 - 1.0 / 60, 1e-5);
    director()->getScheduler()->setTimeScale(0.5f);
    // The answer is in real seconds: at half speed the remaining 0.983 seconds take about 1.967.
    // At scale 0 no timer can come due, so the wait is endless.
    EXPECT_NEAR(director()->getScheduler()->getTimeToNextRun(), 2 * (1 - 1.0 / 60), 1e-5);
    director()->getScheduler()->setTimeScale(0);
    EXPECT_EQ(director()->getScheduler()->getTimeToNextRun(), kNever);
    director()->getScheduler()->setTimeScale(1);
}

// A node whose per-frame update says how long it may go uncalled.
class QuietNode : public Node {
public:
    static QuietNode* create() { return eng::createAutoreleased<QuietNode>(); }
    // Counts the calls and adds up the time, so a test can tell a skipped call from one given the
    // wrong time.
    void update(float dt) override {
        ++calls;
        seconds += dt;
    }
    double getUpdateQuietTime() const override { return quiet; }
    double quiet = 0;
    int calls = 0;
    double seconds = 0;
};

TEST_F(FrameTiming, AQuietUpdateLetsTheFrameWaitAndStillRunsOnEveryTick) {
    struct Case {
        const char* name;
        double quiet;
        double timer;  // a timer on another node, 0 for none
        float scale;
        double wait;
    };
    const std::vector<Case> cases = {
        {"busy", 0, 0, 1, 0},
        {"within a microsecond counts as due", 1e-7, 0, 1, 0},
        {"quiet for a while", 3, 0, 1, 3},
        {"until input", kNever, 0, 1, kNever},
        {"a nearer timer wins", 3, 1, 1, 1 - 1.0 / 60},
        {"a nearer quiet time wins", 0.5, 2, 1, 0.5},
        {"time runs at half speed", 3, 0, 0.5f, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QuietNode* n = QuietNode::create();
        scene()->addChild(n);
        n->scheduleUpdate();
        // The timer sits on the shared node, so removing the case's own node does not end it. It
        // is unscheduled by its key below.
        if (k.timer > 0) node()->scheduleOnce([](float) {}, static_cast<float>(k.timer), "t");
        settle();
        // Set after the settled frame, so the full quiet time is expected, while the timer has
        // already lost 1/60. It counts at once, without another step, and the time scale divides
        // it: 3 seconds at half speed become 6.
        n->quiet = k.quiet;
        director()->getScheduler()->setTimeScale(k.scale);
        if (std::isinf(k.wait)) {
            EXPECT_EQ(director()->getTimeToNextFrame(), kNever);
        } else {
            EXPECT_NEAR(director()->getTimeToNextFrame(), k.wait, 1e-5);
        }
        // Quiet or not, a tick calls it with the time that passed.
        const int before = n->calls;
        // Shorter than most of the waits above, so this step comes early on purpose. The quiet
        // time allows sleep but does not hold back a call.
        host->step(0.25f);
        EXPECT_EQ(n->calls, before + 1);
        // The settled frame ran at scale 1 and this step at the case's scale. At half speed that
        // is 1/60 + 0.125, about 0.142 seconds.
        EXPECT_NEAR(n->seconds, 1.0 / 60 + 0.25 * k.scale, 1e-5);
        director()->getScheduler()->setTimeScale(1);
        node()->unschedule("t");
        n->removeFromParentAndCleanup(true);
        settle();
    }
    // A paused node's quiet update counts as not running, as any paused update.
    QuietNode* paused = QuietNode::create();
    scene()->addChild(paused);
    paused->scheduleUpdate();
    // Zero would make a running update due at once, so the endless wait can only come from the
    // pause.
    paused->quiet = 0;
    paused->pause();
    settle();
    EXPECT_EQ(director()->getTimeToNextFrame(), kNever);
}

TEST_F(FrameTiming, SleepingThroughWaitsFiresTimersAndActionsAtTheSameTimes) {
    // The same schedule run twice: every frame, then sleeping through the waits.
    struct Run {
        std::vector<std::string> events;
        int steps = 0;
    };
    auto play = [&](bool sleeping) {
        Run run;
        Node* n = Node::create();
        scene()->addChild(n);
        double now = 0;
        // Names each event by the nearest sixtieth of a second, so the timer at 5 seconds gives
        // "reset@300". Rounding hides the small differences between adding many short steps and a
        // few long ones.
        auto stamp = [&run, &now](const char* what) {
            run.events.push_back(std::string(what) + "@" + std::to_string(std::lround(now * 60)));
        };
        n->scheduleOnce([&](float) { stamp("reset"); }, 5, "daily");
        n->schedule([&](float) { stamp("refresh"); }, 1.0f, "refresh");
        // One round lasts 2.1 seconds, so the icon event falls at about 1.4, 3.5 and 5.6 seconds.
        // The scaling after it needs every frame, which makes the sleeping run switch between
        // sleep and steady steps.
        n->runAction(eng::RepeatForever::create(
            Sequence::create({DelayTime::create(1.4f), CallFunc::create([&] { stamp("icon"); }),
                              eng::ScaleTo::create(0.7f, 1.3f)})));
        const double end = 6.5;
        // The small margin keeps a rounding remainder from adding one more, nearly empty step.
        while (now < end - 1e-9) {
            double dt = 1.0 / 60;
            // The wait is 0 while something moves, so a step is never shorter than a frame here.
            // The next line cuts a long or endless wait down to the time left.
            if (sleeping) dt = std::max(director()->getTimeToNextFrame(), dt);
            dt = std::min(dt, end - now);
            // Moved on before the step, so the callbacks stamp the time at which the step ends.
            now += dt;
            host->step(static_cast<float>(dt));
            ++run.steps;
        }
        // The callbacks hold references to run and now, so the node must be gone before this
        // function returns.
        n->removeFromParentAndCleanup(true);
        return run;
    };
    const Run every = play(false);
    const Run sleeping = play(true);
    EXPECT_EQ(sleeping.events, every.events);
    // Two runs that both missed the timer would also be equal, so its one firing at 5 * 60 = 300
    // is checked by itself.
    EXPECT_EQ(std::count(every.events.begin(), every.events.end(), "reset@300"), 1);
    // Awake while the icon moves, asleep in between.
    EXPECT_LT(sleeping.steps, every.steps / 2);
}

}  // namespace
