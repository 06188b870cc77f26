// The board's scoring, combos, stage clear, score labels and level end.
#include <cstdio>
#include <cstdlib>

#include "board/BoardMedia.h"
#include "board/StarMatrix.h"
#include "board/StarMatrixDetail.h"
#include "data/Config.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/GameDelegate.h"
#include "gex/Utils.h"

using namespace starmatrix_detail;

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
    label->setOpacity(255);  // a label from the pool faded out on its last flight
    // A label fades as it flies, eased as its move is, so it is faint by the
    // time it nears the score display: the many that arrive at once do not
    // pile up into unreadable digits there. The flight takes as long as
    // ever, so the points land as before.
    const float fly = labelFlyTime * 0.5f;
    label->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay), eng::Show::create(), eng::DelayTime::create(0.2f),
        eng::Spawn::create(
            eng::EaseIn::create(eng::MoveTo::create(fly, scoreTarget - eng::Vec2(0.0f, 20.0f)),
                                0.1f),
            eng::EaseIn::create(eng::FadeOut::create(fly), 0.1f)),
        eng::CallFunc::create([this, v] { addTilePoints(v); }), eng::Hide::create(),
        eng::RemoveSelf::create(false)));
}

void StarMatrix::refreshScore() {
    addTilePoints(BoardScore::tilePoints(tileCounter));
}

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
    if (gd->cur_score >= Config::getInstance()->getVecGoalScore(gd->cur_level))
        showStageClear(500.0f);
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
            services->playEffect(sound);
        });
    };
    runAction(eng::Sequence::create(
        eng::DelayTime::create(1.5f), firework(200.0f, "music/fireworks_01.mp3"),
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
        if (eng::Action* a = BoardMedia::readAction("ani/comobo.ani")) banner->runAction(a);
    }
    const char* sound = n <= 6   ? "music/combo_1.ogg"
                        : n <= 9 ? "music/combo_2.ogg"
                                 : "music/combo_3.ogg";
    services->playEffect(sound);
}

// ---------------------------------------------------------------------------
// level end

bool StarMatrix::isEnded() {
    if (!checkWaitQueue.empty()) return false;
    // A confirmed group still waiting to pop is a move in progress, even
    // when its tiles no longer touch (one of them was hammered meanwhile).
    if (!waitSelectQueue.empty()) return false;
    if (!model.noMoveLeft()) return false;
    state = MatrixState::ENDED;
    return true;
}

int StarMatrix::getLeftStarNum() const {
    return model.tilesLeft();
}

bool StarMatrix::isAllEmlinated() const {
    return Rules::allEliminated(grid());
}

void StarMatrix::updateEnd(float) {
    if (BoardStates::runsEndTest(state)) isEnded();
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
            // The host starts the removal when it shows its message; a board
            // without a host starts it itself rather than wait for ever.
            if (delegate)
                delegate->floatLeftStarMsg(left);
            else
                clearPhase = 0;
        }),
        eng::DelayTime::create(tuning.allBlinkDelay),
        eng::CallFunc::create([this] { blikLeftAllStar(); }), eng::DelayTime::create(0.6f),
        eng::CallFunc::create([this] { state = MatrixState::CLEAR_LEFT; })));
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
        t->runAction(eng::Sequence::create(eng::DelayTime::create(tuning.clearOneByOneTime),
                                           eng::CallFunc::create([this, color, at] {
                                               --awardIndex;
                                               --leftCount;
                                               particles.addStarParticleEffect(color, at, this,
                                                                               kParticleZ);
                                               services->playEffect(kPopSound);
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
    if (any) services->playEffect(kPopSound);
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
    // The board stays in RESULT until the hand-over; a game saved in that
    // while and restored must not be paid again. As many leftovers as the
    // table counts leave nothing to pay.
    gd->left_star_sum = cfg->getSizeAwardScore();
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
        if (gex::isRandTrue(600, 1000)) services->showAdvert(1000);
    } else {
        if (delegate) delegate->gotoNextLevel();
        state = MatrixState::PASSED;
        gd->matrix_state = BoardStates::toSaved(MatrixState::PASSED);
        clearStarMatrix(true);
    }
}
