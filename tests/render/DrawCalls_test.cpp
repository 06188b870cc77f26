// Draw calls of whole frames drawn offscreen from a headless run with the
// real assets: the menu, the game screen at rest, every frame of a
// 100-tile pop (a board of one colour: its sparks, hearts and score words)
// and of the level-end bonus that follows, up to the next board in play.
// Sprites, glyphs, digits and particles share the atlas texture and the
// premultiplied blend, so a screen is a few draw calls whatever moves on it.
// The same frames drawn with one draw call per node give the same pixels.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenPlay.h"
#include "engine/scene/ParticleSystem.h"
#include "play/GamePlay.h"

namespace {

constexpr unsigned kStillScreen = 6;  // a menu or a board at rest
constexpr unsigned kBusyScreen = 12;  // a 100-tile pop and the level end after it

class DrawCalls : public OffscreenPlay<GamePlay> {
protected:
    // Draws the running scene whole; its draw calls.
    unsigned draw() {
        gl->renderRunningScene();
        return gl->renderer().stats().drawCalls;
    }
    // Every tile of the board in play turns green: one group of 100.
    void paintTheBoardGreen() {
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* t = liveTile(r, c);
                ASSERT_NE(t, nullptr);
                t->color = Star::GREEN;
                t->setSpriteFrame(Star::getSpriteFrame(Star::GREEN));
            }
        stepFrame();
    }

    struct Phase {
        unsigned most = 0;
        int frames = 0;
        int busiest = 0;  // frame index of `most`
        std::vector<unsigned> calls;
        void add(unsigned n) {
            if (n > most) {
                most = n;
                busiest = frames;
            }
            calls.push_back(n);
            ++frames;
        }
        unsigned median() const {
            std::vector<unsigned> v = calls;
            if (v.empty()) return 0;
            std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
            return v[v.size() / 2];
        }
    };
};

TEST_F(DrawCalls, WholeFramesOfTheMenuAndTheGameScreenAreFew) {
    play(3.0f);  // the menu's buttons, mascot and icons are in
    const unsigned menuCalls = draw();
    startNewGame();
    if (HasFatalFailure()) return;
    const unsigned gameCalls = draw();
    std::printf("draw calls, whole frame: menu %u, game screen %u\n", menuCalls, gameCalls);
    RecordProperty("menu", int(menuCalls));
    RecordProperty("game", int(gameCalls));
    EXPECT_LE(menuCalls, kStillScreen);
    EXPECT_LE(gameCalls, kStillScreen);
}

TEST_F(DrawCalls, AHundredTilePopAndTheLevelEndAfterItStayFew) {
    startNewGame();
    if (HasFatalFailure()) return;
    paintTheBoardGreen();
    if (HasFatalFailure()) return;
    const int level = data()->cur_level;
    tapCell(5, 5);
    Phase pop, levelEnd;
    // The pop: from the tap until its last spark and heart are gone.
    bool sparked = false;
    ASSERT_TRUE(playUntil(
        [&] {
            pop.add(draw());
            const bool sparks = !findAll<eng::ParticleSystem>().empty();
            sparked = sparked || sparks;
            return sparked && !sparks;
        },
        10));
    // The bonus, the words and the next board falling in, until it rests.
    ASSERT_TRUE(playUntil(
        [&] {
            levelEnd.add(draw());
            return data()->cur_level != level && inPlay();
        },
        30));
    std::printf(
        "draw calls, 100-tile pop: max %u (frame %d), median %u over %d frames; "
        "level end: max %u (frame %d), median %u over %d frames\n",
        pop.most, pop.busiest, pop.median(), pop.frames, levelEnd.most, levelEnd.busiest,
        levelEnd.median(), levelEnd.frames);
    RecordProperty("pop_max", int(pop.most));
    RecordProperty("level_end_max", int(levelEnd.most));
    EXPECT_GT(pop.frames, 30) << "the pop was over too soon to be a 100-tile pop";
    EXPECT_LE(pop.most, kBusyScreen);
    EXPECT_LE(levelEnd.most, kBusyScreen);
}

TEST_F(DrawCalls, MergedDrawingGivesTheSamePixelsAsADrawCallPerNode) {
    play(3.0f);
    struct Shot {
        const char* what;
        std::vector<uint8_t> merged, apart;
        unsigned mergedCalls = 0, apartCalls = 0;
    };
    std::vector<Shot> shots;
    auto shoot = [&](const char* what) {
        Shot s{what, {}, {}};
        s.mergedCalls = draw();
        s.merged = gl->readPixels();
        gl->renderer().setMergeBatches(false);
        s.apartCalls = draw();
        s.apart = gl->readPixels();
        gl->renderer().setMergeBatches(true);
        shots.push_back(std::move(s));
    };
    shoot("menu");
    startNewGame();
    if (HasFatalFailure()) return;
    shoot("board at rest");
    paintTheBoardGreen();
    if (HasFatalFailure()) return;
    tapCell(5, 5);
    play(0.5f);  // tiles popping with their sparks, hearts and words
    shoot("pop");
    ASSERT_TRUE(playUntil([&] { return levelOver(); }, 10));
    play(4.5f);  // the next board falling in behind the display
    shoot("next board");
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.what);
        ASSERT_FALSE(s.merged.empty());
        EXPECT_LT(s.mergedCalls, s.apartCalls);
        ASSERT_EQ(s.merged.size(), s.apart.size());
        size_t differing = 0;
        for (size_t i = 0; i < s.merged.size(); ++i) differing += s.merged[i] != s.apart[i];
        EXPECT_EQ(differing, 0u) << "bytes of " << s.merged.size() << " differ (" << s.mergedCalls
                                 << " draw calls merged, " << s.apartCalls << " apart)";
    }
    EXPECT_GT(shots[2].apartCalls, 100u) << "the pop drew fewer nodes than a 100-tile pop does";
}

}  // namespace
