#include "game/PauseLayer.h"

#include "app/Navigator.h"
#include "board/Star.h"
#include "data/GAMEDATA.h"
#include "data/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameDelegate.h"
#include "gex/AudioMgr.h"
#include "gex/Box.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/Utils.h"

namespace {

const char* modeImage(int mode) {
    return mode != 0 ? "mode02.png" : "mode01.png";
}

const char* soundImage(bool music) {
    return music ? "sound_on.png" : "sound_off.png";
}

}  // namespace

PauseLayer* PauseLayer::create(GameDelegate* delegate) {
    return eng::createAutoreleased<PauseLayer>(delegate);
}

bool PauseLayer::init(GameDelegate* d) {
    if (!gex::Form::init()) return false;
    fromMenu = false;
    delegate = d;
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->lastScreen = gd->curScreen;
    gd->curScreen = GAMEDATA::SCREEN_PAUSE;
    // The back key is taken here so that it does nothing under the dialog.
    setKeypadEnabled(true);

    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/pause.gui");
    // Without a game behind it this is the menu's settings screen, and
    // "Paused" over the menu read wrong.
    if (!d)
        if (eng::LabelBMFont* title = uiMap["ribbon_text"].asLabelBMFont())
            title->setString("Settings");
    setButtonImage("_op_mode", modeImage(gd->touch_mode));
    setButtonImage("_op_sound", soundImage(eng::SettingsStore::getInstance().getBool(
                                    SettingsKeys::kMusic, true)));
    if (eng::LabelAtlas* stars = uiMap["_xx_num"].asLabelAtlas())
        stars->setString("/" + gex::int2str(gd->num_lucy_star));

    subscribe("_op_back", &PauseLayer::backToScene);
    subscribe("_op_menu", &PauseLayer::backToMenu);
    subscribe("_op_quest", &PauseLayer::showMission);
    subscribe("_op_sound", &PauseLayer::changeVoice);
    subscribe("_op_help", &PauseLayer::showHelp);
    subscribe("_op_mode", &PauseLayer::changeMode);
    return true;
}

void PauseLayer::setButtonImage(const char* name, const char* frame) {
    if (gex::ExNode* button = uiMap[name].asExNode())
        button->changeBack(gex::safeSpriteFrame(frame));
}

void PauseLayer::backToScene(eng::Ref*) {
    removeFromParent(true);
}

void PauseLayer::openedFromMenu() {
    fromMenu = true;
    // The menu is underneath already: "back to the menu" is the same as
    // closing, and there is no game to resume. The play button stays as the
    // way out, named for what it does here.
    if (eng::Node* menuButton = named("_op_menu")) menuButton->setVisible(false);
    if (eng::Node* menuCaption = named("_op_menu_cap")) menuCaption->setVisible(false);
    setLabel("_op_back_cap", "Close");
}

void PauseLayer::backToMenu(eng::Ref*) {
    // The tiles live on in the player state (a level in progress can be
    // continued); they leave the board here, without losing their state, so
    // that the next board can take them in.
    for (auto& row : GAMEDATA::getInstance()->stars)
        for (auto& tile : row)
            if (tile && tile->getParent()) tile->removeFromParentAndCleanup(false);
    if (fromMenu) {
        removeFromParent(true);
        return;
    }
    // Leaving the game screen saves the player state.
    Navigator::showMenu();
}

void PauseLayer::showMission(eng::Ref*) {
    // As the menu's task button: a game started within the menu's first five
    // seconds has no tasks drawn yet, and the dialog showed three blank rows.
    Navigator::openTasks(getParent(), kZOver);
}

void PauseLayer::showHelp(eng::Ref*) {
    Navigator::openHelp(getParent(), kZOver);
}

void PauseLayer::changeVoice(eng::Ref*) {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    // One button, two switches: each flips on its own, so switches that
    // disagree keep disagreeing.
    const bool music = !store.getBool(SettingsKeys::kMusic, true);
    const bool effects = !store.getBool(SettingsKeys::kEffects, true);
    store.setBool(SettingsKeys::kMusic, music);
    store.setBool(SettingsKeys::kEffects, effects);
    gex::AudioMgr::sharedAudioMgr()->setIsPlayMusic(music);
    gex::AudioMgr::sharedAudioMgr()->setIsPlayEffect(effects);
    setButtonImage("_op_sound", soundImage(music));
}

void PauseLayer::changeMode(eng::Ref*) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gd->cur_new_step <= 4) {
        gd->touch_mode = gd->touch_mode != 0 ? 0 : 1;
        setButtonImage("_op_mode", modeImage(gd->touch_mode));
        return;
    }
    tipsBox = gex::Box::createInst();
    if (!tipsBox) return;
    addChild(tipsBox, kZTips);
    const char* tip;
    if (gd->touch_mode != 0) {
        // Back to one tap: a group waiting for its second tap is dropped.
        if (delegate) delegate->cancelSelectWithChangePopMode();
        gd->touch_mode = 0;
        tip = "tips_mode1.png";
    } else {
        gd->touch_mode = 1;
        tip = "tips_mode2.png";
    }
    setButtonImage("_op_mode", modeImage(gd->touch_mode));
    tipsMap = gex::EditorMgr::sharedEditorMgr()->loadUI(tipsBox, "ui/fresh3.gui");
    if (eng::Sprite* picture = tipsMap["_tips3"].asSprite())
        picture->setSpriteFrame(gex::safeSpriteFrame(tip));
    if (gex::ExNode* ok = tipsMap["_btn_ok"].asExNode())
        ok->getEventMgr()->addEvent(gex::EXNODE_CLICK, this,
                                    gex::eventHandler(&PauseLayer::cleanModeUI));
}

void PauseLayer::cleanModeUI(eng::Ref*) {
    if (!tipsBox) return;
    tipsBox->removeFromParent(true);
    tipsBox = nullptr;
    tipsMap.clear();
}
