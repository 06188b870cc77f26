/*
 * Builds frame animations from sprite frames, picture files or cached frame names. These all add
 * through addSpriteFrame, which drops nulls, while the setters keep the delay at 0 or more and the
 * loops at 1 or more.
 */
#include "engine/render/Animation.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

Animation* Animation::create() {
    return createWithSpriteFrames({}, 0, 1);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    auto* a = new Animation();
    if (!a->initWithSpriteFrames(frames, delayPerUnit, loops)) {
        a->release();
        return nullptr;
    }
    // The caller gets an autoreleased object and must retain it to keep it.
    a->autorelease();
    return a;
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                     unsigned loops) {
    // Clearing first lets a second init replace the frames instead of adding to them.
    _frames.clear();
    for (SpriteFrame* f : frames) addSpriteFrame(f);
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    const TextureRegion region = TextureCache::getInstance().getRegion(file);
    if (!region) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(region.texture, region.rect));
    return true;
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!f) return false;
    addSpriteFrame(f);
    return true;
}

Animation* Animation::clone() const {
    Animation* a = create();
    // Copies the list but not the frames: adding to one animation leaves the other alone.
    a->_frames = _frames;
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

}  // namespace eng
