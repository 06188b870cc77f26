/*
 * Gives each test a clean engine and lets it move time by hand. SetUp installs the clock, audio
 * backend and in-memory settings before resetting and sizing the director; scene() then starts a
 * scene on demand, and the step helpers advance it frame by frame. SetUp and TearDown touch shared
 * singletons, so they must stay paired, also when a test calls them itself.
 */
#pragma once
// Tiles on a headless director: a fixed clock, the real tile pictures, a
// recording audio backend and a running scene, stepped at 60 frames a
// second.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"

namespace boardtest {

constexpr float kDt = 1.0f / 60.0f;

class TileTest : public ::testing::Test {
protected:
    eng::ManualClock clock{1700000000000LL};
    // Not owned: the audio engine holds the backend, so the pointer must not be used after
    // TearDown replaces it.
    eng::RecordingAudioBackend* audio = nullptr;

    void SetUp() override {
        eng::Clock::set(&clock);
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        // The frame cache outlives a test, so a sheet is loaded only if an earlier test has not
        // done so.
        for (const char* sheet : {"image/newPic.plist", "image/hammer.plist"})
            if (!eng::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(sheet))
                eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::getInstance().setBackend(std::move(backend));
        gex::AudioMgr::purgeAudioMgr();
        auto* d = eng::Director::getInstance();
        d->reset();
        d->setFrameSize(eng::Size(480, 800));
        d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    }

    void TearDown() override {
        eng::Director::getInstance()->reset();
        gex::AudioMgr::purgeAudioMgr();
        eng::AudioEngine::getInstance().setBackend(nullptr);
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        eng::Clock::set(nullptr);
    }

    // The running scene, made on first use.
    eng::Scene* scene() {
        auto* d = eng::Director::getInstance();
        if (!d->getRunningScene()) {
            d->runWithScene(eng::Scene::create());
            // A zero-length frame lets the director take up the scene without using animation
            // time.
            d->stepFrame(0.0f);
        }
        return d->getRunningScene();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->stepFrame(kDt);
    }
    // Rounds to the nearest frame: 0.52 s is 31.2 frames, so 31 are stepped.
    void stepSeconds(float s) { step(static_cast<int>(s / kDt + 0.5f)); }
    // Steps until pred holds; false after maxSeconds.
    bool stepUntil(const std::function<bool()>& pred, float maxSeconds = 30.0f) {
        // The condition is tested before each frame, so one that already holds costs no time.
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }
};

}  // namespace boardtest
