// How often a host draws while something moves: every frame for anything
// large, for input and for per-frame updates; a lower rate when all that
// moves is a small decoration, never waiting past a timer. The real runner
// on an offscreen GL context, its renderer keeping the frame as the
// desktop's does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "hosts/common/HostRunner.h"
#include "hosts/headless/OffscreenGL.h"
#include "support/SheetFixture.h"

namespace {

using Runner = hostkit::HostRunner;

// A 480 x 800 screen: a background and one 8 x 8 tile turning for ever.
struct TurningTile : eng::Application {
    eng::Sprite* tile = nullptr;
    eng::Scene* scene = nullptr;
    bool applicationDidFinishLaunching() override {
        eng::Director* d = eng::Director::getInstance();
        d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
        scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(20, 40, 90, 255), 480, 800));
        tile = eng::Sprite::createWithSpriteFrameName("white.png");
        tile->setPosition(100, 100);
        scene->addChild(tile);
        tile->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360)));
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The host around the runner: a 480 x 800 surface, no sound, settings in memory.
struct Surface : eng::Platform {
    hostkit::HostRunner runner{*this};
    const char* name() const override { return "surface"; }
    eng::Size frameSize() const override { return eng::Size(480, 800); }
    void swapBuffers() override {}
    std::string assetRoot() const override { return eng::test::sheetFixture().dir; }
    std::unique_ptr<eng::SettingsBackend> createSettingsBackend() override {
        return std::make_unique<eng::MemorySettingsBackend>();
    }
    std::unique_ptr<eng::AudioBackend> createAudioBackend() override { return nullptr; }
    bool openURL(const std::string&) override { return false; }
    void requestQuit() override { runner.requestQuit(); }
};

class FrameInterval : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        gl = eng::OffscreenGL::createBare(480, 800, &why);
        if (!gl) GTEST_SKIP() << why;
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            eng::test::sheetFixture().plistPath));
        Runner::Options options;
        options.gles2 = true;
        options.keepsFramebuffer = true;
        runner().startServices(options);
        auto owned = std::make_unique<TurningTile>();
        app = owned.get();
        ASSERT_TRUE(runner().launch(std::move(owned)));
    }
    void TearDown() override {
        if (gl) runner().shutDown();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    Runner& runner() { return host.runner; }
    // Steps frames as a host does, each by the interval the runner asks for.
    void frames(int n) {
        for (int i = 0; i < n; ++i) runner().frame(runner().frameInterval());
    }

    eng::AutoreleasePool pool;
    std::unique_ptr<eng::OffscreenGL> gl;
    Surface host;
    TurningTile* app = nullptr;
};

constexpr double kEvery = 1.0 / 60;

TEST_F(FrameInterval, ASmallDecorationAloneIsDrawnAtTheLowerRate) {
    // The first frames draw the whole picture, and the start counts as input.
    frames(40);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), Runner::kDecorationInterval);
    // The same motion over a large part of the screen: every frame.
    app->tile->setScale(40);
    frames(3);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), kEvery);
    // Over a moderate part (a 128-point square turning, up to 9 % of the
    // picture, as a hint's group of tiles): the rate between.
    app->tile->setScale(8);
    frames(3);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), Runner::kModerateInterval);
    app->tile->setScale(1);
    frames(3);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), Runner::kDecorationInterval);
}

TEST_F(FrameInterval, InputUpdatesAndTimersKeepTheirPace) {
    frames(40);
    ASSERT_DOUBLE_EQ(runner().frameInterval(), Runner::kDecorationInterval);
    // A finger: every frame for a while after it.
    runner().pointerDown(1, eng::Vec2(400, 700));
    runner().pointerUp(1, eng::Vec2(400, 700));
    frames(1);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), kEvery);
    EXPECT_EQ(runner().pacedInterval(), 0) << "no lower rate after input";
    frames(static_cast<int>(Runner::kFullRateAfterInput * 60) + 1);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), Runner::kDecorationInterval);

    // A timer due sooner than the lower rate's next frame is not waited past.
    bool ran = false;
    app->scene->scheduleOnce([&ran](float) { ran = true; }, 0.03f, "soon");
    EXPECT_NEAR(runner().frameInterval(), 0.03, 1e-6);
    // The lower rate itself stays, for a host that steps the timer's frame
    // on its own and keeps the decoration's frames where they were.
    EXPECT_DOUBLE_EQ(runner().pacedInterval(), Runner::kDecorationInterval);
    frames(1);
    EXPECT_TRUE(ran) << "the frame came after the timer's time";
    EXPECT_DOUBLE_EQ(runner().frameInterval(), Runner::kDecorationInterval);
    // One due sooner than the usual frame waits the usual frame.
    app->scene->scheduleOnce([](float) {}, 0.005f, "sooner");
    EXPECT_DOUBLE_EQ(runner().frameInterval(), kEvery);
    frames(1);

    // A per-frame update counts on every frame.
    app->scene->scheduleUpdate();
    frames(1);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), kEvery);
    EXPECT_EQ(runner().pacedInterval(), 0);
    app->scene->unscheduleUpdate();
    frames(1);
    EXPECT_DOUBLE_EQ(runner().frameInterval(), Runner::kDecorationInterval);
}

}  // namespace
