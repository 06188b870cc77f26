// The main menu played through its buttons: new game, continue after a
// relaunch, the new-game prompt, the back key and the quit dialog, and the
// buttons that only talk to the Java side or the browser.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GAMEDATA.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameScene.h"
#include "game/PauseLayer.h"
#include "gex/ExNode.h"
#include "meta/HelperLayer.h"
#include "meta/MenuLayer.h"
#include "meta/MenuScene.h"
#include "meta/PromptLayer.h"
#include "meta/TaskLayer.h"
#include "support/PlayFixture.h"

namespace {

// Plays the main menu by pressing its buttons by name and reads the outcome from the current
// scene, GAMEDATA, the recorded audio calls, the requests to the fake SDK and the URLs the host
// opened. The test bodies first play a second, so that the panel has scaled in before a button is
// pressed. A saved game is made by starting one, waiting for its board and relaunching, which
// returns to the menu. The recorders accumulate, so tests clear them or compare counts where only
// the latest press matters.
class MenuPlay : public PlayFixture {
protected:
    // The menu after its panel has scaled in.
    MenuLayer* menu() {
        MenuLayer* m = find<MenuLayer>();
        // EXPECT, not ASSERT, because gtest's fatal checks need a void function. After a failure
        // the caller gets null and has to test for it.
        EXPECT_NE(m, nullptr) << "the menu is not on screen";
        return m;
    }
    gex::ExNode* button(const std::string& name) {
        MenuLayer* m = menu();
        // Null when there is no menu, and also when the named node is not an ExNode.
        return m ? dynamic_cast<gex::ExNode*>(nodeIn(m->getUiMap(), name)) : nullptr;
    }
    void pressMenu(const std::string& name) {
        MenuLayer* m = menu();
        // A fatal check returns from this helper only; the test body that called it carries on.
        ASSERT_NE(m, nullptr);
        press(m->getUiMap(), name);
    }
    bool effectPlayed(const std::string& path) const {
        for (const std::string& call : audio()->callsOf("playEffect"))
            if (call.rfind("playEffect " + path + " ", 0) == 0) return true;
        return false;
    }
    // A new game played until its board is on screen.
    void startAGame() {
        pressMenu("_btn_start");
        ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
        // Time for the level's opening to pass and the tiles to fill the board; can_continue is
        // the sign that this has happened.
        play(8.0f);
        ASSERT_TRUE(GAMEDATA::getInstance()->can_continue) << "the board never filled";
    }
};

// The pictures a host decodes ahead, while it makes its window, are exactly
// those the menu loads from their own files: one more is decoded for
// nothing (and held until the first frame), one fewer is decoded late, on
// the main thread.
TEST_F(MenuPlay, StartPicturesAreThePicturesTheMenuLoads) {
    play(1.0f);
    ASSERT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    // This temporary object is never launched, so its destruction does not write to the store.
    const std::vector<std::string> listed = AppDelegate().startPictures();
    EXPECT_FALSE(listed.empty());
    int pictures = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(GLEAMDROP_ASSET_DIR) + "/image")) {
        // The folder holds other files too, such as the sprite sheet's plist.
        if (e.path().extension() != ".png") continue;
        ++pictures;
        const std::string path = "image/" + e.path().filename().string();
        // The cache is keyed by the path relative to the asset root, the same form the list uses,
        // so both lookups can share one string.
        const bool loaded = eng::TextureCache::getInstance().getTextureForKey(path) != nullptr;
        const bool isListed = std::find(listed.begin(), listed.end(), path) != listed.end();
        EXPECT_EQ(isListed, loaded) << path << (loaded ? " is on the menu" : " is not on the menu");
    }
    // Keeps the test from passing on an empty or wrong folder, where the loop would compare
    // nothing.
    EXPECT_GT(pictures, 2);
}

TEST_F(MenuPlay, FreshInstallDimsContinueAndStartsANewGameAtOnce) {
    play(1.0f);
    ASSERT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    EXPECT_TRUE(effectPlayed("music/logo.mp3"));
    gex::ExNode* resume = button("_btn_conitune");
    ASSERT_NE(resume, nullptr);
    // 153 of 255 is 60 percent opacity; an enabled button has 255, as the relaunch test checks.
    EXPECT_EQ(resume->getOpacity(), 153);
    EXPECT_FALSE(resume->touchAble);

    pressMenu("_btn_conitune");
    play(0.2f);
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr) << "a dimmed continue must do nothing";

    // Drops the effects played so far, so the check below can only be met by this press.
    audio()->clearCalls();
    pressMenu("_btn_start");
    EXPECT_NE(dynamic_cast<GameScene*>(scene()), nullptr) << "no prompt on a fresh install";
    EXPECT_TRUE(effectPlayed("music/button_start.mp3"));
    EXPECT_EQ(GAMEDATA::getInstance()->cur_level, 0);
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 0);
}

TEST_F(MenuPlay, ContinueAfterARelaunchResumesTheSavedGame) {
    play(1.0f);
    startAGame();
    GAMEDATA* data = GAMEDATA::getInstance();
    const int level = data->cur_level;
    const int score = data->cur_score;
    // Taken before the relaunch, as the reference for what has to come back from disk.
    const std::string saved = data->toJsonText();

    relaunch();  // the application object is destroyed mid-level and saves
    play(1.0f);
    // Compared before continue is pressed, so this covers the load at launch alone; the checks
    // after the press cover the resumed game.
    EXPECT_EQ(data->toJsonText(), saved) << "the relaunch did not restore what was saved";
    gex::ExNode* resume = button("_btn_conitune");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->getOpacity(), 255);
    EXPECT_TRUE(resume->touchAble);

    pressMenu("_btn_conitune");
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    play(0.5f);
    EXPECT_EQ(data->cur_level, level);
    // No tile is tapped after resuming, so the score has to be exactly the one noted before the
    // relaunch.
    EXPECT_EQ(data->cur_score, score);
}

TEST_F(MenuPlay, WithASavedGameNewGameAsksFirst) {
    play(1.0f);
    startAGame();
    relaunch();
    play(1.0f);

    pressMenu("_btn_start");
    PromptLayer* prompt = find<PromptLayer>();
    ASSERT_NE(prompt, nullptr) << "new game did not ask";
    EXPECT_EQ(prompt->getParent(), menu());
    EXPECT_EQ(prompt->getLocalZOrder(), MenuLayer::kZPrompt);
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);

    // "No" keeps the saved game and the menu as it was.
    press(prompt->getUiMap(), "_btn_no");
    // The layer is gone from the scene after "No", so the old pointer must not be used again; the
    // next prompt is looked up afresh.
    EXPECT_EQ(find<PromptLayer>(), nullptr);
    EXPECT_TRUE(GAMEDATA::getInstance()->can_continue);
    EXPECT_TRUE(button("_btn_conitune")->touchAble);

    // While the prompt is up, the menu's own buttons are out of reach.
    pressMenu("_btn_start");
    prompt = find<PromptLayer>();
    ASSERT_NE(prompt, nullptr);
    // Aimed at a button that would resume the saved game if the touch got past the prompt, so a
    // changed scene gives the leak away.
    pressMenu("_btn_conitune");
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr)
        << "continue was pressed through the prompt";

    audio()->clearCalls();
    press(prompt->getUiMap(), "_btn_ok");
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    EXPECT_TRUE(effectPlayed("music/button_start.mp3"));
    GAMEDATA* data = GAMEDATA::getInstance();
    EXPECT_EQ(data->cur_level, 0);
    EXPECT_EQ(data->cur_start_score, 0);
    EXPECT_FALSE(data->has_Resetted);
}

TEST_F(MenuPlay, BackKeyAsksToQuitAndOnlyAYesEndsTheApp) {
    play(1.0f);
    // Sets the answer the fake SDK gives to the exit question: 0 is no, 1 is yes.
    sdk.answerExitWith(0);
    host->pressBack();
    EXPECT_EQ(
        sdk.requestTexts(),
        (std::vector<std::string>{"showSDKAd 1001", "showSdkExit Gleamdrop / Are you sure quit?"}));
    // Frames are stepped before checking, so that an end which takes effect on a later frame is
    // caught too.
    play(0.2f);
    EXPECT_FALSE(director()->isEnded());
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);

    // A "no" leaves the menu listening: the next back key asks again.
    sdk.clearRequests();
    sdk.answerExitWith(1);
    host->pressBack();
    EXPECT_EQ(sdk.requestTexts().size(), 2u);
    play(0.2f);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(host->quitRequested());
}

TEST_F(MenuPlay, TheBackKeyDuringAGameAsksNothing) {
    play(1.0f);
    pressMenu("_btn_start");
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    play(1.0f);
    // The answer is set to yes, so if the back key did ask here, the app would end and the check
    // below would fail.
    sdk.answerExitWith(1);
    host->pressBack();
    play(0.2f);
    EXPECT_TRUE(sdk.requests().empty());
    EXPECT_FALSE(director()->isEnded());
    EXPECT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
}

TEST_F(MenuPlay, AnAnswerAfterTheMenuIsGoneQuitsNothing) {
    play(1.0f);
    pressMenu("_btn_start");
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    // Delivers a yes straight to the callback, as a late reply would arrive, with the menu scene
    // already replaced.
    gex::onSdkExitCB(1);
    play(0.2f);
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(MenuPlay, ServiceButtonsTalkToTheJavaSide) {
    play(1.0f);
    const struct {
        const char* button;
        const char* request;
    } cases[] = {{"_btn_rank", "showSDKAd 1099"}, {"_gameCenter", "showSDKAd 1100"}};
    for (const auto& c : cases) {
        // The comparison below is with the full list, so requests left from the previous case
        // would make it fail.
        sdk.clearRequests();
        pressMenu(c.button);
        EXPECT_EQ(sdk.requestTexts(), std::vector<std::string>{c.request}) << c.button;
    }
}

TEST_F(MenuPlay, SocialButtonOpensOnlyAConfiguredWebLink) {
    play(1.0f);
    // The order matters: the setting stays in the store from one case to the next, so the case
    // that sets nothing has to come first.
    const struct {
        const char* setting;  // null: not set
        bool opens;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"https://example.org/gleamdrop", true},
        {"http://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
    };
    for (const auto& c : cases) {
        eng::SettingsStore& store = eng::SettingsStore::getInstance();
        if (c.setting) store.setString(MenuLayer::kSocialLinkKey, c.setting);
        const size_t before = host->openedURLs().size();
        pressMenu("faceBtn");
        // The host's list grows over the cases, so one press must add exactly one entry: the https
        // link takes it from 0 to 1, the http link from 1 to 2.
        const bool opened = host->openedURLs().size() == before + 1;
        EXPECT_EQ(opened, c.opens) << (c.setting ? c.setting : "(not set)");
        if (opened) {
            // The address must reach the host unchanged.
            EXPECT_EQ(host->openedURLs().back(), c.setting);
        }
    }
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
}

TEST_F(MenuPlay, SettingsOpenThePauseDialogOverTheMenuAndItsButtonsOnlyClose) {
    play(1.0f);
    // Over the menu the panel offers no way back to a game or to the menu it
    // is on: the play button, captioned "Close", closes it.
    for (const char* close : {"_op_back"}) {
        pressMenu("_btn_setting");
        PauseLayer* settings = find<PauseLayer>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->getParent(), menu());
        EXPECT_EQ(settings->getLocalZOrder(), MenuLayer::kZPause);
        EXPECT_TRUE(settings->fromMenu);
        auto* title = dynamic_cast<eng::LabelBMFont*>(nodeIn(settings->getUiMap(), "ribbon_text"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "Settings");
        EXPECT_FALSE(isShown(nodeIn(settings->getUiMap(), "_op_menu")));
        EXPECT_FALSE(isShown(nodeIn(settings->getUiMap(), "_op_menu_cap")));
        auto* caption =
            dynamic_cast<eng::LabelBMFont*>(nodeIn(settings->getUiMap(), "_op_back_cap"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Close");
        press(settings->getUiMap(), close);
        // Closing removes the layer, so settings is dangling or about to be from here on; each use
        // of the dialog finds it again.
        EXPECT_EQ(find<PauseLayer>(), nullptr) << close;
        EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr) << close;
    }

    // Tasks and help open above the dialog, on the menu.
    pressMenu("_btn_setting");
    PauseLayer* settings = find<PauseLayer>();
    ASSERT_NE(settings, nullptr);
    press(settings->getUiMap(), "_op_quest");
    TaskLayer* tasks = find<TaskLayer>();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->getParent(), menu());
    // The dialog stays open below, so the task layer needs a higher order than kZPause to be seen
    // and touched.
    EXPECT_GT(tasks->getLocalZOrder(), MenuLayer::kZPause);
    // The task layer lies over the dialog, so it is dismissed before the dialog's help button is
    // pressed.
    press(tasks->getUiMap(), "_btn_know");
    press(settings->getUiMap(), "_op_help");
    HelperLayer* help = find<HelperLayer>();
    ASSERT_NE(help, nullptr);
    press(help->getUiMap(), "_exit");
    EXPECT_EQ(find<HelperLayer>(), nullptr);
    // Compares pointers, so a dialog that was closed and built again would not pass as the one
    // that stayed.
    EXPECT_EQ(find<PauseLayer>(), settings) << "the dialog underneath stays";
}

}  // namespace
