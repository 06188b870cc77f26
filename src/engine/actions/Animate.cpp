/*
 * Turns action progress into a sprite frame. Creation fixes the duration, startWithTarget resets
 * the run's state, update picks a frame from the progress within the current loop, and stop puts
 * the saved frame back. clone and reverse build new actions through create, so they pass the same
 * checks.
 */
#include "engine/actions/Animate.h"

#include <cmath>
#include <vector>

#include "engine/scene/Sprite.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (!a->initWithAnimation(animation)) {
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation || animation->getFrames().empty()) return false;
    _animation = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update sets its frame whatever the sprite shows.
    _currentIndex = -1;
    _originalFrame = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        if (_animation->getRestoreOriginalFrame()) _originalFrame = sprite->getSpriteFrame();
    }
}

// The saved frame is dropped once it is put back, so a second stop leaves the sprite alone.
void Animate::stop() {
    if (_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(getTarget()))
            sprite->setSpriteFrame(_originalFrame);
        _originalFrame = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    if (!sprite) return;
    const auto& frames = _animation->getFrames();
    const size_t n = frames.size();
    // Progress within the current loop; the very end shows the last frame
    // instead of wrapping to the first.
    float local = 1;
    if (t < 1) {
        // With 2 loops and 4 frames, t = 0.375 gives local 0.75 and index 3, while t = 0.5 wraps
        // to index 0 of the second loop.
        float scaled = t * static_cast<float>(_animation->getLoops()) + 1e-5f;
        local = scaled - std::floor(scaled);
    }
    if (!(local >= 0)) local = 0;
    // The small bias puts a frame boundary that float time reaches as
    // 0.99999 of a frame on the next frame, where the delay says it belongs.
    size_t index = static_cast<size_t>(local * static_cast<float>(n) + 1e-4f);
    if (index >= n) index = n - 1;
    // The index alone is not enough: other code may have changed the sprite's frame since the last
    // step, and then it is set again.
    if (static_cast<int>(index) != _currentIndex ||
        !sprite->isFrameDisplayed(frames[index].get())) {
        sprite->setSpriteFrame(frames[index].get());
        _currentIndex = static_cast<int>(index);
    }
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    const auto& own = _animation->getFrames();
    for (auto it = own.rbegin(); it != own.rend(); ++it) frames.push_back(it->get());
    Animation* a = Animation::createWithSpriteFrames(frames, _animation->getDelayPerUnit(),
                                                     _animation->getLoops());
    a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(a);
}

}  // namespace eng
