// A game in progress survives the app being closed: the board, the score
// and the level come back from the saved state.
#include <filesystem>
#include <string>

#include "GamePlay.h"
#include "engine/storage/SettingsStore.h"

namespace {

struct Snapshot {
    std::string tiles;
    int score = 0;
    int level = 0;
};

class Resume : public GamePlay {
protected:
    static Snapshot snapshot() { return {boardText(), data()->cur_score, data()->cur_level}; }
};

TEST_F(Resume, QuittingMidLevelThenContinuingGivesTheSameBoardScoreAndLevel) {
    startNewGame();
    if (HasFatalFailure()) return;
    pop(groups()[0]);
    if (HasFatalFailure()) return;
    play(1.5f);  // the score labels have landed
    const Snapshot before = snapshot();
    ASSERT_GT(before.score, 0);

    relaunch();  // the application object is destroyed (it saves) and a new process starts
    ASSERT_NE(menu(), nullptr);
    play(1.0f);
    EXPECT_TRUE(data()->can_continue);
    press(menu()->getUiMap(), "_btn_conitune");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    EXPECT_EQ(hud("_curScore"), std::to_string(before.score));
    EXPECT_EQ(hud("_levelNum"), "1");
    waitForPlay();
    const Snapshot after = snapshot();
    EXPECT_EQ(after.tiles, before.tiles);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.level, before.level);
}

TEST_F(Resume, LeavingTheGameScreenSavesBeforeAnythingElseDoes) {
    startNewGame();
    if (HasFatalFailure()) return;
    pop(groups()[0]);
    if (HasFatalFailure()) return;
    play(1.5f);
    const Snapshot before = snapshot();

    pressHud("_btn_pause");
    ASSERT_NE(find<PauseLayer>(), nullptr);
    press(find<PauseLayer>()->getUiMap(), "_op_menu");
    ASSERT_TRUE(playUntil([this] { return menu() != nullptr; }, 1));
    EXPECT_EQ(game(), nullptr);

    // The process dies right here, without the application object's save:
    // keep the settings file as it is now and put it back after the quit.
    const std::string file = host->settingsPath();
    const std::string kept = settingsFolder + "/kept";
    std::filesystem::copy_file(file, kept);
    quit();
    std::filesystem::rename(kept, file);
    launch();
    play(1.0f);

    EXPECT_TRUE(data()->can_continue);
    press(menu()->getUiMap(), "_btn_conitune");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    waitForPlay();
    const Snapshot after = snapshot();
    EXPECT_EQ(after.tiles, before.tiles);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.level, before.level);
}

TEST_F(Resume, EveryGameScreenStartsInOneTapMode) {
    startNewGame();
    if (HasFatalFailure()) return;
    pressHud("_btn_pause");
    press(find<PauseLayer>()->getUiMap(), "_op_mode");
    ASSERT_EQ(data()->touch_mode, 1);
    press(find<PauseLayer>()->getTipsMap(), "_btn_ok");
    press(find<PauseLayer>()->getUiMap(), "_op_menu");
    ASSERT_TRUE(playUntil([this] { return menu() != nullptr; }, 1));
    play(1.0f);
    press(menu()->getUiMap(), "_btn_conitune");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    EXPECT_EQ(data()->touch_mode, 0);
}

}  // namespace
