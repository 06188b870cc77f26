// The board: building and filling, touches and selection, and the frame
// step that pops groups and settles the tiles. Scoring, the level end and
// the effects are in StarMatrixScore.cpp, the tools and the hint in
// StarMatrixTools.cpp.
#include "board/StarMatrix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/BoardMedia.h"
#include "board/StarMatrixDetail.h"
#include "data/Config.h"
#include "data/TaskKind.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/GameDelegate.h"

using namespace starmatrix_detail;

SavedGridStore::Grid& SavedGridStore::grid() {
    return starmatrix_detail::grid();
}

const SavedGridStore::Grid& SavedGridStore::grid() const {
    return starmatrix_detail::grid();
}

BoardServices* StarMatrix::s_services = nullptr;
StarMatrix::FaultSink StarMatrix::s_faultSink;

void StarMatrix::setFaultSink(FaultSink sink) {
    s_faultSink = std::move(sink);
}

void StarMatrix::setTaskReporter(TaskReporter reporter) {
    GameBoardServices::instance().setReporter(reporter);
}

void StarMatrix::setServices(BoardServices* s) {
    s_services = s;
}

StarMatrix* StarMatrix::create(GameDelegate* delegate) {
    StarMatrix* m = new StarMatrix();
    if (!m->initWithDelegate(delegate)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

StarMatrix::~StarMatrix() = default;

bool StarMatrix::initWithDelegate(GameDelegate* d) {
    if (!eng::Node::init()) return false;
    delegate = d;
    services = s_services ? s_services : &GameBoardServices::instance();
    tuning = BoardTuning::fromConfig();
    geometry = BoardGeometry(tuning.starScale, tuning.starBlankHeight);
    model.store.geo = &geometry;
    state = MatrixState::NONE;
    clearPhase = -1;
    selectStep = 0;
    awardIndex = Config::getInstance()->getSizeAwardScore();
    leftCount = 0;
    clearTimer = 0.0f;
    tileCounter = 0;
    leftmostShiftCol = -1;
    labelFlyTime = 0.8f;
    scoreTarget = eng::Vec2(240.0f, 740.0f);
    hammerTarget = nullptr;
    // The hint starts on an idle screen: its group may be the whole board.
    messSet.keepNodes(kBoardRows * kBoardCols);
    messSelectedList.reserve(kBoardRows * kBoardCols);
    initLabelList();
    initPassSprite();
    initComboEffect();
    messHammer();
    initMatrix();
    waitSelectCount = 0;
    return true;
}

// ---------------------------------------------------------------------------
// filling

void StarMatrix::initMatrix() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    int restored = gd->matrix_state;
    state = BoardStates::fromSaved(restored);
    if (!gd->can_continue || !BoardStates::isContinuable(state)) {
        if (gd->cur_level < Config::getInstance()->getSizeMapLevelData())
            initMatrixWithConfig();
        else
            initMatrixWithSrand();
        state = MatrixState::INIT;
    } else {
        restoreMatrix(restored);
    }
    gd->can_continue = true;
}

void StarMatrix::placeNewStar(int row, int col, int color) {
    Star* t = Star::create(static_cast<Star::StarColor>(color));
    grid()[row][col] = t;  // releases the previous level's tile
    if (!t) return;
    eng::Vec2 centre = getPositionByIndex(row, col);
    t->setPosition(centre + eng::Vec2(0.0f, kFallInHeight));
    t->setDesPosition(centre);
    t->row = row;
    t->col = col;
    t->state = StarState::INIT;
    t->setScale(tuning.starScale);
    addChild(t, kTileZ);
}

void StarMatrix::initMatrixWithSrand() {
    seedFromClock();
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) placeNewStar(r, c, static_cast<int>(lrand48() % 5));
}

void StarMatrix::initMatrixWithConfig() {
    seedFromClock();
    int shift = static_cast<int>(lrand48() % 5);
    int key = generateLevel();
    if (key < 0) {
        // Every configured layout was used in this game already: a random
        // board is the only fresh board left to give.
        initMatrixWithSrand();
        return;
    }
    const ConfigMatrix* layout = Config::getInstance()->getMapConfigLevelDataByKey(key);
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            size_t idx = static_cast<size_t>(r * kBoardCols + c);
            int color = -1;
            if (layout && idx < layout->stars.size()) color = layout->stars[idx].color;
            // A missing layout, a short one or a code outside 0-4 would make
            // a cell without a tile; such cells are filled at random instead.
            if (color < 0 || color > 4)
                color = static_cast<int>(lrand48() % 5);
            else
                color = (color + shift) % 5;
            placeNewStar(r, c, color);
        }
    }
}

int StarMatrix::generateLevel() {
    seedFromClock();
    int n = Config::getInstance()->getSizeMapLevelData();
    if (n <= 0) return -1;
    GAMEDATA* gd = GAMEDATA::getInstance();
    int k = static_cast<int>(lrand48() % n);
    for (int i = 0; i < n; ++i) {
        int key = (k + i) % n;
        if (!gd->isInHaveReadLevel(key)) {
            gd->addToHaveReadLevel(key);
            return key;
        }
    }
    return -1;
}

void StarMatrix::restoreMatrix(int restored) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    const MatrixState saved = BoardStates::fromSaved(restored);
    for (const auto& row : grid()) {
        for (const auto& cell : row) {
            if (cell) continue;
            // A continuable game without its whole grid cannot be played:
            // it is dropped for a fresh board of the same level.
            eng::log("board: the saved game's grid is incomplete; a fresh board is dealt");
            gd->matrix_state = BoardStates::toSaved(MatrixState::NONE);
            if (gd->cur_level < Config::getInstance()->getSizeMapLevelData())
                initMatrixWithConfig();
            else
                initMatrixWithSrand();
            state = MatrixState::INIT;
            return;
        }
    }
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            Star* t = grid()[r][c].get();
            // A tile's place is its cell; a damaged record must not give two
            // tiles one place.
            t->row = r;
            t->col = c;
            t->setPosition(getPositionByIndex(r, c));
            t->setDesPosition(getPositionByIndex(r, c));
            t->setScale(tuning.starScale);
            if (BoardStates::isLevelEnd(saved)) {
                t->state = StarState::ELIMINATED;
            } else if (saved == MatrixState::INIT) {
                t->state = StarState::STOP;
            } else {
                // An animation that was running when the game was saved did
                // not survive the restart, and nothing would ever end its
                // running state: the tile rests at its cell instead, where
                // the animation would have left it.
                switch (t->state) {
                    case StarState::INIT_MOVING:
                    case StarState::MOVING:
                    case StarState::MESS_RUNNING:
                    case StarState::BLINKING:
                    case StarState::REARRANGING:
                        t->state = StarState::STOP;
                        break;
                    default:
                        break;
                }
            }
            if (t->isDeleted()) t->setVisible(false);
            if (t->getParent()) t->removeFromParentAndCleanup(true);
            addChild(t, kTileZ);
        }
    }
    if (!BoardStates::isLevelEnd(saved)) mendRestoredTiles(saved);
    afterInitRefreshScore();
    state = BoardStates::restoredAs(saved);
    if (BoardStates::isLevelEnd(saved)) {
        clearPhase = 2;
        // The award counter as the removal left it: it starts at S - 1 and
        // loses one per tile removed, so with L tiles left it ends at
        // S - 1 - L (0 once the tiles outnumber the table). A restored game
        // thus pays exactly the bonus of the game played through.
        int size = Config::getInstance()->getSizeAwardScore();
        awardIndex = BoardScore::awardIndexAfterRemoval(gd->left_star_sum, size);
    }
}

void StarMatrix::mendRestoredTiles(MatrixState restored) {
    // A restored board has no shown selection, no waiting group, no hammer
    // and no hint: a tile saved highlighted or playing the hint would stay
    // so for good (a highlighted tile is never collected into a group, so it
    // can never pop), and a tile saved in a state that nothing ends would
    // keep the end test false. Such tiles rest instead.
    int calmed = 0;
    for (auto& row : grid()) {
        for (auto& cell : row) {
            Star* t = cell.get();
            if (t->isDeleted()) continue;
            switch (t->state) {
                case StarState::INIT:
                case StarState::STOP:
                case StarState::MOVE_X:
                case StarState::MOVE_Y:
                case StarState::DIRECT_MOVE_Y:
                case StarState::MOVE_XY:
                case StarState::DIRECT_MOVE_XY:
                    break;  // a requested move ends at rest in its own cell
                case StarState::REARRANGE:
                    if (restored == MatrixState::REARRANGE) break;
                    t->state = StarState::STOP;
                    ++calmed;
                    break;
                default:
                    t->state = StarState::STOP;
                    ++calmed;
                    break;
            }
        }
    }
    // Gravity and column closing are applied to the grid as a pop happens;
    // a grid that breaks them (tiles over holes) could never end its level.
    std::vector<BoardFaultAt> faults;
    using Check = BoardInvariants<Star>;
    PoppedTiles none;
    Check::check(
        grid(), false, [](const Star*) { return true; }, [](const Star*) { return true; }, none,
        faults);
    int moved = 0;
    if (!faults.empty()) {
        moved = Rules::compactGrid(grid());
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                Star* t = grid()[r][c].get();
                if (t->isDeleted()) continue;
                t->setPosition(getPositionByIndex(r, c));
                t->setDesPosition(getPositionByIndex(r, c));
            }
    }
    // Putting tiles to rest is part of every restore (a game quit with a
    // selection shown or the hint playing); a grid that had to be mended is
    // a damaged record, and says so.
    if (!faults.empty())
        eng::log("board: mended the saved board (%s); %d tiles put to rest, %d tiles moved",
                 Check::describe(faults).c_str(), calmed, moved);
}

// ---------------------------------------------------------------------------
// board rules

std::vector<BoardFaultAt> StarMatrix::checkRules() {
    std::vector<BoardFaultAt> faults;
    const bool twoTap = GAMEDATA::getInstance()->touch_mode != 0;
    eng::Node* hammer = getChildByTag(kHammerTag);
    auto owned = [&](const Star* t) {
        if (hammer && hammerTarget == t) return true;
        if (twoTap && std::find(selectedList.begin(), selectedList.end(), t) != selectedList.end())
            return true;
        for (const waitSelectList& w : waitSelectQueue)
            if (std::find(w.stars.begin(), w.stars.end(), t) != w.stars.end()) return true;
        return false;
    };
    auto inHint = [&](const Star* t) { return messSet.count(const_cast<Star*>(t)) > 0; };
    const bool levelEnd = BoardStates::isLevelEnd(state);
    BoardInvariants<Star>::check(grid(), levelEnd, owned, inHint, poppedTiles, faults);
    return faults;
}

void StarMatrix::reportFaults() {
    std::string text = BoardInvariants<Star>::describe(checkRules());
    if (text == lastFaults) return;
    lastFaults = text;
    if (text.empty()) return;
    if (s_faultSink)
        s_faultSink(text);
    else
        eng::log("board: rule broken: %s", text.c_str());
}

// ---------------------------------------------------------------------------
// touch and selection

bool StarMatrix::isValid(int row, int col) const {
    return Rules::isValid(grid(), row, col);
}

Star* StarMatrix::getStarByTouch(const eng::Vec2& p) const {
    int r = 0, c = 0;
    if (!geometry.cellByTouch(p, r, c)) return nullptr;
    Star* t = grid()[r][c].get();
    return t && t->isVisible() ? t : nullptr;
}

bool StarMatrix::onTouch(const eng::Vec2& p) {
    if (!BoardStates::takesTouches(state)) return true;
    if (state == MatrixState::MESS) state = MatrixState::RUNNING;
    if (!isTouchStar(p)) return true;
    if (selectStep == 2) return false;
    if (delegate) delegate->resetMessTime();
    Star* tile = getStarByTouch(p);
    if (state == MatrixState::HAMMER && touchHammer(tile)) return true;
    stopMess();
    if (!tile || !tile->isCanTouch()) return true;
    if (static_cast<int>(waitSelectQueue.size()) >= BoardTuning::waitSelectSize()) return true;
    if (GAMEDATA::getInstance()->touch_mode == 0) {
        genSelectedList(tile);
        pushToSelectedList();
        selectStep = 1;
    } else if (selectStep != 0 && inSelectedList(tile)) {
        selectStep = 2;
        pushToSelectedList();
    } else {
        if (selectStep != 0 || !selectedList.empty()) reduceState();
        genSelectedList(tile);
        selectStep = 1;
    }
    return true;
}

void StarMatrix::genSelectedList(Star* start) {
    selectedList.clear();
    if (!isCanSelected(start)) return;
    Rules::floodSelect(grid(), start, selectedList);
}

bool StarMatrix::isCanSelected(Star* t) const {
    return Rules::isCanSelected(waitSelectQueue, t);
}

bool StarMatrix::inSelectedList(Star* t) const {
    return t && Rules::listHasCell(selectedList, t);
}

void StarMatrix::pushToSelectedList() {
    if (selectedList.size() < 2) {
        // A lone tile never pops.
        for (Star* t : selectedList) t->state = StarState::STOP;
        selectedList.clear();
        selectStep = 0;
        return;
    }
    ++waitSelectCount;
    waitSelectList w;
    w.stars = selectedList;
    w.id = waitSelectCount;
    waitSelectQueue.push_back(std::move(w));
    selectedList.clear();
}

void StarMatrix::reduceState() {
    // A tile of the list that was hammered meanwhile stays gone.
    for (Star* t : selectedList)
        if (!t->isDeleted()) t->state = StarState::STOP;
}

void StarMatrix::cancelSelect() {
    // The dropped selection is forgotten as well: in one-tap mode nothing is
    // shown, and a selection kept would be highlighted again by the hint.
    if (GAMEDATA::getInstance()->touch_mode == 1 && selectStep == 1) dropShownSelection();
}

bool StarMatrix::hasShownSelection() const {
    return selectStep == 1 && !selectedList.empty();
}

void StarMatrix::dropShownSelection() {
    reduceState();
    selectedList.clear();
    selectStep = 0;
}

bool StarMatrix::isInRUNNING() const {
    return BoardStates::isInPlay(state);
}

bool StarMatrix::isSettled() const {
    if (!waitSelectQueue.empty() || !checkWaitQueue.empty()) return false;
    for (const auto& row : grid()) {
        for (const auto& t : row) {
            if (!t) return false;
            if (!t->isEliminated() && !t->isCanTouch()) return false;
        }
    }
    return true;
}

bool StarMatrix::isScoring() const {
    // A label in flight is on the board and still carries its tile's points.
    for (const auto& entry : labelPool) {
        for (const auto& label : entry.second)
            if (label && label->getParent()) return true;
    }
    return false;
}

bool StarMatrix::waitsForPlayer() const {
    if (state != MatrixState::RUNNING && state != MatrixState::MESS) return false;
    if (!waitSelectQueue.empty() || !checkWaitQueue.empty()) return false;
    if (GAMEDATA::getInstance()->matrix_state != BoardStates::toSaved(state)) return false;
    for (const auto& row : grid()) {
        for (const auto& t : row) {
            if (!t) return false;
            const bool still = t->state == StarState::ELIMINATED ||
                               t->state == StarState::MESS_RUNNING ||
                               (t->state == StarState::STOP && t->isShownAtRest());
            if (!still) return false;
        }
    }
    return !isScoring() && !model.noMoveLeft();
}

void StarMatrix::updateGameDataMatrixState() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gd->matrix_state != BoardStates::toSaved(state))
        gd->matrix_state = BoardStates::toSaved(state);
}

void StarMatrix::clearStarMatrix(bool cleanup) {
    for (auto& row : grid())
        for (auto& t : row)
            if (t && t->getParent()) t->removeFromParentAndCleanup(cleanup);
}

// ---------------------------------------------------------------------------
// the frame step, popping and settling

void StarMatrix::updateStar(float dt) {
    updateGameDataMatrixState();
    distribQueue();
    bool allStopped = true, anyRearranging = false;
    for (auto& row : grid()) {
        for (auto& cell : row) {
            Star* t = cell.get();
            if (!t) {
                allStopped = false;
                continue;
            }
            if (t->state == StarState::ELIMINATED) continue;
            if (t->state != StarState::STOP) allStopped = false;
            t->updatePosition();
            if (t->isReArrage()) anyRearranging = true;
        }
    }
    if (allStopped && state == MatrixState::INIT) {
        state = MatrixState::RUNNING;
        afterInitRefreshScore();
    } else if (state == MatrixState::REARRANGE && !anyRearranging) {
        state = MatrixState::RUNNING;
    } else {
        clearingStep(dt);
    }
#ifdef GLEAMDROP_BOARD_CHECKS
    reportFaults();
#endif
}

void StarMatrix::distribQueue() {
    if (checkWaitQueue.empty()) {
        if (waitSelectQueue.empty()) return;
        deleteSelectedList();
        if (checkWaitQueue.empty()) return;
    }
    checkWaitAction& f = checkWaitQueue.front();
    if (f.status == 0 && listStarAllStop(f.actions)) {
        f.status = 1;
        doWaitAction(f.actions);
        return;
    }
    if (f.status == 1 && listStarAllStop(f.actions)) {
        f.status = 2;
        checkWaitQueue.pop_front();
    }
}

bool StarMatrix::listStarAllStop(const std::vector<waitStarAction>& actions) const {
    for (const waitStarAction& a : actions) {
        const Star* t = a.star;
        if (!t) continue;
        if (!(t->isStop() || t->isCanSelect() || t->isDeleted())) return false;
    }
    return true;
}

void StarMatrix::doWaitAction(const std::vector<waitStarAction>& actions) {
    for (const waitStarAction& a : actions) {
        if (!a.star) continue;
        a.star->state = static_cast<StarState>(a.state);
        a.star->startDelay = a.startDelay;
        a.star->slideDelay = a.slideDelay;
    }
}

void StarMatrix::deleteSelectedList() {
    if (waitSelectQueue.empty()) return;
    std::deque<Star*> group = std::move(waitSelectQueue.front().stars);
    waitSelectQueue.pop_front();
    // A tile can leave a waiting group before it pops (the hammer may strike
    // a highlighted tile while a settle step runs). It is gone already: it
    // must neither score nor take part in the gravity a second time, where
    // its stale cell would misplace the tiles above.
    group.erase(
        std::remove_if(group.begin(), group.end(), [](Star* t) { return !t || t->isDeleted(); }),
        group.end());
    int n = static_cast<int>(group.size());
    if (n == 0) return;
    tileCounter = 0;
    int color = group.front()->color;
    // The model rearranges the grid at once; the tiles' visible moves are
    // planned below as one settle step. What is left of a group may be one
    // tile (its partner hammered while it waited): it settles like any pop,
    // or the tiles above it would float over its cell for good.
    std::vector<BoardCell> cells;
    cells.reserve(group.size());
    for (const Star* t : group) cells.push_back({t->row, t->col});
    const BoardEvents ev = model.play(BoardMove::pop(std::move(cells)));
    float lastDelay = 0.0f;
    for (int i = 0; i < n; ++i) {
        Star* t = group[static_cast<size_t>(i)];
        float d =
            BoardScore::eliminateDelay(i, tuning.delayEliminate, tuning.maxStarsDelayEliminate);
        lastDelay = d;
        startScoreLabel(t, i, d);
        t->eliminateDelay = d;
        t->state = StarState::ELIMINATE;
        eng::Vec2 at = t->getPosition();
        int tileColor = t->color;
        runAction(eng::Sequence::create(
            eng::DelayTime::create(d), eng::CallFunc::create([this, tileColor, at] {
                particles.addStarParticleEffect(tileColor, at, this, kParticleZ);
            })));
    }
    if (ev.poppedCount > 0) takeMoves(ev);
    adjustMatrixAction(group);
    runAction(
        eng::Sequence::create(eng::DelayTime::create(lastDelay),
                              eng::CallFunc::create([this, n, color] { groupPopped(n, color); })));
}

void StarMatrix::groupPopped(int n, int color) {
    if (delegate) delegate->showLinkNum(n);
    services->playEffect(kPopSound);
    playComboEffect(n);
    services->reportTask(TASK_POP_COLOUR, color, n);
    // A selection shown meanwhile (two-tap mode, picked while this group
    // was still popping) is still shown: forgetting it would leave its
    // tiles highlighted for good, as the flood fill never collects a
    // highlighted tile again.
    selectStep = selectedList.empty() ? 0 : 1;
}

void StarMatrix::takeMoves(const BoardEvents& ev) {
    for (const BoardEvents::Move& m : ev.moves) movedSet.insert(grid()[m.to.row][m.to.col].get());
    leftmostShiftCol = ev.leftmostClosed;
}

void StarMatrix::adjustMatrixAction(const std::deque<Star*>& group) {
    std::set<Star*> moved;
    moved.swap(movedSet);
    updateStarMatrixState(moved, static_cast<int>(group.size()));
}

void StarMatrix::updateStarMatrixState(const std::set<Star*>& moved, int groupSize) {
    if (moved.empty()) return;
    std::vector<PlannedMove<Star>> plan;
    plan.reserve(moved.size());
    SettleTiming timing{tuning.durUpY, tuning.durDownY};
    Rules::planSettle(moved, groupSize, static_cast<int>(checkWaitQueue.size()), leftmostShiftCol,
                      timing, geometry, plan);
    checkWaitAction step;
    step.actions.reserve(plan.size());
    for (const PlannedMove<Star>& m : plan)
        step.actions.push_back({m.star, static_cast<int>(m.state), m.startDelay, m.slideDelay});
    step.status = 0;
    checkWaitQueue.push_back(std::move(step));
    leftmostShiftCol = 0;
}
