// A screen left alone allocates nothing: the real app on the headless host,
// drawing through a renderer that keeps its frame (as the desktop does, so
// the frame comparison runs too), with every heap allocation of the main
// thread counted frame by frame. Covers the still menu with its shop icon
// animating and its daily-reset timer, and the game screen left alone on a
// new board and after a pop: the idle hint starting and running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "alloc/AllocCounter.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "gex/Motion.h"
#include "hosts/headless/OffscreenGL.h"
#include "play/GamePlay.h"

namespace {

// Which renderer the frames are drawn through.
enum class Drawing {
    Null,     // the renderer's own work (batching, the frame comparison), no GL
    GLES2,    // an offscreen context: the GL calls too (the driver's own work is not counted)
    Software  // the renderer's own rasteriser: every pixel it draws counts
};

const char* nameOf(Drawing d) {
    switch (d) {
        case Drawing::Null:
            return "NullRenderer";
        case Drawing::GLES2:
            return "GLES2";
        case Drawing::Software:
            return "Software";
    }
    return "?";
}

void PrintTo(Drawing d, std::ostream* os) {
    *os << nameOf(d);
}

class IdleFrames : public GamePlay, public ::testing::WithParamInterface<Drawing> {
protected:
    void SetUp() override {
        GamePlay::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam() == Drawing::GLES2) {
            std::string why;
            gl = eng::OffscreenGL::createBare(480, 800, &why);
            if (!gl) GTEST_SKIP() << why;
            renderer = std::make_unique<eng::Renderer>(eng::Renderer::Backend::GLES2);
            // As the desktop draws: into a framebuffer that keeps its pixels.
            renderer->setKeptInFramebuffer(true);
            // The GL driver's allocations are its own (a phone's driver is
            // another); the game's GL calls count.
            alloccount::setForeignLibraries(kDriverLibraries, std::size(kDriverLibraries));
        } else {
            renderer = std::make_unique<eng::Renderer>(GetParam() == Drawing::Software
                                                           ? eng::Renderer::Backend::Software
                                                           : eng::Renderer::Backend::Null);
        }
        renderer->setKeptFrame(true);
        eng::attachRenderer(*director(), renderer.get());
    }
    void TearDown() override {
        alloccount::setForeignLibraries(nullptr, 0);
        if (driverAllocations)
            std::printf("(the GL driver allocated %llu times in those frames; not counted)\n",
                        static_cast<unsigned long long>(driverAllocations));
        eng::attachRenderer(*director(), nullptr);
        renderer.reset();
        gl.reset();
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
                // A host's loop asks how long it may sleep before each frame.
                static_cast<void>(director()->getTimeToNextFrame());
                clock.advanceSeconds(eng::HeadlessHost::DEFAULT_DT);
                host->step(eng::HeadlessHost::DEFAULT_DT);
                n = count.count();
                driverAllocations += alloccount::foreignCount();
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

    bool hintShown() const { return board() && !board()->messSet.empty(); }

    static constexpr const char* kDriverLibraries[] = {
        "/dri/", "libEGL", "libGLES", "libGLX", "libGL.so", "libglapi", "libLLVM", "libgallium"};
    std::unique_ptr<eng::OffscreenGL> gl;
    std::unique_ptr<eng::Renderer> renderer;
    uint64_t driverAllocations = 0;
};

TEST_P(IdleFrames, StillMenuAllocatesNothing) {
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

TEST_P(IdleFrames, GameScreenLeftAloneAllocatesNothingWithTheHint) {
    startNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(hintShown());
    // From a board at rest through the hint's start (5 s idle), and on
    // while it runs, past the daily-reset timer's runs.
    ASSERT_TRUE(framesAllocateNothing(8.0f, "the game screen before and as the hint starts"));
    ASSERT_TRUE(hintShown()) << "the hint never started";

    // A pop ends the hint; once its score labels have landed and counted
    // up (those frames are the pop's, not counted) the screen is left alone
    // again, and the next hint starts without allocating.
    std::vector<Group> all = groups();
    ASSERT_FALSE(all.empty());
    pop(*std::max_element(all.begin(), all.end(),
                          [](const Group& a, const Group& b) { return a.size < b.size; }));
    ASSERT_FALSE(HasFatalFailure());
    play(3.0f);
    ASSERT_TRUE(inPlay()) << describe();
    ASSERT_FALSE(hintShown());
    ASSERT_TRUE(framesAllocateNothing(8.0f, "the game screen as the hint starts again"));
    EXPECT_TRUE(hintShown()) << "the hint did not come back";
}

TEST_P(IdleFrames, AHintOverTheWholeBoardAllocatesNothing) {
    startNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // Every tile one colour: the hint's group is all hundred tiles.
    for (int r = 0; r < GAMEDATA::kRows; ++r)
        for (int c = 0; c < GAMEDATA::kCols; ++c)
            if (Star* t = liveTile(r, c)) {
                t->color = Star::GREEN;
                t->setSpriteFrame(Star::getSpriteFrame(Star::GREEN));
            }
    ASSERT_TRUE(framesAllocateNothing(6.0f, "a hint over the whole board"));
    ASSERT_TRUE(hintShown()) << "the hint never started";
    EXPECT_EQ(board()->messSet.size(), size_t(GAMEDATA::kRows * GAMEDATA::kCols));
}

TEST_P(IdleFrames, DialogsAndToolsLeftAloneAllocateNothing) {
    struct Case {
        const char* what;
        enum { Menu, Game, GameWithHint } screen;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the pause dialog over the game", Case::Game, [this] { pressHud("_btn_pause"); }},
        {"the hammer waiting for its tile", Case::Game, [this] { pressHud("_item_hammer"); }},
        // The hint comes 5 s after the board came to rest, inside the count.
        {"the hint held still with reduced motion", Case::GameWithHint,
         [] { gex::setMotionReduced(true); }},
        {"the task dialog over the menu", Case::Menu,
         [this] { press(menu()->getUiMap(), "_menu_quest"); }},
        {"the shop dialog over the menu", Case::Menu,
         [this] { press(menu()->getUiMap(), "_btn_shop"); }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            // Each case on a fresh install.
            quit();
            std::filesystem::remove_all(settingsFolder);
            std::filesystem::create_directory(settingsFolder);
            launch();
        }
        first = false;
        eng::attachRenderer(*director(), renderer.get());
        renderer->invalidateKeptFrame();
        if (c.screen == Case::Menu) {
            // Past the menu's daily reset, which saves on a new day.
            play(6.0f);
        } else {
            startNewGame();
            if (HasFatalFailure()) return;
        }
        c.open();
        play(2.0f);
        framesAllocateNothing(5.0f, c.what);
        if (c.screen == Case::GameWithHint) {
            EXPECT_TRUE(hintShown()) << "the hint never started";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drawn, IdleFrames,
                         ::testing::Values(Drawing::Null, Drawing::GLES2, Drawing::Software),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                             return nameOf(info.param);
                         });

}  // namespace
