// The save record: what is written, what is read back, and what a damaged or
// hand-made record turns into.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "board/Star.h"
#include "data/GAMEDATA.h"
#include "data/SaveCipher.h"
#include "data/SaveFields.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/SettingsStore.h"

namespace {

struct TileView {
    int color, row, col, state;
    bool selected;
    bool operator==(const TileView& o) const {
        return color == o.color && row == o.row && col == o.col && state == o.state &&
               selected == o.selected;
    }
};

// A plain member of the record as text, read through its row of the table.
std::string fieldText(const GAMEDATA& g, const SaveField& f) {
    switch (f.kind) {
        case SaveField::Kind::Int:
            return std::to_string(g.*f.intField);
        case SaveField::Kind::Bool:
            return g.*f.boolField ? "true" : "false";
        case SaveField::Kind::Text:
            return g.*f.textField;
    }
    return "";
}

// Everything the record carries, for comparing two player states. The plain
// members come from the record's table, so a member added there is compared
// by every test here.
struct StateView {
    std::vector<std::pair<std::string, std::string>> fields;  // key, value as text
    std::vector<std::vector<std::string>> tasks;              // key, then fields as text
    std::vector<int> levels;
    std::vector<TileView> tiles;
    int emptyCells = 0;

    static StateView of(const GAMEDATA& g) {
        StateView v;
        for (const SaveField& f : saveFields()) v.fields.emplace_back(f.key, fieldText(g, f));
        v.levels = g.haveReadLevels;
        for (const auto& [key, t] : g.taskMap) {
            v.tasks.push_back({std::to_string(key), std::to_string(t.main), std::to_string(t.sub),
                               t.dec, t.award_type, std::to_string(t.award_num),
                               std::to_string(t.count), std::to_string(t.completed)});
        }
        for (const auto& row : g.stars) {
            for (const auto& s : row) {
                if (!s) {
                    ++v.emptyCells;
                    continue;
                }
                v.tiles.push_back({static_cast<int>(s->color), s->row, s->col,
                                   static_cast<int>(s->state), s->selected});
            }
        }
        return v;
    }
};

void expectSame(const StateView& a, const StateView& b) {
    EXPECT_EQ(a.fields, b.fields);
    EXPECT_EQ(a.tasks, b.tasks);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.emptyCells, b.emptyCells);
    EXPECT_TRUE(a.tiles == b.tiles);
}

class GamedataRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tile pictures, as start-up loads them before the record is read.
        ASSERT_TRUE(
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist") ||
            eng::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(
                "image/newPic.plist"));
        eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
        gd->init();
        start = StateView::of(*gd);
        eng::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        gd->init();
        eng::SettingsStore::getInstance().open(nullptr);
    }

    // A game in progress: level 6 of a continued game, three tasks in every
    // stage of progress, two used layouts and a full grid whose tiles take
    // every colour, both selection flags and every state.
    void fillFullState() {
        gd->histroy = 98765;
        gd->setCurLevel(6);
        gd->cur_score = 43210;
        gd->cur_start_score = 40000;
        gd->can_continue = true;
        gd->setPopMode(0);
        gd->last_time = "2026-12-22 23:59:59";
        gd->today_task = false;
        gd->today_load_award = false;
        gd->get_loadawrad = 3;
        gd->num_lucy_star = 17;
        gd->num_reset = 2;
        gd->num_hammer = 4;
        gd->has_Resetted = true;
        gd->matrix_state = 2;
        gd->left_star_sum = 7;
        gd->cur_new_step = 5;
        gd->new_gift = true;
        gd->taskMap[1] = {1, 3, "Pop 50 \"red\" tiles\n", "Hammer", 2, 50, 12};
        gd->taskMap[2] = {2, 0, "Reach level 5 \xe2\x98\x85", "LuckyStar", 30, 5, -1};
        gd->taskMap[3] = {4, 1, "Use the hammer", "Reset", 1, 1, 1};
        gd->addToHaveReadLevel(12);
        gd->addToHaveReadLevel(3);
        for (int r = 0; r < GAMEDATA::kRows; ++r) {
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                const int i = r * GAMEDATA::kCols + c;
                Star* s = Star::create(static_cast<Star::StarColor>((i * 7) % 5));
                ASSERT_NE(s, nullptr);
                s->row = r;
                s->col = c;
                s->selected = (i % 3) == 0;
                s->state = static_cast<StarState>(i % 24);
                gd->stars[r][c] = s;
            }
        }
    }

    std::string stored() const { return eng::SettingsStore::getInstance().getString("res"); }
    void store(const std::string& text) {
        eng::SettingsStore::getInstance().setString("res", text);
    }
    // Stores a hand-written record the way the game would have.
    void storeJson(const std::string& json) { store(xxtea_encrypt(json, xxtee_key)); }
    // A fresh process reading what is stored.
    void restart() {
        gd->init();
        gd->readJson();
    }
    void expectStartState() {
        StateView now = StateView::of(*gd);
        expectSame(now, start);
    }

    eng::AutoreleasePool pool;
    GAMEDATA* gd = GAMEDATA::getInstance();
    StateView start{};
    std::vector<std::string> logged;
};

// The record text with the first number after "key": replaced by value.
std::string withMember(const std::string& json, const std::string& key, const std::string& value) {
    return std::regex_replace(json, std::regex("\"" + key + "\":-?[0-9]+"),
                              "\"" + key + "\":" + value, std::regex_constants::format_first_only);
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The used-layout list with n entries, in place of the record's own.
std::string withLevels(const std::string& json, int n) {
    std::string list = "\"level\":[";
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::to_string(i % 24);
    return std::regex_replace(json, std::regex("\"level\":\\[[0-9,]*\\]"), list + "]");
}

#ifdef GLEAMDROP_SAVE_KEY_IS_DEFAULT
// Written once by this code with the default key: histroy 1234, five lucky
// stars, touch mode 0, three tasks and the used layouts 2 and 8.
const char kGoldenRecord[] =
    "xV-AKaYn4faOsV_VJMG2h5qCt-YB8KrM4D7HZ_dUt9IgFqvObmOW8_"
    "UwjpNLgFNCl2wv24KRQtXNkIfDmo6ocaAFznIAalAO"
    "wMAjnKGz0If1fGvnAbROIe00qMTZRW06njy-"
    "ZUPPJjhDii4RiDBAGZCKklU39st3POVoQMm5hNzLD8i8Cb1OW2P6Mu1aMtlg"
    "O3NR3ivAldrKFHv5OISio-lw6djB3XPrtLfnS163dKX380JOlpioVXmxE8hqI9-"
    "NEJhzVKChoIJKdKNsJvG2XqLMvLVI9hEd"
    "iB37FFnCHYdJ1VCD_fRHf8RgSSCo4qtM2y_"
    "gLtxB5XDvgDKyWilzp1nNEnkfBZapu4vrW9TAknycZ7xTuJSUtmOb8bQFajAG"
    "KxRW_qljxnnvicCNR_3AosHze0SaLQ8Nz14KJEmub6mn4I-"
    "RxJO4Su1XViR7dfFMqhSM2KzdKR3k0NQgZUnplseuZPSUS4nD"
    "W0YRwjF6jQrRCnq4-jqpTT-"
    "YE0p01rjhNLxCZMEWpyTuTLRSHB3KAN0DLVi5UTGzvhby3ppssyRCcvoPEuyigS0ablKmHprW"
    "rx406axUF2tx88gET23oMT9vYvG34ps42KxKKIFOo6JPcz8Q053HBBVsdr6uExlVTtNer9RK9tIR3rXFk1LTcW9SIADsL5"
    "Fd"
    "Z4_evWDKc4tGBeaM501MUJu9XxG5ImDtcX--Zbuo9OJh1KV8Lg6TWywcmiw-"
    "AXudgEh7XlpldLG6hQ7Q0m1z63KTuIHER70E"
    "EzNSlB2YjWTLkwMUoIzodmMVmtM6flg3D4lfUAwHtoh2riCjFAdMosi-HDqw6byEWAHNA7JuCzGsY_-"
    "YB2SpZpZGVki3S50V"
    "FDyjED9igxjfSlJxvltaQL_YGnd?";
#endif

}  // namespace

TEST_F(GamedataRecordTest, FreshInstallWritesOnlyTheFixedMembersInOrder) {
    gd->save();
    EXPECT_EQ(xxtea_decrypt(stored(), xxtee_key),
              "{\"histroy\":0,\"cur_level\":0,\"cur_score\":0,\"cur_start_score\":0,\"can_"
              "continue\":false,"
              "\"touch_mode\":1,\"last_time\":\"2015-1-1 "
              "12:0:0\",\"today_task\":true,\"today_load_award\":true,"
              "\"get_loadawrad\":0,\"num_lucy_star\":0,\"num_reset\":0,\"num_hammer\":0,\"has_"
              "Resetted\":false,"
              "\"matrix_state\":0,\"left_star_sum\":0,\"cur_new_step\":-1,\"new_gift\":false}");
}

TEST_F(GamedataRecordTest, TasksLayoutsAndTilesAreWrittenWithTheirMemberOrder) {
    fillFullState();
    const std::string json = gd->toJsonText();
    EXPECT_NE(
        json.find(
            "\"new_gift\":true,\"task\":[{\"main\":1,\"sub\":3,\"completed\":12,\"award_type\":"
            "\"Hammer\",\"award_num\":2,\"dec\":\"Pop 50 \\\"red\\\" tiles\\n\",\"count\":50},"),
        std::string::npos)
        << json.substr(0, 600);
    EXPECT_NE(json.find("],\"level\":[12,3],\"stars\":[{\"color\":0,\"selected\":true,\"indexI\":0,"
                        "\"indexJ\":0,"
                        "\"status\":0},{\"color\":2,\"selected\":false,\"indexI\":0,\"indexJ\":1,"
                        "\"status\":1},"),
              std::string::npos);
    EXPECT_EQ(json.find(' ', json.find("\"stars\"")), std::string::npos);  // compact
    EXPECT_EQ(json.back(), '}');
}

TEST_F(GamedataRecordTest, GuideStepIsKeptOnlyAtFive) {
    const std::pair<int, int> steps[] = {{3, -1}, {5, 5}, {6, -1}, {-1, -1}};
    for (auto [step, savedAs] : steps) {
        gd->cur_new_step = step;
        gd->save();
        restart();
        EXPECT_EQ(gd->cur_new_step, savedAs) << step;
    }
}

TEST_F(GamedataRecordTest, FullStateRoundTrips) {
    fillFullState();
    const StateView before = StateView::of(*gd);
    // The full state gives every member of the record a value other than its
    // start value, so none can round-trip by luck.
    for (size_t i = 0; i < before.fields.size(); ++i)
        EXPECT_NE(before.fields[i], start.fields[i]) << "fillFullState leaves it at its start";
    ASSERT_EQ(before.tiles.size(), 100u);
    gd->writeJson();
    restart();
    const StateView after = StateView::of(*gd);
    expectSame(after, before);
    // Fresh tiles, not the ones that were saved.
    EXPECT_EQ(gd->stars[0][0]->getReferenceCount(), 2u);  // the grid's and the pool's
}

TEST_F(GamedataRecordTest, NoRecordKeepsTheStartState) {
    gd->can_continue = true;  // as if something set it before the read
    gd->readJson();
    EXPECT_FALSE(gd->can_continue);
    gd->can_continue = false;
    expectStartState();
}

TEST_F(GamedataRecordTest, AnyOneCharacterChangedReadsAsTheStartState) {
    fillFullState();
    gd->save();
    const std::string good = stored();
    ASSERT_GT(good.size(), 1000u);
    const std::string alphabet = std::string(kSaveAlphabet) + kSaveFill;

    auto expectRejected = [&](size_t pos, char replacement) {
        std::string bad = good;
        bad[pos] = replacement;
        store(bad);
        restart();
        EXPECT_FALSE(gd->can_continue) << "position " << pos << " -> " << replacement;
        EXPECT_EQ(gd->histroy, 0) << "position " << pos << " -> " << replacement;
        EXPECT_FALSE(gd->isHaveTask());
        EXPECT_EQ(gd->stars[0][0].get(), nullptr);
    };
    // Every position once, with a replacement that varies along the text.
    for (size_t pos = 0; pos < good.size(); ++pos) {
        const size_t at = alphabet.find(good[pos]);
        ASSERT_NE(at, std::string::npos);
        const char other = alphabet[(at + 1 + pos % 63) % alphabet.size()];
        expectRejected(pos, other == good[pos] ? alphabet[(at + 1) % alphabet.size()] : other);
    }
    // The tail, where spare bits and fill live, with every replacement.
    for (size_t pos = good.size() - 6; pos < good.size(); ++pos) {
        for (char c : alphabet + "+/= \x01\xff") {
            if (c != good[pos]) expectRejected(pos, c);
        }
    }
    // A character added or removed.
    store(good + kSaveAlphabet[0]);
    restart();
    EXPECT_FALSE(gd->can_continue);
    store(good.substr(1));
    restart();
    EXPECT_FALSE(gd->can_continue);
    // The untouched record still reads (the loop really changed something).
    store(good);
    restart();
    EXPECT_TRUE(gd->can_continue);
}

TEST_F(GamedataRecordTest, UnreadableRecordsReadAsAnEmptyObject) {
    const char* texts[] = {"x",        "false_false", "[1,2,3]", "{\"histroy\":5",
                           "\"text\"", "{} {}",       ""};
    for (const char* t : texts) {
        storeJson(t);
        restart();
        expectStartState();
    }
    store("definitely not our encoding!");
    restart();
    expectStartState();
}

TEST_F(GamedataRecordTest, HandMadeRecordsFollowTheReadRules) {
    // Absent members keep their start values, except those read as 0 / false.
    storeJson(
        "{\"touch_mode\":7,\"num_hammer\":9,\"num_reset\":4,\"cur_level\":3,\"cur_score\":50,"
        "\"cur_start_score\":20,\"matrix_state\":6,\"left_star_sum\":2,\"today_task\":1,\"new_"
        "gift\":true,"
        "\"cur_new_step\":3,\"last_time\":\"2020-2-2 2:2:2\",\"level\":[4,\"x\",7]}");
    gd->histroy = 10;  // absent "histroy" reads as 0
    restart();
    EXPECT_EQ(gd->histroy, 0);
    EXPECT_EQ(gd->touch_mode, 1);
    EXPECT_EQ(gd->num_hammer, 9);
    EXPECT_EQ(gd->num_reset, 4);
    EXPECT_FALSE(gd->can_continue);
    EXPECT_EQ(gd->cur_level, 0);  // not continuable: level and scores are 0
    EXPECT_EQ(gd->cur_score, 0);
    EXPECT_EQ(gd->cur_start_score, 0);
    EXPECT_EQ(gd->matrix_state, 0);
    EXPECT_EQ(gd->left_star_sum, 0);
    EXPECT_FALSE(gd->today_task);  // present and not JSON true
    EXPECT_TRUE(gd->today_load_award);
    EXPECT_TRUE(gd->new_gift);
    EXPECT_EQ(gd->cur_new_step, 3);  // read back as it is
    EXPECT_EQ(gd->last_time, "2020-2-2 2:2:2");
    EXPECT_EQ(gd->haveReadLevels, (std::vector<int>{4, 7}));

    gd->setPopMode(0);
    gd->save();
    restart();
    EXPECT_EQ(gd->touch_mode, 0);

    // Members of the wrong JSON type count as absent.
    storeJson(
        "{\"histroy\":\"12\",\"num_hammer\":2.5,\"last_time\":5,\"touch_mode\":\"0\",\"can_"
        "continue\":1}");
    restart();
    expectStartState();
}

TEST_F(GamedataRecordTest, StarsOfAGameThatCannotContinueAreIgnored) {
    fillFullState();
    std::string json = gd->toJsonText();
    const std::string flag = "\"can_continue\":true";
    json.replace(json.find(flag), flag.size(), "\"can_continue\":false");
    storeJson(json);
    restart();
    EXPECT_FALSE(gd->can_continue);
    EXPECT_EQ(gd->cur_level, 0);
    EXPECT_EQ(gd->cur_score, 0);
    EXPECT_EQ(gd->cur_start_score, 0);
    EXPECT_EQ(gd->matrix_state, 0);
    EXPECT_EQ(gd->stars[0][0].get(), nullptr);
    EXPECT_EQ(gd->histroy, 98765);
    EXPECT_EQ(gd->taskMap.size(), 3u);
}

// A continuable record whose grid or tasks are not what the writer makes is
// read as a record without a game to continue: never half a grid.
TEST_F(GamedataRecordTest, MalformedGridOrTasksDropTheContinuableGame) {
    fillFullState();
    const std::string good = gd->toJsonText();
    const size_t starsAt = good.find(",\"stars\":[");
    ASSERT_NE(starsAt, std::string::npos);
    const std::string head = good.substr(0, starsAt);  // through "level"
    const std::string tile =
        "{\"color\":1,\"selected\":false,\"indexI\":0,\"indexJ\":0,\"status\":5}";
    auto tiles = [&](int n, const std::string& last = "") {
        std::string s = ",\"stars\":[";
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + tile;
        if (!last.empty()) s += (n ? "," : "") + last;
        return s + "]";
    };
    const std::string taskOf2 = "\"task\":[{\"main\":1},{\"main\":2}]";
    std::string twoTasks = head;
    twoTasks.replace(twoTasks.find("\"task\":["),
                     twoTasks.find("],\"level\"") + 1 - twoTasks.find("\"task\":["), taskOf2);

    struct Case {
        const char* what;
        std::string json;
        bool tasksKept;
    };
    const Case cases[] = {
        {"99 tiles", head + tiles(99) + "}", true},
        {"101 tiles", head + tiles(101) + "}", true},
        {"no stars", head + "}", true},
        {"stars not an array", head + ",\"stars\":{}}", true},
        {"a tile that is not an object", head + tiles(99, "7") + "}", true},
        {"colour outside 0-4",
         head + tiles(99, "{\"color\":5,\"indexI\":9,\"indexJ\":9,\"status\":5}") + "}", true},
        {"negative colour",
         head + tiles(99, "{\"color\":-1,\"indexI\":9,\"indexJ\":9,\"status\":5}") + "}", true},
        {"state outside 0-23",
         head + tiles(99, "{\"color\":1,\"indexI\":9,\"indexJ\":9,\"status\":24}") + "}", true},
        {"row outside the grid",
         head + tiles(99, "{\"color\":1,\"indexI\":10,\"indexJ\":9,\"status\":5}") + "}", true},
        {"column missing", head + tiles(99, "{\"color\":1,\"indexI\":9,\"status\":5}") + "}", true},
        {"two tasks", twoTasks + tiles(100) + "}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeJson(c.json);
        restart();
        EXPECT_FALSE(gd->can_continue);
        EXPECT_EQ(gd->cur_level, 0);
        EXPECT_EQ(gd->cur_score, 0);
        EXPECT_EQ(gd->matrix_state, 0);
        int tilesLeft = 0;
        for (const auto& row : gd->stars) {
            for (const auto& s : row) tilesLeft += s ? 1 : 0;
        }
        EXPECT_EQ(tilesLeft, 0);
        EXPECT_EQ(gd->histroy, 98765);  // the rest of the record still applies
        EXPECT_EQ(gd->isHaveTask(), c.tasksKept);
    }

    // The same head with exactly 100 tiles is a continuable game.
    storeJson(head + tiles(100) + "}");
    restart();
    EXPECT_TRUE(gd->can_continue);
    EXPECT_EQ(gd->cur_level, 6);
    EXPECT_EQ(gd->stars[9][9]->getStarColor(), Star::StarColor(1));
}

TEST_F(GamedataRecordTest, TaskArraysOtherThanThreeAreIgnoredWithoutAGame) {
    storeJson("{\"task\":[{\"main\":1},{\"main\":2}],\"histroy\":4}");
    restart();
    EXPECT_FALSE(gd->isHaveTask());
    EXPECT_EQ(gd->histroy, 4);

    // Three objects with members missing: those read as 0 / empty.
    storeJson("{\"task\":[{\"main\":1,\"dec\":\"a\"},{\"main\":2,\"completed\":-1},{}]}");
    restart();
    ASSERT_EQ(gd->taskMap.size(), 3u);
    EXPECT_EQ(gd->getMapTaskByKey(1)->dec, "a");
    EXPECT_TRUE(gd->getMapTaskIsGettedByKey(2));
    EXPECT_EQ(gd->getMapTaskByKey(3)->main, 0);
    EXPECT_EQ(gd->getMapTaskByKey(3)->award_type, "");
}

#ifdef GLEAMDROP_SAVE_KEY_IS_DEFAULT
// A record written by an earlier build. If this fails, the key, the alphabet
// or the framing changed and players' saved games would be lost.
TEST_F(GamedataRecordTest, ReadsARecordWrittenByAnEarlierBuild) {
    store(kGoldenRecord);
    restart();
    EXPECT_EQ(gd->histroy, 1234);
    EXPECT_EQ(gd->num_lucy_star, 5);
    EXPECT_EQ(gd->touch_mode, 0);
    EXPECT_EQ(gd->haveReadLevels, (std::vector<int>{2, 8}));
    ASSERT_EQ(gd->taskMap.size(), 3u);
    EXPECT_EQ(gd->getMapTaskByKey(2)->dec, "Use the hammer");
    EXPECT_EQ(gd->getMapTaskByKey(3)->award_type, "Reset");
}
#endif

// The parser must not recurse: a record nested this deep once overflowed the
// stack at every launch. Too deep for any record the game writes, it reads as
// damaged: the start state and one log line.
TEST_F(GamedataRecordTest, DeeplyNestedRecordsReadAsTheStartStateWithOneLogLine) {
    constexpr int kDeep = 200000;
    const std::pair<const char*, std::string> cases[] = {
        {"arrays", repeated("[", kDeep) + repeated("]", kDeep)},
        {"objects", repeated("{\"a\":", kDeep) + "1" + repeated("}", kDeep)},
        {"inside a good record",
         "{\"histroy\":5,\"x\":" + repeated("[", kDeep) + repeated("]", kDeep) + "}"},
        {"unterminated", "{\"histroy\":5,\"x\":" + repeated("[{\"b\":", kDeep)},
    };
    for (const auto& [what, json] : cases) {
        SCOPED_TRACE(what);
        storeJson(json);
        logged.clear();
        restart();
        expectStartState();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("save record can't be read"), std::string::npos) << logged[0];
    }
    // A foreign member nested a little deeper than the writer's own is no harm.
    storeJson("{\"histroy\":5,\"x\":[[[[{\"y\":[1]}]]]]}");
    logged.clear();
    restart();
    EXPECT_EQ(gd->histroy, 5);
    EXPECT_TRUE(logged.empty());
}

// Numbers of a game in progress that no play can reach make the game not
// continuable (one log line); the rest of the record still applies. The
// limits themselves are still a game to continue.
TEST_F(GamedataRecordTest, OutOfRangeNumbersDropTheGameInProgress) {
    fillFullState();  // level 6, scores 40000 <= 43210 <= 98765
    const std::string good = gd->toJsonText();
    const std::string maxLevel = std::to_string(GAMEDATA::kMaxLevel);
    const std::string maxScore = std::to_string(GAMEDATA::kMaxScore);
    struct Case {
        const char* what;
        std::string json;
        bool continuable;
    };
    const Case cases[] = {
        {"negative level", withMember(good, "cur_level", "-1"), false},
        {"level past the limit",
         withMember(good, "cur_level", std::to_string(GAMEDATA::kMaxLevel + 1)), false},
        {"largest int level", withMember(good, "cur_level", std::to_string(INT_MAX)), false},
        {"last level", withMember(good, "cur_level", maxLevel), true},
        {"score above the best", withMember(good, "cur_score", "98766"), false},
        {"score at the best", withMember(good, "cur_score", "98765"), true},
        {"start score above the score", withMember(good, "cur_start_score", "43211"), false},
        {"start score at the score", withMember(good, "cur_start_score", "43210"), true},
        {"negative start score", withMember(good, "cur_start_score", "-1"), false},
        {"negative score and start",
         withMember(withMember(good, "cur_start_score", "-9"), "cur_score", "-5"), false},
        {"best clamped below the score", withMember(good, "histroy", "-1"), false},
        {"score near 2^31",
         withMember(withMember(good, "histroy", std::to_string(INT_MAX)), "cur_score",
                    std::to_string(INT_MAX - 1)),
         false},
        {"scores at the limit",
         withMember(withMember(good, "histroy", maxScore), "cur_score", maxScore), true},
        {"board state past PASSED", withMember(good, "matrix_state", "11"), false},
        {"negative board state", withMember(good, "matrix_state", "-1"), false},
        {"more tiles left than the board holds", withMember(good, "left_star_sum", "101"), false},
        {"every tile left", withMember(good, "left_star_sum", "100"), true},
        {"too many used layouts", withLevels(good, GAMEDATA::kMaxLevelList + 1), false},
        {"as many used layouts as allowed", withLevels(good, GAMEDATA::kMaxLevelList), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.json, good);
        storeJson(c.json);
        logged.clear();
        restart();
        EXPECT_EQ(gd->can_continue, c.continuable);
        EXPECT_EQ(gd->isHaveTask(), true);  // the rest of the record applies
        if (c.continuable) {
            EXPECT_TRUE(logged.empty());
            EXPECT_NE(gd->stars[9][9].get(), nullptr);
            continue;
        }
        EXPECT_EQ(gd->cur_level, 0);
        EXPECT_EQ(gd->cur_score, 0);
        EXPECT_EQ(gd->cur_start_score, 0);
        EXPECT_EQ(gd->matrix_state, 0);
        EXPECT_EQ(gd->left_star_sum, 0);
        EXPECT_EQ(gd->stars[0][0].get(), nullptr);
        EXPECT_LE(gd->haveReadLevels.size(), static_cast<size_t>(GAMEDATA::kMaxLevelList));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("out of range"), std::string::npos) << logged[0];
    }
}

// Counters are summed when spent, awarded and counted: out-of-range values
// are clamped, whether or not a game goes on, and nothing is logged for them.
TEST_F(GamedataRecordTest, CountersAreClampedIntoRange) {
    const std::string big = std::to_string(INT_MAX);
    const std::string maxCount = std::to_string(GAMEDATA::kMaxCount);
    storeJson("{\"histroy\":" + big + ",\"num_lucy_star\":-5,\"num_reset\":" + big +
              ",\"num_hammer\":7,\"task\":[{\"main\":1,\"completed\":" + big +
              ",\"count\":-3,\"award_num\":" + big +
              "},{\"main\":2,\"completed\":-7,\"award_num\":-" + big +
              "},{\"main\":5,\"completed\":-1,\"count\":40,\"award_num\":2}]}");
    restart();
    EXPECT_EQ(gd->histroy, GAMEDATA::kMaxScore);
    EXPECT_EQ(gd->num_lucy_star, 0);
    EXPECT_EQ(gd->num_reset, GAMEDATA::kMaxCount);
    EXPECT_EQ(gd->num_hammer, 7);
    ASSERT_EQ(gd->taskMap.size(), 3u);
    EXPECT_EQ(gd->getMapTaskByKey(1)->completed, GAMEDATA::kMaxCount);
    EXPECT_EQ(gd->getMapTaskByKey(1)->count, 0);
    EXPECT_EQ(gd->getMapTaskByKey(1)->award_num, GAMEDATA::kMaxCount);
    EXPECT_EQ(gd->getMapTaskByKey(2)->completed, -1);
    EXPECT_EQ(gd->getMapTaskByKey(2)->award_num, -GAMEDATA::kMaxCount);
    EXPECT_EQ(gd->getMapTaskByKey(3)->completed, -1);  // a taken award stays taken
    EXPECT_EQ(gd->getMapTaskByKey(3)->count, 40);
    EXPECT_EQ(gd->getMapTaskByKey(3)->award_num, 2);
    EXPECT_TRUE(logged.empty());
}
