// The item dialog opened from the menu, paid through the scripted Java side.
#include <string>
#include <vector>

#include "app/NoPaymentSdkHost.h"
#include "app/SdkBridge.h"
#include "engine/scene/Layer.h"
#include "engine/storage/SettingsStore.h"
#include "meta/BuyItems.h"
#include "meta/MenuLayer.h"
#include "meta/MenuScene.h"
#include "meta/PromptLayer.h"
#include "meta/TaskLayer.h"
#include "support/PlayFixture.h"

namespace {

// Pays for, fails to pay for and closes the item dialog on a running menu, and checks what each
// outcome leaves in the settings store. A test opens the dialog with openShop(), queues an answer
// on the scripted sdk, presses "ok" and then plays some frames, during which the answer arrives
// and the dialog reacts. The answer is queued before the press in each paid case. The two counts
// are read back from the settings store, so a grant that was not written there would fail the
// checks.
class ShopPlay : public PlayFixture {
protected:
    // The fallback of -1 marks a count that was never stored; 0 would not do, since it is a real
    // count that one of the tests sets.
    static int hammers() { return eng::SettingsStore::getInstance().getInt("newHammerNum", -1); }
    static int resets() { return eng::SettingsStore::getInstance().getInt("newResetNum", -1); }
    // Plays a second so that the menu is up before its button is pressed. Returns null when there
    // is no menu or the press opened no dialog, so callers assert on the result before using it.
    // The button name picks between the two menu entries that lead here.
    BuyItems* openShop(const char* button = "_btn_shop") {
        play(1.0f);
        MenuLayer* menu = find<MenuLayer>();
        if (!menu) return nullptr;
        press(menu->getUiMap(), button);
        BuyItems* shop = find<BuyItems>();
        if (shop) play(0.7f);  // the body scales in
        return shop;
    }
};

TEST_F(ShopPlay, APaidAnswerAddsTenAndTenAndCloses) {
    EXPECT_EQ(hammers(), 5);
    EXPECT_EQ(resets(), 5);
    BuyItems* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), find<MenuLayer>());
    EXPECT_EQ(shop->getLocalZOrder(), MenuLayer::kZBuyLayer);

    sdk.answerPaymentsWith(1, 0);
    press(shop->getUiMap(), "ok");
    // Comparing with a one-element list also checks that a single press sends a single request.
    EXPECT_EQ(sdk.requestTexts(), std::vector<std::string>{"showSDKPay 399 1999"});
    play(0.1f);
    // Both counts start at 5 and the bundle adds ten to each, giving 15.
    EXPECT_EQ(hammers(), 15);
    EXPECT_EQ(resets(), 15);
    EXPECT_EQ(find<BuyItems>(), nullptr);

    // The counts are in the settings store, so the next run sees them.
    relaunch();
    EXPECT_EQ(hammers(), 15);
    EXPECT_EQ(resets(), 15);
}

TEST_F(ShopPlay, AFailedAnswerChangesNothingAndTheDialogStays) {
    // Unequal starting counts show that the later grant adds to what is there: 3 becomes 13 and 0
    // becomes 10. A grant that set a fixed number would fail one of them.
    eng::SettingsStore::getInstance().setInt("newHammerNum", 3);
    eng::SettingsStore::getInstance().setInt("newResetNum", 0);
    BuyItems* shop = openShop();
    ASSERT_NE(shop, nullptr);
    sdk.answerPaymentsWith(0, 7);
    press(shop->getUiMap(), "ok");
    play(0.1f);
    EXPECT_EQ(hammers(), 3);
    EXPECT_EQ(resets(), 0);
    // The pointer is compared, not just its presence, so a dialog that closed and was opened
    // afresh would not pass.
    ASSERT_EQ(find<BuyItems>(), shop);

    // The player may try again.
    sdk.answerPaymentsWith(1, 0);
    press(shop->getUiMap(), "ok");
    play(0.1f);
    EXPECT_EQ(hammers(), 13);
    EXPECT_EQ(resets(), 10);
    EXPECT_EQ(find<BuyItems>(), nullptr);
}

// A host with no payment service says so and grants nothing, however often
// the player tries; the dialog stays for the player to close.
TEST_F(ShopPlay, AHostWithoutPaymentsDeclinesWithAMessage) {
    std::vector<std::string> told;
    gex::NoPaymentSdkHost noShop([&](const std::string& m) { told.push_back(m); });
    gex::setSdkHost(&noShop);
    BuyItems* shop = openShop();
    ASSERT_NE(shop, nullptr);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        press(shop->getUiMap(), "ok");
        // This host's answers are handed over by an explicit call, so it has to come before the
        // counts and the dialog are checked.
        noShop.deliverAnswers();
        play(0.1f);
        EXPECT_EQ(hammers(), 5);
        EXPECT_EQ(resets(), 5);
        ASSERT_EQ(find<BuyItems>(), shop);
        // One message per attempt: the list holds 1 after the first press and 2 after the second.
        EXPECT_EQ(told.size(), static_cast<size_t>(attempt));
    }
    EXPECT_EQ(told.back(), gex::NoPaymentSdkHost::declinedMessage());
    EXPECT_NE(told.back().find("sells nothing"), std::string::npos);
    // A score report is no purchase: nothing to tell, nothing to answer.
    noShop.showSDKPay(4200, gex::kScoreReportCode);
    EXPECT_EQ(noShop.deliverAnswers(), 0u);
    EXPECT_EQ(told.size(), 2u);
    // noShop is a local of this test, so the fixture's own host is put back before it goes out of
    // scope.
    gex::setSdkHost(&sdk);
}

TEST_F(ShopPlay, TwoRequestsBeforeTheAnswerGrantOneBundle) {
    BuyItems* shop = openShop();
    ASSERT_NE(shop, nullptr);
    sdk.answerPaymentsWith(1, 0);
    // Both taps land before any play() call, so the second request goes out while the first is
    // still unanswered.
    host->tap(centreOf(nodeIn(shop->getUiMap(), "ok")));
    host->tap(centreOf(nodeIn(shop->getUiMap(), "ok")));
    EXPECT_EQ(sdk.requests().size(), 2u);
    play(0.2f);
    // With no answer left waiting, 15 means that the second one was delivered and granted nothing;
    // two grants would have made 25.
    EXPECT_EQ(sdk.pendingAnswers(), 0u);
    EXPECT_EQ(hammers(), 15);
    EXPECT_EQ(resets(), 15);

    // An answer arriving after the dialog closed finds nobody listening.
    gex::onSdkPayCB(1, 0);
    EXPECT_EQ(hammers(), 15);
}

TEST_F(ShopPlay, CloseLeavesTheCountsAndTheDialogBlocksTheMenuWhileOpen) {
    BuyItems* shop = openShop();
    ASSERT_NE(shop, nullptr);
    MenuLayer* menu = find<MenuLayer>();
    // The menu's new-game button lies under the dialog's backdrop.
    host->tap(centreOf(nodeIn(menu->getUiMap(), "_btn_start")));
    play(0.1f);
    // A press that got through would have left this scene or raised the prompt, so both are ruled
    // out.
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    EXPECT_EQ(find<PromptLayer>(), nullptr);

    press(shop->getUiMap(), "no");
    EXPECT_EQ(find<BuyItems>(), nullptr);
    EXPECT_TRUE(sdk.requests().empty());
    EXPECT_EQ(hammers(), 5);
}

TEST_F(ShopPlay, TheItemsButtonOpensTheShopInAPlainLayerAtElevenOverTheMenu) {
    BuyItems* shop = openShop("_menu_about");
    ASSERT_NE(shop, nullptr);
    // From this button the dialog hangs on a layer of its own, which is the menu's child; from
    // "_btn_shop" the dialog is the menu's direct child.
    eng::Node* holder = shop->getParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getParent(), find<MenuLayer>());
    EXPECT_EQ(holder->getLocalZOrder(), MenuLayer::kZBuyLayer);
    sdk.answerPaymentsWith(1, 0);
    press(shop->getUiMap(), "ok");
    play(0.1f);
    EXPECT_EQ(hammers(), 15);
    EXPECT_EQ(find<BuyItems>(), nullptr);
}

TEST_F(ShopPlay, TheItemsButtonsLayerLeavesWithTheShopHoweverItCloses) {
    play(1.0f);
    MenuLayer* menu = find<MenuLayer>();
    ASSERT_NE(menu, nullptr);
    // The child list is kept by pointer and order, so after each round the menu must hold exactly
    // the nodes it had at the start.
    const std::vector<eng::Node*> before = menu->getChildren();
    // The paid round sits between two plain closes, so the last round also shows that a purchase
    // leaves the button working. Only one round pays, hence 5 + 10 = 15 at the end.
    for (bool paid : {false, true, false}) {
        SCOPED_TRACE(paid ? "closed by a paid answer" : "closed by its close button");
        press(menu->getUiMap(), "_menu_about");
        BuyItems* shop = find<BuyItems>();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(shop->getParent(), menu);
        EXPECT_EQ(shop->getParent()->getLocalZOrder(), MenuLayer::kZBuyLayer);
        EXPECT_EQ(menu->getChildrenCount(), before.size() + 1);
        play(0.7f);
        if (paid) {
            sdk.answerPaymentsWith(1, 0);
            press(shop->getUiMap(), "ok");
        } else {
            press(shop->getUiMap(), "no");
        }
        play(0.1f);
        EXPECT_EQ(find<BuyItems>(), nullptr);
        EXPECT_EQ(menu->getChildren(), before) << "the plain layer stayed on the menu";
    }
    EXPECT_EQ(hammers(), 15);

    // The menu's own buttons still work.
    press(menu->getUiMap(), "_btn_shop");
    EXPECT_NE(find<BuyItems>(), nullptr);
}

}  // namespace
