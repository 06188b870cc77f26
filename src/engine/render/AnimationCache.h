#pragma once
// Frame animations by name, so screens can share one definition.
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Animation.h"

namespace eng {

class AnimationCache {
public:
    static AnimationCache& getInstance();

    // Registers (retains) animation under name, replacing an earlier one; null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation called name, or null.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    size_t size() const { return _animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace eng
