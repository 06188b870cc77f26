// The texts over the board: the group message and the two level-end words.
#include <functional>
#include <string>

#include "GamePlay.h"
#include "data/Config.h"
#include "game/FloatWord.h"
#include "game/GameTexts.h"

namespace {

using GameWords = GamePlay;

// Checks the wording, placement and timing of the labels over the board, mostly by starting a game
// and calling the game layer's show and refresh methods directly. The BonusWord cases instead play
// a whole level and read the bonus text the game itself puts up first. The last case acts while
// the start words are still running, before there is a board.
TEST_F(GameWords, StartHiddenWhereTheyBelong) {
    startNewGame();
    if (HasFatalFailure()) return;
    GameLayer* g = game();
    EXPECT_EQ(g->getLinkLabel()->getLocalZOrder(), GameLayer::kZLinkLabel);
    EXPECT_EQ(g->getLinkLabel()->getPosition(), eng::Vec2(240, 550));
    EXPECT_EQ(g->getLinkLabel()->getString(), "");
    for (FloatWord* w : {g->getLeftWord(), g->getAwardWord()}) {
        EXPECT_EQ(w->getLocalZOrder(), GameLayer::kZLeftWords);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->getLabel()->getPositionX(), 480);
    }
    EXPECT_EQ(g->getLeftWord()->getStart().y, 250);
    EXPECT_EQ(g->getAwardWord()->getStart().y, 400);
    EXPECT_EQ(g->getLeftWord()->getLabel()->getString(), "Left:0 tiles");
    EXPECT_EQ(g->getAwardWord()->getLabel()->getString(), "Bonus:0 pts");
}

TEST_F(GameWords, TheGroupMessagePopsInStaysAndHides) {
    startNewGame();
    if (HasFatalFailure()) return;
    eng::LabelBMFont* label = game()->getLinkLabel();
    game()->showLinkNum(4);
    // A group of n tiles is worth 5 * n * n points, so 4 tiles give 5 * 16 = 80.
    EXPECT_EQ(label->getString(), "4 tiles:80 pts");
    EXPECT_EQ(label->getScale(), 0.0f);
    // Sampled at 0.1 s (growing), 0.25 s (full size), 0.65 s (still up) and 0.75 s (gone), so the
    // timed hide falls between the last two.
    play(0.1f);
    EXPECT_TRUE(label->isVisible());
    EXPECT_GT(label->getScale(), 0.0f);
    EXPECT_LT(label->getScale(), 1.0f);
    play(0.15f);
    EXPECT_EQ(label->getScale(), 1.0f);
    play(0.4f);
    EXPECT_TRUE(label->isVisible());
    play(0.1f);
    EXPECT_FALSE(label->isVisible());

    // A negative count selects the refusal text instead of a tile count and points.
    game()->showLinkNum(-3);
    EXPECT_EQ(label->getString(), "Not enough!");
    play(0.3f);
    EXPECT_TRUE(label->isVisible());
    // Only 0.3 s in, when the message above was still standing, so this shows the explicit hide
    // works without waiting for the timed one.
    game()->hideLinkNum();
    EXPECT_FALSE(label->isVisible());
}

// The words over the board are short phrases; wrapped, they stacked their
// words over the combo banner and the top rows.
TEST_F(GameWords, EveryMessageStandsOnOneLineAcrossTheScreen) {
    startNewGame();
    if (HasFatalFailure()) return;
    GameLayer* g = game();
    struct Case {
        std::function<void()> show;
        eng::LabelBMFont* label;
    };
    // The extremes matter here: 100 is every cell of the 10 by 10 board, and the award call with
    // the table size minus one shows entry 0.
    const Case cases[] = {
        {[g] { g->showLinkNum(2); }, g->getLinkLabel()},
        {[g] { g->showLinkNum(100); }, g->getLinkLabel()},
        {[g] { g->showLinkNum(-3); }, g->getLinkLabel()},
        {[g] { g->refreshLeftNum(0.2f, 100); }, g->getLeftWord()->getLabel()},
        {[g] { g->refreshAwardScore(0.2f, Config::getInstance()->getSizeAwardScore() - 1); },
         g->getAwardWord()->getLabel()},
    };
    for (const Case& c : cases) {
        c.show();
        EXPECT_EQ(c.label->getLineCount(), 1u) << c.label->getString();
        EXPECT_LE(c.label->getContentSize().width, 480.0f) << c.label->getString();
    }
}

TEST_F(GameWords, TheBonusWordReadsTheAwardTableFromItsEnd) {
    startNewGame();
    if (HasFatalFailure()) return;
    Config* config = Config::getInstance();
    const int n = config->getSizeAwardScore();
    // The expected texts below hold only for a ten-entry table, so a change of size stops the test
    // here.
    ASSERT_EQ(n, 10);
    struct Case {
        int k;
        const char* shown;
    };
    // The entry read is n - 1 - k: k = 9 gives entry 0, k = 8 entry 1 and k = 0 entry 9. k = 10
    // gives -1 and k = -1 gives 10, both outside the table, and these show 0 points.
    const Case cases[] = {
        {n - 1, "Bonus:2000 pts"},                        // entry 0
        {n - 2, "Bonus:1900 pts"}, {0, "Bonus:100 pts"},  // the last entry
        {n, "Bonus:0 pts"},                               // before the table
        {-1, "Bonus:0 pts"},                              // past it
    };
    for (const Case& c : cases) {
        game()->refreshAwardScore(0.2f, c.k);
        EXPECT_EQ(game()->getAwardWord()->getLabel()->getString(), c.shown) << c.k;
    }
    game()->refreshLeftNum(0.2f, 7);
    EXPECT_EQ(game()->getLeftWord()->getLabel()->getString(), "Left:7 tiles");
}

class BonusWord : public GamePlay {
protected:
    // Plays the level out by popping the largest group each time, then returns the bonus text from
    // the first frame that shows the word. It returns a value, so it can't use ASSERT itself; it
    // checks for fatal failures after each helper and returns an empty string.
    std::string firstShown(bool resetted) {
        startNewGame();
        if (HasFatalFailure()) return "";
        // Must be set before the level ends, because the bonus word's starting value depends on
        // it: 2000 when false, 2500 when true.
        data()->has_Resetted = resetted;
        for (int moves = 0; moves < 100 && inPlay(); ++moves) {
            std::vector<Group> all = groups();
            if (all.empty()) break;
            const Group* pick = &all[0];
            // The strict comparison keeps the earliest group in row order on a tie. pick points
            // into all, which outlives the pop below.
            for (const Group& g : all)
                if (g.size > pick->size) pick = &g;
            pop(*pick);
            if (HasFatalFailure()) return "";
        }
        // playUntil tests its condition before every step, so it stops before the bonus text can
        // count on from its first value.
        EXPECT_TRUE(playUntil([&] { return isShown(game()->getAwardWord()); }, 10));
        EXPECT_EQ(game()->getLeftWord()->getLabel()->getString(),
                  getLeftText(board()->getLeftStarNum()));
        return game()->getAwardWord()->getLabel()->getString();
    }
};

TEST_F(BonusWord, StartsAtTheFirstTableEntry) {
    EXPECT_EQ(firstShown(false), "Bonus:2000 pts");
}

TEST_F(BonusWord, AfterAContinueStartsAt2500) {
    EXPECT_EQ(firstShown(true), "Bonus:2500 pts");
}

TEST_F(GameWords, DroppingATwoTapSelectionBeforeTheBoardExistsDoesNothing) {
    play(1.0f);
    press(menu()->getUiMap(), "_btn_start");
    ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
    ASSERT_EQ(board(), nullptr);
    // The board is still null during the start words, so this call has no selection to drop; the
    // wait after it proves that the board still arrives and becomes playable.
    game()->cancelSelectWithChangePopMode();
    waitForPlay();
}

}  // namespace
