// The sound-file check on the game's own sounds, whole and damaged the ways
// an interrupted copy or a bad disk damages them.
#include "engine/formats/SoundFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/storage/FileUtils.h"

namespace {

std::string shipped(const std::string& path) {
    return eng::FileUtils::getInstance().readAll(std::string(GLEAMDROP_ASSET_DIR) + "/" + path);
}

TEST(SoundFile, EveryShippedSoundIsWhole) {
    for (const char* path :
         {"music/button_start.mp3", "music/click.mp3", "music/combo_1.ogg", "music/combo_2.ogg",
          "music/combo_3.ogg", "music/fireworks_01.mp3", "music/glimmerfall.mp3", "music/logo.mp3",
          "music/music.mp3", "music/music.ogg", "music/pop.ogg", "music/readygo.ogg"}) {
        const std::string bytes = shipped(path);
        ASSERT_FALSE(bytes.empty()) << path;
        EXPECT_EQ(eng::soundFileProblem(bytes), "") << path;
    }
}

// Where the last Ogg page starts: cutting there leaves whole pages only.
size_t lastOggPage(const std::string& b) {
    return b.rfind("OggS");
}

// Where the last MPEG frame starts, for a constant-bitrate file: its frames
// all have the length of the second one, give or take a padding byte.
size_t lastMpegFrame(const std::string& b) {
    size_t pos = b.rfind(std::string("\xFF\xFB", 2));
    return pos == std::string::npos ? 0 : pos;
}

std::string wav(uint32_t dataBytes) {
    std::string w = "RIFF";
    auto u32 = [&w](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    u32(16);
    w += std::string("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xAC\x00\x00\x02\x00\x10\x00", 16);
    w += "data";
    u32(dataBytes);
    w += std::string(dataBytes, '\0');
    return w;
}

struct Damaged {
    const char* what;
    std::string bytes;
    const char* problem;  // how the answer begins
};

TEST(SoundFile, DamagedSoundsAreToldApart) {
    const std::string ogg = shipped("music/pop.ogg");
    const std::string mp3 = shipped("music/glimmerfall.mp3");
    std::string oggFlipped = ogg, mp3Flipped = mp3, mp3HeaderHit = mp3;
    oggFlipped[ogg.size() / 2] ^= 0x10;
    mp3Flipped[mp3.size() / 2] ^= 0x10;  // inside a frame's audio
    mp3HeaderHit[lastMpegFrame(mp3) + 1] = 0;
    const Damaged cases[] = {
        {"an empty file", "", "empty"},
        {"an Ogg cut in half", ogg.substr(0, ogg.size() / 2), "cut short"},
        {"an Ogg without its last page", ogg.substr(0, lastOggPage(ogg)), "cut short"},
        {"an Ogg with a flipped bit", oggFlipped, "damaged"},
        {"an Ogg with junk after its end", ogg + std::string(40, 'j'), "damaged"},
        {"an MP3 cut in half", mp3.substr(0, mp3.size() / 2), "cut short"},
        {"an MP3 cut where its last frame begins", mp3.substr(0, lastMpegFrame(mp3)), "cut short"},
        {"an MP3 with a flipped bit in its audio", mp3Flipped, "damaged"},
        {"an MP3 with its last frame header hit", mp3HeaderHit, "damaged"},
        {"an MP3 cut inside its first header", mp3.substr(0, 3), "cut short"},
        {"a WAV cut short", wav(4000).substr(0, 2000), "cut short"},
        {"a WAV without data", wav(0).substr(0, 36), "cut short"},
    };
    for (const Damaged& c : cases) {
        const std::string problem = eng::soundFileProblem(c.bytes);
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    }
}

TEST(SoundFile, WholeFilesOfEveryKindPassAndOtherKindsAreLeftToTheDecoder) {
    EXPECT_EQ(eng::soundFileProblem(wav(4000)), "");
    // An ID3 tag before the frames is skipped.
    const std::string mp3 = shipped("music/click.mp3");
    const std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, 0);
    EXPECT_EQ(eng::soundFileProblem(tag + mp3), "");
    // So is an ID3 v1 tag after them.
    EXPECT_EQ(eng::soundFileProblem(mp3 + "TAG" + std::string(125, ' ')), "");
    // A kind this check does not know (FLAC here) is the decoder's to judge.
    EXPECT_EQ(eng::soundFileProblem("fLaC\x00\x00\x00\x22"), "");
}

}  // namespace
