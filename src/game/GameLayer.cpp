#include "game/GameLayer.h"

#include <algorithm>
#include <limits>

#include "app/SdkBridge.h"
#include "board/BoardTuning.h"
#include "board/StarMatrix.h"
#include "board/StarParticles.h"
#include "data/Config.h"
#include "data/PlayRecords.h"
#include "data/TaskKind.h"
#include "data/TimeUtil.h"
#include "data/Tools.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionPool.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/FloatWord.h"
#include "game/GameOverLayer.h"
#include "game/GameTexts.h"
#include "game/PauseLayer.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/KeyFocus.h"
#include "gex/Motion.h"
#include "gex/Utils.h"

namespace {

const eng::Color3B kTextColor(82, 255, 253);
// The group-score message stays on one line ("18 tiles: 1620 pts"); wrapping it
// at a narrow width stacked it over the combo banner.
constexpr float kLinkLineWidth = 0.0f;
// The level-start words: both moves take this long.
constexpr float kStartWordTime = 0.5f;
// The level-end words slide in faster.
constexpr float kLeftWordTime = 0.2f;
// The bonus awarded when the player continued after a game over in this level.
constexpr int kResettedAward = 2500;
// Report code of a passed level on the platform bridge.
constexpr int kLevelPassedReport = 1098;

eng::SettingsStore& store() {
    return eng::SettingsStore::getInstance();
}

// One step of the shown score toward the real one: big gaps close fast,
// the last few points at once, so the label lands exactly and never overshoots.
int scoreStep(int shown, int target) {
    const long long d = static_cast<long long>(target) - shown;
    if (d >= 1000) return shown + 100;
    if (d >= 100) return shown + 20;
    if (d >= 60) return shown + 10;
    if (d >= 5) return shown + 5;
    if (d >= 1) return target;
    if (d < -1000) return shown - 500;
    if (d <= -101) return shown - 50;
    if (d <= -61) return shown - 10;
    return target;  // -60 to -1
}

}  // namespace

GameLayer* GameLayer::create() {
    return eng::createAutoreleased<GameLayer>();
}

GameLayer::~GameLayer() = default;

bool GameLayer::init() {
    if (!gex::Form::init()) return false;
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (!gd->can_continue) {
        gd->setCurLevel(0);
        gd->setCurScore(0);
    }
    gd->lastScreen = gd->curScreen;
    gd->curScreen = GAMEDATA::SCREEN_GAME;
    setTouchEnabled(true);

    hammerCount = store().getInt(toolRow(TOOL_HAMMER).counterKey, 0);
    resetCount = store().getInt(toolRow(TOOL_REARRANGE).counterKey, 0);
    messTime = 0.0f;
    touchGap = 0.0f;
    board = nullptr;
    StarMatrix::setTaskReporter(&GameLayer::updateTask);
    scheduleUpdate();

    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/scene.gui");
    curScoreLabel = label("_curScore");
    highScoreLabel = label("_highScore");
    starNumLabel = label("_starNum");
    for (size_t i = 0; i < std::size(kToolTable); ++i)
        toolCountLabels[i] = label(kToolTable[i].countLabel);
    pauseButton = named("_btn_pause");

    setLabel("_levelNum", getLevelText());
    setLabel("_highScore", gex::int2str(gd->histroy));
    setLabel("_goalScore", getGoalText());
    setLabel("_curScore", gex::int2str(gd->cur_score));
    setLabel("_starNum", gex::int2str(gd->num_lucy_star));
    for (const ToolRow& tool : kToolTable)
        setLabel(tool.countLabel, gex::int2str(store().getInt(tool.counterKey, 0)));
    if (eng::Node* goal = named("_goalScore"))
        goal->runAction(
            eng::Sequence::create(eng::DelayTime::create(1.8f), eng::Blink::create(1.0f, 5)));
    if (pauseButton) {
        pauseButton->setVisible(false);
        pauseButton->setTag(kPauseTag);
    }

    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    linkLabel =
        eng::LabelBMFont::create("", FloatWord::kFont, kLinkLineWidth, eng::TextHAlignment::CENTER);
    if (!linkLabel) linkLabel = eng::LabelBMFont::create();
    linkLabel->setPosition(vs.width * 0.5f, vs.height - 250.0f);
    linkLabel->setColor(kTextColor);
    addChild(linkLabel, kZLinkLabel);
    leftWord =
        FloatWord::create(getLeftText(0), 50, eng::Vec2(vs.width, vs.height * 0.5f - 150.0f));
    leftWord->setVisible(false);
    addChild(leftWord, kZLeftWords);
    awardWord = FloatWord::create(getAwardText(0), 50, eng::Vec2(vs.width, vs.height * 0.5f));
    awardWord->setVisible(false);
    addChild(awardWord, kZLeftWords);

    subscribe("_btn_pause", &GameLayer::showPause);
    subscribe(toolRow(TOOL_REARRANGE).button, &GameLayer::onClickReArrangement);
    subscribe(toolRow(TOOL_HAMMER).button, &GameLayer::onClickHammer);

    cursorFrame = gex::FocusFrame::create();
    addChild(cursorFrame, kZCursor);

    floatLevelWord();

    // Every game starts in one-tap mode, whatever was chosen before.
    gd->cur_new_step = 6;
    gd->touch_mode = 0;
    // A new game replaces the saved one at once: a crash before its board
    // is up must not bring back the game the player left.
    if (!gd->can_continue) gd->save();
    return true;
}

// ---- layout helpers ---------------------------------------------------------

// ---- level start ------------------------------------------------------------

void GameLayer::floatLevelWord() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    levelWord = FloatWord::create(Config::getInstance()->getChinese("level") + ":" + getLevelText(),
                                  50, eng::Vec2(vs.width, 400.0f));
    addChild(levelWord, kZFloatWord);
    levelWord->floatIn(kStartWordTime, [this] { floatTargetScoreWord(); });
}

void GameLayer::floatTargetScoreWord() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    goalWord = FloatWord::create(Config::getInstance()->getChinese("goal") + ":" + getGoalText(),
                                 50, eng::Vec2(vs.width, 300.0f));
    addChild(goalWord, kZFloatWord);
    goalWord->floatIn(kStartWordTime, [this] { removeFloatWord(); });
}

void GameLayer::removeFloatWord() {
    // Each word removes itself once it has left; the pointers go with them.
    if (levelWord) levelWord->floatOut(kStartWordTime, [this] { levelWord = nullptr; });
    if (goalWord)
        goalWord->floatOut(kStartWordTime, [this] {
            goalWord = nullptr;
            showStarMatrix();
        });
}

void GameLayer::showStarMatrix() {
    StarMatrix* previous = board;
    board = StarMatrix::create(this);
    if (board) addChild(board, kZBoard);
    // The passed level's board (its stage-clear display) has done its part;
    // only the newest board is driven, so the old one goes.
    if (previous && previous != board) {
        retiredBoard = previous;
        previous->removeFromParent(true);
    }
    // The level has begun: its board is what a relaunch continues.
    if (board) saveGame();
}

// ---- frame tick and touches -------------------------------------------------

void GameLayer::update(float dt) {
    touchGap += dt;
    retiredBoard = nullptr;
    if (!board) warmForFirstPop();
    if (board) {
        // What the last frame's moves left (they end in the action step,
        // after this tick) is saved before anything moves again.
        saveWhenSettled();
        if (eng::Node* pause = pauseButton) {
            const bool inPlay = board->isInRUNNING();
            if (!inPlay && pause->isVisible())
                pause->setVisible(false);
            else if (inPlay && !pause->isVisible())
                pause->setVisible(true);
        }
        // Held: a step may end the level and open a dialog or replace the board.
        eng::RefPtr<StarMatrix> current(board);
        current->updateStar(dt);
        refreshScore();
        current->mess(messTime);
        if (current->state == MatrixState::RUNNING) messTime += dt;
        current->updateEnd(dt);
        current->updateResult(dt);
    }
    refreshUINum(0);
}

// The first pop of a run would otherwise read the pop's particle files and
// carve the action pool's blocks from fresh pages while it plays (a page
// fault costs a few microseconds). While the level-start words float in (no
// board yet, light frames) one piece of that is done a frame.
void GameLayer::warmForFirstPop() {
    constexpr int kColours = 5;
    constexpr int kParticleSteps = 2 * kColours;  // a star and a heart system each
    // Action and step-list sizes a pop makes, and room in each for a whole
    // board's pop: eight blocks a cell (the tiles' resting actions and the
    // pop's), taken from the pool's free lists as the pop runs and given
    // back as its actions end. The pool would hold as much after such a pop.
    constexpr size_t kPoolSizes[] = {32, 48, 64, 80, 96, 112, 128};
    constexpr size_t kCells = size_t(GAMEDATA::kRows) * GAMEDATA::kCols;
    constexpr size_t kBlocksEach = 8 * kCells;
    // The first frame of a whole board's pop autoreleases about fifty
    // objects a cell and starts actions on a few hundred new targets.
    constexpr size_t kAutoreleases = 64 * kCells;
    constexpr size_t kActionTargets = 5 * kCells;
    const int step = warmStep++;
    if (step < kParticleSteps) {
        // Reduced motion shows no particles: nothing to read.
        if (gex::isMotionReduced()) return;
        const int colour = step / 2;
        eng::ParticleSystem::preloadFile(step % 2 ? StarParticles::heartFile(colour)
                                                  : StarParticles::starFile(colour));
        return;
    }
    const size_t i = size_t(step - kParticleSteps);
    if (i < std::size(kPoolSizes)) {
        eng::actionpool::reserve(kPoolSizes[i], kBlocksEach);
        return;
    }
    if (i == std::size(kPoolSizes)) {
        eng::AutoreleasePool::framePool()->reserve(kAutoreleases);
        return;
    }
    if (i == std::size(kPoolSizes) + 1) {
        if (eng::ActionManager* actions = eng::Director::getInstance()->getActionManager())
            actions->reserve(kActionTargets);
        return;
    }
    // Then the particle storage of a whole board's pop (a star and a heart
    // system a cell), a quarter of it a frame: the systems take it from the
    // spare buffers instead of carving fresh pages in the pop's frame.
    constexpr size_t kQuarters = 4;
    const size_t j = i - std::size(kPoolSizes) - 2;
    if (j >= 2 * kQuarters || gex::isMotionReduced()) return;
    eng::ParticleSystem::keepSpareStorage(
        j < kQuarters ? StarParticles::starFile(0) : StarParticles::heartFile(0),
        2 * kCells * (j % kQuarters + 1) / kQuarters);
}

double GameLayer::getUpdateQuietTime() const {
    if (!board || !board->waitsForPlayer() || !board->isSettled()) return 0;
    GAMEDATA* gd = GAMEDATA::getInstance();
    // Nothing left to save or to show.
    if (movedSinceSave || gd->cur_score != savedScore) return 0;
    if (pauseButton && pauseButton->isVisible() != board->isInRUNNING()) return 0;
    if (gex::str2int(labelText(curScoreLabel)) != gd->cur_score ||
        gex::str2int(labelText(highScoreLabel)) < gd->cur_score ||
        gex::str2int(labelText(starNumLabel)) != gd->num_lucy_star)
        return 0;
    for (size_t i = 0; i < std::size(kToolTable); ++i)
        if (gex::str2int(labelText(toolCountLabels[i])) !=
            store().getInt(kToolTable[i].counterKey, 0))
            return 0;
    if (board->state == MatrixState::MESS) {
        // The hint runs until a touch; the step only keeps the idle time at 0.
        return messTime == 0.0f ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // In play: the hint starts on the first tick that sees the idle time
    // reach maxMess, as when every frame is stepped.
    return BoardTuning::maxMess() / 1000.0 - static_cast<double>(messTime);
}

void GameLayer::saveWhenSettled() {
    if (!board) return;
    if (!board->isSettled()) {
        movedSinceSave = true;
        return;
    }
    // Only a board in play is saved at rest; the level end is saved when it
    // is decided (gotoNextLevel, gotoGameOver).
    if (!board->isInRUNNING()) return;
    const bool pointsLanded =
        !board->isScoring() && GAMEDATA::getInstance()->cur_score != savedScore;
    if (!movedSinceSave && !pointsLanded) return;
    movedSinceSave = false;
    saveGame();
}

void GameLayer::saveGame() {
    // The board copies its state into the player state at the start of its
    // next step; a save in between must carry the state it has now.
    if (board) board->updateGameDataMatrixState();
    GAMEDATA::getInstance()->save();
    savedScore = GAMEDATA::getInstance()->cur_score;
}

bool GameLayer::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (!gex::Form::onTouchBegan(touch, event)) return false;
    // A finger on the screen: the keyboard's outline would only be in the way.
    if (!gex::isKeyboardTouch(touch)) cursorFrame->setVisible(false);
    const bool onButton = getTouchMgr()->getTarget() != nullptr;
    if (touchGap < kTouchGap) return true;
    touchGap = 0.0f;
    if (!board) return true;
    // A tap can start the next move before the next tick: the board at rest
    // is saved first.
    saveWhenSettled();
    const bool taken = board->onTouch(touch->getLocation());
    // A button that took the touch must get its end, whatever the board says.
    return taken || onButton;
}

void GameLayer::onExit() {
    gex::Form::onExit();
    GAMEDATA::getInstance()->writeJson();
    PlayRecords::flush();
}

// ---- keyboard -------------------------------------------------------------------

bool GameLayer::onKeyPressed(eng::KeyCode key, bool) {
    eng::RefPtr<GameLayer> keep(this);
    using eng::KeyCode;
    for (const ToolRow& tool : kToolTable)
        if (key == static_cast<KeyCode>(tool.key)) {
            pressHud(tool.button);
            return true;
        }
    switch (key) {
        case KeyCode::UP:
        case KeyCode::W:
            moveCursor(-1, 0);
            break;
        case KeyCode::DOWN:
        case KeyCode::S:
            moveCursor(1, 0);
            break;
        case KeyCode::LEFT:
        case KeyCode::A:
            moveCursor(0, -1);
            break;
        case KeyCode::RIGHT:
        case KeyCode::D:
            moveCursor(0, 1);
            break;
        case KeyCode::ENTER:
        case KeyCode::SPACE:
            if (board) {
                showCursor();
                gex::tapAt(
                    board->convertToWorldSpace(board->getPositionByIndex(cursorRow, cursorCol)));
            }
            break;
        case KeyCode::P:
            pressHud("_btn_pause");
            break;
        default:
            break;
    }
    return true;
}

void GameLayer::moveCursor(int dRow, int dCol) {
    // The first key only shows where the cursor is.
    if (cursorFrame->isVisible()) {
        cursorRow = std::clamp(cursorRow + dRow, 0, GAMEDATA::kRows - 1);
        cursorCol = std::clamp(cursorCol + dCol, 0, GAMEDATA::kCols - 1);
    }
    showCursor();
}

void GameLayer::showCursor() {
    if (!board) return;
    const float pitch = board->getPositionByIndex(0, 1).x - board->getPositionByIndex(0, 0).x;
    const eng::Vec2 centre = convertToNodeSpace(
        board->convertToWorldSpace(board->getPositionByIndex(cursorRow, cursorCol)));
    cursorFrame->outline(eng::Rect(centre.x - pitch * 0.5f, centre.y - pitch * 0.5f, pitch, pitch));
}

void GameLayer::pressHud(const std::string& name) {
    eng::Node* button = named(name);
    if (!gex::isShownOnScreen(button)) return;
    const eng::Rect box = gex::worldBox(button);
    gex::tapAt(eng::Vec2(box.getMidX(), box.getMidY()));
}

// ---- score and counters -----------------------------------------------------

void GameLayer::refreshScore() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gex::str2int(labelText(highScoreLabel)) < gd->cur_score) {
        setLabel(highScoreLabel, gex::int2str(gd->cur_score));
        gd->histroy = gd->cur_score;
    }
    const int shown = gex::str2int(labelText(curScoreLabel));
    if (shown == gd->cur_score) return;
    setLabel(curScoreLabel, gex::int2str(scoreStep(shown, gd->cur_score)));
}

std::string GameLayer::getUIScore() {
    return labelText(curScoreLabel);
}

void GameLayer::refreshUINum(int which) {
    setLabel(starNumLabel, gex::int2str(GAMEDATA::getInstance()->num_lucy_star));
    // A tool's number refreshes its count alone; anything else, every count.
    const bool all = findTool(which) == nullptr;
    for (size_t i = 0; i < std::size(kToolTable); ++i) {
        if (!all && kToolTable[i].id != which) continue;
        const int count = store().getInt(kToolTable[i].counterKey, 0);
        if (gex::str2int(labelText(toolCountLabels[i])) != count)
            setLabel(toolCountLabels[i], gex::int2str(count));
    }
}

void GameLayer::resetMessTime() {
    messTime = 0.0f;
}

// ---- tools ------------------------------------------------------------------

void GameLayer::onClickReArrangement(eng::Ref*) {
    if (!board || board->state == MatrixState::REARRANGE) return;
    const int count = store().getInt(toolRow(TOOL_REARRANGE).counterKey, 0);
    if (count <= 0) {
        showLinkNum(-3);
        return;
    }
    saveWhenSettled();
    store().setInt(toolRow(TOOL_REARRANGE).counterKey, count - 1);
    refreshUINum(2);
    board->ReArrangement();
}

void GameLayer::onClickHammer(eng::Ref*) {
    if (!board) return;
    if (store().getInt(toolRow(TOOL_HAMMER).counterKey, 0) <= 0) {
        showLinkNum(-3);
        return;
    }
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gd->hammerStep != 0) {
        hideLinkNum();
        gd->hammerStep = 0;
        stopHammerAction();
        board->cancleHammer(true);
        return;
    }
    gd->hammerStep = 1;
    if (eng::Node* hammer = named(toolRow(TOOL_HAMMER).button)) {
        if (eng::Action* shake =
                gex::EditorMgr::sharedEditorMgr()->readActionFormFile("ani/ani_grid_mess.ani"))
            hammer->runAction(shake);
    }
    board->onClickHammer();
}

void GameLayer::stopHammerAction() {
    if (eng::Node* hammer = named(toolRow(TOOL_HAMMER).button)) {
        hammer->stopAllActions();
        hammer->runAction(eng::ScaleTo::create(0.2f, 0.8f));
    }
}

void GameLayer::cancelSelectWithChangePopMode() {
    if (board) board->cancelSelect();
}

// ---- level passed or lost ---------------------------------------------------

void GameLayer::gotoNextLevel() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->cur_level += 1;
    gd->cur_start_score = gd->cur_score;
    gex::showSDKPay(gd->cur_start_score, kLevelPassedReport);
    updateTask(TASK_LEVELS, -1, gd->cur_level, nullptr);
    hideLeftMsg();
    setLabel("_goalScore", getGoalText());
    setLabel("_levelNum", getLevelText());
    gd->cur_start_score = gd->cur_score;
    // The run stays continuable while the next level's words play: saved as
    // a passed board, a relaunch continues with a fresh board for the new
    // level (the board gives a passed board a new fill) instead of losing
    // the run.
    gd->can_continue = true;
    gd->matrix_state = static_cast<int>(MatrixState::PASSED);
    gd->save();
    refreshScore();
    floatLevelWord();
}

void GameLayer::gotoGameOver() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    TimeUtil now;
    now.setCurTime();
    const std::string& stamp = now.getTime();
    PlayRecords::recordGameEnd(gd->cur_score, gd->cur_level + 1, stamp.substr(0, stamp.find(' ')));
    gd->can_continue = false;
    gd->save();
    hideLeftMsg();
    if (GameOverLayer* over = GameOverLayer::create(this, labelText("_curScore")))
        addChild(over, kZGameOver);
}

void GameLayer::showPause(eng::Ref*) {
    saveGame();
    if (PauseLayer* pause = PauseLayer::create(this)) addChild(pause, kZPause);
}

// ---- messages -----------------------------------------------------------------

void GameLayer::showLinkNum(int n) {
    linkLabel->setString(n == -3 ? getNoEnoughText() : getLinkText(n));
    // Still, the message shows at full size for the same time.
    linkLabel->setScale(gex::isMotionReduced() ? 1.0f : 0.0f);
    // A new message does not stop one still running: the later hide wins.
    linkLabel->runAction(eng::Sequence::create(eng::Show::create(),
                                               eng::ScaleTo::create(0.2f, 1.0f),
                                               eng::DelayTime::create(0.5f), eng::Hide::create()));
}

void GameLayer::hideLinkNum() {
    linkLabel->setVisible(false);
}

void GameLayer::floatLeftStarMsg(int left) {
    leftWord->setText(getLeftText(left));
    const int award = GAMEDATA::getInstance()->has_Resetted
                          ? kResettedAward
                          : Config::getInstance()->getVecAwardScore(0);
    awardWord->setText(getAwardText(award));
    leftWord->setVisible(true);
    awardWord->setVisible(true);
    leftWord->floatIn(kLeftWordTime, nullptr);
    awardWord->floatIn(kLeftWordTime, nullptr);
    if (board) board->clearPhase = 0;
    hideLinkNum();
}

void GameLayer::refreshLeftNum(float, int n) {
    if (leftWord) leftWord->setText(getLeftText(n));
}

void GameLayer::refreshAwardScore(float, int k) {
    if (!awardWord) return;
    Config* config = Config::getInstance();
    awardWord->setText(getAwardText(config->getVecAwardScore(config->getSizeAwardScore() - k - 1)));
    awardWord->runAction(eng::Blink::create(0.3f, 1));
}

void GameLayer::hideLeftMsg() {
    if (leftWord) leftWord->setVisible(false);
    if (awardWord) awardWord->setVisible(false);
}

// ---- flows nothing in this game starts ----------------------------------------

bool GameLayer::continueGame() {
    return false;
}

void GameLayer::showGameOver() {}

void GameLayer::callBackFromShop(int, int) {}

void GameLayer::callBackFromGift(int, int) {}

// ---- daily tasks --------------------------------------------------------------

void GameLayer::updateTask(int type, int a, int b, eng::Node*) {
    // The board's reports feed the player's lifetime figures too.
    if (type == TASK_POP_COLOUR) PlayRecords::notePop(b);
    if (type == TASK_TOOLS) PlayRecords::noteToolUsed();
    GAMEDATA* gd = GAMEDATA::getInstance();
    for (int key = 1; key <= 3; ++key) {
        GAMEDATA::taskData* task = gd->getMapTaskByKey(key);
        if (!task || task->main != type) continue;
        switch (type) {
            case TASK_POP_COLOUR:
                updateEliminateTask(task, a, b);
                break;
            case TASK_LEVELS:
                updateLevelTask(task, a, b);
                break;
            case TASK_SHOP:
                updateShopTask(task, a, b);
                break;
            case TASK_TOOLS:
                updateToolTask(task, a, b);
                break;
            default:
                break;
        }
    }
}

void GameLayer::updateEliminateTask(GAMEDATA::taskData* task, int a, int b) {
    // -1 marks a task whose award was taken: it counts no more.
    if (task->sub == a && task->completed != -1) task->completed += b;
}

void GameLayer::updateLevelTask(GAMEDATA::taskData* task, int, int b) {
    if (task->completed == -1) return;
    if (task->sub == TASK_LEVELS_PASSED)
        task->completed += 1;
    else if (task->sub == TASK_LEVEL_REACHED && task->completed < b)
        task->completed = b;
}

void GameLayer::updateShopTask(GAMEDATA::taskData* task, int a, int b) {
    updateEliminateTask(task, a, b);
}

void GameLayer::updateToolTask(GAMEDATA::taskData* task, int a, int b) {
    updateEliminateTask(task, a, b);
}
