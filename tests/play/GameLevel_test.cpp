// A level from the menu to its end: the level-start words, the board, the
// level end with its words, and what follows a pass or a loss.
#include <algorithm>
#include <string>

#include "GamePlay.h"
#include "game/FloatWord.h"
#include "game/GameScene.h"

namespace {

using GameLevel = GamePlay;

TEST_F(GameLevel, ANewGameShowsTheLevelAndGoalWordsThenTheBoard) {
    play(1.0f);
    press(menu()->getUiMap(), "_btn_start");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    GameLayer* g = game();
    EXPECT_EQ(data()->curScreen, GAMEDATA::SCREEN_GAME);
    EXPECT_EQ(hud("_levelNum"), "1");
    EXPECT_EQ(hud("_goalScore"), goalText(0));
    EXPECT_EQ(hud("_curScore"), "0");
    EXPECT_EQ(hud("_hammerNum"), "5");
    EXPECT_EQ(hud("_resetNum"), "5");
    EXPECT_EQ(g->getBoard(), nullptr);
    EXPECT_FALSE(isShown(nodeIn(g->getUiMap(), "_btn_pause")));
    ASSERT_NE(g->getLevelWord(), nullptr);
    EXPECT_EQ(g->getLevelWord()->getLabel()->getString(), "Level:1");
    EXPECT_EQ(g->getLevelWord()->getLocalZOrder(), GameLayer::kZFloatWord);

    // A tap during the words is swallowed and changes nothing.
    host->tap(eng::Vec2(240, 300));
    play(1.2f);
    ASSERT_NE(g->getGoalWord(), nullptr);
    EXPECT_EQ(g->getGoalWord()->getLabel()->getString(), "Goal:" + goalText(0));
    EXPECT_EQ(g->getBoard(), nullptr);

    // 2.5 s after the start the words have left and the board is there.
    play(1.1f);
    EXPECT_EQ(g->getBoard(), nullptr);
    play(0.3f);
    ASSERT_NE(g->getBoard(), nullptr);
    EXPECT_EQ(g->getBoard()->getLocalZOrder(), GameLayer::kZBoard);
    EXPECT_EQ(g->getLevelWord(), nullptr);
    EXPECT_EQ(g->getGoalWord(), nullptr);
    waitForPlay();
    EXPECT_TRUE(isShown(nodeIn(g->getUiMap(), "_btn_pause")));
    EXPECT_TRUE(data()->can_continue);
    EXPECT_EQ(data()->touch_mode, 0);
}

TEST_F(GameLevel, PassingALevelBuildsTheNextBoardAfterTheWords) {
    startNewGame();
    if (HasFatalFailure()) return;
    // Held so the passed board can be looked at after the screen let it go.
    eng::RefPtr<StarMatrix> first(board());

    // Watch the level end's words while the level is played out.
    bool sawLeftWords = false;
    const int level = data()->cur_level;
    for (int moves = 0; moves < 100 && inPlay(); ++moves) {
        std::vector<Group> all = groups();
        if (all.empty()) break;
        pop(carefulPick(all));
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(playUntil(
        [&] {
            if (isShown(game()->getLeftWord()) && isShown(game()->getAwardWord())) {
                if (!sawLeftWords) {
                    EXPECT_EQ(game()->getLeftWord()->getLabel()->getString().rfind("Left:", 0), 0u);
                    EXPECT_EQ(game()->getAwardWord()->getLabel()->getString().rfind("Bonus:", 0),
                              0u);
                }
                sawLeftWords = true;
            }
            return data()->cur_level != level || find<GameOverLayer>();
        },
        30));
    ASSERT_EQ(find<GameOverLayer>(), nullptr) << "careful play should clear level 1's goal";
    EXPECT_TRUE(sawLeftWords);

    // The pass: level 2's words; the passed board stays until they have left.
    EXPECT_EQ(data()->cur_level, 1);
    // The run stays continuable through the words: saved as a passed board.
    EXPECT_TRUE(data()->can_continue);
    EXPECT_EQ(data()->matrix_state, static_cast<int>(MatrixState::PASSED));
    EXPECT_EQ(data()->cur_start_score, data()->cur_score);
    EXPECT_FALSE(isShown(game()->getLeftWord()));
    EXPECT_FALSE(isShown(game()->getAwardWord()));
    EXPECT_EQ(hud("_levelNum"), "2");
    EXPECT_EQ(hud("_goalScore"), goalText(1));
    EXPECT_EQ(hud("_curScore"), std::to_string(data()->cur_score));
    ASSERT_NE(game()->getLevelWord(), nullptr);
    EXPECT_EQ(game()->getLevelWord()->getLabel()->getString(), "Level:2");
    EXPECT_EQ(board(), first.get());
    const std::string passReport = "showSDKPay " + std::to_string(data()->cur_score) + " 1098";
    EXPECT_NE(std::find(sdk.requestTexts().begin(), sdk.requestTexts().end(), passReport),
              sdk.requestTexts().end());

    ASSERT_TRUE(playUntil([&] { return board() != first.get(); }, 3));
    waitForPlay();
    EXPECT_EQ(first->getParent(), nullptr) << "the passed board is gone";
    EXPECT_TRUE(data()->can_continue);
    EXPECT_EQ(groups().empty(), false);
    EXPECT_EQ(data()->cur_level, 1);
}

TEST_F(GameLevel, LosingALevelOpensGameOverAndPlayAgainStartsAtLevelOne) {
    continueSavedGameAtLevel(7);
    if (HasFatalFailure()) return;
    EXPECT_EQ(hud("_levelNum"), "8");
    EXPECT_EQ(hud("_goalScore"), goalText(7));
    ASSERT_EQ(playLevel(Policy::Largest), Outcome::Lost);
    GameOverLayer* over = find<GameOverLayer>();
    EXPECT_EQ(over->getParent(), game());
    EXPECT_EQ(over->getLocalZOrder(), GameLayer::kZGameOver);
    EXPECT_EQ(over->getDelegate(), static_cast<GameDelegate*>(game()));
    EXPECT_EQ(text(over->getUiMap(), "score"), hud("_curScore"));
    EXPECT_FALSE(data()->can_continue);
    EXPECT_EQ(data()->curScreen, GAMEDATA::SCREEN_GAME_OVER);
    play(0.7f);  // the panel has popped in

    GameLayer* lost = game();
    press(over->getUiMap(), "_btn_continue");
    EXPECT_TRUE(playedEffect("music/button_start.mp3"));
    ASSERT_TRUE(playUntil([&] { return game() && game() != lost; }, 1));
    EXPECT_EQ(find<GameOverLayer>(), nullptr);
    EXPECT_EQ(data()->cur_level, 0);
    EXPECT_EQ(data()->cur_score, 0);
    EXPECT_EQ(hud("_levelNum"), "1");
    waitForPlay();
    EXPECT_EQ(hud("_curScore"), "0");
}

TEST_F(GameLevel, LosingALevelAndGoingToTheMenuLeavesNothingToContinue) {
    continueSavedGameAtLevel(7);
    if (HasFatalFailure()) return;
    ASSERT_EQ(playLevel(Policy::Largest), Outcome::Lost);
    play(0.7f);
    press(find<GameOverLayer>()->getUiMap(), "_btn_close");
    ASSERT_TRUE(playUntil([this] { return menu() != nullptr; }, 1));
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(data()->can_continue);

    // Nor after a restart: the lost level is not saved as resumable.
    relaunch();
    EXPECT_FALSE(data()->can_continue);
}

TEST_F(GameLevel, TouchesCloserThanATenthOfASecondAreDropped) {
    startNewGame();
    if (HasFatalFailure()) return;
    data()->touch_mode = 1;  // two taps: a first tap only selects, so taps can be told apart
    std::vector<Group> all = groups();
    ASSERT_GE(all.size(), 2u);
    const Group a = all[0], b = all[1];
    Star* aTile = liveTile(a.row, a.col);
    Star* bTile = liveTile(b.row, b.col);

    tapCell(a.row, a.col);  // accepted
    ASSERT_TRUE(board()->inSelectedList(aTile));
    play(0.03f);  // the second tap is 0.05 s after the first
    host->tap(cellPoint(b.row, b.col));
    stepFrame();
    EXPECT_TRUE(board()->inSelectedList(aTile)) << "a tap 0.05 s later must be dropped";
    EXPECT_FALSE(board()->inSelectedList(bTile));
    play(0.05f);  // a third tap 0.1 s or more after the accepted one goes through
    host->tap(cellPoint(b.row, b.col));
    stepFrame();
    EXPECT_TRUE(board()->inSelectedList(bTile));
    EXPECT_FALSE(board()->inSelectedList(aTile));
}

}  // namespace
