// The board's tools: the hammer, the reshuffle and the idle hint.
#include <cstdio>
#include <vector>

#include "board/BoardMedia.h"
#include "board/StarMatrix.h"
#include "board/StarMatrixDetail.h"
#include "data/TaskKind.h"
#include "data/Tools.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "game/GameDelegate.h"

using namespace starmatrix_detail;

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

Star* StarMatrix::findMessHammer() const {
    return model.naturalHammerTarget();
}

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
    if (!BoardStates::isIdle(state)) {
        // The host armed its button before asking; a board that cannot take
        // the hammer now (tiles falling in, a reshuffle, the level end) puts
        // it down again, or the button's next press would "cancel" a hammer
        // that never was and force the board back to RUNNING mid-way.
        if (GAMEDATA::getInstance()->hammerStep == 1) {
            GAMEDATA::getInstance()->hammerStep = 0;
            if (delegate) delegate->stopHammerAction();
        }
        return;
    }
    stopMess();
    if (delegate) delegate->resetMessTime();
    state = MatrixState::HAMMER;
    hammerTarget = findMessHammer();
    if (hammerTarget) showHammerOn(hammerTarget, false);
}

bool StarMatrix::touchHammer(Star* tile) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    // A popped tile stays visible for a moment while it vanishes; it is no
    // tile to aim at (choosing it would highlight it back onto the board).
    if (tile && tile->isDeleted()) tile = nullptr;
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
    if (tile) showHammerOn(tile, true);
}

void StarMatrix::cancleHammer(bool setRunning) {
    // Only an armed hammer hands the board back: any other state has its own
    // way on (a cancel during the level end must not restart play there).
    if (setRunning && state == MatrixState::HAMMER) state = MatrixState::RUNNING;
    // The target is the board's own record; the sprite only shows it.
    eng::Node* hammer = getChildByTag(kHammerTag);
    if (!hammer) return;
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
    // The grid changes under a shown two-tap selection (the struck tile may
    // be one of it, the tiles above fall): the selection no longer is the
    // group it showed, so it is dropped rather than left highlighted.
    if (hasShownSelection()) dropShownSelection();
    adjustHammer(tile);
    gd->hammerStep = 0;
    services->reportTask(TASK_TOOLS, TOOL_HAMMER, 1);
    if (delegate) delegate->refreshUINum(1);
}

void StarMatrix::adjustHammer(Star* tile) {
    if (!tile) return;
    // The blow is the model's: it spends one from the stored counter (the
    // host asked whether one was left before it armed the hammer), takes
    // the tile out and lets the tiles above fall. The player's selection
    // is not touched.
    model.tools.hammers = services->getInt(toolRow(TOOL_HAMMER).counterKey, 0);
    const BoardEvents ev = model.play(BoardMove::hammer(tile->row, tile->col));
    if (ev.refused) return;
    services->setInt(toolRow(TOOL_HAMMER).counterKey, model.tools.hammers);
    tile->state = StarState::ELIMINATE;
    takeMoves(ev);
    std::set<Star*> moved(movedSet);
    updateStarMatrixState(moved, 1);
    movedSet.clear();
}

// ---------------------------------------------------------------------------
// reshuffle and hint

void StarMatrix::ReArrangement() {
    if (!BoardStates::takesReshuffle(state)) return;
    stopMess();
    if (delegate) delegate->resetMessTime();
    GAMEDATA* gd = GAMEDATA::getInstance();
    // An armed hammer is put down, whether or not a tile was chosen: a
    // chosen tile would otherwise keep its highlight and the hammer its
    // sprite through the reshuffle and after it, with the board RUNNING.
    if (state == MatrixState::HAMMER) {
        cancleHammer(false);
        if (gd->hammerStep == 2 && delegate) delegate->stopHammerAction();
        gd->hammerStep = 0;
    }
    // The shown selection's tiles change colour: it no longer shows a group.
    if (hasShownSelection()) dropShownSelection();
    state = MatrixState::REARRANGE;
    if (delegate) delegate->hideLinkNum();
    services->reportTask(TASK_TOOLS, TOOL_REARRANGE, 1);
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

void StarMatrix::cancelMessSelect() {
    Rules::cancelMessMarks(grid(), selectedList);
}
