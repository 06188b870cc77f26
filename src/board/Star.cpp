#include "board/Star.h"

#include <algorithm>
#include <cstdlib>

#include "board/BoardMedia.h"
#include "board/BoardTuning.h"
#include "board/StarMatrix.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "gex/Motion.h"

namespace {
// Tile pictures are 64 x 64; the overlay sits on the tile's centre.
constexpr float kTileHalf = 32.0f;
const char* const kColorFrames[] = {"block_green.png", "block_red.png", "block_yellow.png",
                                    "block_purple.png", "block_blue.png"};
}  // namespace

Star* Star::create(StarColor color) {
    Star* star = new Star();
    if (!star->initWithColor(color)) {
        delete star;
        return nullptr;
    }
    star->autorelease();
    return star;
}

eng::SpriteFrame* Star::getSpriteFrame(StarColor color) {
    if (color < GREEN || color > BLUE) return nullptr;
    return BoardMedia::frame(kColorFrames[color]);
}

bool Star::initWithColor(StarColor c) {
    eng::SpriteFrame* frame = getSpriteFrame(c);
    if (!frame || !initWithSpriteFrame(frame)) return false;
    color = c;
    state = StarState::NONE;
    setVisible(true);
    selected = false;
    eliminateDelay = slideDelay = startDelay = 0.0f;
    selectOverlay = eng::Sprite::createWithSpriteFrame(BoardMedia::frame("block_select.png"));
    if (selectOverlay) {
        selectOverlay->setPosition(kTileHalf, kTileHalf);
        selectOverlay->setVisible(false);
        addChild(selectOverlay, 0);
    }
    hintAction = BoardMedia::readAction("ani/ani_grid_mess.ani");
    return true;
}

Star::~Star() = default;

void Star::randSetColor() {
    color = static_cast<StarColor>(lrand48() % 5);
    if (eng::SpriteFrame* frame = getSpriteFrame(color)) setSpriteFrame(frame);
}

float Star::initFallTime(int row, int col) {
    return 1.6f - 0.15f * static_cast<float>(row) + 0.05f * static_cast<float>(col % 2);
}

void Star::updatePosition() {
    switch (state) {
        case StarState::INIT:
            state = StarState::INIT_MOVING;
            runInit();
            break;
        case StarState::SELECT:
            state = StarState::SELECTED;
            runSelect();
            break;
        case StarState::STOP:
            runStop();
            break;
        case StarState::MOVE_X:
            state = StarState::MOVING;
            runMoveX();
            break;
        case StarState::MOVE_Y:
            state = StarState::MOVING;
            runMoveY();
            break;
        case StarState::DIRECT_MOVE_Y:
            state = StarState::MOVING;
            runDirectMoveY();
            break;
        case StarState::MOVE_XY:
            state = StarState::MOVING;
            runMoveXY();
            break;
        case StarState::DIRECT_MOVE_XY:
            state = StarState::MOVING;
            runDirectMoveXY();
            break;
        case StarState::MESS:
            state = StarState::MESS_RUNNING;
            runMess();
            break;
        case StarState::BLINK:
            state = StarState::BLINKING;
            runBlink();
            break;
        case StarState::REARRANGE:
            state = StarState::REARRANGING;
            runReArrage();
            break;
        case StarState::ELIMINATE:
            runEliminate();
            break;
        default:  // running, resting-in-place and reserved states: nothing to start
            break;
    }
}

namespace {
eng::FiniteTimeAction* backToStop(Star* star) {
    return eng::CallFunc::create([star] { star->setActionEnd(); });
}
}  // namespace

void Star::runInit() {
    // The fill placed the tile 800 points above its cell: the bottom row
    // lands first, odd columns a little after even ones.
    auto* fall = eng::MoveTo::create(initFallTime(row, col), desPosition);
    runAction(eng::Sequence::create(eng::EaseIn::create(fall, 2.0f), backToStop(this)));
}

void Star::runSelect() {
    if (selectOverlay) selectOverlay->setVisible(true);
}

void Star::runStop() {
    // Runs every frame for every resting tile: only read two flags.
    if (!isVisible()) setVisible(true);
    if (selectOverlay && selectOverlay->isVisible()) selectOverlay->setVisible(false);
}

void Star::runMoveX() {
    const BoardTuning t = BoardTuning::fromConfig();
    runAction(eng::Sequence::create(eng::DelayTime::create(startDelay + slideDelay),
                                    eng::MoveTo::create(t.durX, desPosition), backToStop(this)));
}

void Star::runMoveY() {
    const BoardTuning t = BoardTuning::fromConfig();
    runAction(eng::Sequence::create(
        eng::DelayTime::create(startDelay),
        eng::EaseIn::create(eng::MoveBy::create(t.durUpY, eng::Vec2(0.0f, t.disUpY)), t.accUpY),
        eng::EaseOut::create(eng::MoveTo::create(t.durDownY, desPosition), t.accDownY),
        backToStop(this)));
}

void Star::runDirectMoveY() {
    const BoardTuning t = BoardTuning::fromConfig();
    runAction(eng::Sequence::create(
        eng::DelayTime::create(startDelay),
        eng::EaseOut::create(eng::MoveTo::create(t.durDownY, desPosition), t.accDownY),
        backToStop(this)));
}

void Star::runMoveXY() {
    const BoardTuning t = BoardTuning::fromConfig();
    // The fall keeps the x the tile has now; the slide follows it.
    eng::Vec2 below(getPositionX(), desPosition.y);
    runAction(eng::Sequence::create(
        eng::DelayTime::create(startDelay),
        eng::EaseIn::create(eng::MoveBy::create(t.durUpY, eng::Vec2(0.0f, t.disUpY)), t.accUpY),
        eng::EaseOut::create(eng::MoveTo::create(t.durDownY, below), t.accDownY),
        eng::MoveTo::create(t.durX, desPosition), backToStop(this)));
}

void Star::runDirectMoveXY() {
    const BoardTuning t = BoardTuning::fromConfig();
    eng::Vec2 below(getPositionX(), desPosition.y);
    runAction(eng::Sequence::create(
        eng::DelayTime::create(startDelay),
        eng::EaseOut::create(eng::MoveTo::create(t.durDownY, below), t.accDownY),
        eng::MoveTo::create(t.durX, desPosition), backToStop(this)));
}

void Star::visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform) {
    const auto* board = dynamic_cast<const StarMatrix*>(getParent());
    // Only a tile reaching above the cells is clipped: tiles at rest draw in
    // one batch.
    if (!renderer || !board || getBoundingBox().getMaxY() <= board->getTopEdge()) {
        eng::Sprite::visit(renderer, parentTransform);
        return;
    }
    const float top = board->convertToWorldSpace(eng::Vec2(0.0f, board->getTopEdge())).y;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    renderer->pushScissor(eng::Rect(0.0f, 0.0f, win.width, std::max(top, 0.0f)));
    eng::Sprite::visit(renderer, parentTransform);
    renderer->popScissor();
}

void Star::runMess() {
    // Held still, the hint stands out by size alone; stopMess puts the
    // tile's scale back either way.
    if (gex::isMotionReduced()) {
        setScale(BoardTuning::fromConfig().starScale * kStillHintScale);
        return;
    }
    // The hint plays until the board stops it; the file gives no end step.
    // A copy still running (the hint came round again without a stop) is
    // left to play on, as a second copy of it would be refused.
    if (hintAction && !hintAction->getTarget()) runAction(hintAction.get());
}

void Star::runBlink() {
    const BoardTuning t = BoardTuning::fromConfig();
    eng::Action* blink =
        eng::Sequence::create(eng::Blink::create(t.starBlinkDur, t.starBlinkNum), backToStop(this));
    blink->setTag(kBlinkActionTag);
    runAction(blink);
}

void Star::runReArrage() {
    // All tiles of a reshuffle gather in the middle, change colour out of
    // sight of each other and fly back to where they were.
    desPosition = getPosition();
    runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(kGatherX, kGatherY)), eng::DelayTime::create(0.5f),
        eng::CallFunc::create([this] { randSetColor(); }), eng::MoveTo::create(0.5f, desPosition),
        eng::CallFunc::create([this] { setStateStop(); })));
}

void Star::runEliminate() {
    // The cell counts as empty from now on; the picture lingers for
    // eliminateDelay so the pop can ripple through a group.
    state = StarState::ELIMINATED;
    // A blink still running would give the tile its visibility back after
    // the hide below; end it now.
    stopActionByTag(kBlinkActionTag);
    if (selectOverlay) selectOverlay->setVisible(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(eliminateDelay), eng::Hide::create()));
}
