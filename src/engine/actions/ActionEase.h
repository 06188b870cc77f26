#pragma once
// Rate easing: wraps a timed action and reshapes its progress curve.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Base of wrappers that pass a reshaped progress to an inner timed action.
class ActionEase : public ActionInterval {
public:
    // Second construction step (create() calls it); true on success.
    bool initWithAction(ActionInterval* inner);
    // Action contract, see Action.h.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The wrapped action.
    ActionInterval* getInnerAction() const { return _inner.get(); }
    // Progress curve: maps t in [0, 1] to the inner action's progress.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> _inner;
};

// Easing with a rate (power). A rate of 0 or below is read as 0.
class EaseRateAction : public ActionEase {
public:
    // Second construction step (create() calls it); true on success.
    bool initWithAction(ActionInterval* inner, float rate);
    // The power of the curve.
    float getRate() const { return _rate; }

protected:
    float _rate = 1;
};

// Starts slowly: progress = t^rate (rate 0 jumps to the end on the first step).
class EaseIn : public EaseRateAction {
public:
    // A new autoreleased ease-in; null when inner is null.
    static EaseIn* create(ActionInterval* inner, float rate);
    // Second construction step (create() calls it); true on success.
    bool init(ActionInterval* inner, float rate) { return initWithAction(inner, rate); }
    // The curve (see the class comment); clone and reverse as for Action.
    float ease(float t) const override;
    EaseIn* clone() const override;
    // Ease-in of the reversed inner action with rate 1/rate; null without an inner reverse.
    EaseIn* reverse() const override;
};

// Ends slowly: progress = t^(1/rate) (rate 0 holds the start until the end).
class EaseOut : public EaseRateAction {
public:
    // A new autoreleased ease-out; null when inner is null.
    static EaseOut* create(ActionInterval* inner, float rate);
    // Second construction step (create() calls it); true on success.
    bool init(ActionInterval* inner, float rate) { return initWithAction(inner, rate); }
    // The curve (see the class comment); clone and reverse as for Action.
    float ease(float t) const override;
    EaseOut* clone() const override;
    // Ease-out of the reversed inner action with rate 1/rate; null without an inner reverse.
    EaseOut* reverse() const override;
};

// Slow at both ends: the first half is an ease-in, the second an ease-out, meeting at 0.5.
class EaseInOut : public EaseRateAction {
public:
    // A new autoreleased ease-in-out; null when inner is null.
    static EaseInOut* create(ActionInterval* inner, float rate);
    // Second construction step (create() calls it); true on success.
    bool init(ActionInterval* inner, float rate) { return initWithAction(inner, rate); }
    // The curve (see the class comment); clone and reverse as for Action.
    float ease(float t) const override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
};

}  // namespace eng
