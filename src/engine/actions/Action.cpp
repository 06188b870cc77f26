/*
 * Runs the base life cycle: startWithTarget() binds a node and resets the per-run state, step()
 * turns frame time into progress for update(), and stop() unbinds.
 */
#include "engine/actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
    ++_runs;
}

void Action::stop() {
    _target = nullptr;
}

void Action::update(float) {}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update(), so a call-back that restarts this action keeps the cleared flag.
    _done = true;
    update(1.0f);
}

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    _elapsed = 0;
    return true;
}

bool ActionInterval::isDone() const {
    return _elapsed + TIME_EPSILON >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    if (dt > 0) _elapsed += dt;
    float t = 1.0f;
    // A zero duration skips the division and gives progress 1.
    if (_duration > 0 && _elapsed + TIME_EPSILON < _duration)
        t = static_cast<float>(_elapsed / _duration);
    update(t);
}

}  // namespace eng
