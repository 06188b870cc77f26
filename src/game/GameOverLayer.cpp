/*
 * Builds the game-over dialog and routes its buttons. init() records the screen change in
 * GAMEDATA, loads the layout, and only then looks widgets up by name and ties buttons to handlers.
 * The handlers keep no state of their own: they leave through Navigator or the SDK bridge, and a
 * new game is set up by resetting GAMEDATA first.
 */
#include "game/GameOverLayer.h"

#include "app/Navigator.h"
#include "app/SdkBridge.h"
#include "data/GAMEDATA.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "gex/AudioMgr.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/Motion.h"

GameOverLayer* GameOverLayer::create(GameDelegate* delegate, const std::string& score) {
    return eng::createAutoreleased<GameOverLayer>(delegate, score);
}

bool GameOverLayer::init(GameDelegate* d, const std::string& score) {
    if (!gex::Form::init()) return false;
    delegate = d;
    GAMEDATA* gd = GAMEDATA::getInstance();
    // Must come before the next line: once curScreen is overwritten, the screen the player came
    // from is lost.
    gd->lastScreen = gd->curScreen;
    gd->curScreen = GAMEDATA::SCREEN_GAME_OVER;
    // The back key is taken here so that it does nothing under the dialog.
    setKeypadEnabled(true);

    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/over.gui");
    // A layout without a bitmap-font label of this name still gives a working dialog, just without
    // the score.
    if (eng::LabelBMFont* label = uiMap["score"].asLabelBMFont()) label->setString(score);

    dimLayer = eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimOpacity));
    addChild(dimLayer, -1);

    subscribe("_btn_close", &GameOverLayer::backToBefore);
    subscribe("_btn_continue", &GameOverLayer::continueGame);
    subscribe("btn_fb", &GameOverLayer::facebook);
    subscribe("btn_rank", &GameOverLayer::rank);
    subscribe("btn_shop", &GameOverLayer::shop);
    subscribe("btn_gameCenter", &GameOverLayer::gameCenter);
    // Affects only how the button is shown; the click handler subscribed above stays in place
    // either way.
    if (gex::ExNode* friends = widget("btn_fb").asExNode())
        friends->setIsGray(!Navigator::hasSocialPage());

    gex::popIn(named("node"), 0.6f);
    return true;
}

void GameOverLayer::backToBefore(eng::Ref*) {
    Navigator::showMenuLayer();
}

// Despite its name this resumes nothing: the progress fields are reset before showGame(), so the
// game starts over from them.
void GameOverLayer::continueGame(eng::Ref*) {
    gex::AudioMgr::sharedAudioMgr()->playEffect("music/button_start.mp3", false);
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->can_continue = false;
    gd->cur_start_score = 0;
    gd->has_Resetted = false;
    gd->clearHaveReadLevelList();
    Navigator::showGame();
}

void GameOverLayer::facebook(eng::Ref*) {
    // The same link and the same rule as the menu's button.
    Navigator::openSocialPage();
}

void GameOverLayer::rank(eng::Ref*) {
    gex::showSDKAd(kRankAd);
}

void GameOverLayer::gameCenter(eng::Ref*) {
    gex::showSDKAd(kGameCenterAd);
}

void GameOverLayer::shop(eng::Ref*) {
    Navigator::openShop(this, kZShop);
}
