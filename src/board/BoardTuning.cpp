/*
 * Turns raw configuration numbers into values the board can animate with: small helpers test them
 * and put the struct's default in place of one out of range. Nothing is cached here, so each call
 * reads the configuration object again.
 */
#include "board/BoardTuning.h"

#include "data/Config.h"
#include "gex/Utils.h"

namespace {
// NaN fails the comparison too, so it also yields the fallback.
float positiveOr(float v, float fallback) {
    return v > 0.0f ? v : fallback;
}
int positiveOr(int v, int fallback) {
    return v > 0 ? v : fallback;
}
float nonNegativeOr(float v, float fallback) {
    return v >= 0.0f ? v : fallback;
}
}  // namespace

BoardTuning BoardTuning::fromConfig() {
    const Config* cfg = Config::getInstance();
    // Left untouched, so the struct's member initialisers supply the fallbacks: a delayEliminate
    // of 0 becomes 0.05.
    BoardTuning d;  // the fallbacks
    BoardTuning t;
    t.delayEliminate = positiveOr(cfg->delayEliminate, d.delayEliminate);
    t.maxStarsDelayEliminate = positiveOr(cfg->maxStarsDelayEliminate, d.maxStarsDelayEliminate);
    t.clearOneByOneTime = positiveOr(cfg->clearOneByOneTime, d.clearOneByOneTime);
    t.allBlinkDelay = nonNegativeOr(cfg->allBlinkDelay, d.allBlinkDelay);
    t.starScale = positiveOr(cfg->starScale, d.starScale);
    t.starBlankHeight = positiveOr(cfg->starBlankHeight, d.starBlankHeight);
    t.durX = positiveOr(cfg->getStarXAction().dur, d.durX);
    t.disUpY = positiveOr(cfg->getStarYUpAction().dis, d.disUpY);
    t.durUpY = positiveOr(cfg->getStarYUpAction().dur, d.durUpY);
    t.accUpY = positiveOr(cfg->getStarYUpAction().acc, d.accUpY);
    t.durDownY = positiveOr(cfg->getStarYDownAction().dur, d.durDownY);
    t.accDownY = positiveOr(cfg->getStarYDownAction().acc, d.accDownY);
    t.starBlinkDur = positiveOr(cfg->getStarBlink().dur, d.starBlinkDur);
    t.starBlinkNum = positiveOr(cfg->getStarBlink().num, d.starBlinkNum);
    return t;
}

// With the fallback of 3, StarMatrix::onTouch selects nothing new while three groups are already
// waiting to pop.
int BoardTuning::waitSelectSize() {
    // A missing key reads as 0, which would refuse every tap.
    return positiveOr(gex::str2int(Config::getInstance()->getMapOthersByKey("wait_select_size")),
                      3);
}

int BoardTuning::maxMess() {
    return Config::getInstance()->getMaxMess();
}
