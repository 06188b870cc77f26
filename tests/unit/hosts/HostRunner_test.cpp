/*
 * The tests drive a HostRunner with pointer, key, frame and lifecycle calls and compare the lines
 * that the game side wrote to a Log. App launches a scene with one Finger layer, and both write to
 * the same Log, so the order of events across them is visible. The fixture goes through the
 * required order (startServices, launch, a first frame) and then empties the Log, so a test sees
 * just its own events. The tests at the end use no fixture, because they look at the whole life of
 * a host from outside.
 */
#include "hosts/common/HostRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SdkBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "hosts/template/TemplateHost.h"

namespace {

using Frame = hostkit::HostRunner::Frame;

// Writes what reaches the game, one line per event: touches (with the
// game's touch id and the point in design units), the back key, lifecycle.
struct Log {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Swapping hands over the lines and leaves the log empty, so each check covers only the events
    // since the previous take().
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

struct Finger : eng::Layer {
    Log* log = nullptr;
    // int() drops the fraction. The pixel positions used below are even, so they halve to whole
    // design units and nothing is lost.
    void note(const char* what, eng::Touch* t) {
        const eng::Vec2 p = t->getLocation();
        log->add(std::string(what) + " " + std::to_string(t->getId()) + " " +
                 std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    bool onTouchBegan(eng::Touch* t, eng::Event*) override {
        note("began", t);
        return true;
    }
    void onTouchMoved(eng::Touch* t, eng::Event*) override { note("moved", t); }
    void onTouchEnded(eng::Touch* t, eng::Event*) override { note("ended", t); }
    void onTouchCancelled(eng::Touch* t, eng::Event*) override { note("cancelled", t); }
    void onKeyBackClicked() override { log->add("back"); }
};

// An application object that shows one touchable layer and says what the
// runner asks of it, and what it could still reach when it was destroyed.
struct App : eng::Application {
    // The log is borrowed and is written to even in the destructor, so it must outlive the app.
    Log* log;
    eng::Platform* platform;
    // A test sets this to false before handing the app over, to play an app that refuses to start.
    bool launches = true;
    App(Log* l, eng::Platform* p) : log(l), platform(p) {}
    ~App() override {
        // The destructor saves: the store and the platform must still be the host's.
        const bool stored = eng::SettingsStore::getInstance().setInt("saved", 1);
        log->add(std::string("destroyed, platform ") +
                 (eng::Platform::current() == platform ? "current" : "gone") + ", save " +
                 (stored ? "kept" : "lost"));
    }
    bool applicationDidFinishLaunching() override {
        log->add("launch");
        // The line is logged before this test, so a refused launch still shows up as "launch", but
        // no scene is built.
        if (!launches) return false;
        eng::Director* d = eng::Director::getInstance();
        // EXACT_FIT scales each axis on its own, so a 960 x 1600 frame gives 2 pixels per design
        // unit both ways.
        d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
        auto* layer = eng::createAutoreleased<Finger>();
        layer->log = log;
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(layer);
        d->runWithScene(scene);
        return true;
    }
    // The stop here and the start on the way back must stay paired: while the Director is stopped,
    // the runner's frame() returns Idle.
    void applicationDidEnterBackground() override {
        eng::Director::getInstance()->stopAnimation();
        log->add("background");
    }
    void applicationWillEnterForeground() override {
        eng::Director::getInstance()->startAnimation();
        log->add("foreground");
    }
};

// Does nothing when called. The tests only compare its address with the installed bridge.
struct NoBridge : gex::SdkHost {
    void showSDKPay(int, int) override {}
    void showSDKAd(int) override {}
    void showSdkExit(const std::string&, const std::string&) override {}
};

class Runner : public ::testing::Test {
protected:
    // Services come before the launch, since the app uses the store and the platform. The frame of
    // zero seconds brings the scene in without moving time on, and take() then throws away the
    // "launch" line.
    void SetUp() override {
        hostkit::HostRunner::Options options;
        options.sdk = &bridge;
        options.deliverAnswers = [this] { ++deliveries; };
        runner().startServices(options);
        ASSERT_TRUE(runner().launch(std::make_unique<App>(&log, &host)));
        ASSERT_EQ(runner().frame(0), Frame::Drawn);  // the scene enters
        log.take();
    }
    hostkit::HostRunner& runner() { return host.runner(); }

    // Members are destroyed in reverse order, so the host goes first, while the log and the bridge
    // that its app and runner point to are still alive.
    eng::AutoreleasePool pool;
    Log log;
    NoBridge bridge;
    int deliveries = 0;
    // 960 x 1600 pixels: design points are pixels halved, y flipped.
    templatehost::TemplateHost host{"/no/assets", eng::Size(960, 1600)};
};

// The runner passes on one pointer at a time. A pointer that went down while another was held
// stays ignored after that one lifts: it has to go down again to become the finger.
TEST_F(Runner, OnePointerAtATimeIsTheGamesFinger) {
    struct Step {
        char what;  // d(own) m(ove) u(p) c(ancel)
        int64_t id;
        float x, y;  // pixels
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> game;
    };
    // Expected points are halved pixels with y flipped: pixel (120, 220) gives x = 60 and y = 800
    // - 110 = 690. The game's touch id is 0 in every line, whatever the pointer's own id was.
    const Case cases[] = {
        {"a tap",
         {{'d', 7, 100, 200}, {'m', 7, 120, 220}, {'u', 7, 140, 240}},
         {"began 0 50,700", "moved 0 60,690", "ended 0 70,680"}},
        {"a second pointer while the first is held is ignored, even after the first lifts",
         {{'d', 1, 0, 0},
          {'d', 2, 400, 400},
          {'m', 2, 420, 420},
          {'u', 1, 10, 10},
          {'m', 2, 440, 440},
          {'u', 2, 460, 460}},
         {"began 0 0,800", "ended 0 5,795"}},
        {"moves and ups of a pointer that is not down do nothing",
         {{'m', 3, 10, 10}, {'u', 3, 10, 10}, {'c', 3, 10, 10}},
         {}},
        {"a cancelled finger is cancelled, and the next pointer may go down",
         {{'d', 4, 200, 200}, {'c', 4, 220, 220}, {'d', 5, 300, 300}, {'u', 5, 300, 300}},
         {"began 0 100,700", "cancelled 0 110,690", "began 0 150,650", "ended 0 150,650"}},
        {"ids may be any 64-bit value",
         {{'d', INT64_MIN, 0, 1600}, {'u', INT64_MIN, 960, 0}},
         {"began 0 0,0", "ended 0 480,800"}},
    };
    // The cases share one runner and nothing is reset between them, so each must leave the finger
    // up. The isFingerDown() check catches one that would spoil the next.
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            const eng::Vec2 p(s.x, s.y);
            switch (s.what) {
                case 'd':
                    runner().pointerDown(s.id, p);
                    break;
                case 'm':
                    runner().pointerMove(s.id, p);
                    break;
                case 'u':
                    runner().pointerUp(s.id, p);
                    break;
                default:
                    runner().pointerCancel(s.id, p);
                    break;
            }
        }
        EXPECT_EQ(log.take(), c.game) << c.name;
        EXPECT_FALSE(runner().isFingerDown()) << c.name;
    }
}

TEST_F(Runner, BackgroundCancelsTheFingerAndTheTwoStepsAlternate) {
    // No cancel is ever sent for this pointer. The runner makes one itself at the last known
    // place, pixel (100, 100) or design point (50, 750), and the log shows it ahead of
    // "background".
    runner().pointerDown(9, eng::Vec2(100, 100));
    EXPECT_TRUE(runner().enterBackground());
    // A repeated step returns false and must not reach the app, so "background" appears once in
    // the log.
    EXPECT_FALSE(runner().enterBackground());
    // Away: no frames, no touches, no back key.
    EXPECT_EQ(runner().frame(0.016), Frame::Idle);
    EXPECT_FALSE(runner().pointerDown(9, eng::Vec2(100, 100)));
    // These two calls return nothing. That they had no effect shows only in the log at the end,
    // where the single "back" comes after "foreground".
    runner().pointerUp(9, eng::Vec2(100, 100));
    runner().backKey();
    EXPECT_TRUE(runner().enterForeground());
    EXPECT_FALSE(runner().enterForeground());
    EXPECT_EQ(runner().frame(0.016), Frame::Drawn);
    runner().backKey();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"began 0 50,750", "cancelled 0 50,750",
                                                    "background", "foreground", "back"}));
}

TEST_F(Runner, FramesDeliverAnswersFirstAndClampTheStep) {
    // The frame in SetUp() went through the runner too, so deliveries are counted from here and
    // not from zero.
    const int before = deliveries;
    eng::Director* d = eng::Director::getInstance();
    // Five seconds are cut to the 0.1 s ceiling, and the negative step below is raised to 0.
    runner().frame(5.0);
    EXPECT_FLOAT_EQ(d->getDeltaTime(), 0.1f);  // a stall resumes instead of jumping ahead
    runner().frame(-1.0);
    EXPECT_FLOAT_EQ(d->getDeltaTime(), 0.0f);
    EXPECT_EQ(deliveries, before + 2);
    // The app stopped the frame loop on its own: nothing steps.
    d->stopAnimation();
    EXPECT_EQ(runner().frame(0.02), Frame::Idle);
    d->startAnimation();
}

TEST_F(Runner, TheGameEndingOrAQuitEndsTheLoop) {
    eng::Director::getInstance()->end();  // also asks the platform to quit
    // The first frame after the end also takes the scene down. The second shows that the answer
    // stays Ended when nothing is left to exit.
    EXPECT_EQ(runner().frame(0.016), Frame::Ended);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr) << "the scene did not exit";
    EXPECT_EQ(runner().frame(0.016), Frame::Ended);
}

TEST_F(Runner, ShutDownDestroysTheAppFirstThenUndoesTheStartUp) {
    EXPECT_EQ(gex::getSdkHost(), &bridge);
    EXPECT_EQ(eng::FileUtils::getInstance().getAssetRoot(), "/no/assets");
    runner().shutDown();
    runner().shutDown();  // twice is harmless
    // One line after two calls: the app was destroyed once, and while the platform and the store
    // were still in place.
    EXPECT_EQ(log.take(), std::vector<std::string>{"destroyed, platform current, save kept"});
    EXPECT_FALSE(runner().isLaunched());
    EXPECT_EQ(gex::getSdkHost(), nullptr);
    EXPECT_EQ(eng::Platform::current(), nullptr);
    // Checks only that the host's root is gone, not which root takes its place.
    EXPECT_NE(eng::FileUtils::getInstance().getAssetRoot(), "/no/assets");
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
    // Nothing reaches a stopped game.
    EXPECT_FALSE(runner().pointerDown(1, eng::Vec2(1, 1)));
    EXPECT_FALSE(runner().enterBackground());
    EXPECT_TRUE(log.take().empty());
}

// Default options name no bridge, so the runner must neither replace the one already set nor clear
// it when the host is destroyed.
TEST(RunnerBridge, ABridgeTheRunnerDidNotInstallIsLeftAlone) {
    NoBridge tests;
    gex::setSdkHost(&tests);
    {
        templatehost::TemplateHost host("/no/assets", eng::Size(480, 800));
        host.runner().startServices(hostkit::HostRunner::Options());
        EXPECT_EQ(gex::getSdkHost(), &tests);
    }
    EXPECT_EQ(gex::getSdkHost(), &tests);
    // The global still points to the local bridge, so it is cleared before that goes out of scope.
    gex::setSdkHost(nullptr);
}

// run() returns 0 for an app that launched and 1 for one that refused. The log is the same in both
// cases: a refused app is also destroyed while the platform and the store are there.
TEST(TemplateHostRun, RunsAnAppThatStartsAndReportsOneThatDoesNot) {
    eng::AutoreleasePool pool;
    Log log;
    {
        templatehost::TemplateHost host("/no/assets", eng::Size(480, 800));
        EXPECT_EQ(host.run(std::make_unique<App>(&log, &host), 3, 1.0 / 60), 0);
        EXPECT_EQ(host.swaps(), 0);  // no renderer: nothing to present
    }
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"launch", "destroyed, platform current, save kept"}));
    {
        templatehost::TemplateHost host("/no/assets", eng::Size(480, 800));
        // Kept in a local first, because launches has to be changed before ownership moves into
        // run().
        auto app = std::make_unique<App>(&log, &host);
        app->launches = false;
        EXPECT_EQ(host.run(std::move(app), 3, 1.0 / 60), 1);
    }
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"launch", "destroyed, platform current, save kept"}));
}

}  // namespace
