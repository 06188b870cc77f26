/*
 * A window-sized node that listens for touches and keys only while it is running. The enabled
 * flags hold what the owner wants, and the registered flags hold what the dispatchers were told.
 * onEnter() turns the first into the second, and onExit() undoes the registration but leaves the
 * wishes, so a layer that enters again listens again.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Read once; nothing in this class follows a later change of the window size.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Does nothing after a normal onExit(); otherwise it keeps the dispatchers from holding a
    // pointer to a destroyed layer.
    unregisterTouch();
    unregisterKeypad();
}

// Does not check _touchRegistered, since setSwallowsTouches() calls it again to pass on a changed
// flag.
void Layer::registerTouch() {
    Director::getInstance()->getTouchDispatcher()->addListener(this, _touchPriority,
                                                               _swallowsTouches);
    _touchRegistered = true;
}

void Layer::unregisterTouch() {
    if (!_touchRegistered) return;
    Director::getInstance()->getTouchDispatcher()->removeListener(this);
    _touchRegistered = false;
}

void Layer::registerKeypad() {
    Director::getInstance()->getKeyDispatcher()->addListener(this);
    _keypadRegistered = true;
}

void Layer::unregisterKeypad() {
    if (!_keypadRegistered) return;
    Director::getInstance()->getKeyDispatcher()->removeListener(this);
    _keypadRegistered = false;
}

void Layer::setTouchEnabled(bool on) {
    if (_touchEnabled == on) return;
    _touchEnabled = on;
    // Outside the running state the flag alone is enough, as onEnter() reads it.
    if (!isRunning()) return;
    if (on) {
        registerTouch();
    } else {
        unregisterTouch();
    }
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    // An unregistered layer needs no call here: registerTouch() passes the stored priority later.
    if (_touchRegistered)
        Director::getInstance()->getTouchDispatcher()->setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool on) {
    if (_swallowsTouches == on) return;
    _swallowsTouches = on;
    if (_touchRegistered) registerTouch();
}

void Layer::setKeypadEnabled(bool on) {
    if (_keypadEnabled == on) return;
    _keypadEnabled = on;
    if (!isRunning()) return;
    if (on) {
        registerKeypad();
    } else {
        unregisterKeypad();
    }
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyBackClicked() {}

void Layer::onEnter() {
    if (_touchEnabled) registerTouch();
    if (_keypadEnabled) registerKeypad();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouch();
    unregisterKeypad();
    Node::onExit();
}

}  // namespace eng
