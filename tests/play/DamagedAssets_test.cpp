// The real app on a copy of the asset tree with one kind of file missing or
// damaged: each fault gives one log line naming the file and what the game
// does instead, however often the file is asked for; the files the game
// cannot be played without stop the launch with a message to the player
// instead of a black or broken screen; and nothing worse happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GamePlay.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

enum class Damage {
    Remove,         // the file is not there
    Empty,          // zero bytes
    Truncate,       // the first half only, as after an interrupted copy
    Scramble,       // the middle third overwritten
    DropStarAward,  // valid JSON without the bonus table's section
    DropFromAtlas   // a packed picture's entry taken out of the atlas index
};

struct Case {
    const char* name;
    std::vector<const char*> files;  // damaged alike; at least one is met and reported
    Damage damage;
    const char* logged;  // what the file's log line says besides its name
    bool fatal;          // the game cannot be played without it
    // The file the player's message names, when not the damaged one (a
    // sheet whose picture is damaged).
    const char* named = nullptr;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The packed picture has no file of its own: without its entry it is missing.
void dropFromAtlas(const fs::path& index, const std::string& picture) {
    std::string bytes = readFile(index);
    const size_t at = bytes.find("<key>" + picture + "</key>");
    ASSERT_NE(at, std::string::npos) << picture << " is not packed";
    const size_t end = bytes.find("</dict>", at);
    ASSERT_NE(end, std::string::npos);
    bytes.erase(at, end + 7 - at);
    writeFile(index, bytes);
}

void damage(const fs::path& file, Damage how) {
    std::string bytes = readFile(file);
    switch (how) {
        case Damage::Remove:
            fs::remove(file);
            return;
        case Damage::Empty:
            bytes.clear();
            break;
        case Damage::Truncate:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::Scramble:
            for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i)
                bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
            break;
        case Damage::DropFromAtlas:  // done on the index by dropFromAtlas
            break;
        case Damage::DropStarAward: {
            const size_t at = bytes.find("\"staraward\"");
            ASSERT_NE(at, std::string::npos) << file;
            bytes.insert(at + 10, "_gone");
            break;
        }
    }
    writeFile(file, bytes);
}

const Case kCases[] = {
    // Without these the game cannot be played as made.
    {"RulesMissing", {"dat/ini.dat"}, Damage::Remove, "json path dat/ini.dat not exist.", true},
    {"RulesCutShort", {"dat/ini.dat"}, Damage::Truncate, "json path dat/ini.dat Parse erro.", true},
    {"RulesWithoutBonusTable",
     {"dat/ini.dat"},
     Damage::DropStarAward,
     "no usable \"staraward\"",
     true},
    {"LevelsScrambled", {"dat/level.dat"}, Damage::Scramble, "Parse erro.", true},
    {"LevelsMissing", {"dat/level.dat"}, Damage::Remove, "not exist.", true},
    {"TileSheetMissing", {"image/newPic.plist"}, Damage::Remove, ": missing.", true},
    {"TilePictureScrambled",
     {"image/newPic.png"},
     Damage::Scramble,
     ": not a readable PNG or BMP picture",
     true,
     "image/newPic.plist"},
    {"MenuLayoutCutShort", {"ui/menu.gui"}, Damage::Truncate, "Parse erro.", true},
    {"MenuLayoutEmpty", {"ui/menu.gui"}, Damage::Empty, "Parse erro.", true},
    // The game goes on without these.
    {"GameLayoutCutShort", {"ui/scene.gui"}, Damage::Truncate, "Parse erro.", false},
    {"HammerSheetMissing", {"image/hammer.plist"}, Damage::Remove, ": missing.", false},
    {"MenuBackgroundScrambled", {"image/bg_menu.png"}, Damage::Scramble, ": not a readable", false},
    {"ScoreFontEmpty", {"fonts/zx.fnt"}, Damage::Empty, ": not a bitmap font", false},
    {"DigitPictureMissing", {"fonts/num_gold.png"}, Damage::DropFromAtlas, ": missing.", false},
    {"PopParticlesCutShort",
     {"particles/star_green.plist", "particles/star_red.plist", "particles/star_yellow.plist",
      "particles/star_purple.plist", "particles/star_blue.plist"},
     Damage::Truncate,
     ": not a particle file.",
     false},
    {"ShopIconActionCutShort", {"ani/show_shop_icon.ani"}, Damage::Truncate, "Parse erro.", false},
    {"HintActionScrambled", {"ani/ani_grid_mess.ani"}, Damage::Scramble, "Parse erro.", false},
    {"MascotSkeletonEmpty", {"ani/mascot.xml"}, Damage::Empty, ": holds no skeleton.", false},
};

class DamagedAssets : public GamePlay, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gleamdrop-assets-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        _copy = tmpl;
        fs::copy(GLEAMDROP_ASSET_DIR, _copy, fs::copy_options::recursive);
        for (const char* file : GetParam().files) {
            if (GetParam().damage == Damage::DropFromAtlas)
                dropFromAtlas(_copy / "image/atlas.plist", file);
            else
                damage(_copy / file, GetParam().damage);
        }
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
        assetRoot = _copy.string();
        expectRefusal = GetParam().fatal;
        GamePlay::SetUp();
    }
    void TearDown() override {
        GamePlay::TearDown();
        eng::setLogSink(nullptr);
        fs::remove_all(_copy);
    }

    // The log lines about `file` itself (not the message that quotes it).
    std::vector<std::string> linesAbout(const std::string& file) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(file + ":", 0) == 0 || line.rfind("json path " + file + " ", 0) == 0)
                out.push_back(line);
        return out;
    }

    // A player's first minute: the menu, a new game, a pop, and idling long
    // enough for the hint.
    void playAround() {
        play(1.0f);
        ASSERT_NE(menu(), nullptr);
        press(menu()->getUiMap(), "_btn_start");
        ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 2)) << "no game screen";
        ASSERT_TRUE(playUntil([this] { return inPlay(); }, 10)) << describe();
        std::vector<Group> all = groups();
        ASSERT_FALSE(all.empty());
        pop(all.front());
        play(6.0f);
        host->pressBack();
        play(1.0f);
    }

    std::vector<std::string> lines;

private:
    fs::path _copy;
};

TEST_P(DamagedAssets, LogsOneLineAndTellsThePlayerWhenTheGameCannotBePlayed) {
    const Case& c = GetParam();
    if (!c.fatal) playAround();
    if (HasFatalFailure()) return;

    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    // Files damaged alike are met as play needs them (the particles of the
    // colour popped): each one met is reported once, never twice.
    std::string file;
    for (const char* f : c.files) {
        const std::vector<std::string> about = linesAbout(f);
        ASSERT_LE(about.size(), 1u) << "one line for " << f << "; the log was:" << all;
        if (about.empty()) continue;
        if (file.empty()) file = f;
        EXPECT_NE(about[0].find(c.logged), std::string::npos) << about[0];
        EXPECT_NE(about[0].find("Fallback: "), std::string::npos) << about[0];
    }
    ASSERT_FALSE(file.empty()) << "no line names " << c.files.front() << "; the log was:" << all;

    if (c.fatal) {
        EXPECT_FALSE(launched);
        ASSERT_EQ(host->fatalMessages().size(), 1u) << all;
        const std::string& message = host->fatalMessages().front();
        EXPECT_NE(message.find("Gleamdrop cannot start"), std::string::npos) << message;
        EXPECT_NE(message.find(c.named ? c.named : file), std::string::npos) << message;
        EXPECT_EQ(scene(), nullptr) << "no screen is shown behind the message";
    } else {
        EXPECT_TRUE(launched);
        EXPECT_TRUE(host->fatalMessages().empty()) << host->fatalMessages().front();
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, DamagedAssets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
