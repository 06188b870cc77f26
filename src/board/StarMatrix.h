#pragma once
// The board: a node on the game screen that owns the rules of the puzzle.
//
// The grid itself lives in GAMEDATA (so the saved game can write it and a
// new board can pick it up). The moves on it are the board model's
// (BoardModel.h), run on that very grid: the board fills it, maps touches
// to cells and chooses the groups, hands each pop and hammer blow to the
// model and plays what the model says happened (the popped tiles vanish
// with their score labels, the moved tiles fall and slide). It runs the
// level end, the tools and the idle hint at the pace of its animations,
// and tells its host (a GameDelegate) what to show outside the grid. The
// host drives it once per frame, in this order: updateStar(dt), mess(idle
// seconds), updateEnd(dt), updateResult(dt).
//
// Fields carry the names the rest of the game and the saved game use; the
// host reads `state` and writes `clearPhase`.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/BoardInvariants.h"
#include "board/BoardModel.h"
#include "board/BoardServices.h"
#include "board/BoardTuning.h"
#include "board/BoardTypes.h"
#include "board/Star.h"
#include "board/StarParticles.h"
#include "engine/base/RecyclingSet.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class GameDelegate;
namespace eng {
class Sprite;
}  // namespace eng

// Where the on-screen board's model keeps its tiles: the saved grid of
// sprites in GAMEDATA, with the destinations written in screen points.
class SavedGridStore {
public:
    using Tile = Star;
    using Grid = eng::RefPtr<Star>[kBoardRows][kBoardCols];
    Grid& grid();
    const Grid& grid() const;
    const BoardGeometry& geometry() const { return *geo; }
    const BoardGeometry* geo = nullptr;
};

class StarMatrix : public eng::Node {
public:
    // A confirmed group waiting to pop, in flood-fill order.
    struct waitSelectList {
        std::deque<Star*> stars;
        int id = 0;  // waitSelectCount after it was counted: 1, 2, 3, ...
    };
    // One planned tile move.
    struct waitStarAction {
        Star* star = nullptr;
        int state = 0;  // the requested StarState, 7-11
        float startDelay = 0.0f;
        float slideDelay = 0.0f;
    };
    // One settle step: 0 planned (waits for its tiles to rest), 1 moves
    // started, 2 finished.
    struct checkWaitAction {
        std::vector<waitStarAction> actions;
        int status = 0;
    };

    // Daily-task progress sink of the game's services (BoardServices.h). The
    // game screen installs its task counter here; without one, progress is
    // simply not counted.
    using TaskReporter = BoardTaskReporter;
    static void setTaskReporter(TaskReporter reporter);
    // The services boards built from now on reach the rest of the game
    // through (sound, bridge, task progress, stored counters); null gives
    // the game's own. Not owned.
    static void setServices(BoardServices* services);

    // Where a broken board rule is reported (BoardInvariants.h), once per
    // change of the faults found. Without a sink the faults are logged.
    // The rules are checked after every settle step in builds made with
    // GLEAMDROP_BOARD_CHECKS (debug and test builds).
    using FaultSink = std::function<void(const std::string& faults)>;
    static void setFaultSink(FaultSink sink);
    // Checks the board's rules now; the faults found (empty when sound).
    std::vector<BoardFaultAt> checkRules();

    // Builds, fills (or restores) the board for the host; null on failure.
    static StarMatrix* create(GameDelegate* delegate);
    ~StarMatrix() override;

    // --- touch and selection --------------------------------------------
    // A touch began at p (design points). False only when p is in the
    // board's band while the shown group is already confirmed.
    bool onTouch(const eng::Vec2& p);
    bool isTouchStar(const eng::Vec2& p) const { return geometry.isTouchStar(p); }
    // The visible tile under p, or null.
    Star* getStarByTouch(const eng::Vec2& p) const;
    // The top edge of the top row of cells (board space).
    float getTopEdge() const { return geometry.positionByIndex(0, 0).y + geometry.pitch() * 0.5f; }
    eng::Vec2 getPositionByIndex(int row, int col) const {
        return geometry.positionByIndex(row, col);
    }
    bool isValid(int row, int col) const;
    bool compareStarPos(float a, float b) const { return geometry.samePlace(a, b); }
    void genSelectedList(Star* start);
    bool isCanSelected(Star* t) const;
    bool inSelectedList(Star* t) const;
    void pushToSelectedList();
    void reduceState();
    void cancelSelect();
    bool isInRUNNING() const;
    // Nothing moves: no group waits to pop, no move is planned and every tile
    // rests (touchable or gone). The game screen saves the game then.
    bool isSettled() const;
    // A popped tile's score label is still flying to the display with its points.
    bool isScoring() const;
    // Only the player (or the idle time, see mess) can change the board: in
    // play or showing the hint, nothing queued or planned, every tile at
    // rest as its step leaves it, gone or playing the hint, no label in
    // flight and a move left (so the end test changes nothing either). Then
    // the frame step does nothing but count the idle time.
    bool waitsForPlayer() const;
    void updateGameDataMatrixState();
    // Detaches every tile of the grid from the scene (stopping their actions
    // when cleanup); the tiles stay in GAMEDATA's grid.
    void clearStarMatrix(bool cleanup);

    // --- filling ---------------------------------------------------------
    void initMatrix();
    void initMatrixWithSrand();
    void initMatrixWithConfig();
    // Picks an unused configured layout and marks it used; -1 when all are.
    int generateLevel();

    // --- popping and settling --------------------------------------------
    void updateStar(float dt);
    void distribQueue();
    void deleteSelectedList();
    void adjustMatrixAction(const std::deque<Star*>& group);
    void updateStarMatrixState(const std::set<Star*>& moved, int groupSize);
    bool listStarAllStop(const std::vector<waitStarAction>& actions) const;
    void doWaitAction(const std::vector<waitStarAction>& actions);

    // --- scoring and level end -------------------------------------------
    // Adds the points of the next tile of the latest pop (10 k + 5).
    void refreshScore();
    void afterInitRefreshScore();
    void playComboEffect(int groupSize);
    bool isEnded();
    int getLeftStarNum() const;
    bool isAllEmlinated() const;
    void updateEnd(float dt);
    void updateResult(float dt);
    void blikLeftAllStar();
    void clearMatrixOneByOne();
    void clearLeftStar(int left);
    static float delayPassTime(bool passed) { return passed ? 0.1f : 2.5f; }
    void handleResult();

    // --- tools and hint --------------------------------------------------
    void messHammer();
    void onClickHammer();
    bool touchHammer(Star* tile);
    void chooseToHammer(Star* tile);
    void useHammer(Star* tile);
    void adjustHammer(Star* tile);
    void cancleHammer(bool setRunning);
    Star* findMessHammer() const;
    void ReArrangement();
    void mess(float idleSeconds);
    void genMessSelectedList(Star* start);
    void stopMess();
    void cancelMessSelect();

    // --- effects ---------------------------------------------------------
    void initLabelList();
    // The first label of `labels` that is hidden and not in flight, or null.
    eng::Node* getFromScoreLabel(const std::vector<eng::RefPtr<eng::Node>>& labels);
    void initComboEffect();
    void initPassSprite();

    // --- fields -----------------------------------------------------------
    int awardIndex = 0;
    int leftCount = 0;
    std::vector<Star*> messSelectedList;  // the hint search's work list
    std::deque<Star*> selectedList;
    std::deque<waitSelectList> waitSelectQueue;
    int waitSelectCount = 0;
    std::set<Star*> movedSet;
    // The hint group; refilled on an idle screen, so it keeps its nodes.
    eng::RecyclingSet<Star> messSet;
    GameDelegate* delegate = nullptr;
    // Score labels by point value; each label also carries its value as its tag.
    std::map<int, std::vector<eng::RefPtr<eng::Node>>> labelPool;
    std::array<eng::RefPtr<eng::Sprite>, 4> comboSprites;
    int clearPhase = -1;
    float clearTimer = 0.0f;
    float labelFlyTime = 0.8f;
    eng::Vec2 scoreTarget{240.0f, 740.0f};
    int tileCounter = 0;
    StarParticles particles;
    int selectStep = 0;
    // The board's model: its grid is GAMEDATA's, and it keeps the board's
    // state and the tool record. `state` is the name the host and the saved
    // game know the model's state by.
    BasicBoard<SavedGridStore> model;
    MatrixState& state = model.state;
    Star* hammerTarget = nullptr;
    eng::Sprite* passSprite = nullptr;  // child of the board
    std::deque<checkWaitAction> checkWaitQueue;
    int leftmostShiftCol = -1;

    // Tuning and geometry taken once when the board is built.
    BoardTuning tuning;
    BoardGeometry geometry;

    // Child tag of the hammer sprite.
    static constexpr int kHammerTag = 20;

protected:
    StarMatrix() = default;
    bool initWithDelegate(GameDelegate* delegate);

private:
    void placeNewStar(int row, int col, int color);
    void finishFill();
    void restoreMatrix(int restored);
    // Puts right what a saved board may hold but no running board can: tiles
    // in the middle of a move, a highlight or a hint nobody owns any more,
    // tiles over holes. Logs one line when anything was mended.
    void mendRestoredTiles(MatrixState restored);
    // A two-tap selection is shown (highlighted, waiting for its second tap).
    bool hasShownSelection() const;
    // Drops the shown two-tap selection (its tiles back to rest).
    void dropShownSelection();
    void reportFaults();
    void startScoreLabel(Star* t, int index, float delay);
    // Adds one landed label's points, starting the stage-clear display when
    // they carry the score over the goal.
    void addTilePoints(int points);
    void showStageClear(float fireworksY);
    void groupPopped(int n, int color);
    void clearingStep(float dt);
    void showHammerOn(Star* tile, bool chosen);
    // Takes the tiles the model moved as this pop's settle step.
    void takeMoves(const BoardEvents& ev);
    // Lets the host's shown score catch up with the real one.
    void catchUpShownScore();

    static BoardServices* s_services;
    BoardServices* services = nullptr;  // never null once built
    static FaultSink s_faultSink;
    PoppedTiles poppedTiles;  // for the popped-tile rule
    std::string lastFaults;   // the faults reported last, to report each change once
};
