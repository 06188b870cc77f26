/*
 * Builds the main menu from its layout and turns clicks into scene changes, dialogs laid over the
 * menu or requests to the host. What it shows comes from the shared GAMEDATA object: init fills
 * the widgets once, then a one-second timer keeps the star count and the task badge up to date. A
 * separate one-shot timer runs the daily reset, which may have TaskLayer draw new tasks. Quitting
 * takes two steps, a request on the back key and an answer that arrives later as EVENT_SDK_EXIT,
 * heard only between onEnter and onExit.
 */
#include "meta/MenuLayer.h"

#include "app/Navigator.h"
#include "app/SdkBridge.h"
#include "board/BoardTypes.h"
#include "data/GAMEDATA.h"
#include "data/TimeUtil.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/Motion.h"
#include "gex/ScreenRegistry.h"
#include "gex/Utils.h"
#include "meta/BuyItems.h"
#include "meta/PromptLayer.h"
#include "meta/TaskLayer.h"

GEX_SCREEN(MenuLayer, "ui/menu.gui");

bool MenuLayer::isInitDate = true;

namespace {

// 60 percent of 255, for a continue button that cannot be pressed.
constexpr uint8_t kDimmedOpacity = 153;

bool canContinue() {
    // Either condition is enough: a saved board state that isPassed accepts makes the game
    // resumable even when can_continue is false.
    const GAMEDATA* data = GAMEDATA::getInstance();
    return data->can_continue || BoardStates::isPassed(BoardStates::fromSaved(data->matrix_state));
}

}  // namespace

MenuLayer* MenuLayer::create() {
    return eng::createAutoreleased<MenuLayer>();
}

bool MenuLayer::init() {
    if (!gex::Form::init()) return false;
    GAMEDATA* data = GAMEDATA::getInstance();
    // Kept before curScreen is overwritten, or the screen the player came from would be lost.
    data->lastScreen = data->curScreen;
    data->curScreen = GAMEDATA::SCREEN_MENU;
    dailyTimer = 0;
    setKeypadEnabled(true);
    touchThrough = true;
    gex::AudioMgr::sharedAudioMgr()->playEffect("music/logo.mp3", false);

    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/menu.gui");

    if (gex::ExNode* resume = widget("_btn_conitune").asExNode()) {
        const bool on = canContinue();
        // Look and touch are set together from one value, so a dimmed button is also a dead one.
        // This is decided once here; refreshUI does not look at it again.
        resume->setOpacity(on ? 255 : kDimmedOpacity);
        resume->touchAble = on;
    }
    if (eng::LabelAtlas* stars = widget("_numstar").asLabelAtlas())
        stars->setString(gex::int2str(data->num_lucy_star));
    // Timers, not a per-frame tick: between them a still menu lets the host sleep.
    schedule([this](float since) { refreshTick(since); }, 1.0f, "refresh");
    // Every menu arms this timer, but isInitDate lets only the first one to fire do the work.
    scheduleOnce([this](float) { dailyReset(); }, kDailyResetDelay, "daily");
    updateTaskBadge();

    subscribe("_btn_start", &MenuLayer::newGame);
    subscribe("_btn_conitune", &MenuLayer::startGame);
    subscribe("_btn_shop", &MenuLayer::showShop);
    subscribe("_btn_setting", &MenuLayer::showSetting);
    subscribe("faceBtn", &MenuLayer::showGiftBox);
    subscribe("_btn_rank", &MenuLayer::rank);
    subscribe("_menu_quest", &MenuLayer::showTask);
    subscribe("_menu_about", &MenuLayer::showHelp);
    subscribe("_gameCenter", &MenuLayer::gameCenter);
    // Without a link the button cannot do anything: it says so by its grey.
    if (gex::ExNode* friends = widget("faceBtn").asExNode()) friends->setIsGray(!hasSocialPage());

    // The shop icon's endless twinkle is decoration.
    eng::Node* icon = gex::isMotionReduced() ? nullptr : widget("_all_star").node;
    // The icon stays still when motion is reduced, when the layout has no such node or when no
    // action could be read.
    if (icon) {
        if (eng::Action* action =
                gex::EditorMgr::sharedEditorMgr()->readActionFormFile("ani/show_shop_icon.ani"))
            icon->runAction(action);
    }
    gex::popIn(widget("node").node, 0.6f);
    return true;
}

void MenuLayer::onEnter() {
    gex::Form::onEnter();
    // The flag keeps addEvent and removeEvent in pairs, so a repeated onEnter cannot register the
    // listener twice.
    if (!_listening) {
        gex::EventMgr::sharedEventMgr()->addEvent(gex::EVENT_SDK_EXIT, this,
                                                  gex::eventHandler(&MenuLayer::onSdkExitCB));
        _listening = true;
    }
}

void MenuLayer::onExit() {
    if (_listening) {
        gex::EventMgr::sharedEventMgr()->removeEvent(gex::EVENT_SDK_EXIT, this,
                                                     gex::eventHandler(&MenuLayer::onSdkExitCB));
        _listening = false;
    }
    gex::Form::onExit();
}

void MenuLayer::updateTaskBadge() {
    const int n = TaskLayer::updateCompletedTaskNum();
    eng::Node* count = widget("_task_completed").node;
    eng::Node* badge = widget("_red").node;
    // The number and its red badge are separate nodes and are switched together. At 0 both are
    // hidden, so the old text can stay in the label.
    if (count) count->setVisible(n >= 1);
    if (badge) badge->setVisible(n >= 1);
    if (n >= 1) {
        if (eng::LabelAtlas* label = widget("_task_completed").asLabelAtlas())
            label->setString(gex::int2str(n));
    }
}

void MenuLayer::refreshUI() {
    if (eng::LabelAtlas* stars = widget("_numstar").asLabelAtlas()) {
        const std::string text = gex::int2str(GAMEDATA::getInstance()->num_lucy_star);
        if (stars->getString() != text) stars->setString(text);
    }
    updateTaskBadge();
}

void MenuLayer::refreshTick(float since) {
    // Adds up the time for getDailyTimer() only; the daily reset has its own timer and does not
    // read this sum.
    dailyTimer += since;
    refreshUI();
}

void MenuLayer::dailyReset() {
    if (!isInitDate) return;
    // Cleared before the work and whether or not a new day has begun, so going back to the menu
    // later in the same process does not check the date again.
    isInitDate = false;
    initDataAboutLocalDate();
    GAMEDATA* data = GAMEDATA::getInstance();
    // today_task may have been set just now or be left over from earlier; either way tasks are
    // due. getRandom3Task clears it before the save, and because last_time is stamped only
    // together with today_task, this one save covers the new date too.
    if (data->today_task) {
        TaskLayer::getRandom3Task();
        data->save();
    }
}

void MenuLayer::initDataAboutLocalDate() {
    GAMEDATA* data = GAMEDATA::getInstance();
    TimeUtil today;
    today.setCurDate();
    // A count of 0 or less, as on a second start the same day, leaves the flags and last_time
    // alone.
    if (TimeUtil::countDays(today.getTime(), data->last_time) > 0) {
        TimeUtil now;
        now.setCurTime();
        data->today_task = true;
        data->today_load_award = true;
        data->last_time = now.getTime();
    }
}

void MenuLayer::beginNewGame() {
    gex::AudioMgr::sharedAudioMgr()->playEffect("music/button_start.mp3", false);
    GAMEDATA* data = GAMEDATA::getInstance();
    // The state is cleared before showGame, so the game scene does not start from the old game's
    // values.
    data->can_continue = false;
    data->cur_start_score = 0;
    data->has_Resetted = false;
    data->clearHaveReadLevelList();
    Navigator::showGame();
}

void MenuLayer::newGame(eng::Ref*) {
    // The prompt's ok button calls beginNewGame itself, so the click ends here. If no prompt can
    // be made, nothing happens and the game in progress is kept.
    if (canContinue()) {
        if (PromptLayer* prompt = PromptLayer::create()) addChild(prompt, kZPrompt);
        return;
    }
    beginNewGame();
}

void MenuLayer::startGame(eng::Ref*) {
    gex::AudioMgr::sharedAudioMgr()->playEffect("music/button_start.mp3", false);
    // Unlike beginNewGame, this leaves the player state untouched, which is what makes it a
    // continue.
    Navigator::showGame();
}

void MenuLayer::showShop(eng::Ref*) {
    // At the item dialog's z-order, like the other ways it opens: at 0 the
    // layout's raised nodes (the shop star, the task badge) would be drawn
    // over the dialog.
    if (BuyItems* shop = BuyItems::createInst()) addChild(shop, kZBuyLayer);
}

void MenuLayer::showHelp(eng::Ref*) {
    // The about button leads to the shop through Navigator, whereas showShop adds the item dialog
    // to the menu directly.
    Navigator::openShop(this, kZBuyLayer);
}

void MenuLayer::showSetting(eng::Ref*) {
    Navigator::openSettings(this, kZPause);
}

bool MenuLayer::hasSocialPage() {
    const std::string link = eng::SettingsStore::getInstance().getString(kSocialLinkKey, "");
    // The link comes from the settings store, which anyone with the file can
    // edit; only web links go to the platform's opener.
    return !link.empty() && eng::isWebLink(link);
}

bool MenuLayer::openSocialPage() {
    if (!hasSocialPage()) return false;
    const std::string link = eng::SettingsStore::getInstance().getString(kSocialLinkKey, "");
    eng::Platform* platform = eng::Platform::current();
    // False when there is no platform object or when its opener reports failure.
    return platform && platform->openURL(link);
}

void MenuLayer::showGiftBox(eng::Ref*) {
    openSocialPage();
}

void MenuLayer::rank(eng::Ref*) {
    // The leaderboard shares the advertisement call and is told apart by its code; the web host
    // offers the code to its local boards before treating it as an advertisement.
    gex::showSDKAd(1099);
}

void MenuLayer::gameCenter(eng::Ref*) {
    gex::showSDKAd(1100);
}

void MenuLayer::showTask(eng::Ref*) {
    Navigator::openTasks(this, kZTask);
}

void MenuLayer::keyBackClicked() {
    gex::showSDKAd(1001);
    // Only asks. The menu keeps running until onSdkExitCB receives the answer.
    gex::showSdkExit("Gleamdrop", "Are you sure quit?");
}

void MenuLayer::onSdkExitCB(eng::Ref* arg) {
    auto* answer = dynamic_cast<gex::Integer*>(arg);
    // An argument that is not a gex::Integer is ignored like a "no", so it cannot end the game.
    if (answer && answer->getValue() != 0) eng::Director::getInstance()->end();
}
