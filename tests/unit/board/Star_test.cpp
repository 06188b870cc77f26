// The tile: creation, the state machine behind updatePosition and the
// timing of its animations, stepped on the real director.
#include "board/Star.h"

#include <vector>

#include "TileFixture.h"
#include "engine/base/RefPtr.h"

using namespace boardtest;

namespace {

// Puts single tiles on a running scene without a board, so each test plays the board's part: it
// sets position, delays and a requested state, calls updatePosition, then steps frames to watch
// the result.
class StarTest : public TileTest {
protected:
    eng::Node* parent = nullptr;
    std::vector<eng::RefPtr<Star>> keep;  // as the grid would hold them
    void SetUp() override {
        TileTest::SetUp();
        parent = scene();
    }
    void TearDown() override {
        // The fixture's references go before the base class resets the director, so no tile is
        // kept alive past the engine state it was created in.
        keep.clear();
        TileTest::TearDown();
    }
    // A tile on the running scene.
    Star* tile(int color = Star::RED, int r = 0, int c = 0) {
        Star* t = Star::create(static_cast<Star::StarColor>(color));
        EXPECT_NE(t, nullptr);
        keep.emplace_back(t);
        // Row and column must be set before a fall-in is requested, because its duration is worked
        // out from them. The state stays NONE and no position is given; tests that need either set
        // it themselves.
        t->row = r;
        t->col = c;
        parent->addChild(t, 1);
        return t;
    }
};

}  // namespace

TEST_F(StarTest, CreateShowsTheColourWithAHiddenOverlay) {
    for (int c = 0; c < 5; ++c) {
        Star* t = tile(c, 0, c);
        EXPECT_EQ(t->getStarColor(), c);
        EXPECT_EQ(t->state, StarState::NONE);
        EXPECT_TRUE(t->isVisible());
        EXPECT_FALSE(t->isSelected());
        EXPECT_EQ(t->eliminateDelay + t->slideDelay + t->startDelay, 0.0f);
        EXPECT_TRUE(t->isFrameDisplayed(Star::getSpriteFrame(static_cast<Star::StarColor>(c))));
        ASSERT_NE(t->selectOverlay, nullptr);
        EXPECT_EQ(t->selectOverlay->getParent(), t);
        EXPECT_EQ(t->selectOverlay->getPosition(), eng::Vec2(32, 32));
        EXPECT_FALSE(t->selectOverlay->isVisible());
    }
    // Valid colours run from 0 to 4. The values just outside both ends give null instead of a
    // tile, and the frame lookup refuses an unknown colour the same way.
    EXPECT_EQ(Star::create(static_cast<Star::StarColor>(5)), nullptr);
    EXPECT_EQ(Star::create(static_cast<Star::StarColor>(-1)), nullptr);
    EXPECT_EQ(Star::getSpriteFrame(static_cast<Star::StarColor>(7)), nullptr);
}

TEST_F(StarTest, PredicatesReadTheStateOnly) {
    struct Row {
        int state;
        bool stop, eliminated, deleted, canSelect, canTouch, messSelect, rearrange;
    };
    // A truth table over the raw state numbers. States 4, 5, 15 and 16 can be selected; 13 and 14
    // can be touched but not selected; 22 already counts as deleted, while only 23 counts as
    // eliminated as well.
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},  {1, 0, 0, 0, 0, 0, 0, 0},  {3, 0, 0, 0, 0, 0, 0, 0},
        {4, 0, 0, 0, 1, 1, 0, 0},  {5, 1, 0, 0, 1, 1, 0, 0},  {12, 0, 0, 0, 0, 0, 0, 0},
        {13, 0, 0, 0, 0, 1, 1, 0}, {14, 0, 0, 0, 0, 1, 1, 0}, {15, 0, 0, 0, 1, 1, 0, 0},
        {16, 0, 0, 0, 1, 1, 0, 0}, {18, 0, 0, 0, 0, 0, 0, 0}, {19, 0, 0, 0, 0, 0, 0, 1},
        {20, 0, 0, 0, 0, 0, 0, 1}, {22, 0, 0, 1, 0, 0, 0, 0}, {23, 0, 1, 1, 0, 0, 0, 0},
    };
    Star* t = tile();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        t->state = static_cast<StarState>(r.state);
        EXPECT_EQ(t->isStop(), r.stop);
        EXPECT_EQ(t->isEliminated(), r.eliminated);
        EXPECT_EQ(t->isDeleted(), r.deleted);
        EXPECT_EQ(t->isCanSelect(), r.canSelect);
        // Reshuffle and hammer accept exactly the states that selection accepts, so three
        // predicates share one column. If one of them is to differ, it needs a column of its own.
        EXPECT_EQ(t->isCanReArrage(), r.canSelect);
        EXPECT_EQ(t->isCanHanmmer(), r.canSelect);
        EXPECT_EQ(t->isCanTouch(), r.canTouch);
        EXPECT_EQ(t->isMessSelect(), r.messSelect);
        EXPECT_EQ(t->isReArrage(), r.rearrange);
    }
}

TEST_F(StarTest, UpdatePositionTurnsRequestsIntoRunningStates) {
    const std::pair<StarState, StarState> table[] = {
        {StarState::NONE, StarState::NONE},
        {StarState::INIT, StarState::INIT_MOVING},
        {StarState::SELECT, StarState::SELECTED},
        {StarState::STOP, StarState::STOP},
        {StarState::MOVE, StarState::MOVE},
        {StarState::MOVE_X, StarState::MOVING},
        {StarState::MOVE_Y, StarState::MOVING},
        {StarState::DIRECT_MOVE_Y, StarState::MOVING},
        {StarState::MOVE_XY, StarState::MOVING},
        {StarState::DIRECT_MOVE_XY, StarState::MOVING},
        {StarState::MESS_SELECT, StarState::MESS_SELECT},
        {StarState::MESS, StarState::MESS_RUNNING},
        {StarState::BLINK, StarState::BLINKING},
        {StarState::REARRANGE, StarState::REARRANGING},
        {StarState::BURST, StarState::BURST},
        {StarState::ELIMINATE, StarState::ELIMINATED},
        {StarState::ELIMINATED, StarState::ELIMINATED},
    };
    for (auto [from, to] : table) {
        SCOPED_TRACE(static_cast<int>(from));
        // Each row gets a fresh tile and no frame is stepped, so no animation can finish and
        // change the state between the two updatePosition calls.
        Star* t = tile();
        t->state = from;
        t->updatePosition();
        EXPECT_EQ(t->state, to);
        t->updatePosition();  // a running state starts nothing new
        EXPECT_EQ(t->state, to);
    }
}

TEST_F(StarTest, FallInLandsBottomRowFirstOddColumnsLater) {
    // The values fit 0.25 s for the bottom row, plus 0.15 s for each row above it, plus 0.05 s in
    // odd columns: row 0, column 9 gives 0.25 + 9 * 0.15 + 0.05 = 1.65.
    EXPECT_FLOAT_EQ(Star::initFallTime(9, 0), 0.25f);
    EXPECT_FLOAT_EQ(Star::initFallTime(9, 1), 0.30f);
    EXPECT_FLOAT_EQ(Star::initFallTime(0, 9), 1.65f);
    EXPECT_FLOAT_EQ(Star::initFallTime(0, 0), 1.60f);
    struct Case {
        int row, col;
        int frames;  // landing frame at 60 fps
    };
    // Frames are the fall time times 60: row 5, column 3 takes 0.25 + 0.6 + 0.05 = 0.9 s, so 54
    // frames. The tile must still be moving one frame earlier, which pins the landing to a single
    // frame.
    for (Case k : {Case{9, 0, 15}, Case{0, 9, 99}, Case{5, 3, 54}}) {
        Star* t = tile(Star::BLUE, k.row, k.col);
        t->setDesPosition(eng::Vec2(100, 100));
        t->setPosition(eng::Vec2(100, 900));
        t->state = StarState::INIT;
        t->updatePosition();
        step(k.frames - 1);
        EXPECT_EQ(t->state, StarState::INIT_MOVING) << k.row << "," << k.col;
        EXPECT_GT(t->getPositionY(), 100.0f);
        step(1);
        EXPECT_EQ(t->state, StarState::STOP);
        EXPECT_EQ(t->getPosition(), eng::Vec2(100, 100));
    }
}

TEST_F(StarTest, MovesWaitTheirDelaysAndEndAtTheDestination) {
    // durX 0.22, hop 10 up in 0.1, fall 0.26.
    struct Case {
        StarState request;
        float startDelay, slideDelay, total;
    };
    // Each total is both delays plus the parts of the move. MOVE_X: 0.1 + 0.36 + 0.22 = 0.68.
    // MOVE_XY: 0.5 + 0.22 + 0.1 + 0.26 = 1.08. The DIRECT variants leave out the 0.1 s hop, so
    // DIRECT_MOVE_XY takes 0.22 + 0.26 = 0.48.
    const Case cases[] = {
        {StarState::MOVE_X, 0.1f, 0.36f, 0.68f},        {StarState::MOVE_Y, 0.3f, 0.0f, 0.66f},
        {StarState::DIRECT_MOVE_Y, 0.0f, 0.0f, 0.26f},  {StarState::MOVE_XY, 0.5f, 0.0f, 1.08f},
        {StarState::DIRECT_MOVE_XY, 0.0f, 0.0f, 0.48f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.request));
        Star* t = tile();
        t->setPosition(eng::Vec2(200, 300));
        // Both coordinates differ from the start, so even a request along one axis has to finish
        // exactly on the full destination.
        t->setDesPosition(eng::Vec2(152, 252));
        t->startDelay = k.startDelay;
        t->slideDelay = k.slideDelay;
        t->state = k.request;
        t->updatePosition();
        // Stops about one frame short of the end of the wait. Without delays the argument is
        // -0.02, which rounds to zero frames, so the tile has not moved yet either.
        stepSeconds(k.startDelay + k.slideDelay - 0.02f);
        EXPECT_EQ(t->getPosition(), eng::Vec2(200, 300));  // still waiting
        stepSeconds(k.total - (k.startDelay + k.slideDelay) - 0.02f);
        EXPECT_EQ(t->state, StarState::MOVING);
        // Three frames make up for the 0.02 s margins and the rounding of the two waits above.
        step(3);
        EXPECT_EQ(t->state, StarState::STOP);
        EXPECT_NEAR(t->getPositionX(), 152.0f, 1e-3);
        EXPECT_NEAR(t->getPositionY(), 252.0f, 1e-3);
    }
}

TEST_F(StarTest, HopGoesUpBeforeFalling) {
    Star* t = tile();
    t->setPosition(eng::Vec2(200, 300));
    t->setDesPosition(eng::Vec2(200, 200));
    t->state = StarState::MOVE_Y;
    t->updatePosition();
    // The hop lasts 0.1 s, six frames, so this is its peak: 300 + 10. A direct fall would already
    // be below 300 here.
    stepSeconds(0.1f);
    EXPECT_NEAR(t->getPositionY(), 310.0f, 0.5f);
}

TEST_F(StarTest, StopRestoresVisibilityAndHidesTheOverlay) {
    Star* t = tile();
    t->state = StarState::SELECT;
    t->updatePosition();
    EXPECT_TRUE(t->selectOverlay->isVisible());
    // Hidden by hand to show that STOP, although it keeps its state, still does work in
    // updatePosition.
    t->setVisible(false);
    t->state = StarState::STOP;
    t->updatePosition();
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(t->selectOverlay->isVisible());
}

TEST_F(StarTest, EliminateIsFinalAndHidesAfterItsDelay) {
    Star* t = tile();
    t->eliminateDelay = 0.2f;
    t->state = StarState::ELIMINATE;
    t->updatePosition();
    // The state is final at once, while the picture stays visible until the delay has run. Code
    // that asks whether a tile is gone must therefore read the state, not the visibility.
    EXPECT_TRUE(t->isEliminated());
    EXPECT_TRUE(t->selectOverlay->isVisible());
    stepSeconds(0.15f);
    EXPECT_TRUE(t->isVisible());
    stepSeconds(0.1f);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getParent(), parent);  // stays in the scene, hidden
    for (int i = 0; i < 3; ++i) t->updatePosition();
    EXPECT_TRUE(t->isEliminated());
    t->setActionEnd();  // a late end step of an older animation
    EXPECT_TRUE(t->isEliminated());
}

// A level-end blink still running when the tile is removed must not bring
// the tile back when the blink ends.
TEST_F(StarTest, AnEndingBlinkDoesNotReviveAnEliminatedTile) {
    Star* t = tile();
    t->state = StarState::BLINK;
    t->updatePosition();
    stepSeconds(0.5f);  // the blink lasts 0.9 s
    t->eliminateDelay = 0.1f;
    t->state = StarState::ELIMINATE;
    t->updatePosition();
    // Long enough for both the 0.1 s hide delay and the 0.4 s left of the blink, so the blink's
    // end step would have shown its effect by now.
    stepSeconds(1.0f);
    EXPECT_TRUE(t->isEliminated());
    EXPECT_FALSE(t->isVisible());
}

TEST_F(StarTest, BlinkEndsAtRest) {
    Star* t = tile();
    t->state = StarState::BLINK;
    t->updatePosition();
    // 51 frames, three short of the 54 that 0.9 s takes; the next wait ends at frame 57.
    stepSeconds(0.85f);
    EXPECT_EQ(t->state, StarState::BLINKING);
    stepSeconds(0.1f);
    EXPECT_EQ(t->state, StarState::STOP);
    EXPECT_TRUE(t->isVisible());
}

TEST_F(StarTest, ReshuffleGathersRecoloursAndReturns) {
    Star* t = tile(Star::GREEN);
    t->setPosition(eng::Vec2(40, 500));
    srand48(99);
    int expected = static_cast<int>(lrand48() % 5);
    // Seeding again replays the sequence, so the tile's own draw must be the first one after this
    // line. Any other lrand48 call in between would shift the expected colour.
    srand48(99);
    t->state = StarState::REARRANGE;
    t->updatePosition();
    stepSeconds(0.5f);
    // The gathering point is (240, 240), reached after 0.5 s wherever the tile started.
    EXPECT_NEAR(t->getPositionX(), 240.0f, 1e-3);
    EXPECT_NEAR(t->getPositionY(), 240.0f, 1e-3);
    stepSeconds(0.52f);
    EXPECT_EQ(t->color, expected);
    EXPECT_TRUE(t->isFrameDisplayed(Star::getSpriteFrame(t->color)));
    stepSeconds(0.5f);
    EXPECT_EQ(t->state, StarState::STOP);
    // No destination was set, so the tile returns to the place it held when the reshuffle began.
    EXPECT_EQ(t->getPosition(), eng::Vec2(40, 500));
}
