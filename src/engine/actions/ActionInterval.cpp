/*
 * Implements the timed actions: tweens that read the node's state in startWithTarget() and write a
 * new one in update(t), and composites that run other actions. Sequence, Spawn and Repeat drive
 * their children by startWithTarget(), update() and stop() without step(), so a child's own
 * _elapsed stays at 0 and the parent supplies the time; RepeatForever does step its inner action.
 * A child may run a call-back that stops or restarts the composite, so after a child's update the
 * composites compare _runs and _target and return at once if the run has ended.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
// Returns b itself at the end, since a + (b - a) can miss it by a rounding error; this also caps t
// above 1. From 10 to 20, t = 0.25 gives 12.5.
float lerp(float a, float b, float t) {
    return t >= 1.0f ? b : a + (b - a) * t;
}
Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return t >= 1.0f ? b : a + (b - a) * t;
}
}  // namespace

// ---- DelayTime ----------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    return createAutoreleased<DelayTime>(d);
}
DelayTime* DelayTime::clone() const {
    return create(_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}
// Counts on _elapsed, which only step() advances, so the answer holds for a delay that is stepped
// itself. Inside a Sequence the delay is not stepped, and the Sequence works out the wait from its
// own clock.
float DelayTime::getQuietTime() const {
    if (!_target) return 0;
    return static_cast<float>(std::max(0.0, static_cast<double>(_duration) - _elapsed));
}

// ---- MoveBy / MoveTo ------------------------------------------------------------

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    return createAutoreleased<MoveBy>(d, delta);
}
bool MoveBy::init(float d, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(d);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Equal values make the first update() see no outside movement.
    _start = _previous = target->getPosition();
}
// With a delta of (100, 0) from (0, 0), t = 0.5 puts the node at (50, 0). If something then pushes
// it to (60, 0), the next update moves _start to (10, 0), and t = 0.6 gives (70, 0). Two MoveBy
// actions on one node therefore add up.
void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever else moved the node since our last step shifts our path too.
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    // Must be the position just written, or the action would take its own movement for an outside
    // one.
    _previous = p;
}
MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

MoveTo* MoveTo::create(float d, const Vec2& pos) {
    return createAutoreleased<MoveTo>(d, pos);
}
bool MoveTo::init(float d, const Vec2& pos) {
    _end = pos;
    return initWithDuration(d);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
// The path is fixed between _start and _end, so movement from elsewhere is overwritten on the next
// update, unlike in MoveBy.
void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerp(_start, _end, t));
}
MoveTo* MoveTo::clone() const {
    return create(_duration, _end);
}

// ---- ScaleTo / ScaleBy ----------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return createAutoreleased<ScaleTo>(d, sx, sy);
}
bool ScaleTo::init(float d, float sx, float sy) {
    _endX = sx;
    _endY = sy;
    return initWithDuration(d);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}
ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    return createAutoreleased<ScaleBy>(d, sx, sy);
}
bool ScaleBy::init(float d, float sx, float sy) {
    _byX = sx;
    _byY = sy;
    return initWithDuration(d);
}
// The end depends on the scale found at each start, so a second run multiplies again: from 2 with
// factor 1.5 the first run ends at 3, the next at 4.5. The base call comes first because it reads
// _startX and _startY.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}
ScaleBy* ScaleBy::clone() const {
    return create(_duration, _byX, _byY);
}
// Uses the inverse factors, so 2 becomes 0.5. A factor of 0 has no inverse and stays 0.
ScaleBy* ScaleBy::reverse() const {
    return create(_duration, _byX != 0 ? 1.0f / _byX : 0.0f, _byY != 0 ? 1.0f / _byY : 0.0f);
}

// ---- RotateTo / RotateBy --------------------------------------------------------

RotateTo* RotateTo::create(float d, float degrees) {
    return createAutoreleased<RotateTo>(d, degrees);
}
bool RotateTo::init(float d, float degrees) {
    _end = degrees;
    return initWithDuration(d);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}
// Interpolates the plain numbers and does not look for the shorter way round: from 350 to 10 the
// node turns back through 340 degrees.
void RotateTo::update(float t) {
    if (_target) _target->setRotation(lerp(_start, _end, t));
}
RotateTo* RotateTo::clone() const {
    return create(_duration, _end);
}

RotateBy* RotateBy::create(float d, float degrees) {
    return createAutoreleased<RotateBy>(d, degrees);
}
bool RotateBy::init(float d, float degrees) {
    _by = degrees;
    return initWithDuration(d);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}
// Adds to the rotation read at the start, so rotation set by others during the run is overwritten.
void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _by * t);
}
RotateBy* RotateBy::clone() const {
    return create(_duration, _by);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_by);
}

// ---- fades ----------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    return createAutoreleased<FadeTo>(d, opacity);
}
bool FadeTo::init(float d, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(d);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!_target) return;
    float v = lerp(static_cast<float>(_from), static_cast<float>(_to), t);
    // Rounds to the nearest step, so halfway from 0 to 255 gives 128. The clamp keeps the value
    // within a byte before the cast, should t be below 0.
    _target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}
FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

FadeIn* FadeIn::create(float d) {
    return createAutoreleased<FadeIn>(d);
}
FadeIn* FadeIn::clone() const {
    return create(_duration);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float d) {
    return createAutoreleased<FadeOut>(d);
}
FadeOut* FadeOut::clone() const {
    return create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- jumps ----------------------------------------------------------------------

namespace {
// Height above the straight path at progress t: `jumps` parabolic hops.
float hop(float t, float height, int jumps) {
    // No hops means a straight path, and the end returns exactly 0 so the node lands on its end
    // point.
    if (jumps <= 0 || t >= 1.0f) return 0;
    float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) peaks at 1 when frac
    // is 0.5. With 2 jumps and height 40, t = 0.25 is the top of the first hop, at 40.
    return height * 4.0f * frac * (1.0f - frac);
}
}  // namespace

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(d, delta, height, jumps);
}
bool JumpBy::init(float d, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return initWithDuration(d);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}
void JumpBy::update(float t) {
    if (!_target) return;
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + _delta * t + Vec2(0, hop(t, _height, _jumps));
    _target->setPosition(p);
    // Includes the hop height, so the next update does not count the hop as outside movement and
    // add it to _start.
    _previous = p;
}
JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, _jumps);
}
JumpBy* JumpBy::reverse() const {
    return create(_duration, -_delta, _height, _jumps);
}

JumpTo* JumpTo::create(float d, const Vec2& pos, float height, int jumps) {
    return createAutoreleased<JumpTo>(d, pos, height, jumps);
}
bool JumpTo::init(float d, const Vec2& pos, float height, int jumps) {
    _end = pos;
    _height = height;
    _jumps = jumps;
    return initWithDuration(d);
}
void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void JumpTo::update(float t) {
    if (_target) _target->setPosition(lerp(_start, _end, t) + Vec2(0, hop(t, _height, _jumps)));
}
JumpTo* JumpTo::clone() const {
    return create(_duration, _end, _height, _jumps);
}

// ---- Blink ----------------------------------------------------------------------

Blink* Blink::create(float d, int times) {
    return createAutoreleased<Blink>(d, times);
}
bool Blink::init(float d, int times) {
    // With 0 times, update() and stop() leave the visibility alone.
    _times = times > 0 ? times : 0;
    return initWithDuration(d);
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}
// With 2 blinks there are four halves: t = 0.1 falls in half 0 and hides the node, t = 0.3 falls
// in half 1 and shows it. The end restores the visibility found at the start, so a hidden node
// ends hidden.
void Blink::update(float t) {
    if (!_target || _times == 0) return;
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is a slice of 1/times: hidden in its first half, shown in its second.
    auto half = static_cast<long>(std::floor(t * static_cast<float>(_times) * 2.0f));
    _target->setVisible(half % 2 == 1);
}
// Restores the visibility when the blink is cut short, so the node is not left in a hidden half.
// This has to come before the base call, which clears _target.
void Blink::stop() {
    if (_target && _times > 0) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}
Blink* Blink::clone() const {
    return create(_duration, _times);
}
Blink* Blink::reverse() const {
    return create(_duration, _times);
}

// ---- Sequence -------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* const* actions, size_t count) {
    return createAutoreleased<Sequence>(actions, count);
}
bool Sequence::init(FiniteTimeAction* const* actions, size_t count) {
    _steps.clear();
    // Grown once: a pop makes a sequence or two per tile in one frame.
    _steps.reserve(count);
    // Each step's start is the sum of the durations before it: steps of 1 s, 0 s and 0.5 s start
    // at 0, 1 and 1, and the total is 1.5. Null entries are skipped, so an empty list gives a
    // valid sequence of zero length.
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) continue;
        _steps.push_back(Step{RefPtr<FiniteTimeAction>(a), total});
        total += a->getDuration();
    }
    return initWithDuration(total);
}
// Starts no child yet. Each one is started when its turn comes, so it reads the node as the
// previous steps left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}
// Finishes the steps whose time has passed, then gives the running one its share. With steps of 1
// s, 0 s and 0.5 s, a jump to t = 0.8 is 1.2 s: the first two are completed and stopped in order,
// and the third starts and gets (1.2 - 1) / 0.5 = 0.4.
void Sequence::update(float t) {
    if (!_target) return;
    const unsigned int run = _runs;
    const bool end = t >= 1.0f;
    // Taken from t and not from _elapsed, because a sequence inside an ease or another composite
    // gets update() without step().
    const float now = t * _duration;
    while (_current < _steps.size()) {
        FiniteTimeAction* a = _steps[_current].action.get();
        const float start = _steps[_current].start;
        if (!_currentStarted) {
            if (!end && now + TIME_EPSILON < start) return;
            _currentStarted = true;
            a->startWithTarget(_target);
        }
        const float d = a->getDuration();
        // At the end the remaining steps finish whatever the rounding of the times, so no instant
        // action is skipped.
        if (end || now + TIME_EPSILON >= start + d) {
            // The step is over (or instant): finish it, then go on to the next
            // one in the same frame.
            a->update(1.0f);
            // Leaves before _current is touched, since a restart has already reset it for the new
            // run.
            if (_runs != run || !_target) return;  // a call-back stopped or restarted us
            a->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        // A step may start up to TIME_EPSILON early, which would make the progress slightly
        // negative. A step of zero length has finished in the branch above, so d is not 0 here.
        a->update(std::max(0.0f, (now - start) / d));
        return;
    }
}
// Skips the waiting steps from the current one on and returns the time left until the first step
// that acts, or until the end if there is none. Delays of 1 s and 0.5 s before a Show, with 0.4 s
// elapsed, give 1.1.
float Sequence::getQuietTime() const {
    if (!_target) return 0;
    size_t i = _current;
    while (i < _steps.size() && _steps[i].action->isWait()) ++i;
    if (i == _current) return 0;
    // The first step that acts starts on the frame that reaches its start
    // time, so waking exactly then loses nothing.
    const double until = i < _steps.size() ? _steps[i].start : _duration;
    return static_cast<float>(std::max(0.0, until - _elapsed));
}
void Sequence::stop() {
    // Only the current step can be running: earlier ones were stopped on finishing and later ones
    // have not started.
    if (_currentStarted && _current < _steps.size()) {
        FiniteTimeAction* a = _steps[_current].action.get();
        if (a->getTarget()) a->stop();
    }
    _currentStarted = false;
    ActionInterval::stop();
}
// Copies the children too, because an action holds the state of a single run and cannot serve two
// sequences at once.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Step& s : _steps) copies.push_back(s.action->clone());
    return create(copies);
}
// Reverses both the order and each step, so A then B becomes the reverse of B, then the reverse of
// A. One step without a reverse leaves the whole sequence without one.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- Spawn ----------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* const* actions, size_t count) {
    return createAutoreleased<Spawn>(actions, count);
}
// The parts run side by side, so the longest sets the duration: 1 s and 3 s give 3 s. Null entries
// are skipped.
bool Spawn::init(FiniteTimeAction* const* actions, size_t count) {
    _parts.clear();
    _parts.reserve(count);
    float longest = 0;
    for (size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) continue;
        _parts.push_back(Part{RefPtr<FiniteTimeAction>(a), false});
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}
// Starts the parts together, so they read the node before any of them is updated. The finished
// flags are cleared in a loop of their own, so they are ready even if a start ends this run early.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned int run = _runs;
    for (Part& p : _parts) p.finished = false;
    for (Part& p : _parts) {
        p.action->startWithTarget(target);
        if (_runs != run) return;
    }
}
// Each part gets progress by its own length: with parts of 1 s and 2 s, t = 0.25 is 0.5 s, giving
// 0.5 and 0.25. At t = 0.5 the first part gets 1 and is stopped, and later updates skip it.
void Spawn::update(float t) {
    if (!_target) return;
    const unsigned int run = _runs;
    const bool end = t >= 1.0f;
    const float now = t * _duration;
    for (size_t i = 0; i < _parts.size(); ++i) {
        if (_parts[i].finished) continue;
        FiniteTimeAction* a = _parts[i].action.get();
        const float d = a->getDuration();
        float p = 1.0f;
        // Parts of zero length keep progress 1 and finish on the first update.
        if (!end && d > 0 && now + TIME_EPSILON < d) p = now / d;
        a->update(p);
        if (_runs != run || !_target) return;
        if (p >= 1.0f) {
            _parts[i].finished = true;
            a->stop();
        }
    }
}
// Stops only the parts still running, then marks every part finished, so none is updated again
// until startWithTarget() clears the flags.
void Spawn::stop() {
    for (Part& p : _parts) {
        if (!p.finished && p.action->getTarget()) p.action->stop();
        p.finished = true;
    }
    ActionInterval::stop();
}
Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& p : _parts) copies.push_back(p.action->clone());
    return create(copies);
}
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const Part& p : _parts) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- Repeat ---------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}
// Repeating 0 times is valid: the duration is 0 and the inner action is never started.
bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    _inner = action;
    _times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
}
// Converts the time into runs of the inner action. A 2 s action repeated 3 times lasts 6 s, so t =
// 0.75 is 4.5 s or 2.25 runs: the first two runs are completed if they were not yet, and the third
// gets progress 0.25.
void Repeat::update(float t) {
    if (!_target) return;
    const unsigned int run = _runs;
    const float d = _inner->getDuration();
    // Progress measured in runs of the inner action.
    double runs = _times;
    // At the end, or with an inner action of zero length, runs stays at _times, so the loop
    // completes all remaining runs in this call.
    if (t < 1.0f && d > 0) runs = static_cast<double>(t) * _duration / d;
    while (_completed < _times) {
        if (!_innerRunning) {
            _innerRunning = true;
            // Starting afresh for each run makes relative actions build up: a MoveBy of 10
            // repeated 3 times moves the node by 30.
            _inner->startWithTarget(_target);
            if (_runs != run || !_target) return;
        }
        // The tolerance is measured in runs here, not in seconds.
        if (runs + TIME_EPSILON >= static_cast<double>(_completed) + 1.0) {
            _inner->update(1.0f);
            if (_runs != run || !_target) return;
            _inner->stop();
            _innerRunning = false;
            ++_completed;
            continue;
        }
        _inner->update(static_cast<float>(std::max(0.0, runs - _completed)));
        return;
    }
}
void Repeat::stop() {
    if (_innerRunning && _inner->getTarget()) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}
Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}
Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

// ---- RepeatForever --------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}
bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    return true;
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}
// With an inner action of 0.5 s and a frame of 1.2 s, the first run ends with 0.7 left over, the
// second with 0.2, and the third is left running at 0.2 s.
void RepeatForever::step(float dt) {
    if (!_target) return;
    const unsigned int run = _runs;
    _inner->step(dt);
    if (_runs != run || !_target) return;
    // Carry the time beyond the end of a run into the next one; a long frame
    // may finish several short runs, but a zero-length inner action runs
    // once per frame so it cannot spin.
    for (int guard = 0; _inner->isDone() && guard < 1000; ++guard) {
        // Read before the restart, which sets the elapsed time back to 0.
        const double over = static_cast<double>(_inner->getElapsed()) - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        if (_runs != run || !_target) return;
        // A remainder within the tolerance, or slightly negative because the run ended early by
        // rounding, is dropped and the new run waits for the next frame.
        if (_inner->getDuration() <= 0 || over <= ActionInterval::TIME_EPSILON) break;
        _inner->step(static_cast<float>(over));
        if (_runs != run || !_target) return;
    }
}
// The inner action is stepped directly, so its own clock is up to date and its answer can be
// passed on.
float RepeatForever::getQuietTime() const {
    return _target ? _inner->getQuietTime() : 0;
}
void RepeatForever::stop() {
    if (_inner->getTarget()) _inner->stop();
    Action::stop();
}
RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace eng
