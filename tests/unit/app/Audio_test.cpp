/*
 * Checks which backend calls the game's audio layer causes. Each test installs a fresh recording
 * backend in the shared audio engine, acts through Audio or the AudioMgr settings, and reads the
 * outcome back through rec. Because the manager and the engine are shared by the whole process,
 * both are put back around each test.
 */
#include "app/Audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "gex/AudioMgr.h"

namespace {

using Calls = std::vector<std::string>;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        gex::AudioMgr::purgeAudioMgr();
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        // Borrowed before the move empties the unique_ptr; usable only while this backend stays
        // installed.
        rec = backend.get();
        eng::AudioEngine::getInstance().setBackend(std::move(backend));
    }
    void TearDown() override {
        gex::AudioMgr::purgeAudioMgr();
        eng::AudioEngine::getInstance().setBackend(nullptr);
    }
    eng::RecordingAudioBackend* rec = nullptr;
};

TEST_F(AudioTest, PreparePreloadsTheFixedSounds) {
    Audio::getInstance()->prepare();
    EXPECT_EQ(rec->calls(),
              (Calls{"preloadBackgroundMusic music/music.ogg", "preloadEffect music/readygo.ogg",
                     "preloadEffect music/pop.ogg", "preloadEffect music/combo_1.ogg",
                     "preloadEffect music/combo_2.ogg", "preloadEffect music/combo_3.ogg"}));
}

// The second playBGM, as when the game screen follows the menu, must add no backend call, so the
// track isn't restarted.
TEST_F(AudioTest, MenuThenGameKeepsOneLoopingTrack) {
    Audio::getInstance()->playBGM();
    Audio::getInstance()->playBGM();
    EXPECT_EQ(rec->calls(), (Calls{"playBackgroundMusic music/music.mp3 loop=1"}));
    EXPECT_EQ(rec->musicPath(), "music/music.mp3");
}

TEST_F(AudioTest, MusicOffAtLaunchThenOnInThePauseScreen) {
    gex::AudioMgr::sharedAudioMgr()->setIsPlayMusic(false);
    Audio::getInstance()->playBGM();
    EXPECT_EQ(rec->musicState(), eng::RecordingAudioBackend::MusicState::Stopped);
    // No second playBGM follows: switching the setting on must by itself start the track asked for
    // while music was off, still looping.
    gex::AudioMgr::sharedAudioMgr()->setIsPlayMusic(true);
    EXPECT_EQ(rec->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    EXPECT_EQ(rec->musicPath(), "music/music.mp3");
    EXPECT_TRUE(rec->musicLoops());
}

}  // namespace
