// The help's pages turned by dragging, and the local answers to the menu's
// Ranks and Games buttons with the figures of games played here.
#include <algorithm>
#include <string>
#include <vector>

#include "GamePlay.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "gex/PageView.h"
#include "gex/ScrollView.h"
#include "gex/Utils.h"
#include "meta/HelperLayer.h"
#include "meta/RecordsLayer.h"

namespace {

class Records : public GamePlay {
protected:
    // A finger dragged sideways by dx from p, in small steps a frame apart,
    // held still before it lets go (no flick), then the page settles.
    void swipe(eng::Vec2 p, float dx) {
        host->touchDown(p);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            host->touchMove(p + eng::Vec2(dx * i / steps, 0));
            stepFrame();
        }
        host->touchMove(p + eng::Vec2(dx, 0));
        host->touchUp(p + eng::Vec2(dx, 0));
        play(0.5f);
    }
    // Which page dot is lit, as "o.." for the first of three.
    static std::string dots(gex::PageView* pages) {
        std::string s;
        for (eng::Sprite* dot : pages->getPageDots())
            s += dot->getSpriteFrame() == gex::safeSpriteFrame("dot_on.png") ? 'o' : '.';
        return s;
    }

    struct Played {
        int tiles = 0, largest = 0;
        std::string score;
        int level = 0;  // 1-based, where it ended
    };
    // Pops groups until the level ends, as a careful player (who passes
    // level 1) or by the largest group, counting what it popped.
    void popLevel(Played& p, bool careful) {
        for (int moves = 0; moves < 100 && inPlay(); ++moves) {
            std::vector<Group> all = groups();
            if (all.empty()) break;
            Group pick = careful ? carefulPick(all) : all[0];
            if (!careful)
                for (const Group& g : all)
                    if (g.size > pick.size) pick = g;
            p.tiles += pick.size;
            p.largest = std::max(p.largest, pick.size);
            pop(pick);
            if (HasFatalFailure()) return;
        }
    }
    // A game from the menu: level 1 played and passed; then, as a player
    // who comes back to a saved game at level `farLevel` (0-based) with few
    // points, continued after a restart and lost there. Ends on the
    // game-over dialog.
    Played playGame(int farLevel) {
        Played p;
        // A fresh process: the first board is the one the seed gives, which
        // the careful player is known to pass.
        relaunch();
        startNewGame();
        if (HasFatalFailure()) return p;
        popLevel(p, true);
        EXPECT_TRUE(playUntil([this] { return data()->cur_level == 1; }, 30)) << "level 1 lost";
        waitForPlay();
        data()->cur_level = farLevel;
        relaunch();
        play(1.0f);
        press(menu()->getUiMap(), "_btn_conitune");
        EXPECT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
        waitForPlay();
        if (HasFatalFailure()) return p;
        popLevel(p, false);
        EXPECT_TRUE(playUntil([this] { return find<GameOverLayer>() != nullptr; }, 30))
            << "the game did not end: level " << data()->cur_level << " score " << data()->cur_score
            << " " << describe();
        play(0.7f);
        if (GameOverLayer* over = find<GameOverLayer>()) p.score = text(over->getUiMap(), "score");
        p.level = data()->cur_level + 1;
        return p;
    }
    // The texts of a rank row, in their order in the row.
    static std::vector<std::string> rowTexts(eng::Node* row) {
        std::vector<std::string> out;
        for (eng::Node* child : row->getChildren())
            if (auto* label = dynamic_cast<eng::LabelBMFont*>(child))
                out.push_back(label->getString());
        return out;
    }
};

TEST_F(Records, TheHelpTurnsItsPagesByDragging) {
    startNewGame();
    if (HasFatalFailure()) return;
    pressHud("_btn_pause");
    press(find<PauseLayer>()->getUiMap(), "_op_help");
    HelperLayer* help = find<HelperLayer>();
    ASSERT_NE(help, nullptr);
    auto* pages = dynamic_cast<gex::PageView*>(nodeIn(help->getUiMap(), "_pages"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 4u);  // rules, tools, touch modes, keys
    const eng::Vec2 middle = centreOf(pages);
    EXPECT_EQ(pages->getPageIndex(), 0u);
    EXPECT_EQ(dots(pages), "o...");

    struct Step {
        float dx;
        size_t page;
        const char* dots;
    };
    const Step steps[] = {
        {-220, 1, ".o.."},                                        // to the left: the next page
        {-220, 2, "..o."}, {-220, 3, "...o"}, {-220, 3, "...o"},  // past the last it springs back
        {-60, 3, "...o"},  {220, 2, "..o."},                      // to the right: back
        {60, 2, "..o."},                                          // less than half a page: stays
    };
    for (const Step& s : steps) {
        swipe(middle, s.dx);
        EXPECT_EQ(pages->getPageIndex(), s.page) << s.dx;
        EXPECT_EQ(dots(pages), s.dots);
        // The page shown fills the view: its left edge at the view's.
        eng::Node* page = pages->getSortNode()->getNode(s.page);
        EXPECT_NEAR(page->convertToWorldSpace(eng::Vec2::ZERO).x,
                    pages->convertToWorldSpace(eng::Vec2::ZERO).x, 0.5f);
    }
    // Dragging over the page never closed the help; its button still does.
    ASSERT_EQ(find<HelperLayer>(), help);
    press(help->getUiMap(), "_exit");
    EXPECT_EQ(find<HelperLayer>(), nullptr);
}

TEST_F(Records, RanksAndGamesShowTheGamesPlayedOnThisDevice) {
    sdk.answerBoardsLocally();
    // Two games, each lost after a restart at a far level.
    const Played first = playGame(7);
    if (HasFatalFailure() || !find<GameOverLayer>()) return;
    press(find<GameOverLayer>()->getUiMap(), "_btn_close");
    ASSERT_TRUE(playUntil([this] { return menu() != nullptr; }, 2));
    const Played second = playGame(6);
    if (HasFatalFailure() || !find<GameOverLayer>()) return;
    ASSERT_EQ(first.level, 8);
    ASSERT_EQ(second.level, 7);
    press(find<GameOverLayer>()->getUiMap(), "_btn_close");
    ASSERT_TRUE(playUntil([this] { return menu() != nullptr; }, 2));
    play(1.0f);

    press(menu()->getUiMap(), "_btn_rank");
    EXPECT_TRUE(sdk.pendingAnswers() > 0 || find<RanksLayer>()) << "asked the Java side only";
    stepFrame();
    RanksLayer* ranks = find<RanksLayer>();
    ASSERT_NE(ranks, nullptr);
    EXPECT_FALSE(isShown(nodeIn(ranks->getUiMap(), "_empty")));
    auto* list = dynamic_cast<gex::ScrollView*>(nodeIn(ranks->getUiMap(), "_list"));
    ASSERT_NE(list, nullptr);
    const std::vector<eng::Node*>& rows = list->getContainer()->getChildren();
    ASSERT_EQ(rows.size(), 2u);
    const std::string today = nowText().substr(0, nowText().find(' '));
    const Played& best = gex::str2int(second.score) >= gex::str2int(first.score) ? second : first;
    const Played& next = &best == &second ? first : second;
    EXPECT_EQ(rowTexts(rows[0]), (std::vector<std::string>{
                                     "1", best.score, "Level " + gex::int2str(best.level), today}));
    EXPECT_EQ(rowTexts(rows[1]), (std::vector<std::string>{
                                     "2", next.score, "Level " + gex::int2str(next.level), today}));
    press(ranks->getUiMap(), "_close");

    press(menu()->getUiMap(), "_gameCenter");
    stepFrame();
    StatsLayer* stats = find<StatsLayer>();
    ASSERT_NE(stats, nullptr);
    const UiMap& ui = stats->getUiMap();
    EXPECT_EQ(text(ui, "_games"), "2");
    EXPECT_EQ(text(ui, "_bestLevel"), "8");
    EXPECT_EQ(text(ui, "_bestScore"), best.score);
    EXPECT_EQ(text(ui, "_largestGroup"), gex::int2str(std::max(first.largest, second.largest)));
    EXPECT_EQ(text(ui, "_tilesPopped"), gex::int2str(first.tiles + second.tiles));
    EXPECT_EQ(text(ui, "_toolsUsed"), "0");
    press(ui, "_close");
    EXPECT_EQ(find<StatsLayer>(), nullptr);

    // A new process reads the same records.
    relaunch();
    play(1.0f);
    press(menu()->getUiMap(), "_gameCenter");
    stepFrame();
    ASSERT_NE(find<StatsLayer>(), nullptr);
    EXPECT_EQ(text(find<StatsLayer>()->getUiMap(), "_tilesPopped"),
              gex::int2str(first.tiles + second.tiles));
}

TEST_F(Records, BeforeAnyGameRanksSaysSoAndGamesShowsZeros) {
    sdk.answerBoardsLocally();
    play(1.0f);
    press(menu()->getUiMap(), "_btn_rank");
    stepFrame();
    RanksLayer* ranks = find<RanksLayer>();
    ASSERT_NE(ranks, nullptr);
    EXPECT_TRUE(isShown(nodeIn(ranks->getUiMap(), "_empty")));
    auto* list = dynamic_cast<gex::ScrollView*>(nodeIn(ranks->getUiMap(), "_list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 0u);
    press(ranks->getUiMap(), "_close");
    EXPECT_EQ(find<RanksLayer>(), nullptr);
    press(menu()->getUiMap(), "_gameCenter");
    stepFrame();
    ASSERT_NE(find<StatsLayer>(), nullptr);
    for (const char* name :
         {"_games", "_bestLevel", "_bestScore", "_largestGroup", "_tilesPopped", "_toolsUsed"})
        EXPECT_EQ(text(find<StatsLayer>()->getUiMap(), name), "0") << name;
}

TEST_F(Records, FriendsIsGreyUntilALinkIsSet) {
    play(1.0f);
    auto* friends = dynamic_cast<gex::ExNode*>(nodeIn(menu()->getUiMap(), "faceBtn"));
    ASSERT_NE(friends, nullptr);
    EXPECT_TRUE(friends->getIsGray());
    eng::SettingsStore::getInstance().setString(MenuLayer::kSocialLinkKey, "https://example.org/");
    relaunch();
    play(1.0f);
    friends = dynamic_cast<gex::ExNode*>(nodeIn(menu()->getUiMap(), "faceBtn"));
    ASSERT_NE(friends, nullptr);
    EXPECT_FALSE(friends->getIsGray());
}

}  // namespace
