/*
 * Drives the director one frame at a time through a headless host and checks what a frame does:
 * the scene switch, the updates, the draw hooks and the draining of the autorelease pool. Scenes
 * write their lifecycle calls to a log owned by the fixture, so the tests can compare order as
 * well as the final state. A scene given to runWithScene or replaceScene only waits until the next
 * step of the host. Other tests cover stopping and ending the loop, and the mapping between window
 * and design coordinates.
 */
#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using eng::Director;
using eng::Vec2;

struct LoggedScene : eng::Scene {
    std::string label;
    std::vector<std::string>* log = nullptr;
    // The scene is autoreleased, so it has to reach the director before the pool next drains. The
    // log pointer is set only after creation, so it must be in place before the scene can be
    // entered.
    static LoggedScene* make(const std::string& label, std::vector<std::string>* log) {
        auto* s = eng::createAutoreleased<LoggedScene>();
        s->label = label;
        s->log = log;
        return s;
    }
    void onEnter() override {
        // Logged ahead of the base call, so this entry comes before anything the base call may
        // trigger.
        log->push_back("enter " + label);
        Scene::onEnter();
    }
    void onExit() override {
        log->push_back("exit " + label);
        Scene::onExit();
    }
    void cleanup() override {
        log->push_back("cleanup " + label);
        Scene::cleanup();
    }
    // Runs only for scenes that called scheduleUpdate(). The others leave just their enter, exit
    // and cleanup entries.
    void update(float) override { log->push_back("update " + label); }
};

struct Counted : eng::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;

class DirectorTest : public ::testing::Test {
protected:
    // Declared before the host: the host's reset exits the running scene, which still logs.
    std::vector<std::string> log;
    eng::HeadlessHost host;
    Director* d = Director::getInstance();
};

TEST_F(DirectorTest, ReplacedSceneExitsBeforeTheNewOneEntersAtTheNextFrame) {
    auto* first = LoggedScene::make("first", &log);
    first->scheduleUpdate();
    d->runWithScene(first);
    EXPECT_EQ(d->getRunningScene(), nullptr);  // not before the next frame
    host.step();
    EXPECT_EQ(d->getRunningScene(), first);
    // One step both enters the scene and updates it, so the switch comes before the updates within
    // a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"enter first", "update first"}));

    log.clear();
    auto* second = LoggedScene::make("second", &log);
    second->scheduleUpdate();
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_EQ(d->getNextScene(), second);
    EXPECT_TRUE(log.empty());
    host.step();
    // The old scene gets no further update in the frame that replaces it, and it is cleaned up
    // before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"exit first", "cleanup first", "enter second",
                                             "update second"}));
    EXPECT_EQ(d->getRunningScene(), second);
}

TEST_F(DirectorTest, LastReplacementInAFrameWinsAndBadScenesAreRefused) {
    d->runWithScene(LoggedScene::make("a", &log));
    host.step();
    d->replaceScene(LoggedScene::make("b", &log));
    d->replaceScene(LoggedScene::make("c", &log));
    d->replaceScene(nullptr);
    host.step();
    // Scene b was never entered, so it has no exit or cleanup entry either. The null request was
    // ignored and left c pending.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "cleanup a", "enter c"}));
    log.clear();
    d->replaceScene(d->getRunningScene());  // would clean up the running scene's own actions
    host.step();
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectorTest, AutoreleasedObjectsDieAtTheEndOfTheFrameUnlessRetained) {
    Counted* kept = eng::createAutoreleased<Counted>();
    eng::createAutoreleased<Counted>();
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    // Made during the frame (by a scheduled call-back) counts the same.
    auto* scene = eng::Scene::create();
    scene->schedule([](float) { eng::createAutoreleased<Counted>(); }, 0, 0, 0, "make");
    d->runWithScene(scene);
    host.step();
    // The unretained object and the one made by the callback are both gone. The retained one has
    // only the reference released below.
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(eng::AutoreleasePool::framePool()->size(), 0u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(DirectorTest, StoppedLoopStepsNothingAndEndReleasesTheSceneAndAsksToQuit) {
    auto* scene = LoggedScene::make("s", &log);
    scene->scheduleUpdate();
    d->runWithScene(scene);
    host.step();
    d->stopAnimation();
    const uint64_t frames = d->getTotalFrames();
    host.stepFrames(3);
    EXPECT_EQ(d->getTotalFrames(), frames);
    // The two entries are the enter and update of the first step. The three stopped frames added
    // none.
    EXPECT_EQ(log.size(), 2u);
    d->startAnimation();
    host.step();
    EXPECT_EQ(log.back(), "update s");

    log.clear();
    d->end();
    EXPECT_TRUE(d->isEnded());
    EXPECT_TRUE(host.quitRequested());
    host.step();
    EXPECT_EQ(log, (std::vector<std::string>{"exit s", "cleanup s"}));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    host.step();
    // The scene is released once: further steps after the end log nothing more.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DirectorTest, ExactFitMapsWindowPixelsOntoTheDesignArea) {
    host.setFrameSize(eng::Size(960, 1200));  // x twice, y 1.5 times
    EXPECT_EQ(d->getWinSize(), eng::Size(480, 800));
    EXPECT_EQ(d->getVisibleSize(), eng::Size(480, 800));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(d->getFrameSize(), eng::Size(960, 1200));
    EXPECT_EQ(d->convertToGL(Vec2(0, 0)), Vec2(0, 800));  // window top left
    EXPECT_EQ(d->convertToGL(Vec2(960, 1200)), Vec2(480, 0));
    // x is 480 / 2 = 240. y is 300 / 1.5 = 200 down from the top, and as the design area counts
    // upwards from the bottom, that gives 800 - 200 = 600.
    EXPECT_EQ(d->convertToGL(Vec2(480, 300)), Vec2(240, 600));
    for (Vec2 p : {Vec2(1, 2), Vec2(479, 799), Vec2(123.5f, 456.25f)}) {
        // Scaling there and back may round, so the result is compared within a tolerance.
        Vec2 back = d->convertToGL(d->convertToUI(p));
        EXPECT_NEAR(back.x, p.x, 1e-4);
        EXPECT_NEAR(back.y, p.y, 1e-4);
    }
}

TEST_F(DirectorTest, RefusesNonsenseSizesAndIntervals) {
    // One bad component refuses the whole request: the valid height of 800 does not get through
    // beside a width of 0. The earlier sizes and interval stay in force.
    d->setDesignResolutionSize(0, 800, eng::ResolutionPolicy::EXACT_FIT);
    d->setFrameSize(eng::Size(-1, 5));
    d->setAnimationInterval(0);
    EXPECT_EQ(d->getWinSize(), eng::Size(480, 800));
    EXPECT_EQ(d->getFrameSize(), eng::Size(480, 800));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    d->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
}

TEST_F(DirectorTest, DrawHooksRunAroundTheWalkOnlyWithARenderer) {
    int begins = 0, ends = 0;
    // The counters are captured by reference, so the hooks may run only while this test body does.
    d->setDrawHooks([&](eng::Renderer*) { ++begins; }, [&](eng::Renderer*) { ++ends; });
    d->runWithScene(eng::Scene::create());
    host.step();
    EXPECT_EQ(begins, 0);
    d->setRenderer(reinterpret_cast<eng::Renderer*>(&begins));  // never dereferenced by the engine
    host.stepFrames(2);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    // Three frames were stepped, but the first had no renderer and so was not presented.
    EXPECT_EQ(host.presentedFrames(), 2);
}

}  // namespace
