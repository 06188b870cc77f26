// The game screen left alone tells the host how long it may sleep: until
// the hint is due while the board waits, through the pause of each beat
// while the hint plays. A host that sleeps that long and steps the time that
// passed sees the hint, a tap and the saves when a host stepping every frame
// would.
#include <algorithm>
#include <cmath>

#include "GamePlay.h"
#include "board/BoardTuning.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class QuietGameScreen : public GamePlay {
protected:
    double wait() const { return director()->getTimeToNextFrame(); }
    // One pass of a sleeping host's loop: the whole wait (at least a frame).
    double sleepStep() {
        const double dt = std::max(wait(), kFrame);
        stepFrame(static_cast<float>(dt));
        return dt;
    }
};

TEST_F(QuietGameScreen, ABoardAtRestSleepsUntilTheHintWhichStartsOnTheTickItWouldHave) {
    startNewGame();
    if (HasFatalFailure()) return;
    const double idle = BoardTuning::maxMess() / 1000.0;
    // waitForPlay stepped a frame of play: the rest of the idle time is left.
    EXPECT_NEAR(wait(), idle - game()->getMessTime(), 1e-4);
    EXPECT_GT(wait(), idle - 0.1);
    // The tick at the end of the wait counts the time; the next one sees it
    // reached and starts the hint, as the tick after the crossing does when
    // every frame is stepped.
    stepFrame(static_cast<float>(wait()));
    EXPECT_TRUE(board()->messSet.empty());
    EXPECT_EQ(wait(), 0);
    stepFrame();
    EXPECT_EQ(board()->state, MatrixState::MESS);
    EXPECT_GE(board()->messSet.size(), 2u);
}

TEST_F(QuietGameScreen, TheHintSleepsThroughItsPausesOnlyAndATapWakesTheBoard) {
    startNewGame();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(playUntil([this] { return board()->state == MatrixState::MESS; }, 6));
    stepFrame();  // the tiles start the animation
    // Eight beats of 0.8 s: 0.52 s of scaling, then a pause of 0.28 s.
    const double beats = 8, beat = 0.8, pause = 0.28;
    double t = 0, slept = 0;
    int steps = 0;
    while (t < beats * beat - 1e-9) {
        const double w = wait();
        ASSERT_FALSE(std::isinf(w)) << "the hint never ends on its own: it must keep waking";
        const double dt = sleepStep();
        t += dt;
        ++steps;
        if (w > kFrame) slept += w;
    }
    EXPECT_EQ(board()->state, MatrixState::MESS);
    EXPECT_GT(slept, beats * (pause - 2 * kFrame));
    EXPECT_LT(slept, beats * pause + kFrame);
    EXPECT_LT(steps, static_cast<int>(beats * beat / kFrame * 0.8));

    // A tap on a tile of the hint wakes the board at once and stops it.
    const Star* hinted = *board()->messSet.begin();
    const int row = hinted->row, col = hinted->col;
    host->tap(cellPoint(row, col));
    EXPECT_EQ(wait(), 0);
    stepFrame();
    EXPECT_TRUE(board()->messSet.empty());
    // The pop falls, lands, counts and is saved before the screen sleeps
    // again, until the idle time (counted since the board took touches
    // again) reaches the hint's.
    ASSERT_TRUE(playUntil([this] { return wait() > 1; }, 10)) << describe();
    EXPECT_TRUE(inPlay()) << describe();
    EXPECT_FALSE(board()->isScoring());
    EXPECT_EQ(hud("_curScore"), std::to_string(data()->cur_score));
    EXPECT_NEAR(wait(), BoardTuning::maxMess() / 1000.0 - game()->getMessTime(), 1e-4);
}

}  // namespace
