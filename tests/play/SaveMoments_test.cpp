// The game is written to the store at every moment that lasts: a new game,
// the level start, each pop once the board is at rest, a pause, a pass and
// a game over. What is stored is read back as a fresh process would.
#include <fstream>
#include <iterator>
#include <string>

#include "GamePlay.h"
#include "data/SaveCipher.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameScene.h"
#include "gex/ExNode.h"
#include "meta/PromptLayer.h"

namespace {

class SaveMoments : public GamePlay {
protected:
    static std::string storedRecord() {
        return xxtea_decrypt(eng::SettingsStore::getInstance().getString("res"), xxtee_key);
    }
    // The record as the live state would write it now.
    static std::string liveRecord() { return data()->toJsonText(); }

    // A kill now, then a new process: the store as it is on disk at this
    // moment, without the save the app makes when it is closed in order.
    void killAndRelaunch() {
        const std::string path = settingsFolder + "/settings";
        std::ifstream in(path, std::ios::binary);
        const std::string onDisk((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        in.close();
        quit();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << onDisk;
        launch();
    }

    Group largest() const {
        std::vector<Group> all = groups();
        Group pick = all.at(0);
        for (const Group& g : all)
            if (g.size > pick.size) pick = g;
        return pick;
    }
};

TEST_F(SaveMoments, EachPopIsStoredOnceTheBoardIsAtRest) {
    startNewGame();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(storedRecord() == liveRecord()) << "the level start was not stored";
    for (int moves = 0; moves < 3 && inPlay(); ++moves) {
        const std::string before = storedRecord();
        const int scoreBefore = data()->cur_score;
        const Group g = largest();
        tapCell(g.row, g.col);
        // While the group pops and the tiles fall, the store keeps the board
        // the player last saw at rest.
        EXPECT_TRUE(storedRecord() == before);
        ASSERT_TRUE(playUntil([this] { return inPlay(); }, 10)) << describe();
        // The tiles at rest are stored, then again once every point has landed.
        const std::string board = boardText();
        ASSERT_TRUE(playUntil([&] { return storedRecord() != before; }, 1));
        EXPECT_EQ(boardText(), board);
        ASSERT_TRUE(playUntil([&] { return !this->board()->isScoring(); }, 3));
        stepFrame();
        EXPECT_EQ(data()->cur_score, scoreBefore + 5 * g.size * g.size);
        EXPECT_TRUE(storedRecord() == liveRecord()) << "the landed points were not stored";
    }
    // A board at rest is not written again and again.
    const std::string settled = storedRecord();
    eng::SettingsStore::getInstance().setString("res", "");
    play(1.0f);
    EXPECT_EQ(eng::SettingsStore::getInstance().getString("res"), "");
    eng::SettingsStore::getInstance().setString("res", xxtea_encrypt(settled, xxtee_key));
}

TEST_F(SaveMoments, APauseStoresWhatChangedSinceTheLastSave) {
    startNewGame();
    if (HasFatalFailure()) return;
    // The hint's idle time passes unsaved; the pause stores what is there.
    data()->num_lucy_star = 9;  // changed without a save of its own
    pressHud("_btn_pause");
    EXPECT_TRUE(storedRecord() == liveRecord());
    killAndRelaunch();
    EXPECT_EQ(data()->num_lucy_star, 9);
    EXPECT_TRUE(data()->can_continue);
}

TEST_F(SaveMoments, ALostLevelIsStoredAsNoGameToContinue) {
    continueSavedGameAtLevel(7);
    if (HasFatalFailure()) return;
    ASSERT_EQ(playLevel(Policy::Largest), Outcome::Lost);
    EXPECT_TRUE(storedRecord() == liveRecord());
    killAndRelaunch();
    EXPECT_FALSE(data()->can_continue);
}

// Closing the window while the next level's words show keeps the run: the
// relaunched game continues at the new level with its score, on a new board.
TEST_F(SaveMoments, QuittingDuringTheNextLevelsWordsKeepsTheRun) {
    startNewGame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(playLevel(Policy::Careful), Outcome::Passed);
    ASSERT_NE(game()->getLevelWord(), nullptr) << "not in the level-start words";
    const int score = data()->cur_score;
    const int best = data()->histroy;
    EXPECT_TRUE(storedRecord() == liveRecord()) << "the pass was not stored";
    killAndRelaunch();  // closing the window saves too; a kill must not need it

    EXPECT_TRUE(data()->can_continue);
    play(1.0f);
    auto* resume = dynamic_cast<gex::ExNode*>(nodeIn(menu()->getUiMap(), "_btn_conitune"));
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(resume->touchAble) << "Continue is greyed";
    press(menu()->getUiMap(), "_btn_conitune");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    waitForPlay();
    EXPECT_EQ(data()->cur_level, 1);
    EXPECT_EQ(data()->cur_score, score);
    EXPECT_EQ(data()->cur_start_score, score);
    EXPECT_EQ(data()->histroy, best);
    EXPECT_EQ(hud("_levelNum"), "2");
    EXPECT_EQ(groups().empty(), false) << "a fresh board, not the passed one";
}

// The same while the words of a continued level show, before its board is up.
TEST_F(SaveMoments, QuittingBeforeAContinuedBoardIsUpKeepsTheRun) {
    startNewGame();
    if (HasFatalFailure()) return;
    const std::string board = boardText();
    relaunch();
    play(1.0f);
    press(menu()->getUiMap(), "_btn_conitune");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    play(1.0f);
    ASSERT_EQ(game()->getBoard(), nullptr);
    killAndRelaunch();
    EXPECT_TRUE(data()->can_continue);
    EXPECT_EQ(boardText(), board);
}

// A new game replaces the stored game at once.
TEST_F(SaveMoments, ANewGameReplacesTheStoredGame) {
    continueSavedGameAtLevel(3);
    if (HasFatalFailure()) return;
    pressHud("_btn_pause");
    press(find<PauseLayer>()->getUiMap(), "_op_menu");
    play(1.0f);
    ASSERT_NE(menu(), nullptr);
    press(menu()->getUiMap(), "_btn_start");
    if (find<PromptLayer>()) press(find<PromptLayer>()->getUiMap(), "_btn_ok");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    killAndRelaunch();
    EXPECT_FALSE(data()->can_continue) << "the old game came back";
    EXPECT_EQ(data()->cur_level, 0);
}

}  // namespace
