// The game-over dialog's other buttons: the shop over it, the leaderboard,
// the game centre and the social page link.
#include <string>
#include <vector>

#include "GamePlay.h"
#include "engine/storage/SettingsStore.h"
#include "meta/BuyItems.h"

namespace {

// Loses a saved game at level index 7 before each test, so every case starts with the dialog open
// and its pop-in finished. The tests press the dialog's buttons through over, then read the
// effects from the scene tree, the recorded SDK requests and the host's list of opened links. A
// fatal check that fails in SetUp keeps the test body from running, so over is non-null there.
class GameOver : public GamePlay {
protected:
    void SetUp() override {
        GamePlay::SetUp();
        continueSavedGameAtLevel(7);
        // A failed ASSERT inside a helper only leaves that helper, so the caller has to stop by
        // itself.
        if (HasFatalFailure()) return;
        ASSERT_EQ(playLevel(Policy::Largest), Outcome::Lost);
        play(0.7f);  // the panel has popped in
        over = find<GameOverLayer>();
        ASSERT_NE(over, nullptr);
        // The tests compare the whole request log, so anything logged on the way to the dialog
        // must go first.
        sdk.clearRequests();
    }
    GameOverLayer* over = nullptr;
};

TEST_F(GameOver, TheShopOpensOverTheDialogAndClosingItChangesNothing) {
    const std::string score = text(over->getUiMap(), "score");
    press(over->getUiMap(), "btn_shop");
    BuyItems* shop = find<BuyItems>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getParent(), nullptr);
    EXPECT_EQ(shop->getParent()->getParent(), over) << "held by a plain layer in the dialog";
    EXPECT_EQ(shop->getParent()->getLocalZOrder(), GameOverLayer::kZShop);
    play(0.7f);
    // The shop is a grandchild of the dialog, so this count drops by one only if its holder leaves
    // too; removing just the shop would keep it unchanged.
    const size_t withShop = over->getChildrenCount();
    press(shop->getUiMap(), "no");
    EXPECT_EQ(find<BuyItems>(), nullptr);
    EXPECT_EQ(find<GameOverLayer>(), over);
    EXPECT_EQ(over->getChildrenCount(), withShop - 1) << "the plain layer leaves with the shop";
    EXPECT_EQ(text(over->getUiMap(), "score"), score);
    EXPECT_TRUE(sdk.requests().empty());

    // The dialog still works.
    press(over->getUiMap(), "btn_rank");
    EXPECT_EQ(sdk.requestTexts(), std::vector<std::string>{"showSDKAd 1099"});
}

TEST_F(GameOver, RanksAndGamesAskTheJavaSide) {
    press(over->getUiMap(), "btn_rank");
    press(over->getUiMap(), "btn_gameCenter");
    EXPECT_EQ(sdk.requestTexts(), (std::vector<std::string>{"showSDKAd 1099", "showSDKAd 1100"}));
    EXPECT_EQ(find<GameOverLayer>(), over) << "the dialog stays";
}

TEST_F(GameOver, TheSocialButtonOpensOnlyAConfiguredWebLink) {
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.org/gleamdrop", true},
        {"http://example.org/", true},
    };
    for (const Case& c : cases) {
        eng::SettingsStore::getInstance().setString(MenuLayer::kSocialLinkKey, c.link);
        // The list of opened links carries over from case to case, so each case measures its own
        // growth.
        const size_t before = host->openedURLs().size();
        press(over->getUiMap(), "btn_fb");
        const bool opened = host->openedURLs().size() == before + 1;
        EXPECT_EQ(opened, c.opens) << c.link;
        if (opened) {
            EXPECT_EQ(host->openedURLs().back(), c.link);
        }
        EXPECT_EQ(find<GameOverLayer>(), over);
    }
}

}  // namespace
