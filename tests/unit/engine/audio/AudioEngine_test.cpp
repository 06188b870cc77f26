/*
 * Tests an audio engine that forwards its calls to an installed backend, and the recording backend
 * that takes the place of real sound. The engine tests install a recording backend, make calls on
 * the engine and compare the backend's text log, so that order and arguments are checked together.
 * The other tests drive the recording backend directly and look at the state it models: the music
 * state, the loaded paths, the effect ids and the volumes. The engine owns its backend, so a test
 * that reads a log after the backend is gone has to copy it out during destruction.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"

namespace {

using eng::AudioEngine;
using eng::RecordingAudioBackend;
using Calls = std::vector<std::string>;

// The volumes are set to 0.5 before they are read as 0, so the engine itself remembers nothing
// while no backend is installed. An effect id of 0 means that nothing was started.
TEST(AudioEngine, WithoutABackendEveryCallIsASilentNoOp) {
    AudioEngine audio;
    audio.preloadBackgroundMusic("music/music.ogg");
    audio.playBackgroundMusic("music/music.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(0.5f);
    audio.preloadEffect("music/pop.ogg");
    EXPECT_EQ(audio.playEffect("music/pop.ogg"), 0u);
    audio.stopEffect(1);
    audio.stopAllEffects();
    audio.unloadEffect("music/pop.ogg");
    audio.stopBackgroundMusic(true);
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio.backend(), nullptr);
}

TEST(AudioEngine, ForwardsEveryCallWithItsArgumentsInOrder) {
    AudioEngine audio;
    audio.setBackend(std::make_unique<RecordingAudioBackend>());
    // The cast holds only because the line above installed exactly this type. The reference stays
    // good to the end of the test, as end() does not destroy the backend and nothing replaces it.
    auto& rec = static_cast<RecordingAudioBackend&>(*audio.backend());

    audio.preloadBackgroundMusic("music/music.ogg");
    audio.playBackgroundMusic("music/music.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.25f);
    audio.preloadEffect("music/pop.ogg");
    // Ids start at 1, which leaves 0 free to mean "not played".
    EXPECT_EQ(audio.playEffect("music/pop.ogg"), 1u);
    EXPECT_EQ(audio.playEffect("music/combo_1.ogg", true), 2u);
    audio.stopEffect(2);
    audio.stopAllEffects();
    audio.setEffectsVolume(1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.unloadEffect("music/pop.ogg");
    audio.stopBackgroundMusic();
    audio.end();

    // The whole log is compared, so an extra or missing call fails as surely as a wrong argument.
    // The queries made along the way, such as the volume getters, leave no entry. The calls that
    // omit their flag are logged with loop=0 and release=0.
    EXPECT_EQ(rec.calls(), (Calls{
                               "preloadBackgroundMusic music/music.ogg",
                               "playBackgroundMusic music/music.mp3 loop=1",
                               "pauseBackgroundMusic",
                               "resumeBackgroundMusic",
                               "setBackgroundMusicVolume 0.25",
                               "preloadEffect music/pop.ogg",
                               "playEffect music/pop.ogg loop=0 -> 1",
                               "playEffect music/combo_1.ogg loop=1 -> 2",
                               "stopEffect 2",
                               "stopAllEffects",
                               "setEffectsVolume 1",
                               "unloadEffect music/pop.ogg",
                               "stopBackgroundMusic release=0",
                               "end",
                           }));
    // end() leaves the backend installed and working.
    EXPECT_EQ(audio.playEffect("music/pop.ogg"), 3u);
}

// Keeps what its recording held when the engine destroyed it.
struct WitnessBackend : RecordingAudioBackend {
    // The vector behind the pointer must outlive the backend, because the destructor writes to it.
    explicit WitnessBackend(Calls* out) : out(out) {}
    // The base part, which holds the recording, is still alive while this body runs, so the log
    // can be copied here.
    ~WitnessBackend() override { *out = calls(); }
    Calls* out;
};

TEST(AudioEngine, ReplacingTheBackendEndsTheOldOneFirst) {
    // Declared outside the inner block so that both outlive the engine and any backend it still
    // owns.
    Calls first, second;
    {
        AudioEngine audio;
        audio.setBackend(std::make_unique<WitnessBackend>(&first));
        audio.playBackgroundMusic("music/music.mp3", true);
        audio.setBackend(std::make_unique<WitnessBackend>(&second));
        // The vector is filled only by the destructor, so this shows that the old backend was both
        // ended and destroyed by the time setBackend returned.
        EXPECT_EQ(first, (Calls{"playBackgroundMusic music/music.mp3 loop=1", "end"}));
        // The new backend starts with no music: what the old one was playing is not carried over.
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        // Null takes the backend out, after the same "end" call, and the engine then answers as it
        // does when none was ever installed.
        audio.setBackend(nullptr);
        EXPECT_EQ(second, (Calls{"end"}));
        EXPECT_EQ(audio.playEffect("music/pop.ogg"), 0u);
    }
}

TEST(RecordingAudioBackend, MusicFollowsPlayPauseResumeStop) {
    RecordingAudioBackend rec;
    using S = RecordingAudioBackend::MusicState;
    // Pause acts only on playing music and resume only on paused music, so from Stopped neither
    // changes the state.
    rec.pauseBackgroundMusic();
    rec.resumeBackgroundMusic();
    EXPECT_EQ(rec.musicState(), S::Stopped) << "nothing to pause or resume yet";

    rec.preloadBackgroundMusic("music/music.ogg");
    rec.playBackgroundMusic("music/music.mp3", true);
    EXPECT_EQ(rec.musicState(), S::Playing);
    EXPECT_EQ(rec.musicPath(), "music/music.mp3");
    EXPECT_TRUE(rec.musicLoops());
    // Playing also loads: the mp3 was never preloaded, yet it is in the set beside the ogg.
    EXPECT_EQ(rec.loadedMusic(), (std::set<std::string>{"music/music.ogg", "music/music.mp3"}));

    rec.pauseBackgroundMusic();
    EXPECT_EQ(rec.musicState(), S::Paused);
    EXPECT_FALSE(rec.isBackgroundMusicPlaying());
    EXPECT_EQ(rec.musicPath(), "music/music.mp3");
    rec.resumeBackgroundMusic();
    EXPECT_TRUE(rec.isBackgroundMusicPlaying());

    // A new track replaces the old one; stopping without release keeps its data.
    rec.playBackgroundMusic("music/music.ogg", false);
    EXPECT_EQ(rec.musicPath(), "music/music.ogg");
    EXPECT_FALSE(rec.musicLoops());
    rec.stopBackgroundMusic(false);
    EXPECT_EQ(rec.musicState(), S::Stopped);
    // Stopping forgets the path even when the data stays loaded, unlike pausing, which keeps it.
    EXPECT_EQ(rec.musicPath(), "");
    EXPECT_EQ(rec.loadedMusic().count("music/music.ogg"), 1u);
    rec.resumeBackgroundMusic();
    EXPECT_FALSE(rec.isBackgroundMusicPlaying()) << "a stopped track does not resume";

    rec.playBackgroundMusic("music/music.ogg", true);
    // Release drops the data of the current track alone. The mp3 from the earlier play stays
    // loaded.
    rec.stopBackgroundMusic(true);
    EXPECT_EQ(rec.loadedMusic(), (std::set<std::string>{"music/music.mp3"}));

    rec.playBackgroundMusic("", true);
    EXPECT_EQ(rec.musicState(), S::Stopped) << "an empty path cannot play";
}

TEST(RecordingAudioBackend, EffectsGetRisingIdsAndStopAsTold) {
    RecordingAudioBackend rec;
    unsigned a = rec.playEffect("music/pop.ogg", false);
    unsigned b = rec.playEffect("music/pop.ogg", false);
    unsigned c = rec.playEffect("music/combo_2.ogg", true);
    unsigned d = rec.playEffect("music/readygo.ogg", false);
    // Each play is an instance of its own, so the same path played twice gets two ids.
    EXPECT_EQ((std::vector<unsigned>{a, b, c, d}), (std::vector<unsigned>{1, 2, 3, 4}));
    // A refused play uses up no id: the next real one below gets 5, and the one after end() gets
    // 6.
    EXPECT_EQ(rec.playEffect("", false), 0u);
    EXPECT_EQ(rec.playingEffects().size(), 4u);

    rec.stopEffect(99);  // unknown: nothing
    rec.stopEffect(d);
    EXPECT_FALSE(rec.isEffectPlaying(d));
    // Unloading a path stops every instance of it, here ids 1 and 2. Stopping an effect does not
    // unload it, which is why readygo is still in the loaded set although d was stopped.
    rec.unloadEffect("music/pop.ogg");
    EXPECT_FALSE(rec.isEffectPlaying(a));
    EXPECT_FALSE(rec.isEffectPlaying(b));
    EXPECT_TRUE(rec.isEffectPlaying(c));
    EXPECT_EQ(rec.loadedEffects(),
              (std::set<std::string>{"music/combo_2.ogg", "music/readygo.ogg"}));

    unsigned e = rec.playEffect("music/pop.ogg", false);
    // Ends the effects started with loop false, as if their sound had run out.
    rec.finishOneShotEffects();
    EXPECT_FALSE(rec.isEffectPlaying(e));
    EXPECT_TRUE(rec.isEffectPlaying(c)) << "a looping effect never ends by itself";
    rec.stopAllEffects();
    EXPECT_TRUE(rec.playingEffects().empty());

    // Clears the loaded effects but leaves the id counter alone, so an id from before cannot be
    // mistaken for a new effect.
    rec.end();
    EXPECT_TRUE(rec.loadedEffects().empty());
    EXPECT_EQ(rec.playEffect("music/pop.ogg", false), 6u) << "ids are never reused";

    // Calls that had no effect are logged too. Index 4 is the fifth play, the one with the empty
    // path, hence the two spaces in its text.
    EXPECT_EQ(rec.callsOf("stopEffect"), (Calls{"stopEffect 99", "stopEffect 4"}));
    EXPECT_EQ(rec.callsOf("playEffect").back(), "playEffect music/pop.ogg loop=0 -> 6");
    EXPECT_EQ(rec.callsOf("playEffect")[4], "playEffect  loop=0 -> 0");
}

TEST(RecordingAudioBackend, VolumesAreClampedButLoggedAsAsked) {
    struct Case {
        float asked;
        float kept;
        const char* logged;
    };
    // The kept volume lies between 0 and 1. NaN needs its own case because every ordered
    // comparison with it is false, so it can slip through a plain range check; here it must become
    // 0.
    const Case cases[] = {{0.5f, 0.5f, "0.5"},
                          {0.0f, 0.0f, "0"},
                          {-1.0f, 0.0f, "-1"},
                          {2.0f, 1.0f, "2"},
                          {NAN, 0.0f, "nan"}};
    for (const Case& c : cases) {
        // A fresh backend for each case keeps the log down to the two calls compared below.
        RecordingAudioBackend rec;
        rec.setBackgroundMusicVolume(c.asked);
        rec.setEffectsVolume(c.asked);
        EXPECT_EQ(rec.getBackgroundMusicVolume(), c.kept) << c.logged;
        EXPECT_EQ(rec.getEffectsVolume(), c.kept) << c.logged;
        EXPECT_EQ(rec.calls(), (Calls{std::string("setBackgroundMusicVolume ") + c.logged,
                                      std::string("setEffectsVolume ") + c.logged}));
    }
    RecordingAudioBackend rec;
    rec.setEffectsVolume(0.2f);
    rec.playBackgroundMusic("music/music.mp3", true);
    rec.end();
    EXPECT_EQ(rec.getEffectsVolume(), 1.0f) << "end() starts the sound system afresh";
    EXPECT_FALSE(rec.isBackgroundMusicPlaying());
    EXPECT_TRUE(rec.loadedMusic().empty());
}

}  // namespace
