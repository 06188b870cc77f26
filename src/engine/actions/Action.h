#pragma once
// Action base classes. An action changes a target node over time (or at
// once); the ActionManager starts it on its target and steps it every frame
// until it is done.
//
// Writing a new timed action: derive from ActionInterval, capture what you
// need from the target in startWithTarget() (call the base first), set the
// target's state for progress t in [0, 1] in update(t), and return an
// autoreleased copy from clone(). Instant actions derive from ActionInstant
// and act in update().
#include <cstddef>

#include "engine/actions/ActionPool.h"
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    // Tag of an action that was never given one.
    static constexpr int INVALID_TAG = -1;

    // Actions live in the action pool (ActionPool.h): a pop makes and ends
    // them by the thousand.
    static void* operator new(size_t size) { return actionpool::allocate(size); }
    static void operator delete(void* p, size_t size) { actionpool::release(p, size); }

    // An autoreleased copy of this action, not started.
    virtual Action* clone() const = 0;
    // An autoreleased action doing the opposite, or null when there is none.
    virtual Action* reverse() const { return nullptr; }
    // True when the action has nothing left to do.
    virtual bool isDone() const { return true; }
    // Binds the action to target and takes its starting state.
    virtual void startWithTarget(Node* target);
    // Unbinds the action from its target (after the last step or when stopped).
    virtual void stop();
    // Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // Applies progress t (0 = start, 1 = end) to the target.
    virtual void update(float t);
    // Seconds of frame time the coming steps will change nothing on the
    // target (the action is waiting); 0 when the next step may change
    // something. A host with nothing else to do sleeps this long.
    virtual float getQuietTime() const { return 0; }

    // The node being acted on; null when not running.
    Node* getTarget() const { return _target; }
    // The node the action was last started on (kept after stop()).
    Node* getOriginalTarget() const { return _originalTarget; }
    // Retargets a running action (composites use it for their children).
    void setTarget(Node* target) { _target = target; }
    // The action's tag.
    int getTag() const { return _tag; }
    // Sets the tag (used by getActionByTag / stopActionByTag).
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    // Counts starts; composites compare it around a child's step to notice
    // that a call-back stopped or restarted them meanwhile.
    unsigned int _runs = 0;
};

// An action with a known length in seconds (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    // Length in seconds.
    float getDuration() const { return _duration; }
    // Sets the length (negative reads as 0).
    void setDuration(float d) { _duration = d > 0 ? d : 0; }
    // An autoreleased copy.
    FiniteTimeAction* clone() const override = 0;
    // An autoreleased reverse, or null.
    FiniteTimeAction* reverse() const override { return nullptr; }
    // True for an action that only lets time pass (a composite's quiet
    // stretches are made of these).
    virtual bool isWait() const { return false; }

protected:
    float _duration = 0;
};

// An action that does its work in one step.
class ActionInstant : public FiniteTimeAction {
public:
    // Copy and reverse, as for Action.
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
    // True after its one step.
    bool isDone() const override { return _done; }
    // Resets the one-shot state.
    void startWithTarget(Node* target) override;
    // Calls update(1) once.
    void step(float dt) override;

private:
    bool _done = false;
};

// An action spread over its duration; its progress is elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    // Tolerance for frame times that sum to a duration in floating point:
    // 60 steps of 1/60 s complete a 1 s action on the 60th frame.
    static constexpr float TIME_EPSILON = 1e-5f;

    // Copy and reverse, as for Action.
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    // Sets the duration; always succeeds.
    bool initWithDuration(float duration);
    // Seconds run since the start.
    float getElapsed() const { return static_cast<float>(_elapsed); }
    // True once the elapsed time reached the duration.
    bool isDone() const override;
    // Resets the elapsed time.
    void startWithTarget(Node* target) override;
    // Adds dt and applies the resulting progress.
    void step(float dt) override;

protected:
    double _elapsed = 0;
};

}  // namespace eng
