#include "board/StarMatrix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/SdkBridge.h"
#include "board/BoardMedia.h"
#include "board/BoardRules.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/Animate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameDelegate.h"
#include "gex/AudioMgr.h"
#include "gex/Utils.h"

namespace {

using Rules = BoardRules<Star>;

auto& grid() { return GAMEDATA::getInstance()->stars; }

MatrixState toMatrixState(int v) {
    return v >= 0 && v <= static_cast<int>(MatrixState::PASSED) ? static_cast<MatrixState>(v)
                                                                 : MatrixState::NONE;
}

// Seeds the shared generator the way the board always has: the wall clock
// in whole seconds (through the replaceable clock, so tests can fix it).
void seedFromClock() { srand48(static_cast<long>(eng::Clock::get().now())); }

constexpr const char* kPopSound = "music/glimmerfall.mp3";
constexpr int kTileZ = 1;
constexpr int kLabelZ = 10;
constexpr int kPassZ = 11;
constexpr int kComboZ = 12;
constexpr int kHammerZ = 20;
constexpr int kParticleZ = 100;
constexpr int kFireworkZ = -1;
constexpr float kFallInHeight = 800.0f;

}  // namespace

StarMatrix::TaskReporter StarMatrix::s_taskReporter = nullptr;

void StarMatrix::setTaskReporter(TaskReporter reporter) { s_taskReporter = reporter; }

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
    tuning = BoardTuning::fromConfig();
    geometry = BoardGeometry(tuning.starScale, tuning.starBlankHeight);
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
    initLabelList();
    initPassSprite();
    initComboEffect();
    messHammer();
    initMatrix();
    waitSelectCount = 0;
    return true;
}

void StarMatrix::reportTask(int type, int a, int b) {
    if (s_taskReporter) s_taskReporter(type, a, b, this);
}

// ---------------------------------------------------------------------------
// filling

void StarMatrix::initMatrix() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    int restored = gd->matrix_state;
    state = toMatrixState(restored);
    if (!gd->can_continue || restored == static_cast<int>(MatrixState::PASSED)) {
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
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            Star* t = grid()[r][c].get();
            if (!t) continue;
            // A tile's place is its cell; a damaged record must not give two
            // tiles one place.
            t->row = r;
            t->col = c;
            t->setPosition(getPositionByIndex(r, c));
            t->setDesPosition(getPositionByIndex(r, c));
            t->setScale(tuning.starScale);
            if (restored > static_cast<int>(MatrixState::ENDED)) {
                t->state = StarState::ELIMINATED;
            } else if (restored == static_cast<int>(MatrixState::INIT)) {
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
    afterInitRefreshScore();
    if (restored > static_cast<int>(MatrixState::ENDED)) {
        state = MatrixState::RESULT;
        clearPhase = 2;
        int size = Config::getInstance()->getSizeAwardScore();
        awardIndex = gd->left_star_sum < size ? awardIndex - gd->left_star_sum : 0;
    } else if (restored == 0 || restored == 1 || restored == 5) {
        state = MatrixState::RUNNING;
    }
}

// ---------------------------------------------------------------------------
// touch and selection

bool StarMatrix::isValid(int row, int col) const { return Rules::isValid(grid(), row, col); }

Star* StarMatrix::getStarByTouch(const eng::Vec2& p) const {
    int r = 0, c = 0;
    if (!geometry.cellByTouch(p, r, c)) return nullptr;
    Star* t = grid()[r][c].get();
    return t && t->isVisible() ? t : nullptr;
}

bool StarMatrix::onTouch(const eng::Vec2& p) {
    if (state == MatrixState::MESS)
        state = MatrixState::RUNNING;
    else if (state != MatrixState::RUNNING && state != MatrixState::HAMMER)
        return true;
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
        if (selectStep != 0) reduceState();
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

bool StarMatrix::isCanSelected(Star* t) const { return Rules::isCanSelected(waitSelectQueue, t); }

bool StarMatrix::inSelectedList(Star* t) const { return t && Rules::listHasCell(selectedList, t); }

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
    for (Star* t : selectedList) t->state = StarState::STOP;
}

void StarMatrix::cancelSelect() {
    if (GAMEDATA::getInstance()->touch_mode == 1 && selectStep == 1) reduceState();
}

bool StarMatrix::isInRUNNING() const {
    return state == MatrixState::RUNNING || state == MatrixState::MESS ||
           state == MatrixState::REARRANGE || state == MatrixState::HAMMER;
}

void StarMatrix::updateGameDataMatrixState() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gd->matrix_state != static_cast<int>(state)) gd->matrix_state = static_cast<int>(state);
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
    group.erase(std::remove_if(group.begin(), group.end(),
                               [](Star* t) { return !t || t->isDeleted(); }),
                group.end());
    int n = static_cast<int>(group.size());
    if (n == 0) return;
    tileCounter = 0;
    float lastDelay = 0.0f;
    for (int i = 0; i < n; ++i) {
        Star* t = group[static_cast<size_t>(i)];
        float d = BoardScore::eliminateDelay(i, tuning.delayEliminate, tuning.maxStarsDelayEliminate);
        lastDelay = d;
        startScoreLabel(t, i, d);
        t->eliminateDelay = d;
        t->state = StarState::ELIMINATE;
        int color = t->color;
        eng::Vec2 at = t->getPosition();
        runAction(eng::Sequence::create(eng::DelayTime::create(d), eng::CallFunc::create([this, color, at] {
            particles.addStarParticleEffect(color, at, this, kParticleZ);
        })));
    }
    int color = group.front()->color;
    adjustMatrix(group);
    adjustMatrixAction(group);
    runAction(eng::Sequence::create(eng::DelayTime::create(lastDelay),
                                    eng::CallFunc::create([this, n, color] { groupPopped(n, color); })));
}

void StarMatrix::groupPopped(int n, int color) {
    if (delegate) delegate->showLinkNum(n);
    gex::AudioMgr::sharedAudioMgr()->playEffect(kPopSound, false);
    playComboEffect(n);
    reportTask(1, color, n);
    selectStep = 0;
}

void StarMatrix::adjustMatrix(const std::deque<Star*>& group) {
    if (group.size() < 2) return;
    int minCol = kBoardCols, maxCol = -1;
    for (const Star* t : group) {
        minCol = std::min(minCol, t->col);
        maxCol = std::max(maxCol, t->col);
    }
    for (int c = minCol; c <= maxCol; ++c) adjustMatrixY(c, group);
    adjustMatrixX(minCol, maxCol, group);
}

void StarMatrix::adjustMatrixY(int col, const std::deque<Star*>& group) {
    Rules::adjustColumn(grid(), col, group, geometry, movedSet);
}

void StarMatrix::adjustMatrixX(int minCol, int maxCol, const std::deque<Star*>&) {
    leftmostShiftCol = Rules::closeColumns(grid(), minCol, maxCol, geometry, movedSet);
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

// ---------------------------------------------------------------------------
// effects: score labels, combo banners, stage clear

void StarMatrix::initLabelList() {
    for (int v = 5; v <= 95; v += 10) {
        auto& labels = labelPool[v];
        for (int k = 0; k < 3; ++k) {
            eng::Node* l = BoardMedia::newScoreLabel(gex::int2str(v));
            l->setTag(v);
            l->setVisible(false);
            labels.emplace_back(l);
        }
    }
}

eng::Node* StarMatrix::getFromScoreLabel(const std::vector<eng::RefPtr<eng::Node>>& labels) {
    // A label waiting for its delay is hidden too, but it is already carrying
    // a tile's points: only a label that has left the scene is free.
    for (const auto& l : labels)
        if (l && !l->isVisible() && !l->getParent()) return l.get();
    return nullptr;
}

void StarMatrix::startScoreLabel(Star* t, int index, float delay) {
    int v = BoardScore::tilePoints(index);
    eng::Node* label = nullptr;
    auto it = labelPool.find(v);
    if (it != labelPool.end()) label = getFromScoreLabel(it->second);
    if (label) {
        if (label->getParent()) label->removeFromParentAndCleanup(true);
    } else {
        label = BoardMedia::newScoreLabel(gex::int2str(v));
        label->setTag(v);
        label->setVisible(false);
        labelPool[v].emplace_back(label);
    }
    addChild(label, kLabelZ);
    label->setPosition(t->getPosition());
    label->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay), eng::Show::create(), eng::DelayTime::create(0.2f),
        eng::EaseIn::create(eng::MoveTo::create(labelFlyTime * 0.5f, scoreTarget - eng::Vec2(0.0f, 20.0f)),
                            0.1f),
        eng::CallFunc::create([this, v] { addTilePoints(v); }), eng::Hide::create(),
        eng::RemoveSelf::create(false)));
}

void StarMatrix::refreshScore() { addTilePoints(BoardScore::tilePoints(tileCounter)); }

void StarMatrix::addTilePoints(int points) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    int goal = Config::getInstance()->getVecGoalScore(gd->cur_level);
    int cur = gd->cur_score;
    if (cur < goal && goal <= cur + points) showStageClear(600.0f);
    gd->setCurScore(cur + points);
    ++tileCounter;
}

void StarMatrix::afterInitRefreshScore() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gd->cur_score >= Config::getInstance()->getVecGoalScore(gd->cur_level)) showStageClear(500.0f);
}

void StarMatrix::initPassSprite() {
    eng::Sprite* s = eng::Sprite::create();
    if (!s) return;
    s->setPosition(240.0f, 650.0f);
    s->setVisible(false);
    addChild(s, kPassZ);
    passSprite = s;
}

void StarMatrix::showStageClear(float y) {
    if (passSprite) passSprite->setVisible(true);
    BoardMedia::loadLayout(this, "ui/stageclear.gui");
    auto firework = [this, y](float x, const char* sound) {
        return eng::CallFunc::create([this, x, y, sound] {
            if (eng::Node* ps = BoardMedia::newParticle("particles/firework.plist")) {
                ps->setPosition(x, y);
                addChild(ps, kFireworkZ);
            }
            gex::AudioMgr::sharedAudioMgr()->playEffect(sound, false);
        });
    };
    runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), firework(200.0f, "music/fireworks_01.mp3"),
                                    eng::DelayTime::create(0.5f), firework(20.0f, "music/fireworks_02.mp3"),
                                    eng::DelayTime::create(0.5f), firework(400.0f, "music/fireworks_03.mp3")));
}

void StarMatrix::initComboEffect() {
    eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    for (int k = 1; k <= 4; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "combo%d.png", k);
        eng::Sprite* s = eng::Sprite::createWithSpriteFrame(BoardMedia::frame(name));
        if (!s) continue;
        s->setPosition(vs.width / 2.0f, vs.height / 2.0f + 100.0f);
        s->setVisible(false);
        addChild(s, kComboZ);
        comboSprites[static_cast<size_t>(k - 1)] = s;
    }
}

void StarMatrix::playComboEffect(int n) {
    if (n <= 4) return;
    seedFromClock();
    eng::Sprite* banner = comboSprites[static_cast<size_t>(lrand48() % 4)].get();
    if (banner) {
        if (eng::Action* a = BoardMedia::readAction("ani/comobo.ani"))
            banner->runAction(a);
    }
    const char* sound = n <= 6 ? "music/combo_1.ogg" : n <= 9 ? "music/combo_2.ogg" : "music/combo_3.ogg";
    gex::AudioMgr::sharedAudioMgr()->playEffect(sound, false);
}

// ---------------------------------------------------------------------------
// level end

bool StarMatrix::isEnded() {
    if (!checkWaitQueue.empty()) return false;
    // A confirmed group still waiting to pop is a move in progress, even
    // when its tiles no longer touch (one of them was hammered meanwhile).
    if (!waitSelectQueue.empty()) return false;
    if (!Rules::noMoveLeft(grid())) return false;
    state = MatrixState::ENDED;
    return true;
}

int StarMatrix::getLeftStarNum() const { return Rules::leftStarNum(grid()); }

bool StarMatrix::isAllEmlinated() const { return Rules::allEliminated(grid()); }

void StarMatrix::updateEnd(float) {
    if (state == MatrixState::RUNNING || state == MatrixState::MESS || state == MatrixState::HAMMER)
        isEnded();
    if (state != MatrixState::ENDED) return;
    state = MatrixState::SHOW_LEFT;
    leftCount = getLeftStarNum();
    // Kept in the player state so that a board saved during its level end
    // comes back with the right bonus.
    GAMEDATA::getInstance()->left_star_sum = leftCount;
    awardIndex = Config::getInstance()->getSizeAwardScore() - 1;
    int left = leftCount;
    runAction(eng::Sequence::create(
        eng::CallFunc::create([this, left] {
            if (delegate) delegate->floatLeftStarMsg(left);
        }),
        eng::DelayTime::create(tuning.allBlinkDelay), eng::CallFunc::create([this] { blikLeftAllStar(); }),
        eng::DelayTime::create(0.6f), eng::CallFunc::create([this] { state = MatrixState::CLEAR_LEFT; })));
}

void StarMatrix::blikLeftAllStar() {
    for (auto& row : grid())
        for (auto& t : row)
            if (t && !t->isDeleted()) t->state = StarState::BLINK;
}

void StarMatrix::clearingStep(float dt) {
    if (state != MatrixState::CLEAR_LEFT) return;
    if (clearPhase == 0) {
        clearTimer += dt;
        if (clearTimer > tuning.clearOneByOneTime) {
            clearMatrixOneByOne();
            clearTimer = 0.0f;
        }
    } else if (clearPhase == 1) {
        clearLeftStar(leftCount);
    }
}

void StarMatrix::clearMatrixOneByOne() {
    if (leftCount < 1) {
        state = MatrixState::RESULT;
        clearPhase = 2;
        return;
    }
    int r = 0, c = 0;
    if (awardIndex > 0 && Rules::firstNonEmpty(grid(), r, c)) {
        Star* t = grid()[r][c].get();
        t->state = StarState::ELIMINATE;
        t->eliminateDelay = tuning.clearOneByOneTime;
        int color = t->color;
        eng::Vec2 at = t->getPosition();
        t->runAction(eng::Sequence::create(
            eng::DelayTime::create(tuning.clearOneByOneTime), eng::CallFunc::create([this, color, at] {
                --awardIndex;
                --leftCount;
                particles.addStarParticleEffect(color, at, this, kParticleZ);
                gex::AudioMgr::sharedAudioMgr()->playEffect(kPopSound, false);
                if (delegate) {
                    delegate->refreshLeftNum(0.2f, leftCount);
                    delegate->refreshAwardScore(0.2f, awardIndex);
                }
            })));
        return;
    }
    clearPhase = 1;
}

void StarMatrix::clearLeftStar(int) {
    bool any = false;
    for (auto& row : grid()) {
        for (auto& cell : row) {
            Star* t = cell.get();
            if (!t || t->isDeleted()) continue;
            t->state = StarState::ELIMINATE;
            particles.addStarParticleEffect(t->color, t->getPosition(), this, kParticleZ);
            any = true;
        }
    }
    if (any) gex::AudioMgr::sharedAudioMgr()->playEffect(kPopSound, false);
    clearPhase = 2;
    state = MatrixState::RESULT;
}

void StarMatrix::updateResult(float) {
    if (state != MatrixState::RESULT || clearPhase != 2 || !isAllEmlinated()) return;
    GAMEDATA* gd = GAMEDATA::getInstance();
    Config* cfg = Config::getInstance();
    int before = gd->cur_score;
    int goal = cfg->getVecGoalScore(gd->cur_level);
    bool passed = before >= goal;
    clearPhase = -1;
    bool clearResetted = false;
    int bonus = BoardScore::levelEndBonus(
        awardIndex, cfg->getSizeAwardScore(), gd->has_Resetted,
        [cfg](int i) { return cfg->getVecAwardScore(i); }, clearResetted);
    if (clearResetted) gd->has_Resetted = false;
    gd->setCurScore(gd->cur_score + bonus);
    if (gd->histroy < gd->cur_score) gd->histroy = gd->cur_score;
    runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::CallFunc::create([this] { catchUpShownScore(); }),
        eng::DelayTime::create(0.5f), eng::CallFunc::create([this, passed, goal] {
            if (!passed && GAMEDATA::getInstance()->cur_score >= goal) afterInitRefreshScore();
        }),
        eng::DelayTime::create(delayPassTime(passed)), eng::CallFunc::create([this] {
            if (passSprite) passSprite->setVisible(false);
            handleResult();
        })));
}

void StarMatrix::catchUpShownScore() {
    if (!delegate) return;
    int target = GAMEDATA::getInstance()->cur_score;
    int shown = gex::str2int(delegate->getUIScore());
    while (shown < target) {
        delegate->refreshScore();
        int now = gex::str2int(delegate->getUIScore());
        // A display that stopped moving would otherwise hang the frame.
        if (now <= shown) break;
        shown = now;
    }
}

void StarMatrix::handleResult() {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (gd->cur_score < Config::getInstance()->getVecGoalScore(gd->cur_level)) {
        if (delegate) delegate->gotoGameOver();
        clearStarMatrix(true);
        if (gex::isRandTrue(600, 1000)) gex::showSDKAd(1000);
    } else {
        if (delegate) delegate->gotoNextLevel();
        state = MatrixState::PASSED;
        gd->matrix_state = static_cast<int>(MatrixState::PASSED);
        clearStarMatrix(true);
    }
}

// ---------------------------------------------------------------------------
// hammer

void StarMatrix::messHammer() {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i < 10 ? "hammer00%d.png" : "hammer0%d.png", i);
        frames.push_back(BoardMedia::frame(name));
    }
    if (eng::Animation* a = eng::Animation::createWithSpriteFrames(frames, 0.1f))
        eng::AnimationCache::getInstance().addAnimation(a, "hammer");
}

Star* StarMatrix::findMessHammer() const { return Rules::findIsolated(grid()); }

void StarMatrix::showHammerOn(Star* tile, bool chosen) {
    tile->state = StarState::SELECT;
    tile->setScale(tuning.starScale + 0.05f);
    if (tile->selectOverlay) {
        tile->selectOverlay->setScale(1.05f);
        tile->selectOverlay->setVisible(true);
    }
    eng::Sprite* hammer = eng::Sprite::createWithSpriteFrame(BoardMedia::frame("hammer007.png"));
    if (!hammer) return;
    eng::Vec2 p = tile->getPosition();
    if (tile->col <= 4) {
        hammer->setPosition(p.x + 18.0f, p.y + (chosen ? 8.0f : 12.0f));
    } else {
        hammer->setFlippedX(true);
        hammer->setPosition(chosen ? p.x - 13.0f : p.x, p.y + 8.0f);
    }
    hammer->setTag(kHammerTag);
    hammer->setUserObject(tile);
    addChild(hammer, kHammerZ);
    if (eng::Animation* a = eng::AnimationCache::getInstance().getAnimation("hammer"))
        hammer->runAction(eng::RepeatForever::create(eng::Animate::create(a)));
}

void StarMatrix::onClickHammer() {
    if (state != MatrixState::RUNNING && state != MatrixState::MESS) return;
    stopMess();
    if (delegate) delegate->resetMessTime();
    state = MatrixState::HAMMER;
    hammerTarget = findMessHammer();
    if (hammerTarget) showHammerOn(hammerTarget, false);
}

bool StarMatrix::touchHammer(Star* tile) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (hammerTarget && tile) {
        if (tile->getPosition() == hammerTarget->getPosition()) {
            gd->hammerStep = 2;
            useHammer(tile);
            gd->hammerStep = 0;
            return true;
        }
        gd->hammerStep = 1;
    }
    if (gd->hammerStep == 1) {
        if (tile) {
            chooseToHammer(tile);
            gd->hammerStep = 2;
        }
        return true;
    }
    if (gd->hammerStep == 2) {
        useHammer(tile);
        gd->hammerStep = 0;
        return true;
    }
    return false;
}

void StarMatrix::chooseToHammer(Star* tile) {
    cancleHammer(false);
    if (delegate) delegate->hideLinkNum();
    hammerTarget = tile;
    showHammerOn(tile, true);
}

void StarMatrix::cancleHammer(bool setRunning) {
    if (setRunning) state = MatrixState::RUNNING;
    eng::Node* hammer = getChildByTag(kHammerTag);
    if (!hammer) return;
    hammerTarget = static_cast<Star*>(hammer->getUserObject());
    if (hammerTarget) {
        hammerTarget->setScale(tuning.starScale);
        hammerTarget->state = StarState::STOP;
    }
    hammer->stopAllActions();
    hammer->removeFromParentAndCleanup(true);
}

void StarMatrix::useHammer(Star* tile) {
    if (delegate) delegate->stopHammerAction();
    cancleHammer(true);
    if (delegate) {
        delegate->stopHammerAction();
        delegate->hideLinkNum();
    }
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (!tile || !tile->isCanHanmmer() || gd->hammerStep != 2) return;
    tile->state = StarState::ELIMINATE;
    adjustHammer(tile);
    gd->hammerStep = 0;
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setInt("newHammerNum", store.getInt("newHammerNum", 0) - 1);
    reportTask(5, 1, 1);
    if (delegate) delegate->refreshUINum(1);
}

void StarMatrix::adjustHammer(Star* tile) {
    selectedList.clear();
    selectedList.push_back(tile);
    adjustMatrixY(tile->col, selectedList);
    adjustMatrixX(tile->col, tile->col, selectedList);
    std::set<Star*> moved(movedSet);
    updateStarMatrixState(moved, 1);
    movedSet.clear();
    selectedList.clear();
}

// ---------------------------------------------------------------------------
// reshuffle and hint

void StarMatrix::ReArrangement() {
    if (state != MatrixState::RUNNING && state != MatrixState::MESS && state != MatrixState::HAMMER)
        return;
    stopMess();
    if (delegate) delegate->resetMessTime();
    GAMEDATA* gd = GAMEDATA::getInstance();
    if (state == MatrixState::HAMMER && gd->hammerStep == 1) {
        cancleHammer(false);
        gd->hammerStep = 0;
    }
    state = MatrixState::REARRANGE;
    if (delegate) delegate->hideLinkNum();
    reportTask(5, 2, 1);
    for (auto& row : grid())
        for (auto& t : row)
            if (t && t->isCanReArrage()) t->state = StarState::REARRANGE;
}

void StarMatrix::mess(float idleSeconds) {
    if (state != MatrixState::RUNNING || !waitSelectQueue.empty()) {
        // The idle time only grows while the board is idle.
        if (delegate) delegate->resetMessTime();
        return;
    }
    if (idleSeconds * 1000.0f < static_cast<float>(BoardTuning::maxMess())) return;
    state = MatrixState::MESS;
    if (delegate) delegate->resetMessTime();
    Rules::findLargestGroup(grid(), messSet, messSelectedList);
    // A touch beside the board leaves the hint running while the board goes
    // back to RUNNING; when the hint comes round again, tiles still playing
    // it must not get a second copy of the endless animation.
    if (messSet.size() >= 2)
        for (Star* t : messSet)
            if (t->state != StarState::MESS_RUNNING) t->state = StarState::MESS;
    cancelMessSelect();
}

void StarMatrix::genMessSelectedList(Star* start) {
    messSelectedList.clear();
    Rules::floodMess(grid(), start, messSelectedList);
}

void StarMatrix::stopMess() {
    for (Star* t : messSet) {
        t->stopAllActions();
        t->state = StarState::STOP;
        t->setScale(tuning.starScale);
    }
    messSet.clear();
}

void StarMatrix::cancelMessSelect() { Rules::cancelMessMarks(grid(), selectedList); }
