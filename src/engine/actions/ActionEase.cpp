/*
 * Wraps a timed action and bends its progress: step() runs on the wrapper's clock, update() sends
 * t through ease(), and the inner action gets the result by update() alone, so its own elapsed
 * time stays at 0. Start and stop are passed on to the inner action, which must exist before
 * either is called.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace eng {

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    _inner = inner;
    return initWithDuration(inner->getDuration());
}
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}
void ActionEase::stop() {
    // The inner action has no target if it was never started or has already stopped.
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}
void ActionEase::update(float t) {
    if (_target) _inner->update(ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
    _rate = rate > 0 ? rate : 0;
    return ActionEase::initWithAction(inner);
}

namespace {
// Rate 0 has no inverse and maps to 0, so reversing twice still gives 0.
float inverseRate(float rate) {
    return rate > 0 ? 1.0f / rate : 0.0f;
}
}  // namespace

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseIn>(inner, rate);
}
// With rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const {
    if (t >= 1.0f || _rate == 0) return 1.0f;
    return std::pow(t, _rate);
}
EaseIn* EaseIn::clone() const {
    return create(_inner->clone(), _rate);
}
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, inverseRate(_rate)) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseOut>(inner, rate);
}
float EaseOut::ease(float t) const {
    if (t >= 1.0f) return 1.0f;
    // Returns before 1 / _rate would divide by zero.
    if (_rate == 0) return 0.0f;
    return std::pow(t, 1.0f / _rate);
}
EaseOut* EaseOut::clone() const {
    return create(_inner->clone(), _rate);
}
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, inverseRate(_rate)) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseInOut>(inner, rate);
}
// With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    if (t >= 1.0f) return 1.0f;
    float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::pow(u, _rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, _rate);
}
EaseInOut* EaseInOut::clone() const {
    return create(_inner->clone(), _rate);
}
// The curve is symmetric about its middle, so the reverse keeps the same rate.
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, _rate) : nullptr;
}

}  // namespace eng
