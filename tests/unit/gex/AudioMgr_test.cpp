/*
 * Checks how the audio manager turns requests and its two on/off switches into engine calls. A
 * recording backend takes the place of real sound and logs each call as text, so a test can
 * compare the exact calls and their order as well as the resulting music state. Tests often clear
 * the log after their preparation, so that only the step under test is compared.
 */
#include "gex/AudioMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace {

using Calls = std::vector<std::string>;
using State = eng::RecordingAudioBackend::MusicState;

const char* const kTrack = "music/music.mp3";

class AudioMgrTest : public ::testing::Test {
protected:
    // The old manager is purged first, so the one fetched at the end starts with default switches
    // and talks to the new recorder.
    void SetUp() override {
        gex::AudioMgr::purgeAudioMgr();
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        // The engine takes ownership of the backend in the next call, so the test keeps only a
        // plain pointer, valid until the backend is replaced.
        rec = backend.get();
        eng::AudioEngine::getInstance().setBackend(std::move(backend));
        mgr = gex::AudioMgr::sharedAudioMgr();
    }
    // Purging the manager ends the engine, which still reaches the backend, so the recorder may
    // only be dropped afterwards.
    void TearDown() override {
        gex::AudioMgr::purgeAudioMgr();
        eng::AudioEngine::getInstance().setBackend(nullptr);
    }

    eng::RecordingAudioBackend* rec = nullptr;
    gex::AudioMgr* mgr = nullptr;
};

TEST_F(AudioMgrTest, StartsWithBothSwitchesOnAndNoMusic) {
    EXPECT_TRUE(mgr->getIsPlayMusic());
    EXPECT_TRUE(mgr->getIsPlayEffect());
    EXPECT_EQ(mgr->getCurrentMusic(), "");
}

// With the switch off, a request only stores the track name. Switching on then preloads and plays
// that track with the loop flag of the original request.
TEST_F(AudioMgrTest, MusicOffAtLaunchRemembersTheTrackUntilSwitchedOn) {
    mgr->setIsPlayMusic(false);
    mgr->playBackgroundMusic(kTrack, true);
    EXPECT_EQ(rec->musicState(), State::Stopped);
    EXPECT_EQ(mgr->getCurrentMusic(), kTrack);
    EXPECT_TRUE(rec->callsOf("playBackgroundMusic").empty());

    rec->clearCalls();
    mgr->setIsPlayMusic(true);
    EXPECT_EQ(rec->calls(), (Calls{"preloadBackgroundMusic music/music.mp3",
                                   "playBackgroundMusic music/music.mp3 loop=1"}));
    EXPECT_EQ(rec->musicState(), State::Playing);
    EXPECT_TRUE(rec->musicLoops());
}

// Switching off releases the track's data but keeps its name, which is how switching on can start
// it again. Only the play calls are compared at the end, so a preload before them is allowed.
TEST_F(AudioMgrTest, SwitchingMusicOffStopsAndReleasesAndOnRestartsFromTheTop) {
    mgr->playBackgroundMusic(kTrack, true);
    rec->clearCalls();

    mgr->setIsPlayMusic(false);
    EXPECT_EQ(rec->calls(), (Calls{"stopBackgroundMusic release=1"}));
    EXPECT_EQ(rec->musicState(), State::Stopped);
    EXPECT_EQ(rec->loadedMusic().count(kTrack), 0u);
    EXPECT_EQ(mgr->getCurrentMusic(), kTrack);

    rec->clearCalls();
    mgr->setIsPlayMusic(true);
    EXPECT_EQ(rec->callsOf("playBackgroundMusic"),
              (Calls{"playBackgroundMusic music/music.mp3 loop=1"}));
}

// Six switch calls leave two log entries: both switches are already on, so only the first "off" of
// each has an effect. The looping effect is started on the recorder directly, before the log is
// cleared.
TEST_F(AudioMgrTest, SettingASwitchToItsValueDoesNothing) {
    mgr->playBackgroundMusic(kTrack, true);
    rec->playEffect("music/pop.ogg", true);
    rec->clearCalls();
    mgr->setIsPlayMusic(true);
    mgr->setIsPlayEffect(true);
    mgr->setIsPlayMusic(false);
    mgr->setIsPlayMusic(false);
    mgr->setIsPlayEffect(false);
    mgr->setIsPlayEffect(false);
    EXPECT_EQ(rec->calls(), (Calls{"stopBackgroundMusic release=1", "stopAllEffects"}));
}

// The manager checks that something is playing before it stops, so the engine sees no call at all.
TEST_F(AudioMgrTest, MusicOffWhileNothingPlaysStopsNothing) {
    mgr->setIsPlayMusic(false);
    EXPECT_TRUE(rec->calls().empty());
}

// Switching on must not try to play an empty track name. The later request shows that the switch
// really is on again.
TEST_F(AudioMgrTest, MusicOnWithNoTrackRequestedPlaysNothing) {
    mgr->setIsPlayMusic(false);
    mgr->setIsPlayMusic(true);
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_TRUE(mgr->getIsPlayMusic());
    mgr->playBackgroundMusic(kTrack, true);
    EXPECT_EQ(rec->musicState(), State::Playing);
}

// An id of 0 means that no effect was started. The effect loops so that it is still playing when
// the switch goes off, and while it is off a request does not even reach the engine.
TEST_F(AudioMgrTest, EffectsOffStopsPlayingEffectsAndSilencesNewOnes) {
    const unsigned int id = mgr->playEffect("music/pop.ogg", true);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(rec->isEffectPlaying(id));

    mgr->setIsPlayEffect(false);
    EXPECT_FALSE(rec->isEffectPlaying(id));
    rec->clearCalls();
    EXPECT_EQ(mgr->playEffect("music/pop.ogg"), 0u);
    EXPECT_TRUE(rec->calls().empty());

    mgr->setIsPlayEffect(true);
    EXPECT_NE(mgr->playEffect("music/pop.ogg"), 0u);
}

// Asking for the current track again, as a scene change might, leaves the music running: two
// requests, one play call.
TEST_F(AudioMgrTest, TheSameTrackTwiceIsNotRestarted) {
    mgr->playBackgroundMusic(kTrack, true);
    mgr->playBackgroundMusic(kTrack, true);
    EXPECT_EQ(rec->calls(), (Calls{"playBackgroundMusic music/music.mp3 loop=1"}));
}

// The old track is stopped with release=0, so its data stays loaded, unlike the switch, which
// stops with release=1.
TEST_F(AudioMgrTest, ANewTrackStopsTheOldOneKeepingItsData) {
    mgr->playBackgroundMusic("music/a.mp3", false);
    rec->clearCalls();
    mgr->playBackgroundMusic("music/b.mp3", true);
    EXPECT_EQ(rec->calls(),
              (Calls{"stopBackgroundMusic release=0", "playBackgroundMusic music/b.mp3 loop=1"}));
    EXPECT_EQ(mgr->getCurrentMusic(), "music/b.mp3");
}

// The request replaces the remembered name and sends a pause instead of a play. Switching on
// therefore starts b, not the a that was playing when the music went off.
TEST_F(AudioMgrTest, ANewTrackWhileMusicIsOffIsOnlyRemembered) {
    mgr->playBackgroundMusic("music/a.mp3", true);
    mgr->setIsPlayMusic(false);
    rec->clearCalls();
    mgr->playBackgroundMusic("music/b.mp3", true);
    EXPECT_EQ(rec->calls(), (Calls{"pauseBackgroundMusic"}));
    mgr->setIsPlayMusic(true);
    EXPECT_EQ(rec->musicPath(), "music/b.mp3");
}

// Because a repeated request for the current track is ignored, an explicit stop has to clear the
// name. Otherwise the second request here would play nothing.
TEST_F(AudioMgrTest, StoppingForgetsTheTrackSoItCanStartAgain) {
    mgr->playBackgroundMusic(kTrack, true);
    mgr->stopBackgroundMusic(true);
    EXPECT_EQ(mgr->getCurrentMusic(), "");
    EXPECT_EQ(rec->musicState(), State::Stopped);
    rec->clearCalls();
    mgr->playBackgroundMusic(kTrack, true);
    EXPECT_EQ(rec->calls(), (Calls{"playBackgroundMusic music/music.mp3 loop=1"}));
}

// Pause is passed on whatever the switch says, but resume is held back while music is off, so the
// second half logs the pause alone.
TEST_F(AudioMgrTest, ResumeHonoursTheMusicSwitch) {
    mgr->playBackgroundMusic(kTrack, true);
    mgr->pauseBackgroundMusic();
    EXPECT_EQ(rec->musicState(), State::Paused);
    mgr->resumeBackgroundMusic();
    EXPECT_EQ(rec->musicState(), State::Playing);

    mgr->setIsPlayMusic(false);
    rec->clearCalls();
    mgr->pauseBackgroundMusic();
    mgr->resumeBackgroundMusic();
    EXPECT_EQ(rec->calls(), (Calls{"pauseBackgroundMusic"}));
}

// With the effects switch on, these calls are passed along one for one and in order. The effect id
// comes from the engine, so the expected text is built from the value returned.
TEST_F(AudioMgrTest, PassThroughCallsReachTheEngineUnchanged) {
    mgr->preloadBackgroundMusic("music/music.ogg");
    mgr->preloadEffect("music/pop.ogg");
    const unsigned int id = mgr->playEffect("music/pop.ogg", false);
    mgr->stopEffect(id);
    mgr->stopAllEffects();
    mgr->setBackgroundMusicVolume(0.5f);
    mgr->setEffectsVolume(0.25f);
    EXPECT_EQ(rec->calls(),
              (Calls{"preloadBackgroundMusic music/music.ogg", "preloadEffect music/pop.ogg",
                     "playEffect music/pop.ogg loop=0 -> " + std::to_string(id),
                     "stopEffect " + std::to_string(id), "stopAllEffects",
                     "setBackgroundMusicVolume 0.5", "setEffectsVolume 0.25"}));
}

// The recorder belongs to the engine and outlives the manager, so it can still be read after the
// purge. Both switches and the track name are changed first, to show that none of them carries
// over.
TEST_F(AudioMgrTest, PurgeEndsTheEngineAndTheNextInstanceStartsFresh) {
    mgr->setIsPlayMusic(false);
    mgr->setIsPlayEffect(false);
    mgr->playBackgroundMusic(kTrack, true);
    rec->clearCalls();
    gex::AudioMgr::purgeAudioMgr();
    EXPECT_EQ(rec->calls(), (Calls{"end"}));

    gex::AudioMgr* fresh = gex::AudioMgr::sharedAudioMgr();
    EXPECT_TRUE(fresh->getIsPlayMusic());
    EXPECT_TRUE(fresh->getIsPlayEffect());
    EXPECT_EQ(fresh->getCurrentMusic(), "");
}

}  // namespace
