/*
 * Implements the actions that act once: the work sits in update(), which ignores its progress
 * argument. ActionInstant::step() calls it when the action runs alone, while a composite may call
 * update() directly, so nothing here relies on the done flag. The node actions do nothing without
 * a target, and clone() builds a fresh action from the stored arguments.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
// Toggling twice restores the visibility, so the reverse is another toggle.
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

FlipX* FlipX::create(bool x) {
    return createAutoreleased<FlipX>(x);
}
void FlipX::update(float) {
    if (_target) _target->setFlippedX(_flip);
}
FlipX* FlipX::clone() const {
    return create(_flip);
}
// Sets the opposite of the stored value; the mirror state the node had before is not remembered.
FlipX* FlipX::reverse() const {
    return create(!_flip);
}

FlipY* FlipY::create(bool y) {
    return createAutoreleased<FlipY>(y);
}
void FlipY::update(float) {
    if (_target) _target->setFlippedY(_flip);
}
FlipY* FlipY::clone() const {
    return create(_flip);
}
FlipY* FlipY::reverse() const {
    return create(!_flip);
}

Place* Place::create(const Vec2& pos) {
    return createAutoreleased<Place>(pos);
}
// The old position is not saved, so there is nothing to build a reverse from; reverse() stays the
// inherited one that returns null, and a Sequence or Spawn holding a Place has no reverse either.
void Place::update(float) {
    if (_target) _target->setPosition(_pos);
}
Place* Place::clone() const {
    return create(_pos);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
void RemoveSelf::update(float) {
    // With cleanup this stops the action running us; the action manager
    // holds the node and the action until the step returns.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> func) {
    return createAutoreleased<CallFunc>(std::move(func));
}
// An empty function makes init() fail, which is how create() comes to return null.
bool CallFunc::init(std::function<void()> func) {
    _func = std::move(func);
    return static_cast<bool>(_func);
}
void CallFunc::update(float) {
    if (_func) _func();
}
// Copies the function object, so values it captured by copy are duplicated, while captured
// pointers and references still lead to the same objects.
CallFunc* CallFunc::clone() const {
    return create(_func);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    return createAutoreleased<CallFuncN>(std::move(func));
}
bool CallFuncN::init(std::function<void(Node*)> func) {
    _func = std::move(func);
    return static_cast<bool>(_func);
}
void CallFuncN::update(float) {
    if (_func) _func(_target);
}
CallFuncN* CallFuncN::clone() const {
    return create(_func);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}

}  // namespace eng
