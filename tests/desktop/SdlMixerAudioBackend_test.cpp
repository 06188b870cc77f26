// Runs SDL2_mixer for real on SDL's dummy audio driver (set by CTest), which
// mixes into nothing but keeps every playing/paused state as a device would.
#include "hosts/sdl/SdlMixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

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

}  // namespace
