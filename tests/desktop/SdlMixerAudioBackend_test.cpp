// Runs SDL2_mixer for real on SDL's dummy audio driver (set by CTest), which
// mixes into nothing but keeps every playing/paused state as a device would.
#include "hosts/sdl/SdlMixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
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

}  // namespace
