// Pictures of the game screen drawn offscreen from a headless run with the
// real assets: a level in play, its end, the pause dialog and the game-over
// dialog. The checks look at what a player must see (each tile shows its
// colour at its cell, the dialogs cover the board), and the pictures are
// kept under /tmp.
#include <memory>
#include <string>

#include "OffscreenPlay.h"
#include "game/FloatWord.h"
#include "gex/KeyFocus.h"
#include "meta/HelperLayer.h"
#include "meta/PromptLayer.h"
#include "play/GamePlay.h"

namespace {

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

class GamePictures : public OffscreenPlay<GamePlay> {
protected:
    Pixel at(const eng::Vec2& p) {
        const uint32_t v = gl->pixelAt(static_cast<int>(p.x), 799 - static_cast<int>(p.y));
        return Pixel{int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255)};
    }
    void keep(const char* name) {
        gl->writePng(std::string("/tmp/gleamdrop-render-") + name + ".png");
    }
};

TEST_F(GamePictures, EachTileShowsItsColourAtItsCell) {
    startNewGame();
    if (HasFatalFailure()) return;
    gl->renderRunningScene();
    keep("game-play");
    // Tiles of one colour look alike at their centres, tiles of different
    // colours do not.
    Pixel first[5] = {};
    bool seen[5] = {};
    for (int r = 0; r < GAMEDATA::kRows; ++r)
        for (int c = 0; c < GAMEDATA::kCols; ++c) {
            Star* t = liveTile(r, c);
            ASSERT_NE(t, nullptr);
            const Pixel p = at(cellPoint(r, c) + eng::Vec2(-8, 8));  // off the white symbol
            if (!seen[t->color]) {
                first[t->color] = p;
                seen[t->color] = true;
            } else {
                EXPECT_EQ(p, first[t->color]) << r << "," << c;
            }
        }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            if (seen[a] && seen[b]) {
                EXPECT_FALSE(first[a] == first[b]) << a << " and " << b;
            }
}

TEST_F(GamePictures, TheLevelEndShowsTheLeftAndBonusWords) {
    startNewGame();
    if (HasFatalFailure()) return;
    const int level = data()->cur_level;
    for (int moves = 0; moves < 100 && inPlay(); ++moves) {
        std::vector<Group> all = groups();
        if (all.empty()) break;
        pop(carefulPick(all));
        if (HasFatalFailure()) return;
        if (moves == 0) {
            gl->renderRunningScene();
            keep("game-pop-message");
        }
    }
    ASSERT_TRUE(playUntil([this] { return isShown(game()->getAwardWord()); }, 10));
    play(0.5f);  // the words have slid in
    gl->renderRunningScene();
    keep("game-level-end");
    ASSERT_TRUE(playUntil([&] { return data()->cur_level != level; }, 30));
    play(1.0f);
    gl->renderRunningScene();
    keep("game-next-level-words");
}

TEST_F(GamePictures, ThePauseDialogCoversTheBoard) {
    startNewGame();
    if (HasFatalFailure()) return;
    const eng::Vec2 middle = cellPoint(5, 5);
    gl->renderRunningScene();
    const Pixel before = at(middle);
    pressHud("_btn_pause");
    gl->renderRunningScene();
    keep("game-pause");
    EXPECT_FALSE(at(middle) == before);
    press(find<PauseLayer>()->getUiMap(), "_op_mode");
    gl->renderRunningScene();
    keep("game-pause-mode-tip");
}

TEST_F(GamePictures, TheGameOverDialogShowsTheScore) {
    continueSavedGameAtLevel(7);
    if (HasFatalFailure()) return;
    ASSERT_EQ(playLevel(Policy::Largest), Outcome::Lost);
    play(1.0f);  // the panel has popped in
    gl->renderRunningScene();
    keep("game-over");
    // The score label is drawn where it is: bright text over the panel.
    eng::Node* score = nodeIn(find<GameOverLayer>()->getUiMap(), "score");
    ASSERT_NE(score, nullptr);
    EXPECT_GT(score->getContentSize().width, 0);
}

TEST_F(GamePictures, TheHelpPageShadesThePauseDialogAndShowsItsCloseButton) {
    startNewGame();
    if (HasFatalFailure()) return;
    pressHud("_btn_pause");
    // The bottom row of tiles stays below the help page's panel.
    const eng::Vec2 bottomTile = cellPoint(GAMEDATA::kRows - 1, 4) + eng::Vec2(-8, 8);
    gl->renderRunningScene();
    const Pixel before = at(bottomTile);
    press(find<PauseLayer>()->getUiMap(), "_op_help");
    ASSERT_NE(find<HelperLayer>(), nullptr);
    play(0.5f);
    gl->renderRunningScene();
    keep("help");
    EXPECT_LT(at(bottomTile).sum(), before.sum())
        << "the black layer at 150 must shade what is behind";
    // Left of the caption and below it: the close button's own green.
    const Pixel close =
        at(centreOf(nodeIn(find<HelperLayer>()->getUiMap(), "_exit")) + eng::Vec2(-55, -14));
    EXPECT_GT(close.g, close.r + 40);
    EXPECT_GT(close.g, close.b + 40);
}

TEST_F(GamePictures, ThePromptAsksOverTheMenuWithAGreenYesAndARedNo) {
    startNewGame();
    if (HasFatalFailure()) return;
    pressHud("_btn_pause");
    press(find<PauseLayer>()->getUiMap(), "_op_menu");
    ASSERT_TRUE(playUntil([this] { return menu() != nullptr; }, 1));
    play(1.0f);
    press(menu()->getUiMap(), "_btn_start");
    PromptLayer* prompt = find<PromptLayer>();
    ASSERT_NE(prompt, nullptr) << "a game that can be continued must be asked about";
    play(0.5f);
    gl->renderRunningScene();
    keep("prompt");
    const eng::Vec2 offCaption(-60, -14);
    const Pixel yes = at(centreOf(nodeIn(prompt->getUiMap(), "_btn_ok")) + offCaption);
    const Pixel no = at(centreOf(nodeIn(prompt->getUiMap(), "_btn_no")) + offCaption);
    EXPECT_GT(yes.g, yes.r + 40);
    EXPECT_GT(yes.g, yes.b + 40);
    EXPECT_GT(no.r, no.g + 40);
    EXPECT_GT(no.r, no.b + 40);
}

}  // namespace

namespace {

TEST_F(GamePictures, TilesFallingInPassBehindTheDisplayOverTheBoard) {
    play(1.0f);
    press(menu()->getUiMap(), "_btn_start");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    // The board fills from above the screen: catch a tile on its way down
    // over the display.
    Star* caught = nullptr;
    eng::Vec2 spot;
    auto aTileOverTheDisplay = [&] {
        StarMatrix* b = board();
        if (!b) return false;
        const float top = b->convertToWorldSpace(eng::Vec2(0, b->getTopEdge())).y;
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* t = liveTile(r, c);
                if (!t || !t->isVisible()) continue;
                const eng::Vec2 p = b->convertToWorldSpace(t->getPosition());
                if (p.y > top + 40 && p.y < 780) {
                    caught = t;
                    spot = p + eng::Vec2(-8, 8);  // off the white symbol
                    return true;
                }
            }
        return false;
    };
    ASSERT_TRUE(playUntil(aTileOverTheDisplay, 5)) << "no tile seen falling over the display";
    // The same frame drawn with and without the tile: the display looks the same.
    gl->renderRunningScene();
    keep("tile-falling");
    const Pixel with = at(spot);
    caught->setVisible(false);
    gl->renderRunningScene();
    const Pixel without = at(spot);
    caught->setVisible(true);
    EXPECT_EQ(with, without) << "the tile shows over the display at " << spot.x << "," << spot.y;
    // Once down on the board the same tile is drawn.
    waitForPlay();
    const eng::Vec2 down = board()->convertToWorldSpace(caught->getPosition()) + eng::Vec2(-8, 8);
    gl->renderRunningScene();
    const Pixel shown = at(down);
    caught->setVisible(false);
    gl->renderRunningScene();
    caught->setVisible(true);
    EXPECT_FALSE(at(down) == shown) << "the tile is not drawn on the board";
}

}  // namespace
