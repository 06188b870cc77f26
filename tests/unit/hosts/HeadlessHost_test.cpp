/*
 * Each test builds a HeadlessHost on the stack and checks what it sets up in the engine's
 * singletons, and two of them also check what is left once it is gone. The host's lifetime
 * therefore brackets the shared state: the current platform, the Director and the settings store.
 * Input and sounds go in through the host or the engine and are read back from a layer or from the
 * recorded audio calls.
 */
#include "hosts/headless/HeadlessHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp() writes the final name over the X's, so the template must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/gleamdrop-host-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

struct Catcher : eng::Layer {
    // Lies outside the design area, so a tap that never arrives fails the coordinate checks.
    eng::Vec2 at{-1, -1};
    bool onTouchBegan(eng::Touch* t, eng::Event*) override {
        at = t->getLocation();
        return true;
    }
};

TEST(HeadlessHost, IsThePlatformWhileItLivesAndBootsTheDirector) {
    {
        // The inner block ends the host before the last two checks, which look at what its
        // destructor leaves behind.
        eng::HeadlessOptions o;
        o.designSize = eng::Size(480, 800);
        o.frameSize = eng::Size(1080, 1920);
        eng::HeadlessHost host(o);
        EXPECT_EQ(eng::Platform::current(), &host);
        EXPECT_STREQ(host.name(), "headless");
        EXPECT_EQ(eng::Director::getInstance()->getWinSize(), eng::Size(480, 800));
        EXPECT_EQ(eng::Director::getInstance()->getFrameSize(), eng::Size(1080, 1920));
        EXPECT_TRUE(host.openURL("https://example.org/"));
        ASSERT_EQ(host.openedURLs().size(), 1u);
        EXPECT_FALSE(host.quitRequested());
        eng::Director::getInstance()->end();
        EXPECT_TRUE(host.quitRequested());
    }
    EXPECT_EQ(eng::Platform::current(), nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());  // reset for the next test
}

TEST(HeadlessHost, TouchesInDesignPointsArriveAsDesignPointsWhateverTheScreen) {
    eng::HeadlessOptions o;
    o.frameSize = eng::Size(720, 1280);
    eng::HeadlessHost host(o);
    auto* scene = eng::Scene::create();
    auto* layer = eng::createAutoreleased<Catcher>();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    eng::Director::getInstance()->runWithScene(scene);
    host.step();
    EXPECT_TRUE(host.tap(eng::Vec2(240, 600)));
    EXPECT_NEAR(layer->at.x, 240, 1e-3);
    EXPECT_NEAR(layer->at.y, 600, 1e-3);
}

TEST(HeadlessHost, SettingsLiveInTheGivenFolderAndAudioIsRecorded) {
    // Declared before the hosts and so destroyed after them: the folder outlives both.
    TempDir dir;
    {
        eng::HeadlessOptions o;
        o.settingsFolder = dir.path;
        eng::HeadlessHost host(o);
        EXPECT_TRUE(eng::SettingsStore::getInstance().setInt("newHammerNum", 7));
        EXPECT_TRUE(std::filesystem::exists(host.settingsPath()));
        ASSERT_NE(host.audio(), nullptr);
        eng::AudioEngine::getInstance().playEffect("music/pop.ogg");
        EXPECT_EQ(host.audio()->callsOf("playEffect").size(), 1u);
    }
    EXPECT_EQ(eng::SettingsStore::getInstance().getInt("newHammerNum", -1), -1);  // detached
    // A second host on the same folder must find the 7 again, which shows that the value reached
    // the disk and not just memory.
    eng::HeadlessOptions o;
    o.settingsFolder = dir.path;
    o.recordAudio = false;
    eng::HeadlessHost again(o);
    EXPECT_EQ(eng::SettingsStore::getInstance().getInt("newHammerNum", -1), 7);
    EXPECT_EQ(again.audio(), nullptr);
}

}  // namespace
