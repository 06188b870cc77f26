#pragma once
// Plays a frame animation on a sprite: over the animation's duration × loops
// the sprite shows each frame for its share of the time, and ends on the
// last frame (or on the frame it had before, when the animation says to
// restore it). Targets that are not sprites are left alone.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class Animate : public ActionInterval {
public:
    // Null when animation is null or has no frames.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    // Index of the frame shown last (-1 before the first step).
    int getCurrentFrameIndex() const { return _currentIndex; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;

protected:
    Animate() = default;

private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    int _currentIndex = -1;
};

}  // namespace eng
