/*
 * Turns the phases of one touch into click, double-click, long-press and drag events. onTouchBegan
 * arms the click and hold flags and starts update, which polls the clock for long presses; a large
 * enough move disarms the hold, and the end or cancel phase settles the rest. Each phase holds a
 * reference to the node while listeners run. The node also sizes itself to a back picture and
 * passes its grey mode to added children.
 */
#include "gex/ExNode.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"
#include "gex/AudioMgr.h"
#include "gex/GrayMode.h"
#include "gex/TimeStamp.h"

namespace gex {

std::string ExNode::_clikAudio;

namespace {
// Milliseconds from `since` to `now` on the 32-bit time stamp; right across
// its wrap for readings less than 24 days apart.
int elapsed(int now, int since) {
    // Unsigned subtraction wraps where signed would overflow: since 2147483600 and now -2147483600
    // give 96.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}
}  // namespace

ExNode::ExNode() = default;
ExNode::~ExNode() = default;

ExNode* ExNode::createInst() {
    return eng::createAutoreleased<ExNode>();
}

bool ExNode::init() {
    if (!eng::Node::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    touchAble = true;
    moveAble = true;
    return true;
}

bool ExNode::init(eng::SpriteFrame* frame) {
    if (!init()) return false;
    eng::Sprite* back = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
    if (!back) return false;
    addBack(back);
    return true;
}

void ExNode::setIsGray(bool on) {
    if (_isGray == on) return;
    _isGray = on;
    setSubtreeGray(this, on);
}

EventMgr* ExNode::getEventMgr() {
    if (!_eventMgr) _eventMgr = std::make_unique<EventMgr>();
    return _eventMgr.get();
}

void ExNode::post(int id) {
    // Nobody can listen before the manager exists, so there is nothing to make.
    if (_eventMgr) _eventMgr->postEvent(id, this);
}

float ExNode::dragThreshold() {
    static const float threshold = [] {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        // A 1280 by 720 window gives 16.
        return std::max(win.width, win.height) / 80.0f;
    }();
    return threshold;
}

bool ExNode::onTouchBegan(eng::Touch*, eng::Event*) {
    eng::RefPtr<ExNode> keep(this);  // a listener may remove the node from its screen
    onBegan();
    _withinThreshold = true;
    _clickArmed = true;
    _holdArmed = true;
    post(EXNODE_TOUCH_BEGAN);
    // Both stamps start equal, so the first long press waits for the longer delay alone.
    _beganTime = _lastHoldTime = getTimeStamp();
    // After a quick tap update stays scheduled until the delay has passed, so a second press may
    // find it still running; dropping it first keeps one schedule.
    unscheduleUpdate();
    scheduleUpdate();
    return true;
}

bool ExNode::onTouchMoved(eng::Touch* touch, eng::Event*) {
    eng::RefPtr<ExNode> keep(this);
    if (_withinThreshold) {
        const float t = dragThreshold();
        const eng::Vec2 d =
            touch ? touch->getLocation() - touch->getStartLocation() : eng::Vec2::ZERO;
        // Squared lengths save a root: with a threshold of 16, (10, 10) gives 200 < 256 and stays
        // a press, (12, 12) gives 288 and starts a drag. Once left, the threshold does not apply
        // again to this touch.
        if (d.x * d.x + d.y * d.y < t * t) return true;
        _withinThreshold = false;
        _holdArmed = false;
        post(EXNODE_DRAG_BEGAN);
    }
    post(EXNODE_TOUCH_MOVED);
    // Refusing the move lets a node that scrolls take the touch over.
    return false;
}

bool ExNode::onTouchEnded(eng::Touch*, eng::Event*) {
    eng::RefPtr<ExNode> keep(this);
    onEnded();
    _holdArmed = false;
    if (_clickArmed) {
        _clickArmed = false;
        const int now = getTimeStamp();
        // _hasClicked covers the first click, when _lastClickTime is still 0 and means nothing.
        // Clicks ending at 1000 and 1499 make a double click, at 1000 and 1500 two single ones; a
        // double click is followed by the plain click event too.
        if (!_hasClicked || elapsed(now, _lastClickTime) > kDoubleClickWindow) {
            _lastClickTime = now;
        } else {
            // Pushed into the future so a third quick tap is a double click
            // again only when it follows this one closely as well.
            _lastClickTime = now + 500;
            post(EXNODE_DOUBLE_CLICK);
        }
        _hasClicked = true;
        const std::string& sound = !_clickAudio.empty() ? _clickAudio : _clikAudio;
        if (!sound.empty()) AudioMgr::sharedAudioMgr()->playEffect(sound, false);
        post(EXNODE_CLICK);
    }
    post(EXNODE_TOUCH_ENDED);
    return true;
}

bool ExNode::onTouchCancelled(eng::Touch*, eng::Event*) {
    eng::RefPtr<ExNode> keep(this);
    _clickArmed = false;
    _holdArmed = false;
    onEnded();
    post(EXNODE_TOUCH_CANCELLED);
    return true;
}

void ExNode::update(float) {
    const int now = getTimeStamp();
    if (elapsed(now, _beganTime) <= kLongPressDelay) return;
    if (!_holdArmed) {
        unscheduleUpdate();
        return;
    }
    // A steady hold posts after 2000 ms and then at gaps above 500 ms.
    if (elapsed(now, _lastHoldTime) > kLongPressRepeat) {
        _lastHoldTime = now;
        eng::RefPtr<ExNode> keep(this);
        post(EXNODE_LONG_PRESS);
    }
}

void ExNode::onBegan() {
    if (!_back) return;
    _savedScaleX = getScaleX();
    _savedScaleY = getScaleY();
    setScale(_savedScaleX * kPressedScale, _savedScaleY * kPressedScale);
}

void ExNode::onEnded() {
    if (!_back) return;
    // An axis someone else changed while the node was pressed keeps that change.
    if (getScaleX() == _savedScaleX * kPressedScale) setScaleX(_savedScaleX);
    if (getScaleY() == _savedScaleY * kPressedScale) setScaleY(_savedScaleY);
}

void ExNode::addBack(eng::Node* node) {
    if (!node) return;
    addChild(node, -1);
    // _back is set only if the node really became a child here.
    if (node->getParent() != this) return;
    _back = node;
    placeBack();
}

void ExNode::placeBack() {
    const eng::Size size = _back->getContentSize();
    setContentSize(size);
    const eng::Vec2 a = _back->getAnchorPoint();
    _back->setPosition((1 - a.x) * size.width, (1 - a.y) * size.height);
}

void ExNode::changeBack(eng::SpriteFrame* frame) {
    // The cast also gives null when there is no back picture.
    auto* sprite = dynamic_cast<eng::Sprite*>(_back);
    if (!sprite) return;
    sprite->setSpriteFrame(frame);
    placeBack();
}

void ExNode::addChild(eng::Node* child, int z) {
    eng::Node::addChild(child, z);
    // Also turns a grey child back to colour when this node is not grey.
    if (child && child->getParent() == this) setSubtreeGray(child, _isGray);
}

void ExNode::removeChild(eng::Node* child, bool cleanup) {
    if (child && child == _back) _back = nullptr;
    eng::Node::removeChild(child, cleanup);
}

void ExNode::removeAllChildrenWithCleanup(bool cleanup) {
    _back = nullptr;
    eng::Node::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace gex
