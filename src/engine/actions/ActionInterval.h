#pragma once
// Timed actions and the composites (sequence, spawn, repeat).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Waits.
class DelayTime : public ActionInterval {
public:
    // A new autoreleased wait of d seconds.
    static DelayTime* create(float d);
    // Second construction step (create() calls it); true on success.
    bool init(float d) { return initWithDuration(d); }
    // Action contract, see Action.h.
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    bool isWait() const override { return true; }
    float getQuietTime() const override;
};
// Shorter name for DelayTime.
using Delay = DelayTime;

// Moves the target by an offset. Concurrent moves of one node add up: a
// MoveBy shifts by its offset on top of whatever else moved the node.
class MoveBy : public ActionInterval {
public:
    // A new autoreleased move by delta over d seconds.
    static MoveBy* create(float d, const Vec2& delta);
    // Second construction step (create() calls it); true on success.
    bool init(float d, const Vec2& delta);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 _delta, _start, _previous;
};

// Moves the target to a point; lands exactly there.
class MoveTo : public ActionInterval {
public:
    // A new autoreleased move to pos over d seconds.
    static MoveTo* create(float d, const Vec2& pos);
    // Second construction step (create() calls it); true on success.
    bool init(float d, const Vec2& pos);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    Vec2 _end, _start;
};

// Scales the target to given x/y scales.
class ScaleTo : public ActionInterval {
public:
    // A new autoreleased scale to s on both axes over d seconds.
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    // A new autoreleased scale to (sx, sy) over d seconds.
    static ScaleTo* create(float d, float sx, float sy);
    // Second construction step (create() calls it); true on success.
    bool init(float d, float sx, float sy);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the target's x/y scales.
class ScaleBy : public ScaleTo {
public:
    // A new autoreleased scale by s on both axes over d seconds.
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    // A new autoreleased scale by (sx, sy) over d seconds.
    static ScaleBy* create(float d, float sx, float sy);
    // Second construction step (create() calls it); true on success.
    bool init(float d, float sx, float sy);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Scales back by the inverse factors (a zero factor reverses to 0).
    ScaleBy* reverse() const override;

private:
    float _byX = 1, _byY = 1;
};

// Rotates the target to an angle (degrees, clockwise); turns the plain
// difference, so RotateTo(d, 360) from 0 spins once.
class RotateTo : public ActionInterval {
public:
    // A new autoreleased rotation to degrees over d seconds.
    static RotateTo* create(float d, float degrees);
    // Second construction step (create() calls it); true on success.
    bool init(float d, float degrees);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float _start = 0, _end = 0;
};

// Rotates the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    // A new autoreleased rotation by degrees over d seconds.
    static RotateBy* create(float d, float degrees);
    // Second construction step (create() calls it); true on success.
    bool init(float d, float degrees);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float _start = 0, _by = 0;
};

// Fades the target's own opacity to a value.
class FadeTo : public ActionInterval {
public:
    // A new autoreleased fade to opacity over d seconds.
    static FadeTo* create(float d, uint8_t opacity);
    // Second construction step (create() calls it); true on success.
    bool init(float d, uint8_t opacity);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t _from = 255, _to = 255;
};

// Fades the target's opacity up to 255.
class FadeIn : public FadeTo {
public:
    // A new autoreleased fade in over d seconds.
    static FadeIn* create(float d);
    // Second construction step (create() calls it); true on success.
    bool init(float d) { return FadeTo::init(d, 255); }
    // Action contract, see Action.h.
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut
};

// Fades the target's opacity down to 0.
class FadeOut : public FadeTo {
public:
    // A new autoreleased fade out over d seconds.
    static FadeOut* create(float d);
    // Second construction step (create() calls it); true on success.
    bool init(float d) { return FadeTo::init(d, 0); }
    // Action contract, see Action.h.
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn
};

// Moves the target by an offset in `jumps` hops of a height (adds up with
// other moves like MoveBy). Zero or negative jumps move without hopping.
class JumpBy : public ActionInterval {
public:
    // A new autoreleased jump by delta over d seconds.
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    // Second construction step (create() calls it); true on success.
    bool init(float d, const Vec2& delta, float height, int jumps);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 _delta, _start, _previous;
    float _height = 0;
    int _jumps = 0;
};

// Jumps the target to a point in `jumps` hops; lands exactly there.
class JumpTo : public ActionInterval {
public:
    // A new autoreleased jump to pos over d seconds.
    static JumpTo* create(float d, const Vec2& pos, float height, int jumps);
    // Second construction step (create() calls it); true on success.
    bool init(float d, const Vec2& pos, float height, int jumps);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;

private:
    Vec2 _end, _start;
    float _height = 0;
    int _jumps = 0;
};

// Blinks the target `times` times: each blink hides it for the first half of
// its slice and shows it for the second half. When the blink ends or is
// stopped the target gets back the visibility it had at the start.
class Blink : public ActionInterval {
public:
    // A new autoreleased blink of `times` blinks over d seconds (0 blinks: no change).
    static Blink* create(float d, int times);
    // Second construction step (create() calls it); true on success.
    bool init(float d, int times);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

private:
    int _times = 0;
    bool _originalVisible = true;
};

// Runs actions one after another. Instant steps fire on the frame their
// start time is reached, in order, together with the end of the step before.
class Sequence : public ActionInterval {
public:
    // A new autoreleased sequence; null entries are left out (an empty list
    // gives a sequence that finishes on its first step).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(actions.begin(), actions.size());
    }
    // As above, from a vector.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return create(actions.data(), actions.size());
    }
    // As above, from arguments.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        FiniteTimeAction* const list[] = {first, rest...};
        return create(list, 1 + sizeof...(rest));
    }
    // As above, from `count` actions at `actions`.
    static Sequence* create(FiniteTimeAction* const* actions, size_t count);
    // Second construction step (create() calls it); true on success.
    bool init(FiniteTimeAction* const* actions, size_t count);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // Quiet while the steps from the current one on are waits.
    float getQuietTime() const override;
    Sequence* clone() const override;
    // The reversed steps in reverse order; null when a step has no reverse.
    Sequence* reverse() const override;
    // Number of steps.
    size_t getActionCount() const { return _steps.size(); }

private:
    struct Step {
        RefPtr<FiniteTimeAction> action;
        float start;  // seconds into the sequence
    };
    std::vector<Step, ActionAllocator<Step>> _steps;
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    // A new autoreleased spawn; null entries are left out.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(actions.begin(), actions.size());
    }
    // As above, from a vector.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
        return create(actions.data(), actions.size());
    }
    // As above, from arguments.
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) {
        FiniteTimeAction* const list[] = {first, rest...};
        return create(list, 1 + sizeof...(rest));
    }
    // As above, from `count` actions at `actions`.
    static Spawn* create(FiniteTimeAction* const* actions, size_t count);
    // Second construction step (create() calls it); true on success.
    bool init(FiniteTimeAction* const* actions, size_t count);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    // Every action reversed; null when one has no reverse.
    Spawn* reverse() const override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool finished;
    };
    std::vector<Part, ActionAllocator<Part>> _parts;
};

// Runs an action exactly `times` times in a row (0 times: done at once).
class Repeat : public ActionInterval {
public:
    // A new autoreleased repeat; null when action is null.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    // Second construction step (create() calls it); true on success.
    bool init(FiniteTimeAction* action, unsigned int times);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    // The repeated action.
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    // Runs finished so far.
    unsigned int getCompletedRuns() const { return _completed; }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 1;
    unsigned int _completed = 0;
    bool _innerRunning = false;
};

// Runs a timed action again and again until stopped; time left over at the
// end of one run carries into the next.
class RepeatForever : public Action {
public:
    // A new autoreleased repeat-forever; null when action is null.
    static RepeatForever* create(ActionInterval* action);
    // Second construction step (create() calls it); true on success.
    bool init(ActionInterval* action);
    // Action contract, see Action.h.
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    // The repeated action's quiet time (a run that ends in a wait restarts
    // with whatever the next run begins with, so the quiet stops there).
    float getQuietTime() const override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    // The repeated action.
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace eng
