// A screen left alone allocates nothing: the real app on the headless host,
// drawing through a renderer that keeps its frame (as the desktop does, so
// the frame comparison runs too), with every heap allocation of the main
// thread counted frame by frame. Covers the still menu with its shop icon
// animating, and the game screen left alone: the count-ups ending, the
// daily-reset timer, the idle hint starting (twice) and running.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "alloc/AllocCounter.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "play/GamePlay.h"

namespace {

class IdleFrames : public GamePlay {
protected:
    void SetUp() override {
        GamePlay::SetUp();
        if (HasFatalFailure()) return;
        renderer.setKeptFrame(true);
        eng::attachRenderer(*director(), &renderer);
    }
    void TearDown() override {
        eng::attachRenderer(*director(), nullptr);
        GamePlay::TearDown();
    }

    // Steps `seconds` of frames, counting each frame's allocations (the
    // host's frame pass and the fixture's clock; the bridge has nothing to
    // deliver). Every frame that allocates fails the test; the first few
    // tell the call stacks of their allocations. False when any allocated.
    bool framesAllocateNothing(float seconds, const char* what) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        int allocating = 0;
        for (int i = 0; i < frames; ++i) {
            uint64_t n = 0;
            {
                alloccount::Scope count(true);
                clock.advanceSeconds(eng::HeadlessHost::DEFAULT_DT);
                host->step(eng::HeadlessHost::DEFAULT_DT);
                n = count.count();
            }
            if (n == 0) continue;
            if (++allocating <= kFramesTold)
                ADD_FAILURE() << what << ": frame " << i << " of " << frames << " (director frame "
                              << director()->getTotalFrames() << ") made " << n
                              << " heap allocations:\n"
                              << alloccount::describe();
        }
        EXPECT_EQ(allocating, 0) << what << ": frames that allocated, of " << frames;
        return allocating == 0;
    }
    static constexpr int kFramesTold = 4;

    // A tile with no neighbour of its colour: tapping it pops nothing.
    static bool loneTile(int& row, int& col) {
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* t = liveTile(r, c);
                if (!t) continue;
                bool partner = false;
                for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    Star* n = liveTile(r + dr, c + dc);
                    partner = partner || (n && n->color == t->color);
                }
                if (!partner) {
                    row = r;
                    col = c;
                    return true;
                }
            }
        return false;
    }

    bool hintShown() const { return board() && !board()->messSet.empty(); }

    eng::Renderer renderer{eng::Renderer::Backend::Null};
};

TEST_F(IdleFrames, StillMenuAllocatesNothing) {
    // The day's first launch makes the day's tasks and saves them, 5 s in:
    // work, not an idle frame. A later launch on the same day finds them.
    play(6.0f);
    relaunch();
    ASSERT_NE(menu(), nullptr);
    play(2.5f);  // the panel and its buttons have come in
    // Three cycles of the shop icon's 2.12 s animation, and the daily
    // reset's timer 5 s after the menu opened.
    framesAllocateNothing(6.5f, "the still menu");
}

TEST_F(IdleFrames, GameScreenLeftAloneAllocatesNothingWithTheHint) {
    startNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(hintShown());
    // From a board at rest through the hint's start (5 s idle), and on
    // while it runs, past the daily-reset timer's runs.
    ASSERT_TRUE(framesAllocateNothing(8.0f, "the game screen before and as the hint starts"));
    ASSERT_TRUE(hintShown()) << "the hint never started";

    // A tap on a tile without a partner ends the hint and pops nothing
    // (that frame is a player's, not counted); left alone again, the next
    // hint starts without allocating.
    int row = -1, col = -1;
    ASSERT_TRUE(loneTile(row, col)) << "no lone tile on " << boardText();
    const std::string before = boardText();
    tapCell(row, col);
    ASSERT_TRUE(playUntil([this] { return inPlay() && !hintShown(); }, 1)) << describe();
    ASSERT_EQ(boardText(), before);
    ASSERT_TRUE(framesAllocateNothing(8.0f, "the game screen as the hint starts again"));
    EXPECT_TRUE(hintShown()) << "the hint did not come back";
}

}  // namespace
