#pragma once
// Instant actions: each acts once, on the step where it is reached.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Makes the target visible.
class Show : public ActionInstant {
public:
    // A new autoreleased Show.
    static Show* create();
    // Second construction step (create() calls it); true on success.
    bool init() { return true; }
    // Action contract, see Action.h.
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    // A new autoreleased Hide.
    static Hide* create();
    // Second construction step (create() calls it); true on success.
    bool init() { return true; }
    // Action contract, see Action.h.
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show
};

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    // A new autoreleased ToggleVisibility.
    static ToggleVisibility* create();
    // Second construction step (create() calls it); true on success.
    bool init() { return true; }
    // Action contract, see Action.h.
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
};

// Sets the target's horizontal mirror (no effect on nodes that cannot flip).
class FlipX : public ActionInstant {
public:
    // A new autoreleased FlipX setting the mirror to x.
    static FlipX* create(bool x);
    // Second construction step (create() calls it); true on success.
    bool init(bool x) {
        _flip = x;
        return true;
    }
    // Action contract, see Action.h.
    void update(float t) override;
    FlipX* clone() const override;
    FlipX* reverse() const override;

private:
    bool _flip = false;
};

// Sets the target's vertical mirror (no effect on nodes that cannot flip).
class FlipY : public ActionInstant {
public:
    // A new autoreleased FlipY setting the mirror to y.
    static FlipY* create(bool y);
    // Second construction step (create() calls it); true on success.
    bool init(bool y) {
        _flip = y;
        return true;
    }
    // Action contract, see Action.h.
    void update(float t) override;
    FlipY* clone() const override;
    FlipY* reverse() const override;

private:
    bool _flip = false;
};

// Puts the target at a position.
class Place : public ActionInstant {
public:
    // A new autoreleased Place to pos.
    static Place* create(const Vec2& pos);
    // Second construction step (create() calls it); true on success.
    bool init(const Vec2& pos) {
        _pos = pos;
        return true;
    }
    // Action contract, see Action.h.
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 _pos;
};

// Removes the target from its parent; with cleanup, also stops its actions and schedules.
class RemoveSelf : public ActionInstant {
public:
    // A new autoreleased RemoveSelf.
    static RemoveSelf* create(bool cleanup = true);
    // Second construction step (create() calls it); true on success.
    bool init(bool cleanup) {
        _cleanup = cleanup;
        return true;
    }
    // Action contract, see Action.h.
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool _cleanup = true;
};

// Calls a function.
class CallFunc : public ActionInstant {
public:
    // A new autoreleased CallFunc; null when the function is empty.
    static CallFunc* create(std::function<void()> func);
    // Second construction step (create() calls it); true on success.
    bool init(std::function<void()> func);
    // Action contract, see Action.h.
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;  // the same call

private:
    std::function<void()> _func;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    // A new autoreleased CallFuncN; null when the function is empty.
    static CallFuncN* create(std::function<void(Node*)> func);
    // Second construction step (create() calls it); true on success.
    bool init(std::function<void(Node*)> func);
    // Action contract, see Action.h.
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;  // the same call

private:
    std::function<void(Node*)> _func;
};

}  // namespace eng
