// The on-screen board plays what the model says: the same moves on both
// leave the same tiles and the same score, through to the level end.
#include <random>

#include "BoardFixture.h"
#include "GridModel.h"
#include "board/BoardModel.h"

using namespace boardtest;

TEST_F(BoardTest, TheBoardAndTheModelAgreeMoveForMove) {
    std::mt19937 rng(77);
    for (int game = 0; game < 6; ++game) {
        SCOPED_TRACE(game);
        TearDown();
        SetUp();
        Layout rows(10, std::string(10, '0'));
        for (auto& row : rows)
            for (char& ch : row) ch = static_cast<char>('0' + rng() % 3);  // big groups
        GAMEDATA* gd = GAMEDATA::getInstance();
        gd->touch_mode = game % 2;
        restoredBoard(rows);
        BoardState model = BoardState::fromRows(rows);
        model.touchMode = gd->touch_mode;
        model.tools.hammers = 100;
        model.level.goal = goals[0];
        model.level.awards = awards;
        for (int move = 0; move < 60 && !model.isOver(); ++move) {
            std::vector<std::set<int>> groups =
                gridmodel::groups(gridmodel::fromRows(model.rows()));
            if (move % 7 == 3) {
                // A hammer blow on the first tile of the last row that has one.
                int cell = 0;
                for (int k = 99; k >= 0; --k)
                    if (model.colorAt(k / 10, k % 10) >= 0) cell = k;
                const int r = cell / 10, c = cell % 10;
                gd->hammerStep = 1;
                host->board->onClickHammer();
                tap(r, c);
                if (gd->hammerStep == 2) tap(r, c);
                model.apply(BoardMove::hammer(r, c));
            } else {
                ASSERT_FALSE(groups.empty());
                const int cell = *groups[rng() % groups.size()].begin();
                const int r = cell / 10, c = cell % 10;
                tap(r, c);
                model.apply(BoardMove::tap(r, c));
                if (gd->touch_mode != 0) {  // shown, then popped by the second tap
                    step();
                    tap(r, c);
                    model.apply(BoardMove::tap(r, c));
                }
            }
            if (model.isOver()) break;
            ASSERT_TRUE(settle());
            stepSeconds(1.0f);  // the score labels land
            ASSERT_EQ(colours(), model.rows()) << "move " << move;
            ASSERT_EQ(gd->cur_score, model.score) << "move " << move;
        }
        ASSERT_TRUE(model.isOver()) << "three colours end well within sixty moves";
        ASSERT_TRUE(stepUntil([&] { return !host->callsStartingWith("goto").empty(); }, 30));
        EXPECT_EQ(gd->cur_score, model.score);
        EXPECT_EQ(host->callsStartingWith("goto"),
                  std::vector<std::string>{model.isPassed() ? "gotoNextLevel" : "gotoGameOver"});
    }
}
