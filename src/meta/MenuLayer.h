#pragma once
// The main menu: new game or continue, the shop, settings, daily tasks,
// leaderboard and game centre, the social page link, and the quit dialog on
// the back key. Once per process, five seconds after a menu first runs, it
// performs the daily reset and draws new tasks when a new day has begun.
#include <map>
#include <string>

#include "data/SettingsKeys.h"
#include "gex/EditorMgr.h"
#include "gex/Form.h"

class MenuLayer : public gex::Form {
public:
    static MenuLayer* create();
    bool init() override;

    // True when the process starts; the first daily reset clears it. Tests
    // that stand for a new process set it again.
    static bool isInitDate;
    // Seconds a menu must stay up before the daily reset runs.
    static constexpr float kDailyResetDelay = 5.0f;
    // Settings-store key of the social page link. Empty or absent: the
    // button does nothing. Only http:// and https:// links are opened.
    static constexpr const char* kSocialLinkKey = SettingsKeys::kSocialPageLink;

    // Click handlers.
    void newGame(eng::Ref* sender);
    void startGame(eng::Ref* sender);
    void showShop(eng::Ref* sender);
    void showSetting(eng::Ref* sender);
    void showGiftBox(eng::Ref* sender);
    void rank(eng::Ref* sender);
    void showTask(eng::Ref* sender);
    void showHelp(eng::Ref* sender);
    void gameCenter(eng::Ref* sender);

    // Rewrites the lucky-star count when it changed and redoes the task badge.
    void refreshUI();
    // The daily reset: a local date later than last_time's makes new tasks
    // due (today_task, today_load_award) and stamps last_time with now.
    void initDataAboutLocalDate();
    // Counters refresh every second; the daily reset after five.

    // Opens the social page link (kSocialLinkKey) with the platform's
    // opener; true when it was handed over. Nothing happens without a link
    // or for a link that is not http:// or https:// with no blanks or
    // control characters. The game-over dialog's button uses it too.
    static bool openSocialPage();
    // Whether a link is set that openSocialPage would open.
    static bool hasSocialPage();

    // A new game from level 1 with score 0: the start sound, the player
    // state's game-in-progress fields cleared, the game scene. Shared by the
    // new-game button and the prompt's confirm button.
    static void beginNewGame();

    // Back key: an advertisement, then the quit dialog of the Java side.
    void keyBackClicked();
    void onKeyBackClicked() override { keyBackClicked(); }
    // EVENT_SDK_EXIT listener: a non-zero answer ends the director.
    void onSdkExitCB(eng::Ref* arg);

    void onEnter() override;
    void onExit() override;

    float getDailyTimer() const { return dailyTimer; }

    // Z-orders of what the menu opens over itself.
    static constexpr int kZBuyLayer = 11;
    static constexpr int kZTask = 12;
    static constexpr int kZPrompt = 13;
    static constexpr int kZPause = 30;

private:
    void updateTaskBadge();
    // Every second: the counters on the menu follow the player state.
    void refreshTick(float since);
    // Once, kDailyResetDelay after the menu is up, while the process has not done it yet.
    void dailyReset();

    float dailyTimer = 0;
    bool _listening = false;
};
