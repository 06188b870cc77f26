// A saved game whose board can no longer end as it was saved (tiles left
// floating over empty cells and stuck highlighted in one-tap mode, no pair
// left) is mended when it is continued, and the level then ends.
#include <filesystem>
#include <string>

#include "GamePlay.h"

namespace {

class RestoredBoard : public GamePlay {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gleamdrop-restored-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        folder = tmpl;
        std::filesystem::copy_file(
            std::string(GLEAMDROP_SOURCE_DIR) + "/tests/fixtures/board/stuck-board.settings",
            folder + "/settings");
        reuseSettingsFolder = folder;
        GamePlay::SetUp();
    }
    void TearDown() override {
        GamePlay::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

TEST_F(RestoredBoard, TheStuckStoreContinuesIntoABoardThatEnds) {
    play(1.0f);
    ASSERT_TRUE(data()->can_continue) << "the store's game is not continuable";
    const int level = data()->cur_level;
    const int score = data()->cur_score;
    EXPECT_EQ(level, 20);
    EXPECT_EQ(score, 95135);
    press(menu()->getUiMap(), "_btn_conitune");
    ASSERT_TRUE(playUntil([this] { return board() != nullptr; }, 5)) << "no board";
    ASSERT_TRUE(playUntil([this] { return inPlay() || levelOver(); }, 5)) << describe();
    // The mended board is a real board: every tile rests in its cell, on a
    // tile or the floor, and nothing is left highlighted.
    for (int r = 0; r < GAMEDATA::kRows; ++r)
        for (int c = 0; c < GAMEDATA::kCols; ++c) {
            Star* t = liveTile(r, c);
            if (!t) continue;
            SCOPED_TRACE(boardText());
            EXPECT_EQ(t->row, r);
            EXPECT_EQ(t->col, c);
            if (r < GAMEDATA::kRows - 1) {
                EXPECT_NE(liveTile(r + 1, c), nullptr) << r << "," << c;
            }
            EXPECT_NE(t->state, StarState::SELECTED);
        }
    // Whatever pairs the mending left are popped; then the level must end
    // with a pass or a game over.
    for (int moves = 0; moves < 100 && inPlay(); ++moves) {
        std::vector<Group> all = groups();
        if (all.empty()) break;
        pop(all[0]);
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(playUntil(
        [&] { return data()->cur_level != level || find<GameOverLayer>() != nullptr; }, 30))
        << describe() << " " << boardText();
}

}  // namespace
