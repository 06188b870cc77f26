// Runs SDL2_mixer for real on SDL's dummy audio driver (set by CTest), which
// mixes into nothing but keeps every playing/paused state as a device would.
#include "hosts/sdl/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "support/SheetFixture.h"

namespace {

// A short mono 16-bit WAV of silence.
std::string writeWav(const std::string& dir, const char* name, int seconds) {
    const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(seconds);
    const uint32_t dataBytes = samples * 2;
    std::string path = dir + name;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    std::string zeros(dataBytes, '\0');
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    return path;
}

class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audio.isOpen()) GTEST_SKIP() << "SDL could not open even the dummy audio driver";
    }
    desktop::SdlMixerAudioBackend audio;
    std::string dir = eng::test::makeTempDir("audio");
};

TEST_F(SdlMixerAudioBackendTest, MusicPlaysPausesResumesAndStops) {
    std::string song = writeWav(dir, "song.wav", 3);
    audio.playBackgroundMusic(song, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Released data loads again on the next play.
    audio.playBackgroundMusic(song, false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioBackendTest, EffectsGetDistinctIdsAndMissingFilesGetZero) {
    std::string pop = writeWav(dir, "pop.wav", 2);
    unsigned a = audio.playEffect(pop, false);
    unsigned b = audio.playEffect(pop, true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.playEffect(dir + "missing.ogg", false), 0u);
    EXPECT_EQ(audio.playEffect("", false), 0u);
    audio.stopEffect(a);
    audio.stopEffect(12345);  // unknown ids are ignored
    audio.unloadEffect(pop);  // frees it even while b still plays
    audio.stopAllEffects();
}

TEST_F(SdlMixerAudioBackendTest, MoreEffectsThanChannelsStillPlay) {
    std::string pop = writeWav(dir, "many.wav", 2);
    int played = 0;
    for (int i = 0; i < 40; ++i) played += audio.playEffect(pop, false) != 0;
    EXPECT_EQ(played, 40);
}

TEST_F(SdlMixerAudioBackendTest, VolumesAreClampedAndBadFilesAreRefused) {
    audio.setBackgroundMusicVolume(2.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    audio.setEffectsVolume(-1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    std::ofstream(dir + "junk.ogg") << "not a sound at all";
    EXPECT_EQ(audio.playEffect(dir + "junk.ogg", false), 0u);
    audio.playBackgroundMusic(dir + "junk.ogg", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.end();
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.playEffect(dir + "junk.ogg", false), 0u);  // after end: silent, no crash
}

// The game's own sounds damaged as an interrupted copy or a bad disk would:
// each is refused (a damaged file decodes to a clipped sound or noise) with
// one log line naming it, however often the game asks for it, and the
// game goes on.
TEST_F(SdlMixerAudioBackendTest, DamagedSoundsGiveOneLineAndPlayNothing) {
    auto shipped = [](const char* name) {
        return eng::FileUtils::getInstance().readAll(std::string(GLEAMDROP_ASSET_DIR) + "/music/" +
                                                     name);
    };
    const std::string mp3 = shipped("glimmerfall.mp3"), ogg = shipped("pop.ogg");
    ASSERT_FALSE(mp3.empty());
    ASSERT_FALSE(ogg.empty());
    std::string mp3Flipped = mp3, oggFlipped = ogg;
    mp3Flipped[mp3.size() / 2] ^= 0x10;
    oggFlipped[ogg.size() / 2] ^= 0x10;
    struct Case {
        const char* name;
        const char* bytes;  // null: no such file
        size_t size;
        const char* logged;
    } cases[] = {
        {"missing.mp3", nullptr, 0, "missing"},
        {"empty.ogg", "", 0, "empty"},
        {"half.mp3", mp3.data(), mp3.size() / 2, "cut short"},
        {"half.ogg", ogg.data(), ogg.size() / 2, "cut short"},
        {"flipped.mp3", mp3Flipped.data(), mp3Flipped.size(), "damaged"},
        {"flipped.ogg", oggFlipped.data(), oggFlipped.size(), "damaged"},
        {"text.mp3", "not a sound at all", 18, "cannot be decoded"},
    };
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (const Case& c : cases) {
        const std::string path = dir + c.name;
        if (c.bytes) std::ofstream(path, std::ios::binary).write(c.bytes, std::streamsize(c.size));
        audio.playBackgroundMusic(writeWav(dir, "song.wav", 3), true);
        lines.clear();
        EXPECT_EQ(audio.playEffect(path, false), 0u) << c.name;
        audio.preloadEffect(path);
        EXPECT_EQ(audio.playEffect(path, false), 0u) << c.name;
        audio.playBackgroundMusic(path, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << c.name << " replaced the track";
        ASSERT_EQ(lines.size(), 1u) << c.name << ": one line, however often it is asked for";
        EXPECT_EQ(lines[0].rfind(path + ": " + c.logged, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("Fallback: the game plays on without this sound."),
                  std::string::npos)
            << lines[0];
    }
    eng::setLogSink(nullptr);
    // The whole sound still plays.
    std::ofstream(dir + "whole.mp3", std::ios::binary)
        .write(mp3.data(), std::streamsize(mp3.size()));
    EXPECT_NE(audio.playEffect(dir + "whole.mp3", false), 0u);
}

// The device opens on the backend's loader thread; what the game asks for
// meanwhile (it starts its music and sets its volumes while the window is
// still being made) is what holds once the device is there. SDL's dummy
// driver opens in well under a millisecond, so each case runs a few times
// on fresh backends: the asks land before, during and after the opening.
TEST(SdlMixerAudioBackendOpening, WhatIsAskedWhileTheDeviceOpensHoldsOnceItIs) {
    const std::string dir = eng::test::makeTempDir("audio-opening");
    const std::string song = writeWav(dir, "song.wav", 3), pop = writeWav(dir, "pop.wav", 1);
    std::ofstream(dir + "junk.ogg") << "not a sound at all";
    using Backend = desktop::SdlMixerAudioBackend;
    struct Case {
        const char* name;
        std::function<void(Backend&)> ask;
        bool playing;  // the music, once the device is open
        bool paused;
        // Whether a track decodes is known only once the device is open;
        // until then what was asked for is what the game is told.
        bool knownBefore = true;
    } cases[] = {
        {"played", [&](Backend& a) { a.playBackgroundMusic(song, true); }, true, false},
        {"preloaded then played",
         [&](Backend& a) {
             a.preloadBackgroundMusic(song);
             a.playBackgroundMusic(song, true);
         },
         true, false},
        {"played then paused",
         [&](Backend& a) {
             a.playBackgroundMusic(song, true);
             a.pauseBackgroundMusic();
         },
         false, true},
        {"paused then resumed",
         [&](Backend& a) {
             a.playBackgroundMusic(song, true);
             a.pauseBackgroundMusic();
             a.resumeBackgroundMusic();
         },
         true, false},
        {"played then stopped",
         [&](Backend& a) {
             a.playBackgroundMusic(song, true);
             a.stopBackgroundMusic(true);
         },
         false, false},
        {"a missing track replaces it",
         [&](Backend& a) {
             a.playBackgroundMusic(song, true);
             a.playBackgroundMusic(dir + "missing.ogg", true);
         },
         false, false},
        {"an undecodable track replaces it",
         [&](Backend& a) {
             a.playBackgroundMusic(song, true);
             a.playBackgroundMusic(dir + "junk.ogg", true);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            Backend audio;
            audio.setBackgroundMusicVolume(0.25f);
            audio.setEffectsVolume(0.5f);
            audio.preloadEffect(pop);
            const unsigned early = audio.playEffect(pop, true);
            EXPECT_NE(early, 0u);
            c.ask(audio);
            // Asked before or after the opening, the answer is the same.
            if (c.knownBefore) {
                EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playing) << c.name;
            }
            if (!audio.isOpen()) GTEST_SKIP() << "SDL could not open even the dummy audio driver";
            EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playing) << c.name;
            EXPECT_EQ(Mix_PausedMusic() != 0, c.paused) << c.name;
            EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4) << c.name;
            EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2) << c.name;
            EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.25f);
            const unsigned id = audio.playEffect(pop, false);
            EXPECT_NE(id, 0u) << c.name;
            EXPECT_NE(id, early) << c.name;
            EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2) << c.name;
            // The early effect plays too, and stops by its id.
            EXPECT_EQ(Mix_Playing(-1), 2) << c.name;
            audio.stopEffect(early);
            EXPECT_EQ(Mix_Playing(-1), 1) << c.name;
        }
    }
}

// SDL readies its sample converters at a process's first conversion, and not
// safely against another thread doing the same: a thread can find them unset,
// and its sound then "cannot be decoded". The game decodes music on its own
// thread while the loader decodes effects, so a backend readies them before
// its loader starts. Each try is a fresh child process with two SDL threads
// converting at the same instant; without a backend first, about half fail.
namespace firstConversions {
std::atomic<bool> go{false};
std::atomic<int> failures{0};
int convert(void*) {
    while (!go.load()) {
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100) < 0) ++failures;
    return 0;
}
// The child's exit code: 1 when a conversion could not be set up.
int tryInChild(bool backendFirst) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int failed = 0;
        {
            std::unique_ptr<desktop::SdlMixerAudioBackend> audio;
            if (backendFirst) audio = std::make_unique<desktop::SdlMixerAudioBackend>();
            SDL_Thread* a = SDL_CreateThread(convert, "a", nullptr);
            SDL_Thread* b = SDL_CreateThread(convert, "b", nullptr);
            SDL_Delay(2);
            go = true;
            SDL_WaitThread(a, nullptr);
            SDL_WaitThread(b, nullptr);
            failed = failures.load() ? 1 : 0;
        }
        ::_exit(failed);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace firstConversions

TEST(SdlMixerAudioBackendOpening, TheFirstConversionsOfAProcessOnTwoThreadsAtOnceSucceed) {
    using firstConversions::tryInChild;
    // A child inherits converters this process has already readied (an
    // earlier test in the same run), and a later SDL may ready them safely:
    // either way there is nothing to show.
    bool raceSeen = false;
    for (int i = 0; i < 40 && !raceSeen; ++i) raceSeen = tryInChild(false) == 1;
    if (!raceSeen) GTEST_SKIP() << "no first conversion of a process failed without a backend";
    int failed = 0;
    for (int i = 0; i < 24; ++i) failed += tryInChild(true) != 0;
    EXPECT_EQ(failed, 0) << "of 24 fresh processes with a backend";
}

// A sound the loader cannot decode is reported once, by the game's thread,
// and an effect played while others wait to be decoded still plays. Ending
// a backend while it still opens or decodes loses nothing and hangs nothing.
TEST(SdlMixerAudioBackendOpening, DecodingFaultsAreLoggedOnceAndEndingWaitsForNothing) {
    const std::string dir = eng::test::makeTempDir("audio-loader");
    const std::string pop = writeWav(dir, "pop.wav", 1), big = writeWav(dir, "big.wav", 4);
    std::ofstream(dir + "junk.ogg") << "not a sound at all";
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) {
        if (line.rfind("audio: no sound device", 0) != 0) lines.push_back(line);
    });
    {
        desktop::SdlMixerAudioBackend audio;
        // Asked again and again while the loader decodes: each sound is
        // decoded once and freed once (the sanitizer build counts leaks).
        for (int i = 0; i < 200; ++i) audio.preloadEffect(i % 2 ? big : pop);
        audio.preloadEffect(dir + "junk.ogg");
        audio.preloadEffect(dir + "junk.ogg");
        const bool open = audio.isOpen();
        EXPECT_EQ(audio.playEffect(pop, false) != 0, open);
        EXPECT_EQ(audio.playEffect(dir + "junk.ogg", false), 0u);
        EXPECT_EQ(audio.playEffect(dir + "junk.ogg", false), 0u);
        if (open) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(dir + "junk.ogg: cannot be decoded", 0), 0u) << lines[0];
            audio.unloadEffect(big);                      // waits for its decoding, then frees it
            EXPECT_NE(audio.playEffect(big, false), 0u);  // decoded again
        }
    }
    for (int i = 0; i < 10; ++i) {
        desktop::SdlMixerAudioBackend audio;
        audio.preloadEffect(big);
        audio.playBackgroundMusic(big, true);
        audio.end();
        EXPECT_FALSE(audio.isOpen());
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(audio.playEffect(pop, false), 0u);
    }
    eng::setLogSink(nullptr);
}

}  // namespace
