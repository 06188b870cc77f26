// The board keeps its rules through the paths that once broke them: the
// hint after a two-tap selection, the hammer on a selected group, a
// touch-mode switch, a reshuffle with the hammer armed and the hammer
// button outside play.
#include "BoardFixture.h"
#include "engine/base/Log.h"

using namespace boardtest;

namespace {

Layout bottom(const std::string& row8, const std::string& row9) {
    Layout rows(8, "..........");
    rows.push_back(row8);
    rows.push_back(row9);
    return rows;
}

int highlighted() {
    int n = 0;
    for (auto& row : GAMEDATA::getInstance()->stars)
        for (auto& t : row) n += t->state == StarState::SELECT || t->state == StarState::SELECTED;
    return n;
}

std::string faults(StarMatrix* b) {
    return BoardInvariants<Star>::describe(b->checkRules());
}

}  // namespace

// The hint's clean-up re-highlights the shown selection by cell; popped
// tiles keep the cell they popped in, so they used to come back with it.
TEST_F(BoardTest, TheHintAfterATwoTapSelectionBringsNoPoppedTileBack) {
    StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
    // Tiles popped earlier from (9,0) and (9,1) wait at the top of their
    // columns with those cells still written in them.
    at(0, 0)->row = 9;
    at(0, 1)->row = 9;
    GAMEDATA::getInstance()->touch_mode = 1;
    tap(9, 0);
    step();
    ASSERT_EQ(at(9, 0)->state, StarState::SELECTED);
    host->messTime = 6.0f;  // the player waits past "maxMess"
    step();
    EXPECT_EQ(b->state, MatrixState::MESS);
    EXPECT_TRUE(at(0, 0)->isEliminated());
    EXPECT_TRUE(at(0, 1)->isEliminated());
    EXPECT_EQ(colours()[0], "..........");
    EXPECT_EQ(faults(b), "");
}

TEST_F(BoardTest, HammeringOneTileOfAShownSelectionDropsTheSelection) {
    StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->touch_mode = 1;
    tap(9, 0);
    step();
    ASSERT_EQ(highlighted(), 2);
    gd->hammerStep = 1;
    b->onClickHammer();
    tap(9, 1);  // the hammer moves onto a tile of the selection
    ASSERT_EQ(gd->hammerStep, 2);
    tap(9, 1);                              // and strikes it
    EXPECT_EQ(colours()[9], "122.......");  // the emptied column closed
    ASSERT_TRUE(settle());
    EXPECT_EQ(highlighted(), 0) << "the rest of the group stayed highlighted";
    EXPECT_EQ(b->selectStep, 0);
    EXPECT_TRUE(b->selectedList.empty());
    EXPECT_EQ(faults(b), "");
    // The tile left of the struck one pops no more on its own: a tap on it
    // shows it alone, as any lone tile.
    tap(9, 0);
    EXPECT_EQ(b->selectedList.size(), 1u);
}

TEST_F(BoardTest, SwitchingToOneTapModeForgetsTheShownSelection) {
    StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->touch_mode = 1;
    tap(9, 0);
    step();
    host->cancelSelectWithChangePopMode();  // the pause screen, before the mode changes
    gd->touch_mode = 0;
    EXPECT_TRUE(b->selectedList.empty());
    EXPECT_EQ(b->selectStep, 0);
    host->messTime = 6.0f;
    step();
    b->stopMess();
    step();
    EXPECT_EQ(highlighted(), 0) << "the hint highlighted the forgotten selection again";
    EXPECT_EQ(faults(b), "");
    // One tap now pops the pair, as one-tap mode does.
    tap(9, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours()[9], "322.......");
}

TEST_F(BoardTest, AReshuffleWithATileChosenForTheHammerPutsTheHammerDown) {
    StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->hammerStep = 1;
    b->onClickHammer();
    tap(9, 2);  // a tile is chosen: step 2
    ASSERT_EQ(gd->hammerStep, 2);
    b->ReArrangement();
    EXPECT_EQ(b->getChildByTag(StarMatrix::kHammerTag), nullptr);
    EXPECT_EQ(gd->hammerStep, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(faults(b), "");
}

// The game screen arms its hammer button before it asks the board; outside
// play the board refuses, and a later "cancel" must not restart play.
TEST_F(BoardTest, TheHammerButtonOutsidePlayLeavesTheBoardAlone) {
    struct Case {
        const char* what;
        MatrixState state;
    };
    for (Case k :
         {Case{"falling in", MatrixState::INIT}, Case{"reshuffling", MatrixState::REARRANGE},
          Case{"showing the leftovers", MatrixState::SHOW_LEFT},
          Case{"removing the leftovers", MatrixState::CLEAR_LEFT}}) {
        SCOPED_TRACE(k.what);
        StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
        b->state = k.state;
        host->drive = false;
        GAMEDATA* gd = GAMEDATA::getInstance();
        gd->hammerStep = 1;
        host->calls.clear();
        b->onClickHammer();
        EXPECT_EQ(gd->hammerStep, 0);
        EXPECT_EQ(host->calls, std::vector<std::string>{"stopHammerAction"});
        b->cancleHammer(true);  // what a second press of the button does
        EXPECT_EQ(b->state, k.state);
        b->clearStarMatrix(true);
        b->removeFromParent();
        host->board = nullptr;
        host->drive = true;
    }
}

// A continuable game whose grid lost tiles cannot be played as saved: the
// level starts again on a fresh board, the score kept.
TEST_F(BoardTest, ARestoredGridWithoutAllItsTilesDealsAFreshBoard) {
    layouts = {kPlain()};
    loadData();
    GAMEDATA* gd = GAMEDATA::getInstance();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            Star* t = Star::create(Star::RED);
            t->row = r;
            t->col = c;
            t->state = StarState::STOP;
            gd->stars[r][c] = t;
        }
    gd->stars[4][4] = nullptr;
    gd->can_continue = true;
    gd->matrix_state = static_cast<int>(MatrixState::RUNNING);
    gd->cur_score = 700;
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    StarMatrix* b = makeBoard();
    eng::setLogSink(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->state, MatrixState::INIT);
    EXPECT_EQ(lines.size(), 1u);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) ASSERT_NE(at(r, c), nullptr);
    EXPECT_EQ(at(4, 4)->state, StarState::INIT);
    EXPECT_EQ(gd->cur_score, 700);
    ASSERT_TRUE(settle());
    EXPECT_EQ(b->state, MatrixState::RUNNING);
}

// Two-tap mode, a selection shown while an earlier group (tapped in one-tap
// mode just before the switch) is still popping: the pop's end must not
// forget the shown selection, whose tiles would stay highlighted for good.
TEST_F(BoardTest, ASelectionShownWhileAGroupPopsStaysShownAndPops) {
    StarMatrix* b = restoredBoard(bottom("11........", "2233......"));
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->touch_mode = 0;
    tap(8, 0);  // the 1s are queued and start popping
    step();
    gd->touch_mode = 1;  // switched on the pause screen meanwhile
    tap(9, 2);           // the 3s are shown
    ASSERT_EQ(b->selectedList.size(), 2u);
    stepSeconds(1.0f);  // the 1s have popped
    ASSERT_EQ(colours()[8], "..........");
    EXPECT_EQ(b->selectStep, 1) << "the shown 3s were forgotten";
    EXPECT_EQ(faults(b), "");
    tap(9, 2);  // the second tap pops them
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours()[9], "22........");
    EXPECT_EQ(highlighted(), 0);
}

TEST_F(BoardTest, AReshuffleDropsTheShownSelection) {
    StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
    GAMEDATA::getInstance()->touch_mode = 1;
    tap(9, 0);
    step();
    ASSERT_EQ(highlighted(), 2);
    b->ReArrangement();
    EXPECT_TRUE(b->selectedList.empty());
    EXPECT_EQ(b->selectStep, 0);
    ASSERT_TRUE(settle());
    host->messTime = 6.0f;  // the hint must not bring the old selection back
    step();
    b->stopMess();
    step();
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(faults(b), "");
}

// A popped tile is still drawn for its vanishing delay; the hammer must not
// take it for a target.
TEST_F(BoardTest, TheHammerCannotChooseATileThatIsVanishing) {
    StarMatrix* b = restoredBoard(bottom("3.........", "1122......"));
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->touch_mode = 0;
    tap(9, 2);  // the 2s pop; the second one vanishes 0.05 s later
    step();
    Star* vanishing = at(9, 3);
    ASSERT_TRUE(vanishing->isDeleted());
    ASSERT_TRUE(vanishing->isVisible());
    gd->hammerStep = 1;
    b->onClickHammer();
    tap(9, 3);
    EXPECT_TRUE(vanishing->isDeleted());
    EXPECT_NE(b->hammerTarget, vanishing);
    stepSeconds(0.5f);
    EXPECT_EQ(faults(b), "");
}

// A group confirmed while tiles settle waits to pop; the hammer can strike
// one of its tiles meanwhile. What is left of it, one tile, still pops and
// the tiles above it fall: it used to vanish without settling, leaving the
// tile above floating over a hole and the level unable to end.
TEST_F(BoardTest, AWaitingPairWithOneTileHammeredPopsItsOtherTileAndSettles) {
    StarMatrix* b = restoredBoard(bottom("3..0......", "1144......"));
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->touch_mode = 0;
    tap(9, 2);  // the 4s pop; the 0 above them falls
    step();
    ASSERT_FALSE(b->checkWaitQueue.empty());
    tap(9, 0);  // the 1s wait for that fall
    ASSERT_EQ(b->waitSelectQueue.size(), 1u);
    step();
    gd->hammerStep = 1;
    b->onClickHammer();
    tap(9, 1);  // the hammer onto one of the waiting 1s
    step();
    ASSERT_EQ(gd->hammerStep, 2);
    tap(9, 1);  // and strikes it
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours()[8], "..........");
    EXPECT_EQ(colours()[9], "30........");
    EXPECT_EQ(faults(b), "");
}
