#pragma once
// One finger's touch as handed to touch listeners, in design points
// (origin bottom left), with the raw window point kept for reference.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    // A new autoreleased touch at the origin.
    static Touch* create();
    // Second construction step (create() calls it); true on success.
    bool init() { return true; }
    // The host's id of the finger.
    int getId() const { return _id; }
    // Where the finger is now, in design points.
    Vec2 getLocation() const { return _location; }
    // Where it was at the previous phase, in design points.
    Vec2 getPreviousLocation() const { return _previous; }
    // Where it went down, in design points.
    Vec2 getStartLocation() const { return _start; }
    // Movement since the previous phase, in design points.
    Vec2 getDelta() const { return _location - _previous; }
    // Where the finger is now in window pixels (y down).
    Vec2 getLocationInView() const { return _windowPoint; }

    // Starts a touch: all locations become p (design) and window (pixels).
    void setTouchInfo(int id, const Vec2& p, const Vec2& window);
    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& p, const Vec2& window);

private:
    int _id = 0;
    Vec2 _location, _previous, _start, _windowPoint;
};

// What is happening, passed along with a touch or key (listeners may ignore it).
class Event {
public:
    // Kind of input the event carries.
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    // The kind of input.
    Type getType() const { return _type; }

private:
    Type _type;
};

}  // namespace eng
