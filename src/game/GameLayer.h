#pragma once
// The game screen: the head-up display around the board ("ui/scene.gui"),
// the level-start words, the board itself (created after them, with this
// screen as its GameDelegate), the score count-up, the two tool buttons,
// daily-task progress, and the pause and game-over dialogs.
//
// Its frame tick is the game's main loop. It drives the newest board in a
// fixed order: settle, score display, hint, level end, tool counters.
#include <iterator>
#include <map>
#include <string>

#include "data/GAMEDATA.h"
#include "data/Tools.h"
#include "engine/base/RefPtr.h"
#include "game/GameDelegate.h"
#include "gex/EditorMgr.h"
#include "gex/Form.h"

namespace eng {
class LabelBMFont;
class Node;
}  // namespace eng
namespace gex {
class FocusFrame;
}

class FloatWord;
class StarMatrix;

class GameLayer : public gex::Form, public GameDelegate {
public:
    // Z-orders of what the screen adds over its layout.
    static constexpr int kZFloatWord = 2;
    static constexpr int kZBoard = 3;
    static constexpr int kZLinkLabel = 4;
    static constexpr int kZCursor = 5;
    static constexpr int kZLeftWords = 12;
    static constexpr int kZGameOver = 13;
    static constexpr int kZPause = 30;
    // Tag of the pause button.
    static constexpr int kPauseTag = 10;
    // Touches closer than this to the previous accepted one are dropped (s).
    static constexpr float kTouchGap = 0.1f;

    // A new autoreleased game screen, or null.
    static GameLayer* create();
    bool init() override;
    ~GameLayer() override;

    // ---- GameDelegate -----------------------------------------------------
    void showLinkNum(int n) override;
    void hideLinkNum() override;
    void floatLeftStarMsg(int left) override;
    void gotoNextLevel() override;
    void gotoGameOver() override;
    void resetMessTime() override;
    void refreshAwardScore(float, int k) override;
    void refreshLeftNum(float, int n) override;
    void refreshUINum(int which) override;
    bool continueGame() override;
    void showGameOver() override;
    void refreshScore() override;
    void hideLeftMsg() override;
    std::string getUIScore() override;
    void stopHammerAction() override;
    void cancelSelectWithChangePopMode() override;
    void callBackFromShop(int context, int success) override;
    void callBackFromGift(int giftId, int success) override;

    // ---- button handlers (sender: the button) ------------------------------
    void showPause(eng::Ref* sender);
    void onClickHammer(eng::Ref* sender);
    void onClickReArrangement(eng::Ref* sender);

    // ---- level start: level word, goal word, both out, then the board -----
    void floatLevelWord();
    void floatTargetScoreWord();
    void removeFloatWord();
    void showStarMatrix();

    // ---- daily-task progress ---------------------------------------------
    // Applies one piece of progress to the daily tasks of kind `type`
    // (1 pops of colour a, 2 levels, 4 purchases, 5 tools) with the numbers
    // a and b; node is part of the signature and ignored.
    static void updateTask(int type, int a, int b, eng::Node* node);
    static void updateEliminateTask(GAMEDATA::taskData* task, int a, int b);
    static void updateLevelTask(GAMEDATA::taskData* task, int a, int b);
    static void updateShopTask(GAMEDATA::taskData* task, int a, int b);
    static void updateToolTask(GAMEDATA::taskData* task, int a, int b);

    // ---- engine steps -----------------------------------------------------
    void update(float dt) override;
    // While the board waits for the player and the screen shows what it
    // should, the frame tick only counts the idle time: until the hint is
    // due in play, for as long as only a touch ends it while it runs.
    double getUpdateQuietTime() const override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // Leaving the screen (the scene is replaced) saves the player state.
    void onExit() override;
    // Keyboard play: the arrows or WASD move the board's cursor, Enter or
    // Space taps the tile under it, H the hammer, R the rearrangement, P the
    // pause button, each with the tap a finger would make there. Takes every
    // key, so nothing under the game screen answers the keyboard.
    bool onKeyPressed(eng::KeyCode key, bool shift) override;

    // ---- what tests and the dialogs look at --------------------------------
    StarMatrix* getBoard() const { return board; }
    eng::LabelBMFont* getLinkLabel() const { return linkLabel; }
    FloatWord* getLeftWord() const { return leftWord; }
    FloatWord* getAwardWord() const { return awardWord; }
    FloatWord* getLevelWord() const { return levelWord; }
    FloatWord* getGoalWord() const { return goalWord; }
    float getMessTime() const { return messTime; }
    // The keyboard's cell (row 0 at the top) and its outline (hidden until
    // a key moves it, and again after a finger touches the screen).
    int getCursorRow() const { return cursorRow; }
    int getCursorCol() const { return cursorCol; }
    gex::FocusFrame* getCursorFrame() const { return cursorFrame; }

private:
    // Saves the game once the board has come to rest after it last moved (a
    // pop, a tool, the fill), and once more when the last points of a pop
    // have landed: at most two saves per move, each at a moment when nothing
    // moves, so no animation pays for it.
    void saveWhenSettled();
    // Writes the player state with the board's state as it is now.
    void saveGame();
    // One step a frame of what the first pop would otherwise do cold.
    void warmForFirstPop();
    int warmStep = 0;

    // The HUD's counters and pause button, looked up once the layout is in:
    // the frame tick reads and sets them every frame (the count-up at the
    // level end many times in one).
    Label curScoreLabel, highScoreLabel, starNumLabel;
    Label toolCountLabels[std::size(kToolTable)];
    eng::Node* pauseButton = nullptr;

    int hammerCount = 0;
    int resetCount = 0;
    FloatWord* levelWord = nullptr;  // children, held by the child list
    FloatWord* goalWord = nullptr;
    StarMatrix* board = nullptr;
    // The passed level's board, off the screen, freed at the next tick: the
    // frame that builds the next board does not also pay for freeing the
    // old one's tiles and labels.
    eng::RefPtr<StarMatrix> retiredBoard;
    eng::LabelBMFont* linkLabel = nullptr;
    FloatWord* leftWord = nullptr;
    FloatWord* awardWord = nullptr;
    float messTime = 0.0f;
    float touchGap = 0.0f;
    bool movedSinceSave = false;  // the board moved since the last save
    int savedScore = 0;           // cur_score at the last save
    // Keyboard cursor; it starts at the bottom-left cell, which is the last
    // to empty because tiles fall down and columns close to the left.
    int cursorRow = GAMEDATA::kRows - 1;
    int cursorCol = 0;
    gex::FocusFrame* cursorFrame = nullptr;  // child
    void moveCursor(int dRow, int dCol);
    void showCursor();
    // Taps the named HUD button at its centre when it is shown.
    void pressHud(const std::string& name);
};
